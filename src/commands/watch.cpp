// WATCH, STEP and PROC: nine points a list, added, listed and cleared; the picker of variables to watch.
#include "commands/watch.h"

#include <memory>

#include "commands/display_memory.h"
#include "commands/trace.h"
#include "host/lib/memfile.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/syntax.h"
#include "ui/paint.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kPoints = 9;
constexpr int kF9 = -8, kF10 = -9, kEsc = 27, kEnter = 13;
const char kUntagged = char(255);

// One of the three public lists: points in elements 1 to 9, their count in 10.
class PointList {
 public:
  PointList(host::Runtime& rt, const char* name) : rt_(rt), name_(name) {}

  bool exists() const { return items() != nullptr; }
  int count() const {
    auto* a = items();
    return a && (*a)[kPoints].isNum() ? int((*a)[kPoints].num()) : 0;
  }
  std::string at(int i) const {  // 1-based
    auto* a = items();
    return a && (*a)[size_t(i - 1)].isChar() ? (*a)[size_t(i - 1)].str() : std::string();
  }
  bool full() const { return count() >= kPoints; }

  void add(const std::string& text) {
    auto& a = *items();
    a[size_t(count())] = Value(text);
    a[kPoints] = Value(count() + 1);
    changed();
  }
  void clear() {
    auto& a = *items();
    for (int i = 0; i < kPoints; ++i) a[size_t(i)] = Value("");
    a[kPoints] = Value(0);
    changed();
  }
  // Later points move up.
  void remove(int n) {
    auto& a = *items();
    int c = count();
    for (int i = n; i < c; ++i) a[size_t(i - 1)] = a[size_t(i)];
    a[size_t(c - 1)] = Value("");
    a[kPoints] = Value(c - 1);
    changed();
  }

 private:
  std::vector<Value>* items() const {
    Value v = mv(rt_, name_);
    if (!v.isArray() || v.arr()->items.size() < kPoints + 1) return nullptr;
    return &v.arr()->items;  // the array is shared, not copied, by Value
  }
  // The saved debugging state no longer matches the lists.
  void changed() {
    if (rt_.call("FILE", {Value("kvdebug.mem")}).logical()) rt_.call("FERASE", {Value("kvdebug.mem")});
  }

  host::Runtime& rt_;
  const char* name_;
};

// The first word of `rest` by its first four letters, and what follows it.
bool word(std::string_view rest, std::string_view four, std::string& after) {
  std::string text = alltrim(rest);
  size_t end = text.find(' ');
  std::string first = upper(text.substr(0, end));
  if (first.size() < 4 || first.compare(0, 4, four) != 0) return false;
  after = end == std::string::npos ? std::string() : alltrim(text.substr(end));
  return true;
}

// CLEAR [n]: everything, or point n when n is a number within the list.
void clearForm(host::Runtime& rt, PointList& list, const std::string& n) {
  if (n.empty()) {
    list.clear();
    setMv(rt, "_K_V_SYNER", Value(false));
    return;
  }
  // One expression, nothing after it: what the matcher accepts.
  bool one = expressionEnd(n) == std::string::npos || alltrim(n.substr(expressionEnd(n))).empty();
  setMv(rt, "_K_V_SYNER", Value(!one));
  if (!one || rt.call("TYPE", {Value(n)}).str() != "N") return;
  double k = rt.eval(n).num();
  if (k >= 1 && k <= list.count() && k == double(int(k))) list.remove(int(k));
}

void listPoints(host::Runtime& rt, PointList& list, const char* label, const char* none) {
  if (list.count() == 0) {
    qout(rt, none);
    return;
  }
  for (int i = 1; i <= list.count(); ++i) qout(rt, std::string(label) + ui::strN(i, 1) + " = " + list.at(i));
}

// The variables of the picker: name, type and the untagged mark.
std::vector<std::string> watchable(host::Runtime& rt, const std::string& wildcard) {
  std::string file = host::lib::memFileName(mvStr(rt, "_K_V_ENVIR") + "VEXOR");
  rt.call("__MSAVE", {Value(file), Value("_k_v*"), Value(false)});
  std::vector<std::string> out;
  Value h = rt.call("FOPEN", {Value(file), Value(0)});
  if (h.isNum() && h.num() > 0) {
    for (const MemListEntry& e : readMemEntries(readHandle(rt, int(h.num())))) {
      std::string name = e.name.substr(0, 10);
      if (!startsWith(name, wildcard)) continue;
      name.resize(10, ' ');
      out.push_back(name + " " + std::string(1, e.type) + " " + kUntagged);
    }
    rt.call("FCLOSE", {h});
  }
  rt.call("FERASE", {Value(file)});
  return out;
}

