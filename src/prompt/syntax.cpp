// The command syntax matcher _K_V_SYNTX and the clause reset _K_V_DUMMY.
#include "prompt/syntax.h"

#include <string>
#include <vector>

#include "host/core/settings.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

constexpr std::string_view kOptional = ", ALL FOR WHIL NEXT STEP HEAD SAY PICT VALI =";
// "^" is the power operator: blanks around it no more end an expression
// than blanks around "*" do.
constexpr std::string_view kOperators = "$!+-=*%#/<>^";

bool blankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void setSyner(host::Runtime& rt, bool v) { setMv(rt, "_K_V_SYNER", host::Value(v)); }

// The keyword's length in the remaining text: its own length for "," "="
// and keywords ending in a blank, else the first word and its delimiter.
size_t consumed(std::string_view keyword, std::string_view rem) {
  if (keyword == "," || keyword == "=" || (!keyword.empty() && keyword.back() == ' ')) return keyword.size();
  size_t p = rem.find_first_of(" =,");
  return p == std::string_view::npos ? rem.size() : p + 1;
}

bool match(host::Runtime& rt, const std::vector<std::string>& items) {
  rt.sets().set(host::SET_EXACT, host::Value(false));
  std::string rem = mvStr(rt, "_K_V_CMD2");
  bool scopeAll = false, whileGiven = false, syner = false;

  for (size_t k = 0; k < items.size(); ++k) {
    const std::string& item = items[k];
    std::string up = upper(item);
    std::string urem = upper(rem);
    if (startsWith(up, "_K_V_E")) {
      // A FOR or WHILE clause stands where the expression would be.
      if (startsWith(urem, "FOR ") || startsWith(urem, "WHIL ") || startsWith(urem, "WHILE ")) continue;
      if (blankText(rem)) continue;
      size_t end = expressionEnd(rem, up == "_K_V_EM");
      if (end == std::string::npos) continue;
      setMv(rt, item, host::Value(rem.substr(0, end)));
      rem = ltrim(std::string_view(rem).substr(end));
      syner = false;
      setSyner(rt, false);
    } else if (startsWith(up, "_K_V_V")) {
      // Leading blanks only: the trailing ones still end an expression after the name.
      std::string t = ltrim(rem);
      size_t p = t.find_first_of(" ,=");
      if (p == std::string::npos) p = t.size();
      if (p > 0) setMv(rt, item, host::Value(t.substr(0, p)));
      rem = ltrim(std::string_view(t).substr(p));
    } else if (!item.empty() && item[0] == ' ') {
      continue;
    } else {
      std::string keyword = up;
      syner = !startsWith(urem, up);
      setSyner(rt, syner);
      if (syner) {
        if (kOptional.find(up) == std::string_view::npos) {
          setSyner(rt, true);
          rt.sets().set(host::SET_EXACT, host::Value(false));
          return false;
        }
        ++k;  // the keyword's own target goes with it
        if (up == "NEXT ") {
          scopeAll = true;
          // Only the word: ALLTRIM(...) is an expression, not ALL and TRIM(...).
          if (startsWith(urem, "ALL") && (urem.size() == 3 || urem[3] == ' ')) {
            syner = false;
            setSyner(rt, false);
            keyword = "ALL ";
          }
        }
        if (syner) {
          // An absent optional clause is no error.
          syner = false;
          setSyner(rt, false);
          if (k + 1 >= items.size()) break;
          continue;
        }
      }
      if (startsWith(urem, "WHIL")) whileGiven = true;
      rem = ltrim(std::string_view(rem).substr(std::min(rem.size(), consumed(keyword, urem))));
    }
  }

  if (!blankText(rem)) syner = true;
  setSyner(rt, syner);
  if (scopeAll && !syner && !whileGiven) {
    host::Value used = callIf(rt, "USED");
    if (used.isLogical() && used.logical()) callIf(rt, "DBGOTOP");
  }
  rt.sets().set(host::SET_EXACT, host::Value(false));
  return !syner;
}

