// Matching a statement against a rule's pattern, and writing the rule's result from what matched.
#include <algorithm>
#include <functional>
#include <map>

#include "host/prg/pp_rule.h"

namespace host::prg {

namespace {

// What one marker took from the input, once: the whole span as written and,
// for a list, each item.
struct Taken {
  std::string whole;
  std::vector<std::string> items;
};
// Every time each marker matched, in order.
using Binds = std::map<std::string, std::vector<Taken>>;

// Patterns are short, but optional clauses in any order could try very
// many ways on a long line: past this many steps the rule does not match.
constexpr int kMaxSteps = 20000;

bool sameWord(std::string_view input, const std::string& word, bool exact) {
  std::string u = ppUpper(input);
  if (u == word) return true;
  return !exact && u.size() >= 4 && u.size() < word.size() && word.compare(0, u.size(), u) == 0;
}

class Matcher {
 public:
  Matcher(const PpRule& r, std::string_view line, const PpTokens& t) : r_(r), line_(line), t_(t) {}

  using Then = std::function<bool(size_t pos, Binds& b)>;

  bool sequence(const std::vector<MatchPart>& ps, size_t i, size_t pos, Binds& b, const Then& then) {
    if (++steps_ > kMaxSteps) return false;
    if (i == ps.size()) return then(pos, b);
    const MatchPart& p = ps[i];
    if (p.kind == MatchPart::Optional) return optionals(ps, i, pos, b, then);
    if (p.kind == MatchPart::Literal) return literal(p, t_[pos]) && sequence(ps, i + 1, pos + 1, b, then);
    Taken taken;
    size_t end = marker(p, pos, taken);
    if (end == kNone) return false;
    Binds more = b;
    more[p.text].push_back(std::move(taken));
    return sequence(ps, i + 1, end, more, then);
  }

 private:
  static constexpr size_t kNone = size_t(-1);

  // A run of optional clauses: each may match, in any order, any number of
  // times; then the rest of the pattern.
  bool optionals(const std::vector<MatchPart>& ps, size_t i, size_t pos, Binds& b, const Then& then) {
    size_t j = i;
    while (j < ps.size() && ps[j].kind == MatchPart::Optional) ++j;
    for (size_t k = i; k < j; ++k) {
      Binds tried = b;
      bool ok = sequence(ps[k].parts, 0, pos, tried, [&](size_t after, Binds& got) {
        return after > pos && optionals(ps, i, after, got, then);
      });
      if (ok) return true;
    }
    return sequence(ps, j, pos, b, then);
  }

  bool literal(const MatchPart& p, const PpToken& t) const {
    if (t.kind == PpToken::End) return false;
    if (p.literalKind == PpToken::Word) return t.kind == PpToken::Word && sameWord(t.text, p.text, r_.exact);
    if (p.literalKind == PpToken::String) return t.kind == PpToken::String && t.text == p.text;
    return t.kind != PpToken::Word && ppUpper(t.text) == p.text;
  }

  std::string span(size_t from, size_t to) const {
    if (to <= from) return std::string();
    return std::string(line_.substr(t_[from].pos, t_[to - 1].end - t_[from].pos));
  }

  // Written in full: an abbreviation may as well be a name ("STRUC").
  bool keywordAt(size_t pos) const {
    if (t_[pos].kind != PpToken::Word) return false;
    for (const std::string& k : r_.keywords)
      if (sameWord(t_[pos].text, k, true)) return true;
    return false;
  }

  size_t expressionEnd(size_t pos) const { return keywordAt(pos) ? pos : ppExpressionEnd(t_, pos); }

  // One past what marker p takes at pos, or kNone.
  size_t marker(const MatchPart& p, size_t pos, Taken& taken) const {
    size_t end = pos;
    switch (p.kind) {
      case MatchPart::Regular:
        end = expressionEnd(pos);
        if (end == pos) return kNone;
        break;
      case MatchPart::List:
        for (size_t at = pos;;) {
          size_t e = expressionEnd(at);
          if (e == at) break;
          taken.items.push_back(span(at, e));
          end = e;
          if (!t_[e].is(",")) break;
          at = e + 1;
        }
        if (end == pos) return kNone;
        taken.whole = span(pos, end);
        return end;
      case MatchPart::Restricted:
        end = restricted(p, pos);
        if (end == kNone) return kNone;
        break;
      case MatchPart::Wild:
        end = t_.size() - 1;
        break;
      case MatchPart::Extended:
        end = extended(pos);
        if (end == pos) return kNone;
        break;
      default:
        return kNone;
    }
    taken.whole = span(pos, end);
    taken.items.push_back(taken.whole);
    return end;
  }

  size_t restricted(const MatchPart& p, size_t pos) const {
    const PpToken& t = t_[pos];
    for (const std::string& w : p.words) {
      if (w == "&" && t.is("&")) {
        size_t e = ppExpressionEnd(t_, pos);
        if (e > pos) return e;
      } else if (t.kind == PpToken::Word && sameWord(t.text, w, r_.exact)) {
        return pos + 1;
      } else if (t.kind == PpToken::Op && t.text == w) {
        return pos + 1;
      }
    }
    return kNone;
  }

