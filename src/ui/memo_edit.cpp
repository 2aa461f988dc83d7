// The edit pass of KV_MEMO: the engine's user function (its keys, the help chart, the status line), the abort question, writing back.
#include <algorithm>

#include "host/core/error.h"
#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/colours.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/memo_state.h"
#include "ui/paint.h"

namespace vexor::memo {

namespace {

enum Key {
  kF1 = 28, kF2 = -1, kF3 = -2, kF4 = -3, kF5 = -4, kF6 = -5, kF7 = -6,
  kCtrlL = 12, kCtrlV = 22, kCtrlW = 23, kEsc = 27
};
enum Mode { kIdle = 0, kUnknownKey = 1, kUnknownKeyChanged = 2 };

constexpr int kEditKeys[] = {kF1, kF2, kF3, kF4, kF5, kF6, kF7};

const char* const kHelpChart[] = {
    "^ = Control key                | Home= Beg of line     |^G = Delete char",
    "                               | End = End of line     |^V = Toggle insert",
    "^E (Up Arrow) = Up one line    |^Home= Beg of memo     |^W = Finish editing",
    "^X (Dn Arrow) = Down one line  |^End = End of memo     |Esc= Abort Edit",
    "^S (Lt Arrow) = Left one char  | PgUp= Next window up  |^Y = Delete line",
    "^D (Rt Arrow) = Right one char | PgDn= Next window dn  |^T = Delete word rt",
    "^A (^Lt Arrow)= Left one word  |^PgUp= Beg of window   |PRESS ANY KEY TO",
    "^F (^Rt Arrow+= Right one word |^PgDn= End of window   |RETURN TO EDITING",
    "",
    "F1 = This Help    F3 = Save Text to Memory,      F5 = Save Text to File",
    "F2 = Set Marker   F4 = Insert Text from Memory   F6 = Insert Text from File",
    "F7 = Toggle WORD WRAP (WW)         Press any key to return to editing...",
};

host::term::Keyboard& keys(host::Runtime& rt) { return host::term::terminal(rt).keyboard(); }

bool insertOn(host::Runtime& rt) { return rt.sets().flag(host::SET_INSERT); }

void helpWindow(host::Runtime& rt) {
  int top = cursorRow(rt) > 11 ? 0 : 11;
  std::string colour = ui::entry(rt, 17);
  std::string w = ui::explode(rt, top, 0, top + 13, 79, colour, colour, false);
  for (int i = 0; i < 12; ++i) sayAt(rt, top + 1 + i, 2, kHelpChart[i]);
  keys(rt).inkey(0);
  ui::implode(rt, w);
}

void drawStatus(host::Runtime& rt, const State& st, int line, int col) {
  int row = st.erow + 1;
  setColour(rt, "N/W");
  sayAt(rt, row, st.ecol - 19, " Line" + ui::strN(line, 4) + "  Col" + ui::strN(col + 1, 3));
  if (insertOn(rt)) sayAt(rt, row, st.ecol - 27, "<ins>", "GR+");
  else sayAt(rt, row, st.ecol - 27, "     ");
  if (st.wordwrap) sayAt(rt, row, st.ecol - 21, "WW", "GR+");
  else sayAt(rt, row, st.ecol - 21, "  ");
  setColour(rt, "W+");
}

// The next edit pass starts where the cursor was, at the same place in the window.
void resumeWhereLeft(State& st) {
  st.line = st.cursorLine;
  st.textCol = st.cursorCol;
  st.winRow = st.cursorWinRow;
  st.winCol = st.cursorWinCol;
}

// F3, F5 and F7 end the engine keeping the text; the pass acts and comes back here.
void leaveAndReturn(host::Runtime& rt, State& st) {
  resumeWhereLeft(st);
  keyboard(rt, std::string(1, char(kCtrlW)));
}

void onKey(host::Runtime& rt, State& st, int key) {
  switch (key) {
    case kF2:
      // In overwrite mode the marker goes in between two insert toggles, so it never replaces text.
      if (insertOn(rt)) keyboard(rt, std::string(1, kMarker));
      else keyboard(rt, std::string{char(kCtrlV), kMarker, char(kCtrlV)});
      break;
    case kF3: case kF5: case kF7:
      if (key == kF7) {
        st.wordwrap = !st.wordwrap;
        st.wrapToggled = true;
      } else {
        st.cut = true;
        st.toFile = key == kF5;
      }
      leaveAndReturn(rt, st);
      break;
    case kF4: {
      host::Value* clip = rt.memvars().find("_K_V_CUTM");
      if (clip && clip->isChar() && !clip->str().empty()) {
        startFeed(rt, st, clip->str());
        feedNext(rt, st);
      }
      break;
    }
    case kF6: {
      std::string text;
      if (askFileToRead(rt, text)) {
        startFeed(rt, st, text);
        feedNext(rt, st);
      }
      break;
    }
    case kF1: helpWindow(rt); break;
    default: break;
  }
}

// A write that failed: the box says why; the text stays in the editor.
void reportFailure(host::Runtime& rt, const std::string& why) {
  std::string w = ui::explode(rt, 10, 10, 14, 70, ui::entry(rt, 15), ui::entry(rt, 16), true);
  sayAt(rt, 11, 12, "The text could not be saved:");
  sayAt(rt, 12, 12, why.substr(0, 56));
  sayAt(rt, 13, 12, "PRESS ANY KEY TO RETURN TO EDITING");
  keys(rt).inkey(0);
  ui::implode(rt, w);
}

// Ctrl-W: the text with hard line ends to the variable, or to the field under a record lock.
bool writeBack(host::Runtime& rt, State& st) {
  std::string hard = hardcr(rt, st.text);
  if (!st.isVar) return storeInField(rt, st.name, hard);
  setMv(rt, st.name, host::Value(hard));
  return true;
}

}  // namespace

bool storeInField(host::Runtime& rt, const std::string& field, const std::string& text) {
  host::Value locked = rt.call("KV_RECLOCK", {host::Value(2)});
  bool written = false;
  std::string why = "The record is locked by another user.";
  if (locked.isLogical() && locked.logical()) {
    try {
      host::Runtime::SilentErrors quiet(rt);
      rt.assign(field, host::Value(text));
      callIf(rt, "DBCOMMIT");
      // The end-of-file position takes no values, and says nothing.
      host::Value now = rt.eval(field);
      written = now.isChar() && now.str() == text;
      if (!written) why = "There is no record here to hold the text.";
    } catch (const host::SilencedError& e) {
      why = e.error ? host::errorReport(*e.error) : "Write error";
    }
  }
  callIf(rt, "DBUNLOCK");
  if (!written) reportFailure(rt, why);
  return written;
}

void editPass(host::Runtime& rt, State& st) {
  auto& kb = keys(rt);
  // The function keys belong to the editor for the pass; what they did before comes back after it.
  std::vector<host::Value> before;
  for (int k : kEditKeys) before.push_back(kb.keyBlock(k));
  for (int k : kEditKeys) bindKey(rt, k, nullptr);
  st.text = readText(rt, st);
  st.winRow = st.winCol = st.textCol = 0;
  for (;;) {
    setColour(rt, "W+");
    setCursorOn(rt, true);
    st.cut = st.toFile = st.wrapToggled = false;
    endFeed(rt, st);
    bindKey(rt, kEsc, "_KVMEMO27");
    host::Value r = rt.call("MEMOEDIT", {host::Value(st.text), host::Value(st.srow), host::Value(st.scol),
                                         host::Value(st.erow), host::Value(st.ecol), host::Value(true),
                                         host::Value("_kvmemokey"), host::Value(st.lineLength()),
                                         host::Value(kTabSize), host::Value(st.line), host::Value(st.textCol),
                                         host::Value(st.winRow), host::Value(st.winCol)});
    bindKey(rt, kEsc, nullptr);
    endFeed(rt, st);
    if (lastKey(rt) == kEsc) {
      rt.sets().set(host::SET_ESCAPE, host::Value(true));
      break;
    }
    if (r.isChar()) st.text = r.str();
    if (st.wrapToggled) continue;
    st.modif = true;
    if (st.cut) {
      takeMarked(rt, st);
      continue;
    }
    if (writeBack(rt, st)) break;
    resumeWhereLeft(st);
  }
  for (size_t i = 0; i < std::size(kEditKeys); ++i) kb.setKey(kEditKeys[i], &before[i]);
}

namespace {

// _KVMEMOKEY(mode, line, col): the engine's user function for the edit pass.
host::Value _kvmemokey(host::Runtime& rt, host::Args& args) {
  State* st = current(rt);
  if (!st) return host::Value(0);
  int mode = int(argNum(args, 0, kIdle));
  int line = int(argNum(args, 1, 1)), col = int(argNum(args, 2, 0));
  st->cursorLine = line;
  st->cursorCol = col;
  st->cursorWinRow = cursorRow(rt) - st->srow;
  st->cursorWinCol = cursorCol(rt) - st->scol;
  int key = lastKey(rt);
  auto& kb = keys(rt);
  if (mode == kUnknownKey || mode == kUnknownKeyChanged) onKey(rt, *st, key);
  else if (!st->feed.empty() && kb.nextKey() == 0) feedNext(rt, *st);
  // The engine toggles insert after this call: one more call at once shows the new state.
  if (key == kCtrlV && mode != kIdle && kb.nextKey() == 0) stuffKey(rt, kCtrlL);
  drawStatus(rt, *st, line, col);
  return host::Value(0);
}

// _KVMEMO27(procedure): Esc during the pass asks before the edit is abandoned.
host::Value _kvmemo27(host::Runtime& rt, host::Args& args) {
  if (upper(alltrim(argStr(args, 0))) != "MEMOEDIT") {
    // Esc at a question of the editor belongs to that question.
    bindKey(rt, kEsc, nullptr);
    stuffKey(rt, kEsc);
    return host::Value();
  }
  std::string colour = currentColour(rt);
  int row = cursorRow(rt), col = cursorCol(rt);
  std::string w = ui::expl(rt, 10, 20, 12, 40);
  sayAt(rt, 11, 22, "Abort Edit? ");
  if (askYesNo(rt, false)) {
    bindKey(rt, kEsc, nullptr);
    stuffKey(rt, kEsc);
  } else {
    bindKey(rt, kEsc, "_KVMEMO27");
  }
  ui::impl(rt, w);
  setColour(rt, colour);
  setPos(rt, row, col);
  return host::Value();
}

}  // namespace

void installEditKeys(host::Runtime& rt) {
  defineProc(rt, "_KVMEMOKEY", _kvmemokey);
  defineProc(rt, "_KVMEMO27", _kvmemo27);
}

}  // namespace vexor::memo
