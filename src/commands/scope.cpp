// FOR / WHILE / NEXT into host scope arguments, the escape probe, and the file test of _K_V_CDIR.
#include "commands/scope.h"

#include <array>
#include <cstdio>

#include "host/core/memvar.h"
#include "host/rdd/workareas.h"
#include "host/term/colour.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/dispatch_forms.h"

namespace vexor {

std::vector<host::Value> ScopeArgs::values() const {
  return {forBlock, whileBlock, next, host::Value(), host::Value(false)};
}

ScopeArgs scopeFromClauses(host::Runtime& rt) {
  ScopeArgs s;
  std::string forText = clause(rt, "_K_V_EFX"), whileText = clause(rt, "_K_V_EWX");
  s.forBlock = host::Value(rt.compileBlock("{||" + forText + "}"));
  s.everyRecord = alltrim(forText) == ".T.";
  // The condition in brackets, so that a WHILE with .OR. still ends on Esc.
  std::string probe = alltrim(whileText) == ".T." ? "_K_V_ESCP()" : "(" + whileText + ") .AND. _K_V_ESCP()";
  s.whileBlock = host::Value(rt.compileBlock("{||" + probe + "}"));
  s.next = userEval(rt, clause(rt, "_K_V_ENX"));
  s.probing = std::make_shared<EscapeProbeRun>(rt);
  return s;
}

void evalInScope(host::Runtime& rt, const host::Value& block, const ScopeArgs& scope) {
  std::vector<host::Value> args = {block};
  for (host::Value& v : scope.values()) args.push_back(std::move(v));
  // DBEVAL takes no FOR block as a condition that holds: nothing to evaluate at each record.
  if (scope.everyRecord) args[1] = host::Value();
  UserExact exact(rt);
  rt.call("DBEVAL", args);
}

namespace {

// The probe's state in a runtime: whether a scoped run is on, and the record
// of the last probe that did not paint.
struct ProbeState : host::Extension {
  explicit ProbeState(host::Runtime&) {}
  bool running = false;
  unsigned count = 0;
  bool unpainted = false;
  long unpaintedRecno = 0;
  // The colour text the probe last put back and the slots it made.
  std::string colourText;
  std::array<uint8_t, host::term::CLR_SLOTS> colourSlots{};
};

// RECNO() without a call by name: the probe runs at every record.
long currentRecno(host::Runtime& rt) {
  return rt.hasExt<host::rdd::WorkAreas>() ? long(rt.ext<host::rdd::WorkAreas>().cur().recno()) : 0;
}

// The five slots of SETCOLOR as bytes, to tell whether a colour text would change them.
std::array<uint8_t, host::term::CLR_SLOTS> slots(host::term::Colours& c) {
  std::array<uint8_t, host::term::CLR_SLOTS> out{};
  for (int i = 0; i < host::term::CLR_SLOTS; ++i) out[size_t(i)] = c.slot(i);
  return out;
}

// SETCOLOR(text), skipped when the colours are what that text last made
// them: setting a colour twice gives the same colours, and the probe paints
// thousands of times in a long loop.
void restoreColour(host::Runtime& rt, const std::string& text) {
  ProbeState& s = rt.ext<ProbeState>();
  host::term::Terminal& t = host::term::terminal(rt);
  if (text == s.colourText && slots(t.colours()) == s.colourSlots) return;
  setColour(rt, text);
  s.colourText = text;
  s.colourSlots = slots(t.colours());
}

// The record number and the blinking notice on row 1, colour and cursor put back.
void showProgress(host::Runtime& rt, long recnoShown) {
  int row = cursorRow(rt), col = cursorCol(rt);
  static const uint8_t recnoAttr = host::term::parseColour("GR+/W").value_or(0x7E);
  static const uint8_t abortAttr = host::term::parseColour("GR+*/W").value_or(0xFE);
  char recno[16];
  std::snprintf(recno, sizeof recno, "%6ld", recnoShown);
  host::term::Screen& screen = host::term::terminal(rt).screen();
  screen.write(1, 58, recno, recnoAttr);
  screen.write(1, 67, "ESC = Abort", abortAttr);
  std::string clr = mvStr(rt, "_K_V_CLR");
  if (!clr.empty()) restoreColour(rt, clr);
  setPos(rt, row, col);
}

}  // namespace

EscapeProbeRun::EscapeProbeRun(host::Runtime& rt) : rt_(rt) {
  ProbeState& s = rt.ext<ProbeState>();
  outerRunning_ = s.running;
  outerCount_ = s.count;
  s.running = true;
  s.count = 0;
  s.unpainted = false;
}

EscapeProbeRun::~EscapeProbeRun() {
  ProbeState& s = rt_.ext<ProbeState>();
  if (s.unpainted) {
    try {
      showProgress(rt_, s.unpaintedRecno);
    } catch (...) {
    }
  }
  s.running = outerRunning_;
  s.count = outerCount_;
  s.unpainted = false;
}

host::Value _k_v_escp(host::Runtime& rt, host::Args&) {
  ProbeState& s = rt.ext<ProbeState>();
  if (s.running && s.count++ % EscapeProbeRun::kEvery != 0) {
    s.unpainted = true;
    s.unpaintedRecno = currentRecno(rt);
    return host::Value(true);
  }
  s.unpainted = false;
  // Only Esc is taken from the buffer: keys typed ahead for the prompt stay.
  host::Value key = rt.call("NEXTKEY");
  if (key.isNum() && key.num() == 27) {
    rt.call("INKEY");
    return host::Value(false);
  }
  showProgress(rt, currentRecno(rt));
  return host::Value(true);
}

bool inCurrentDirectory(host::Runtime& rt, std::string_view file) {
  if (alltrim(file).empty()) return false;
  std::string dir = mvStr(rt, "_K_V_CDIR");
  // A drive's root ("C:\") already ends in the separator.
  std::string path = dir.size() == 3 ? dir + std::string(file) : dir + "\\" + std::string(file);
  host::Value found = rt.call("FILE", {host::Value(path)});
  return found.isLogical() && found.logical();
}

host::Value _k_v_cdfil(host::Runtime& rt, host::Args& args) {
  return host::Value(inCurrentDirectory(rt, argStr(args, 0)));
}

}  // namespace vexor