  // A parenthesised expression, a macro, a quoted name, or a name written
  // without blanks (a file name such as C:\DATA\CUST.DBF).
  size_t extended(size_t pos) const {
    const PpToken& t = t_[pos];
    if (t.is("(") || t.is("&")) return ppExpressionEnd(t_, pos);
    if (t.kind == PpToken::String) return pos + 1;
    size_t e = pos;
    while (t_[e].kind != PpToken::End && !t_[e].is(",") && (e == pos || !t_[e].spaceBefore)) ++e;
    return e;
  }

  const PpRule& r_;
  std::string_view line_;
  const PpTokens& t_;
  int steps_ = 0;
};

std::string quoted(std::string_view s) {
  char q = s.find('"') == std::string_view::npos ? '"' : s.find('\'') == std::string_view::npos ? '\'' : '[';
  return std::string(1, q) + std::string(s) + (q == '[' ? ']' : q);
}

// A name as a string; a parenthesised expression, a macro's variable or a
// quoted text as the value it gives.
std::string smart(const std::string& item) {
  if (item.empty()) return item;
  if (item.front() == '(' || item.front() == '"' || item.front() == '\'') return item;
  if (item.front() == '&') {
    PpTokens t = ppTokenize(item);
    if (t[1].is("(")) return item.substr(1);
    if (t.size() == 3 && t[1].kind == PpToken::Word) return t[1].text;
    if (t.size() == 4 && t[1].kind == PpToken::Word && t[2].is(".")) return t[1].text;
  }
  return quoted(item);
}

std::string joined(const std::vector<std::string>& items, const std::function<std::string(const std::string&)>& f) {
  std::string out;
  for (const auto& it : items) out += (out.empty() ? "" : ", ") + f(it);
  return out;
}

class Writer {
 public:
  explicit Writer(const Binds& b) : b_(b) {}

  void parts(const std::vector<ResultPart>& ps, int iteration, std::string& out) const {
    for (const ResultPart& p : ps) {
      if (p.kind == ResultPart::Text) {
        out += !out.empty() && out.back() == ' ' && p.text.front() == ' ' ? p.text.substr(1) : p.text;
      } else if (p.kind == ResultPart::Optional) {
        size_t times = count(p.parts);
        for (size_t k = 0; k < times; ++k) parts(p.parts, int(k), out);
      } else {
        marker(p, iteration, out);
      }
    }
  }

 private:
  // How often the markers of an optional result clause matched.
  size_t count(const std::vector<ResultPart>& ps) const {
    size_t n = 0;
    for (const ResultPart& p : ps) {
      if (p.kind == ResultPart::Optional) n = std::max(n, count(p.parts));
      else if (p.kind != ResultPart::Text) {
        auto it = b_.find(p.text);
        if (it != b_.end()) n = std::max(n, it->second.size());
      }
    }
    return n;
  }

  void marker(const ResultPart& p, int iteration, std::string& out) const {
    auto it = b_.find(p.text);
    if (it == b_.end() || it->second.empty()) {
      if (p.kind == ResultPart::Logify) out += ".F.";
      if (p.kind == ResultPart::Dumb) out += "\"\"";
      return;
    }
    const auto& all = it->second;
    const Taken& t = all[std::min(size_t(std::max(iteration, 0)), all.size() - 1)];
    switch (p.kind) {
      case ResultPart::Regular: out += t.whole; break;
      case ResultPart::Dumb: out += quoted(t.whole); break;
      case ResultPart::Normal: out += joined(t.items, [](const std::string& s) { return quoted(s); }); break;
      case ResultPart::Smart: out += joined(t.items, smart); break;
      case ResultPart::Blockify:
        out += joined(t.items, [](const std::string& s) { return s.empty() ? s : "{|| " + s + " }"; });
        break;
      case ResultPart::Logify: out += ".T."; break;
      default: break;
    }
  }

  const Binds& b_;
};

std::string written(const PpRule& r, const Binds& b) {
  std::string out;
  Writer(b).parts(r.result, -1, out);
  size_t from = out.find_first_not_of(" \t");
  if (from == std::string::npos) return std::string();
  return out.substr(from, out.find_last_not_of(" \t") + 1 - from);
}

}  // namespace

std::optional<std::string> matchCommand(const PpRule& r, std::string_view line, const PpTokens& t) {
  Matcher m(r, line, t);
  Binds b, got;
  bool ok = m.sequence(r.match, 0, 0, b, [&](size_t pos, Binds& done) {
    if (t[pos].kind != PpToken::End) return false;
    got = done;
    return true;
  });
  if (!ok) return std::nullopt;
  return written(r, got);
}

std::optional<Translation> matchTranslate(const PpRule& r, std::string_view line, const PpTokens& t, size_t at) {
  Matcher m(r, line, t);
  Binds b, got;
  size_t end = at;
  bool ok = m.sequence(r.match, 0, at, b, [&](size_t pos, Binds& done) {
    end = pos;
    got = done;
    return true;
  });
  if (!ok || end == at) return std::nullopt;
  return Translation{written(r, got), end};
}

}  // namespace host::prg
