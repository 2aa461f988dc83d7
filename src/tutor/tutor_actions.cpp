// The tutor's actions: running a page's examples, deleting, browsing, editing, help, find and locate.
#include "tutor/tutor_actions.h"

#include <memory>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "tutor/tutor.h"
#include "ui/paint.h"

namespace vexor::tutor {

namespace {

using host::Value;

const char* const kBreak = ";   ";  // between two example commands in EXECUTE

// The text of the last L, for the next L and for C: state of this tool alone.
struct LocateState : host::Extension {
  explicit LocateState(host::Runtime&) {}
  std::string text;
};

// The condition of L and C: the text in the topic, the examples or the lesson text.
class ContainsBlock : public host::CodeBlock {
 public:
  explicit ContainsBlock(std::string text) : text_(std::move(text)) {}
  Value eval(host::Runtime& rt, host::Args&) override {
    for (const char* f : {"COMMAND", "EXECUTE", "MEMO"})
      if (upper(tutor::text(rt, f)).find(text_) != std::string::npos) return Value(true);
    return Value(false);
  }

 private:
  std::string text_;
};

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
  return s;
}

bool locked(host::Runtime& rt) {
  Value v = rt.call("KV_RECLOCK", {Value(5)});
  return v.isLogical() && v.logical();
}

void unlock(host::Runtime& rt) {
  rt.call("DBCOMMIT");
  rt.call("DBUNLOCK");
}

// One line of entry at (row, col) into a new private; READ; the text entered.
std::string entry(host::Runtime& rt, int row, int col, const char* var, const std::string& start,
                  const char* picture) {
  declarePrivate(rt, var, Value(start));
  Value block = rt.call("MEMVARBLOCK", {Value(var)});
  Value get = rt.call("GETNEW", {Value(row), Value(col), block, Value(var), Value(picture)});
  rt.call("READMODAL", {Value::array({get})});
  return mvStr(rt, var);
}

// The memo window of the tutor: a memory variable shown or edited, .T. when it changed.
bool memoWindow(host::Runtime& rt, const char* var, int top, int left, int bottom, int right, bool edit,
                const std::string& title) {
  ui::ensureColours(rt);
  Value changed = kvDoCall(rt, "KV_MEMO",
                           {Value(var), Value(top), Value(left), Value(bottom), Value(right), Value(false),
                            Value(true), Value(true), Value("D"), Value(0), Value(ui::entry(rt, 10)),
                            Value(ui::entry(rt, 11)), Value(true), Value(!edit), Value(title)});
  return changed.isLogical() && changed.logical();
}

}  // namespace

std::string text(host::Runtime& rt, const char* field) {
  Value pos = rt.call("FIELDPOS", {Value(field)});
  if (!pos.isNum() || pos.num() < 1) return {};
  Value v = rt.call("FIELDGET", {pos});
  return v.isChar() ? v.str() : std::string();
}

void put(host::Runtime& rt, const char* field, Value v) {
  Value pos = rt.call("FIELDPOS", {Value(field)});
  if (pos.isNum() && pos.num() >= 1) rt.call("FIELDPUT", {pos, std::move(v)});
}

void selectTutor(host::Runtime& rt) { rt.call("DBSELECTAREA", {Value("KVTUTOR")}); }

long recno(host::Runtime& rt) { return long(rt.call("RECNO").num()); }

void go(host::Runtime& rt, long rec) { rt.call("DBGOTO", {Value(rec)}); }

void runExamples(host::Runtime& rt) {
  std::string lines = replaceAll(rtrim(text(rt, "EXECUTE")), "; ", "\r\n") + "\r\nTUTOR\r\n";
  Value h = rt.call("FCREATE", {Value("TUTOR.KVB")});
  if (!h.isNum() || h.num() < 0) return;
  rt.call("FWRITE", {h, Value(lines)});
  rt.call("FSEEK", {h, Value(0), Value(0)});
  setMv(rt, "_K_V_BFILE", h);
  setMv(rt, "_K_V_BATCH", Value(true));
}

