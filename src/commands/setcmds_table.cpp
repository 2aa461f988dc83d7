// The settings table: its 35 slots, KV_SETINIT from the live state, KV_SETWRIT, KV_SETREAD and the query functions.
#include <array>
#include <cctype>

#include "commands/setcmds.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/function_keys.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

using host::Value;

// What a slot does besides calling SET(n): the name, the SET number (0 for
// none) and the variable that mirrors the value.
struct Slot {
  const char* name;
  int set;
  const char* mirror;
};

constexpr std::array<Slot, kSetSlots> kSlots = {{
    {"ALTERNATE", host::SET_ALTERNATE, nullptr},  {"BELL", host::SET_BELL, nullptr},
    {"CENTER", 0, nullptr},                       {"CONFIRM", host::SET_CONFIRM, nullptr},
    {"CONSOLE", host::SET_CONSOLE, nullptr},      {"CURSOR", 0, "_K_V_CURS"},
    {"DELETE", host::SET_DELETED, nullptr},       {"DELIMETER", host::SET_DELIMITERS, nullptr},
    {"ESCAPE", host::SET_ESCAPE, nullptr},        {"EXACT", host::SET_EXACT, "_K_V_EXACT"},
    {"EXCLUSIVE", host::SET_EXCLUSIVE, nullptr},  {"FIXED", host::SET_FIXED, nullptr},
    {"INTENSITY", host::SET_INTENSITY, nullptr},  {"PRINT", host::SET_PRINTER, "_K_V_PRNT"},
    {"SCOREBOARD", host::SET_SCOREBOARD, nullptr}, {"SOFTSEEK", host::SET_SOFTSEEK, nullptr},
    {"UNIQUE", host::SET_UNIQUE, nullptr},        {"WRAP", host::SET_WRAP, nullptr},
    {"TRACE", 0, "_K_V_TRACE"},                   {"ECHO", 0, "_K_V_TALK"},
    {"COLOR", 0, "_K_V_CLR"},                     {"DATE", 0, nullptr},
    {"DECIMALS", host::SET_DECIMALS, nullptr},    {"DEFAULT", 0, nullptr},
    {"DEVICE", 0, nullptr},                       {"FILTER", 0, nullptr},
    {"FORMAT", 0, nullptr},                       {"MARGIN", host::SET_MARGIN, nullptr},
    {"MESSAGE", 0, nullptr},                      {"ORDER", 0, nullptr},
    {"PATH", 0, nullptr},                         {"TYPEAHEAD", 0, nullptr},
    {"DEBUG", 0, "_K_V_BREAK"},                   {"PROMPT", 0, "_K_V_PRMPT"},
    {"STEP", 0, "_K_V_STEP"},
}};

// 1-based slot of a four-letter key, 0 when none.
int slotOfKey(std::string_view key) {
  for (size_t i = 0; i < kSlots.size(); ++i)
    if (std::string_view(kSlots[i].name).substr(0, 4) == key.substr(0, 4) && key.size() >= 4) return int(i) + 1;
  return 0;
}

host::ArrayRef tableArray(host::Runtime& rt, const char* name) {
  host::Value* a = rt.memvars().find(name);
  if (!a || !a->isArray()) return nullptr;
  if (a->arr()->items.size() < size_t(kSetSlots)) a->arr()->items.resize(kSetSlots);
  return a->arr();
}

void store(host::Runtime& rt, int slot, const Value& v) {
  if (host::ArrayRef a = tableArray(rt, "_K_V_SET1")) a->items[size_t(slot - 1)] = v;
}

Value setting(host::Runtime& rt, int n) { return rt.sets().get(n); }
void set(host::Runtime& rt, int n, const Value& v) { rt.call("SET", {Value(n), v}); }

bool century(host::Runtime& rt) {
  Value c = rt.call("__SETCENTURY");
  return c.isLogical() && c.logical();
}

// SET DATE by country (its first four letters), with the century in force;
// a value that is already a date format is taken as it is.
bool setDateFormat(host::Runtime& rt, const std::string& v) {
  struct Country {
    const char* key;
    const char* format;
  };
  static const Country kCountries[] = {{"AMER", "mm/dd/yy"}, {"ANSI", "yy.mm.dd"}, {"BRIT", "dd/mm/yy"},
                                       {"FREN", "dd/mm/yy"}, {"GERM", "dd.mm.yy"}, {"ITAL", "dd-mm-yy"}};
  for (const Country& c : kCountries) {
    if (v.substr(0, 4) != c.key) continue;
    std::string f = c.format;
    if (century(rt)) f.replace(f.find("yy"), 2, "yyyy");
    set(rt, host::SET_DATEFORMAT, Value(f));
    return true;
  }
  // The table starts with the live format (MM/DD/YY), so a restored snapshot carries one.
  // Its year follows the century in force, which the snapshot restored just before.
  if (v.find("DD") != std::string::npos && v.find("MM") != std::string::npos && v.find("YY") != std::string::npos) {
    std::string f;
    for (char ch : v) f += char(std::tolower(static_cast<unsigned char>(ch)));
    if (size_t at = f.find("yyyy"); at != std::string::npos) f.erase(at, 2);
    if (century(rt)) f.replace(f.find("yy"), 2, "yyyy");
    set(rt, host::SET_DATEFORMAT, Value(f));
    return true;
  }
  return false;
}

