// KV_PRTEST, KV_PREADY and KV_MPRINT: printing with a readiness test, a pause window and pages.
#include "commands/printer.h"

#include "commands/display_common.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kEsc = 27;
constexpr int kF10 = -9;
constexpr char kLineEnd = char(255);

// PR_C_O_N_T lives across calls, so it is public.
void setContinue(host::Runtime& rt, bool on) {
  if (!rt.memvars().find("PR_C_O_N_T")) declarePublic(rt, "PR_C_O_N_T");
  setMv(rt, "PR_C_O_N_T", Value(on));
}

bool isPrinterReady(host::Runtime& rt) {
  Value r = rt.call("ISPRINTER");
  return r.isLogical() && r.logical();
}

int inkeyNow(host::Runtime& rt, double seconds = -1) {
  Value k = seconds < 0 ? rt.call("INKEY") : rt.call("INKEY", {Value(seconds)});
  return k.isNum() ? int(k.num()) : 0;
}

void setDevice(host::Runtime& rt, const char* dev) { rt.call("SET", {Value(host::SET_DEVICE), Value(dev)}); }

// Colour and cursor shape of the caller, put back when a dialog ends.
struct LookGuard {
  explicit LookGuard(host::Runtime& r) : rt(r), colour(currentColour(r)), cursor(rt.call("SETCURSOR")) {}
  void restore() {
    setColour(rt, colour);
    if (cursor.isNum()) rt.call("SETCURSOR", {cursor});
  }
  host::Runtime& rt;
  std::string colour;
  Value cursor;
};

// The not-ready window; returns PR_C_O_N_T.
bool notReadyWindow(host::Runtime& rt) {
  setDevice(rt, "SCREEN");
  Value handle = rt.call("KV_EXPLODE", {Value(3), Value(1), Value(9), Value(78), Value(colourEntry(rt, 15)),
                                        Value(colourEntry(rt, 16)), Value(true)});
  sayAt(rt, 4, 4, "The printer is not ready.");
  sayAt(rt, 5, 4, "Press ESCape to abort or ready the printer.");
  sayAt(rt, 6, 4, "Press F10 to output print to a FILE.");
  bool go = true;
  while (!isPrinterReady(rt)) {
    // A short wait rather than a spin: the printer may come ready meanwhile.
    int k = inkeyNow(rt, 0.1);
    if (k == kEsc) {
      go = false;
      break;
    }
    if (k == kF10) {
      sayAt(rt, 8, 4, "File Name");
      declarePrivate(rt, "_k_v_pfile", Value(std::string(50, ' ')));
      Value got = readOne(rt, 8, 14, "_k_v_pfile");
      std::string name = got.isChar() ? alltrim(got.str()) : std::string();
      if (!name.empty() && lastKey(rt) != kEsc) {
        rt.call("SET", {Value(host::SET_PRINTFILE), Value(name)});
        if (!rt.memvars().find("_K_V_PPATH")) {
          declarePublic(rt, "_K_V_PPATH");
          setMv(rt, "_K_V_PPATH", Value(name));
        }
        go = true;
      } else {
        go = false;
      }
      break;
    }
  }
  rt.call("KV_IMPLODE", {handle});
  return go;
}

}  // namespace

bool printerTest(host::Runtime& rt) {
  setContinue(rt, true);
  Value path = mv(rt, "_K_V_PPATH");
  if (path.isChar() && !startsWithCi(ltrim(path.str()), "LPT")) return true;
  if (isPrinterReady(rt)) return true;
  callIf(rt, "KV_CLRARR");
  LookGuard look(rt);
  inkeyNow(rt, 2);
  if (isPrinterReady(rt)) return true;
  bool go = notReadyWindow(rt);
  setContinue(rt, go);
  look.restore();
  return go;
}

Value kv_prtest(host::Runtime& rt, host::Args&) { return Value(printerTest(rt)); }