// Hot keys of F9 and F10 are off while the picker runs, and back after it.
class KeysOff {
 public:
  explicit KeysOff(host::Runtime& rt) : rt_(rt) {
    for (int k : {kF10, kF9}) saved_.push_back(rt.call("SETKEY", {Value(k), Value()}));
  }
  ~KeysOff() {
    int i = 0;
    for (int k : {kF10, kF9}) rt_.call("SETKEY", {Value(k), saved_[size_t(i++)]});
  }

 private:
  host::Runtime& rt_;
  std::vector<Value> saved_;
};

// ACHOICE's function tells the loop below that F9 was pressed.
bool& untagAllRequested() {
  static bool requested = false;
  return requested;
}

void pickWatches(host::Runtime& rt, const std::string& rest) {
  size_t star = rest.find('*');
  std::string wildcard = star == std::string::npos ? std::string() : upper(rest.substr(0, star));
  std::vector<std::string> entries = watchable(rt, wildcard);
  if (entries.size() > 500) entries.resize(500);
  if (entries.empty()) {
    qout(rt, "Nothing to watch");
    return;
  }
  ui::ensureColours(rt);
  std::string handle = ui::expl(rt, 2, 57, 22, 79, "Tag Watch MEMVARs");
  ui::hLine(rt, 18, 58, 78);
  sayAt(rt, 19, 60, "ENTER=Tag/Untag");
  sayAt(rt, 20, 60, "F9  = Untag all");
  sayAt(rt, 21, 60, "F10 = Exit");
  Value list = Value::array(entries.size());
  int item = 1, row = 0, last = 0;
  {
    KeysOff off(rt);
    for (;;) {
      for (size_t i = 0; i < entries.size(); ++i) list.arr()->items[i] = Value(entries[i]);
      untagAllRequested() = false;
      Value n = rt.call("ACHOICE", {Value(3), Value(61), Value(17), Value(76), list, Value(true), Value("_KVWATCH2"),
                                    Value(item), Value(row)});
      last = lastKey(rt);
      if (last == kEsc || last == kF10) break;
      int chosen = n.isNum() ? int(n.num()) : 0;
      if (untagAllRequested()) {
        for (std::string& e : entries) e.back() = kUntagged;
      } else if (chosen >= 1) {
        std::string& e = entries[size_t(chosen - 1)];
        e.back() = e.back() == '*' ? kUntagged : '*';
      }
      if (chosen >= 1) {
        row = std::max(0, std::min(cursorRow(rt) - 3, chosen - 1));
        item = chosen;
      }
    }
  }
  ui::impl(rt, handle);
  if (last == kEsc) return;
  PointList watches(rt, "_K_V_WATCH");
  for (const std::string& e : entries) {
    if (e.back() != '*') continue;
    if (watches.full()) {
      ui::ScreenState restore(rt);
      qout(rt, "maximum of 9 watch points exceeded");
      break;
    }
    watches.add(alltrim(e.substr(0, 10)));
  }
  keyboard(rt, "WATCH\r");
}

}  // namespace

void watchCommand(host::Runtime& rt, std::string_view rest) {
  PointList list(rt, "_K_V_WATCH");
  std::string text = alltrim(rest), after;
  setMv(rt, "_K_V_SYNER", Value(false));
  if (word(text, "CLEA", after)) {
    clearForm(rt, list, after);
  } else if (text == "?" || text.find('*') != std::string::npos) {
    pickWatches(rt, text == "?" ? std::string() : text);
  } else if (!text.empty()) {
    if (list.full()) qout(rt, "Maximum of 9 WATCH points");
    else list.add(text);
  } else {
    listPoints(rt, list, "Watch ", "No WATCH points set");
  }
}