void deletePage(host::Runtime& rt) {
  std::string win = ui::expl(rt, 10, 10, 13, 70);
  sayAt(rt, 11, 12, "Are you sure you want to delete this tutor record? ");
  bool yes = entry(rt, cursorRow(rt), cursorCol(rt), "_t_sure", "N", "Y") == "Y";
  if (yes && locked(rt)) {
    rt.call("DBDELETE");
    unlock(rt);
    sayAt(rt, 12, 12, "Please wait...");
    // PACK needs the table to itself; a shared open that cannot have it keeps the record marked.
    Value flock = rt.call("FLOCK");
    if (flock.isLogical() && flock.logical()) {
      rt.call("__DBPACK");
      rt.call("DBUNLOCK");
    }
    rt.call("DBGOTOP");
  }
  ui::impl(rt, win);
}

std::vector<Value> chooserArgs(host::Runtime& rt, const std::string& title, const std::string& heading,
                               const std::string& bar, const std::string& first, int firstCol,
                               const std::string& second, int secondCol) {
  ui::ensureColours(rt);
  std::vector<Value> a(28);
  a[0] = Value(3), a[1] = Value(10), a[2] = Value(20), a[3] = Value(70);
  a[4] = Value(bar);
  a[5] = Value(heading);
  a[6] = Value(title);
  const int slots[] = {2, 3, 6, 4, 5};
  for (int i = 0; i < 5; ++i) a[size_t(7 + i)] = Value(ui::entry(rt, slots[i]));
  a[12] = Value(first);
  a[13] = Value(second);
  a[16] = Value(firstCol);
  a[17] = Value(secondCol);
  return a;
}

void browsePages(host::Runtime& rt) {
  std::string under = saveRegion(rt, 2, 8, 22, 72);
  long here = recno(rt);
  rt.call("DBGOTOP");
  rt.call("KV_DBCH", chooserArgs(rt, " VEXOR Tutor Commands ", "  Command/Function                         Page", "",
                                 "COMMAND", 15, "PAGE", 56));
  if (lastKey(rt) == 27 || rt.call("EOF").logical()) go(rt, here);
  restoreRegion(rt, 2, 8, 22, 72, under);
}

void editPage(host::Runtime& rt, bool add) {
  std::string win = ui::expl(rt, 6, 5, 13, 75, std::string(add ? " ADD" : "EDIT") + " Tutor Record ");
  bool ready;
  if (add) {
    rt.call("DBSETORDER", {Value(1)});
    rt.call("DBSEEK", {Value("    ")});
    if (rt.call("FOUND").logical()) {
      ready = locked(rt);
    } else {
      Value ok = kvDoCall(rt, "KV_ADDREC", {});
      ready = ok.isLogical() && ok.logical();
    }
  } else {
    ready = locked(rt);
  }
  if (ready) {
    struct Row {
      int row;
      const char* label;
      const char* field;
      const char* var;
      const char* picture;
    } rows[] = {{7, "Sequence ", "SEQUENCE", "_t_seq", "@X"},     {8, "Page     ", "PAGE", "_t_page", "@!"},
                {9, "Command  ", "COMMAND", "_t_cmd", "@X"},      {10, "Execute  ", "EXECUTE", "_t_exec", "@S56"},
                {11, "C/F/E/A  ", "CMD_FUNCT", "_t_kind", "@!"}};
    std::vector<Value> gets;
    for (const Row& r : rows) {
      sayAt(rt, r.row, 7, r.label);
      declarePrivate(rt, r.var, Value(text(rt, r.field)));
      Value block = rt.call("MEMVARBLOCK", {Value(r.var)});
      gets.push_back(rt.call("GETNEW", {Value(r.row), Value(16), block, Value(r.var), Value(r.picture)}));
    }
    sayAt(rt, 12, 7, "(C)ommand, (F)unction, (E)rror, (A)General");
    rt.call("READMODAL", {Value::array(gets)});
    if (lastKey(rt) != 27)
      for (const Row& r : rows) put(rt, r.field, Value(mvStr(rt, r.var)));
    unlock(rt);
  }
  ui::impl(rt, win);
}