bool used(host::Runtime& rt) {
  Value u = rt.call("USED");
  return u.isLogical() && u.logical();
}

bool isTrue(const Value& v) { return v.isLogical() && v.logical(); }

// The action of one slot; false when the value is not recorded.
bool apply(host::Runtime& rt, int slot, const Value& v) {
  const Slot& s = kSlots[size_t(slot - 1)];
  std::string text = v.isChar() ? v.str() : std::string();
  switch (slot) {
    case 3: rt.call("__SETCENTURY", {v}); break;
    case 6: rt.call("SETCURSOR", {Value(isTrue(v) ? 1 : 0)}); break;
    case 19: {
      bool tracing = mvLog(rt, "_K_V_TRACE");
      if (isTrue(v) && !tracing) {
        setShared(rt, "_K_V_TFILE", rt.call("FCREATE", {Value("TRACE")}));
      } else if (!isTrue(v) && tracing) {
        Value h = mv(rt, "_K_V_TFILE");
        if (h.isNum() && h.num() > 0) rt.call("FCLOSE", {h});
      }
      break;
    }
    case 21: rt.call("SETCOLOR", {v}); break;
    case 22: return setDateFormat(rt, text);
    case 24: set(rt, host::SET_DEFAULT, v.isChar() ? v : Value("")); break;
    case 25:
      if (startsWith(text, "SCRE")) {
        set(rt, host::SET_DEVICE, Value("SCREEN"));
        setShared(rt, "_K_V_DPRNT", Value(false));
      } else if (startsWith(text, "PRIN")) {
        set(rt, host::SET_DEVICE, Value("PRINTER"));
        setShared(rt, "_K_V_DPRNT", Value(true));
      } else {
        return false;
      }
      break;
    case 26:
      // Filters belong to a table; with none open there is nothing to set.
      if (!used(rt)) break;
      if (!text.empty())
        rt.call("__DBSETFILTER", {Value(rt.compileBlock("{||" + text + "}")), Value(text)});
      else
        rt.call("__DBCLEARFILTER");
      break;
    case 27: return false;
    case 29:
      set(rt, host::SET_MESSAGE, v);
      set(rt, host::SET_MCENTER, Value(false));
      break;
    case 30:
      if (used(rt)) rt.call("__DBSETORDER", {v});
      break;
    case 31: set(rt, host::SET_PATH, v.isChar() ? v : Value("")); break;
    case 32:
      rt.call("QOUT", {v});
      rt.call("SETTYPEAHEAD", {v});
      break;
    case 35:
      if (!isTrue(v)) setShared(rt, "_K_V_XPROC", Value(""));
      break;
    default:
      if (s.set) set(rt, s.set, v);
  }
  if (s.mirror) setShared(rt, s.mirror, v);
  return true;
}

Value query(host::Runtime& rt, int n) { return setting(rt, n); }

}  // namespace

void ensureSetTable(host::Runtime& rt) {
  host::ArrayRef a = tableArray(rt, "_K_V_SET1");
  host::Args none;
  if (!a || !a->items[0].isLogical()) kv_setinit(rt, none);
}

host::Value setSlot(host::Runtime& rt, int n) {
  host::ArrayRef a = tableArray(rt, "_K_V_SET1");
  return a && n >= 1 && n <= kSetSlots ? a->items[size_t(n - 1)] : Value();
}

std::string setName(host::Runtime& rt, int n) {
  host::ArrayRef a = tableArray(rt, "_K_V_SET2");
  if (!a || n < 1 || n > kSetSlots || !a->items[size_t(n - 1)].isChar()) return {};
  return a->items[size_t(n - 1)].str();
}