void stepCommand(host::Runtime& rt, std::string_view rest) {
  PointList list(rt, "_K_V_STEPP");
  std::string text = alltrim(rest), after;
  setMv(rt, "_K_V_SYNER", Value(false));
  if (word(text, "CLEA", after)) {
    if (after.empty()) {
      setShared(rt, "_K_V_SONLY", Value(""));
      // With every point gone, stepping ends too: left on, it would stop at every line.
      setShared(rt, "_K_V_STEP", Value(false));
    }
    clearForm(rt, list, after);
  } else if (word(text, "RATE", after)) {
    setShared(rt, "_K_V_SRATE", Value(rt.call("VAL", {Value(after)}).num() * 18));
  } else if (text.empty()) {
    std::string only = mvStr(rt, "_K_V_SONLY");
    if (list.count() == 0 && only.empty()) {
      qout(rt, "No STEP points set");
      return;
    }
    for (int i = 1; i <= list.count(); ++i) qout(rt, "Step " + ui::strN(i, 1) + " = " + list.at(i));
    qout(rt, "STEP ONLY = " + only);
  } else if (word(text, "ONLY", after)) {
    setShared(rt, "_K_V_SONLY", Value(after));
  } else if (word(text, "PROC", after)) {
    if (after.empty()) return;
    size_t sp = after.find(' ');
    std::string proc = upper(alltrim(after.substr(0, sp)));
    std::string line = sp == std::string::npos ? std::string() : alltrim(after.substr(sp));
    std::string point = "_k_v_proc==\"" + proc + "\"" + (line.empty() ? "" : " .AND. _k_v_line=" + line);
    if (list.full()) {
      qout(rt, "Maximum of 9 STEP points");
      return;
    }
    list.add(point);
    setShared(rt, "_K_V_STEP", Value(true));
  } else if (upper(text) == ".AND." || upper(text) == ".OR.") {
    setShared(rt, "_K_V_STEP", Value(true));
    setShared(rt, "_K_V_STEPA", Value(upper(text) == ".AND."));
  } else {
    if (list.full()) qout(rt, "Maximum of 9 STEP points");
    else list.add(upper(text));
    setShared(rt, "_K_V_STEP", Value(true));
  }
}

void procCommand(host::Runtime& rt, std::string_view rest) {
  PointList list(rt, "_K_V_BPROC");
  std::string text = alltrim(rest), after;
  setMv(rt, "_K_V_SYNER", Value(false));
  if (word(text, "CLEA", after)) {
    clearForm(rt, list, after);
  } else if (text.empty()) {
    listPoints(rt, list, "Proc ", "No PROC points set");
  } else if (list.full()) {
    qout(rt, "Maximum of 9 PROC points");
  } else {
    list.add(upper(text));
  }
}

Value _kvdbug2(host::Runtime& rt, host::Args&) {
  std::string cmd1 = upper(mvStr(rt, "_K_V_CMD1"));
  std::string rest = mvStr(rt, "_K_V_CMD2");
  if (startsWith(cmd1, "WATC")) watchCommand(rt, rest);
  else if (startsWith(cmd1, "STEP")) stepCommand(rt, rest);
  else if (startsWith(cmd1, "PROC")) procCommand(rt, rest);
  else setMv(rt, "_K_V_SYNER", Value(true));
  refreshTracer(rt);
  return Value();
}

Value kv_watch(host::Runtime& rt, host::Args& a) {
  PointList list(rt, "_K_V_WATCH");
  if (!list.exists()) return Value(-1);
  std::string text = alltrim(argStr(a, 0));
  if (!text.empty()) {
    std::string after;
    if (list.full() && !word(text, "CLEA", after)) return Value(-2);
    watchCommand(rt, text);
  }
  return Value(list.count());
}

Value kv_step(host::Runtime& rt, host::Args& a) {
  PointList list(rt, "_K_V_STEPP");
  if (!list.exists()) return Value(-1);
  std::string text = alltrim(argStr(a, 0)), proc = alltrim(argStr(a, 1));
  int line = a[2].isNum() ? int(a[2].num()) : 0;
  if (!text.empty() || !proc.empty()) {
    std::string after;
    if (list.full() && !word(text, "CLEA", after)) return Value(-2);
    if (!proc.empty()) stepCommand(rt, "PROC " + proc + (line > 0 ? " " + std::to_string(line) : ""));
    else stepCommand(rt, text);
    refreshTracer(rt);
  }
  return Value(list.count());
}

Value _kvwatch2(host::Runtime& rt, host::Args& a) {
  // Keys reach the function as exceptions; the idle and edge calls carry none.
  if (!a[0].isNum() || int(a[0].num()) != 3) return Value(2);
  int k = lastKey(rt);
  if (k == kEsc) return Value(0);
  if (k == kEnter || k == kF10) return Value(1);
  if (k == kF9) {
    untagAllRequested() = true;
    return Value(1);
  }
  if ((k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z')) {
    keyboard(rt, "\r");
    return Value(3);
  }
  return Value(2);
}

void installWatch(host::Runtime& rt) {
  defineProc(rt, "_KVDBUG2", _kvdbug2);
  defineProc(rt, "KV_WATCH", kv_watch);
  defineProc(rt, "KV_STEP", kv_step);
  defineProc(rt, "_KVWATCH2", _kvwatch2);
}

}  // namespace vexor
