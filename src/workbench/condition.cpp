// _K_V_FCCON: the condition edited in a memo window, F2 handing it to the query builder, Ctrl-W checking it.
#include "workbench/condition.h"

#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"

namespace vexor {

using host::Value;

namespace {

std::string padTo(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// Each ".AND." stands between blanks, so that the editor can wrap the line there.
std::string spaceAnds(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (upper(s.substr(i, 5)) == ".AND.") {
      out += " " + s.substr(i, 5) + " ";
      i += 5;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Soft returns made hard, then every line end taken out.
std::string oneLine(host::Runtime& rt, const std::string& text) {
  Value hard = rt.call("HARDCR", {Value(text)});
  std::string s = hard.isChar() ? hard.str() : text, out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    else out += s[i];
  }
  return out;
}

bool conditionHolds(host::Runtime& rt) {
  // Without the query builder's check, a condition must at least be logical.
  if (!known(rt, "KV_TSTCOND")) return rt.call("TYPE", {Value(alltrim(mvStr(rt, "_cond")))}).str() == "L";
  Value ok = kvDo(rt, "KV_TSTCOND(ALLTRIM(_cond))");
  return ok.isLogical() && ok.logical();
}

}  // namespace

Value _k_v_fccnd(host::Runtime& rt, host::Args&) {
  setMv(rt, "_k_v_f2", Value(true));
  stuffKey(rt, 23);
  return Value();
}

Value _k_v_fccon(host::Runtime& rt, host::Args&) {
  setMv(rt, "_cond", Value(padTo(mvStr(rt, "_cond"), 500)));
  kvDo(rt, "KV_DBSTRUW(14,24)");
  std::string colour = currentColour(rt);
  std::string win = ui::expl(rt, 5, 1, 13, 78, "  Build a Condition  ");
  sayAt(rt, 6, 7, "Press Key F2 for Query Builder,  Ctrl-W=Save,  ESCape=ABORT");
  sayAt(rt, 7, 7, "Condition Expression:");
  declarePrivate(rt, "_k_v_f2", Value(false));
  for (;;) {
    rt.call("SETKEY", {Value(-1), Value(rt.compileBlock("{|| _K_V_FCCND()}"))});
    setMv(rt, "_k_v_f2", Value(false));
    kvColor(rt, "GR+/R");
    Value edited = rt.call("MEMOEDIT", {Value(spaceAnds(mvStr(rt, "_cond"))), Value(8), Value(7), Value(12), Value(67)});
    rt.call("SETKEY", {Value(-1), Value()});
    if (edited.isChar()) setMv(rt, "_cond", Value(oneLine(rt, edited.str())));
    if (mvLog(rt, "_k_v_f2")) {
      Value q = kvDo(rt, "KV_QUERY(_cond)");
      if (q.isChar()) setMv(rt, "_cond", Value(padTo(alltrim(q.str()), 500)));
      continue;
    }
    if (lastKey(rt) == 27) {
      setMv(rt, "_cond", Value(""));
      break;
    }
    if (conditionHolds(rt)) break;
  }
  std::string cond = alltrim(mvStr(rt, "_cond"));
  setMv(rt, "_cond", Value(cond.empty() ? std::string(".T.") : cond));
  ui::impl(rt, win);
  setColour(rt, colour);
  return Value();
}

void installCondition(host::Runtime& rt) {
  defineProc(rt, "_K_V_FCCON", _k_v_fccon);
  defineProc(rt, "_K_V_FCCND", _k_v_fccnd);
}

}  // namespace vexor