host::Value kv_setinit(host::Runtime& rt, host::Args&) {
  for (const char* name : {"_K_V_SET1", "_K_V_SET2"}) {
    host::Value* a = rt.memvars().find(name);
    if (!a || !a->isArray()) declarePublic(rt, name) = Value::array(kSetSlots);
  }
  if (!mv(rt, "_K_V_VEXOR").isLogical())
    for (const char* n : {"_K_V_BREAK", "_K_V_TALK", "_K_V_PRMPT", "_K_V_TRACE", "_K_V_STEP"}) setMv(rt, n, Value(false));
  host::ArrayRef values = tableArray(rt, "_K_V_SET1"), names = tableArray(rt, "_K_V_SET2");
  for (int i = 1; i <= kSetSlots; ++i) {
    const Slot& s = kSlots[size_t(i - 1)];
    names->items[size_t(i - 1)] = Value(s.name);
    Value v;
    switch (i) {
      case 3: v = Value(false); break;
      case 6: v = Value(true); break;
      case 19: v = Value(mvLog(rt, "_K_V_TRACE")); break;
      case 20: v = Value(mvLog(rt, "_K_V_TALK")); break;
      case 21: {
        Value old = mv(rt, "_K_V_OLDC");
        v = old.isChar() ? old : rt.call("SETCOLOR");
        break;
      }
      case 22: v = Value(upper(setting(rt, host::SET_DATEFORMAT).str())); break;
      case 24: v = setting(rt, host::SET_DEFAULT); break;
      case 25: v = Value("SCREEN"); break;
      case 26: v = rt.call("DBFILTER"); break;
      case 27: v = Value(""); break;
      case 29: v = Value(0); break;
      case 30: v = rt.call("INDEXORD"); break;
      case 31: v = setting(rt, host::SET_PATH); break;
      case 32: v = Value(16); break;
      case 33: v = Value(mvLog(rt, "_K_V_BREAK")); break;
      case 34: v = Value(mvLog(rt, "_K_V_PRMPT")); break;
      case 35: v = Value(mvLog(rt, "_K_V_STEP")); break;
      default: v = query(rt, s.set);
    }
    values->items[size_t(i - 1)] = v;
  }
  return Value(true);
}

bool setWrite(host::Runtime& rt, std::string_view key, host::Value v) {
  ensureSetTable(rt);
  int slot = slotOfKey(upper(alltrim(key)));
  if (!slot) return false;
  // A filter's text keeps its case: it may compare with quoted text.
  if (v.isChar()) v = Value(slot == 26 ? rtrim(v.str()) : upper(rtrim(v.str())));
  if (apply(rt, slot, v)) store(rt, slot, v);
  return true;
}

host::Value kv_setwrit(host::Runtime& rt, host::Args& args) {
  return Value(setWrite(rt, argStr(args, 0), args[1]));
}

host::Value setRead(host::Runtime& rt, std::string_view name) {
  ensureSetTable(rt);
  std::string want = upper(alltrim(name));
  for (int i = 1; i <= kSetSlots; ++i)
    if (startsWith(setName(rt, i), want)) return setSlot(rt, i);
  return Value("INVALID");
}

host::Value kv_setread(host::Runtime& rt, host::Args& args) { return setRead(rt, argStr(args, 0)); }

void installSetQueries(host::Runtime& rt) {
  struct Query {
    const char* name;
    int set;
  };
  static const Query kQueries[] = {
      {"_KVISALT", host::SET_ALTERNATE},    {"_KVISBELL", host::SET_BELL},       {"_KVISCONF", host::SET_CONFIRM},
      {"_KVISCONS", host::SET_CONSOLE},     {"_KVISDELE", host::SET_DELETED},    {"_KVISDELIM", host::SET_DELIMITERS},
      {"_KVISESC", host::SET_ESCAPE},       {"_KVISEXACT", host::SET_EXACT},     {"_KVISEXCL", host::SET_EXCLUSIVE},
      {"_KVISFIXED", host::SET_FIXED},      {"_KVISINTEN", host::SET_INTENSITY}, {"_KVISPRINT", host::SET_PRINTER},
      {"_KVISSCORE", host::SET_SCOREBOARD}, {"_KVISSOFT", host::SET_SOFTSEEK},   {"_KVISUNIQ", host::SET_UNIQUE},
      {"_KVISWRAP", host::SET_WRAP},        {"_KVDATETYP", host::SET_DATEFORMAT}, {"_KVDECIM", host::SET_DECIMALS},
      {"_KVDEFA", host::SET_DEFAULT},       {"_KVMARGIN", host::SET_MARGIN},     {"_KVPATH", host::SET_PATH},
  };
  for (const Query& q : kQueries) {
    int n = q.set;
    defineProc(rt, q.name, [n](host::Runtime& r, host::Args&) { return r.sets().get(n); });
  }
  defineProc(rt, "_KVISCURS", [](host::Runtime&, host::Args&) { return Value(true); });
  defineProc(rt, "KV_DEVICE", [](host::Runtime& r, host::Args&) {
    Value d = r.sets().get(host::SET_DEVICE);
    return Value(!(d.isChar() && upper(d.str()) == "SCREEN"));
  });
  // _KVFKEY(n): the text SET FUNCTION gave key n (1..40); without n, the
  // text of a key that has none.
  defineProc(rt, "_KVFKEY", [](host::Runtime& r, host::Args& a) {
    if (!a[0].isNum()) return Value("");
    return Value(host::term::functionKeyText(r, int(a[0].num())));
  });
}

}  // namespace vexor