bool printerReady(host::Runtime& rt, bool print, bool query) {
  LookGuard look(rt);
  bool result = true;
  if (print && !printerTest(rt)) {
    setDevice(rt, "SCREEN");
    setFlag(rt, host::SET_PRINTER, false);
    setFlag(rt, host::SET_CONSOLE, true);
    setContinue(rt, false);
    look.restore();
    return false;
  }
  if (query) {
    callIf(rt, "KV_CLRARR");
    setDevice(rt, "SCREEN");
    rt.call("DISPBOX", {Value(20), Value(10), Value(22), Value(70), Value(1), Value(colourEntry(rt, 12))});
    setColour(rt, colourEntry(rt, 13));
    clearRegion(rt, 21, 11, 21, 69);
    sayAt(rt, 21, 13, "Press ESCape to halt printing...");
    look.restore();
  }
  // Only Esc is taken from the buffer: keys typed ahead for the caller's own prompts stay.
  if (rt.call("NEXTKEY").num() == kEsc) {
    inkeyNow(rt);
    setDevice(rt, "SCREEN");
    setFlag(rt, host::SET_CONSOLE, true);
    setFlag(rt, host::SET_PRINTER, false);
    Value handle = rt.call("KV_EXPL", {Value(20), Value(10), Value(22), Value(70)});
    const std::string ask = "Printing paused...   Q = Quit, R = Resume ";
    sayAt(rt, 21, 13, ask);
    declarePrivate(rt, "_k_v_pans", Value(" "));
    bool escape = setFlag(rt, host::SET_ESCAPE, false);
    Value ans = readOne(rt, 21, 13 + int(ask.size()), "_k_v_pans", "!");
    setFlag(rt, host::SET_ESCAPE, escape);
    rt.call("KV_IMPL", {handle});
    if (ans.isChar() && upper(ans.str()) == "Q") {
      setFlag(rt, host::SET_CONSOLE, true);
      setContinue(rt, false);
      result = false;
    }
  }
  look.restore();
  if (print && result) {
    setDevice(rt, "PRINTER");
    setFlag(rt, host::SET_PRINTER, true);
    setFlag(rt, host::SET_CONSOLE, false);
  }
  return result;
}

Value kv_pready(host::Runtime& rt, host::Args& a) {
  return Value(printerReady(rt, argLog(a, 0, true), argLog(a, 1, false)));
}

Value kv_mprint(host::Runtime& rt, host::Args& a) {
  std::string name = alltrim(argStr(a, 0));
  std::string margin(size_t(std::max(0.0, argNum(a, 1, 0))), ' ');
  int perPage = std::max(1, int(argNum(a, 2, 55)));
  bool header = argLog(a, 3, false);
  std::string heading = rtrim(argStr(a, 4));

  Value v = name.empty() ? Value() : rt.eval(name);
  std::string text = v.isChar() ? v.str() : std::string();
  Value t = rt.call("MEMOTRAN", {Value(text), Value(std::string(1, kLineEnd)), Value(std::string(1, kLineEnd))});
  text = (t.isChar() ? t.str() : text) + kLineEnd + kLineEnd;

  int page = 1, line = 1;
  size_t pos = 0;
  setContinue(rt, true);
  while (printerReady(rt, false, false)) {
    size_t end = text.find(kLineEnd, pos);
    if (end == std::string::npos) break;
    setFlag(rt, host::SET_CONSOLE, false);
    setFlag(rt, host::SET_PRINTER, true);
    if (line == 1 && header) {
      qout(rt, margin + heading + " Page " + rt.call("STR", {Value(page), Value(2)}).str());
      ++page;
      qout(rt, "");
      qout(rt, "");
      line = 3;
    }
    qout(rt, margin + text.substr(pos, end - pos));
    pos = end + 1;
    if (++line > perPage) {
      qout(rt, "");
      rt.call("__EJECT");
      line = 1;
    }
  }
  qout(rt, "");
  bool go = mvLog(rt, "PR_C_O_N_T", true);
  if (go) rt.call("__EJECT");
  setFlag(rt, host::SET_CONSOLE, true);
  setDevice(rt, "SCREEN");
  setFlag(rt, host::SET_PRINTER, false);
  return Value(go);
}

}  // namespace vexor