std::vector<std::string> itemTexts(const host::Args& args, size_t from) {
  std::vector<std::string> items;
  for (size_t i = from; i < args.size(); ++i) items.push_back(args[i].isChar() ? args[i].str() : std::string(" "));
  return items;
}

void reset(host::Runtime& rt, bool null) {
  host::Value absent(null ? "" : "_k_v_dummy");
  for (char d : std::string_view("1234567890")) {
    setMv(rt, std::string("_K_V_EC") + d, absent);
    setMv(rt, std::string("_K_V_V") + d, absent);
  }
  setMv(rt, "_K_V_DUMMY", host::Value(""));
  setMv(rt, "_K_V_EFX", host::Value(".T."));
  setMv(rt, "_K_V_EWX", host::Value(".T."));
  setMv(rt, "_K_V_ENX", host::Value("1000000000"));
}

}  // namespace

size_t expressionEnd(std::string_view text, bool nameSkeleton) {
  bool sq = false, dq = false, afterOp = false, blankSeen = false;
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != ' ' && afterOp) afterOp = blankSeen = false;
    if (c == ' ' && (sq || dq || afterOp)) continue;
    if (!sq && !dq && !nameSkeleton && kOperators.find(c) != std::string_view::npos) {
      afterOp = true;
      continue;
    }
    if ((sq && c != '\'') || (dq && c != '"')) continue;
    if (c == '.' && !afterOp && depth == 0) {
      std::string five = upper(text.substr(i, 5));
      if (five == ".AND." || five == ".NOT.") {
        i += 4;
        afterOp = true;
        continue;
      }
      if (startsWith(five, ".OR.")) {
        i += 3;
        afterOp = true;
        continue;
      }
      if (startsWith(five, ".T.") || startsWith(five, ".F.")) {
        i += 2;
        continue;
      }
    }
    if (c == '\'') {
      sq = !sq;
      continue;
    }
    if (c == '"') {
      dq = !dq;
      continue;
    }
    if (c == '(') {
      ++depth;
      continue;
    }
    if (c == ')' && depth > 0) {
      --depth;
      continue;
    }
    // A blank inside brackets is part of the argument list, so that
    // f( a ) > 1 goes on past the bracket like f(a) > 1.
    if (c == ' ' && depth > 0) continue;
    if (c == ' ' && !blankSeen) {
      blankSeen = true;
      continue;
    }
    if ((blankSeen || c == ',') && depth == 0 && !afterOp) return i;
  }
  return std::string_view::npos;
}

host::Value _k_v_syntx(host::Runtime& rt, host::Args& args) {
  size_t from = 0;
  if (args[0].isLogical()) {
    reset(rt, args[0].logical());
    from = 1;
  }
  return host::Value(match(rt, itemTexts(args, from)));
}

host::Value _k_v_dummy(host::Runtime& rt, host::Args& args) {
  reset(rt, argLog(args, 0, false));
  return host::Value();
}

bool syntx(host::Runtime& rt, std::initializer_list<std::string_view> items) {
  return match(rt, std::vector<std::string>(items.begin(), items.end()));
}

bool syntx(host::Runtime& rt, bool null, std::initializer_list<std::string_view> items) {
  reset(rt, null);
  return syntx(rt, items);
}

bool syntx(host::Runtime& rt, bool null, const std::vector<std::string_view>& items) {
  reset(rt, null);
  return match(rt, std::vector<std::string>(items.begin(), items.end()));
}

void installSyntax(host::Runtime& rt) {
  // No frame of their own: targets a caller has not declared become the
  // caller's privates, as a macro assignment in the caller would.
  rt.routines().add("_K_V_SYNTX", _k_v_syntx, false);
  rt.routines().add("_K_V_DUMMY", _k_v_dummy, false);
}

}  // namespace vexor