void editExamples(host::Runtime& rt) {
  setMv(rt, "_T_EXECUTE", Value(replaceAll(rtrim(text(rt, "EXECUTE")), kBreak, "\r\n")));
  std::string command = rtrim(text(rt, "COMMAND"));
  bool changed = memoWindow(rt, "_t_execute", 3, 6, 12, 74, true, " Execution sequence for: " + command + " ");
  selectTutor(rt);
  if (changed && locked(rt)) {
    std::string lines = rtrim(mvStr(rt, "_T_EXECUTE"));
    put(rt, "EXECUTE", Value(replaceAll(replaceAll(lines, "\r\n", kBreak), "\x8d\n", kBreak)));
    unlock(rt);
  }
}

void editText(host::Runtime& rt) {
  selectTutor(rt);
  declarePrivate(rt, "_t_memo", rt.eval("MEMO"));
  stuffKey(rt, 'E');
  bool changed = memoWindow(rt, "_t_memo", 3, 6, 12, 74, true, " " + rtrim(text(rt, "COMMAND")));
  selectTutor(rt);
  if (changed && locked(rt)) {
    Value hard = rt.call("HARDCR", {mv(rt, "_t_memo")});
    put(rt, "MEMO", Value::memo(hard.isChar() ? hard.str() : std::string()));
    unlock(rt);
  }
}

void pageHelp(host::Runtime& rt) {
  std::string key = rtrim(text(rt, "CMD_FUNCT") + text(rt, "COMMAND"));
  if (seekHelp(rt, key)) showHelpRecord(rt);
  selectTutor(rt);
}

void findTopic(host::Runtime& rt) {
  std::string win = ui::expl(rt, 11, 5, 15, 75);
  long here = recno(rt);
  setCursorOn(rt, true);
  sayAt(rt, 12, 7, "Command/Function Name ");
  std::string name = alltrim(entry(rt, 12, 29, "_t_find", std::string(25, ' '), "@!"));
  if (!name.empty() && lastKey(rt) != 27) {
    rt.call("DBSETORDER", {Value(2)});
    rt.call("DBSEEK", {Value(name)});
    bool missed = rt.call("EOF").logical();
    rt.call("DBSETORDER", {Value(1)});
    if (missed) {
      sayAt(rt, 13, 7, name + " not found.   PRESS ANY KEY...");
      go(rt, here);
      sayAt(rt, 14, 7, "Try a locate instead.");
      waitKey(rt);
    }
  }
  ui::impl(rt, win);
}

void locateText(host::Runtime& rt, bool again) {
  std::string win = ui::expl(rt, 10, 5, 13, 75);
  long here = recno(rt);
  LocateState& st = rt.ext<LocateState>();
  if (!again) {
    sayAt(rt, 11, 7, "Enter Text to Locate ");
    std::string start = st.text.substr(0, 25);
    start.resize(25, ' ');
    std::string typed = alltrim(entry(rt, 11, 28, "_t_locate", start, "@!"));
    if (lastKey(rt) == 27) typed.clear();
    else st.text = typed;
    if (typed.empty()) {
      ui::impl(rt, win);
      return;
    }
  }
  if (st.text.empty()) {
    ui::impl(rt, win);
    return;
  }
  sayAt(rt, 12, 7, "Searching for " + st.text + ".  Please wait...");
  rt.call("DBSETORDER", {Value(2)});
  if (!again) {
    rt.call("DBGOTOP");
    Value cond(host::BlockRef(std::make_shared<ContainsBlock>(st.text)));
    rt.call("__DBLOCATE", {cond, Value(), Value(), Value(), Value(true)});
  } else {
    rt.call("__DBCONTINUE");
  }
  rt.call("DBSETORDER", {Value(1)});
  if (rt.call("EOF").logical()) {
    clearRegion(rt, 12, 7, 12, 74);
    sayAt(rt, 12, 7, st.text + " not found.  Press any key...");
    waitKey(rt);
    go(rt, here);
  }
  ui::impl(rt, win);
}

}  // namespace vexor::tutor
