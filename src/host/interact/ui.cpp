// The bell, the scoreboard and key waits shared by READ, MEMOEDIT, ACHOICE and MENU TO.
#include "host/interact/ui.h"

#include <string>
#include <vector>

#include "host/core/memvar.h"
#include "host/interact/keys.h"
#include "host/term/terminal.h"

namespace host::interact {

void bellIfSet(Runtime& rt) {
  if (rt.sets().flag(SET_BELL)) term::terminal(rt).bell();
}

void showInsert(Runtime& rt) {
  if (!rt.sets().flag(SET_SCOREBOARD)) return;
  auto& t = term::terminal(rt);
  int r = t.screen().row(), c = t.screen().col();
  t.screen().write(kScoreRow, kScoreCol, rt.sets().flag(SET_INSERT) ? "Ins" : "   ", t.standardAttr());
  t.screen().setCursor(r, c);
}

void toggleInsert(Runtime& rt) {
  rt.sets().set(SET_INSERT, Value(!rt.sets().flag(SET_INSERT)));
  auto& scr = term::terminal(rt).screen();
  if (scr.cursorShape() != term::SC_NONE)
    scr.setCursorShape(rt.sets().flag(SET_INSERT) ? term::SC_INSERT : term::SC_NORMAL);
  showInsert(rt);
}

void holdForKey(Runtime& rt) {
  auto& kb = term::terminal(rt).keyboard();
  if (kb.nextKey() != 0) return;
  int last = kb.lastKey();
  int k = kb.inkey(0);
  kb.stuff(k);
  kb.setLastKey(last);
}

void scoreMessage(Runtime& rt, std::string_view text, int col) {
  if (!rt.sets().flag(SET_SCOREBOARD)) return;
  auto& t = term::terminal(rt);
  int r = t.screen().row(), c = t.screen().col();
  t.screen().write(kScoreRow, col, text, t.standardAttr());
  t.screen().setCursor(r, c);
  holdForKey(rt);
  t.screen().write(kScoreRow, col, std::string(text.size(), ' '), t.standardAttr());
  t.screen().setCursor(r, c);
}

int readKey(Runtime& rt, std::string_view readVar) {
  auto& t = term::terminal(rt);
  t.refresh(true);
  int k = t.keyboard().inkey(0);
  // F1 with no key of its own has the program's HELP procedure, when it has one.
  Value b = t.keyboard().keyBlock(k);
  if (!b.isBlock()) return k;
  // A hot key runs its block and gives the caller a turn to see what it did
  // (a CLEAR GETS, a stuffed key) before the next key is read.
  Frame* f = rt.stack().at(0);
  rt.evalBlock(b.block(), {Value(f ? f->procName : std::string()), Value(f ? f->line : 0),
                           Value(std::string(readVar))});
  return 0;
}

}  // namespace host::interact
