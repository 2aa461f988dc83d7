// The state one KV_MEMO call shares with its edit pass and its key handlers, and the steps they share.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor::memo {

constexpr char kMarker = char(219);  // full block: the ends of a marked region
constexpr int kTabSize = 5;
constexpr size_t kChunk = 15;  // keys typed per turn while pasting or inserting a file

struct State {
  // The call's arguments.
  std::string name;  // the memory variable or field holding the text
  int srow = 0, scol = 0, erow = 0, ecol = 0;
  bool edit = false, save = true, help = true;
  char box = 0;  // 'S', 'D', ' ' or 0 for an empty frame code
  std::string boxColour, textColour, head;
  bool isVar = false, prtct = false, wordwrap = true;
  int line = 1;

  // View mode: the command key and its upper-case letter.
  int inkey = 0;
  std::string code = " ";
  bool modif = false;

  // Edit pass: the working copy and where the cursor comes back after a re-entry.
  std::string text;
  int winRow = 0, winCol = 0, textCol = 0;
  // The cursor as the key handler last saw it: in the text and in the window.
  int cursorLine = 1, cursorCol = 0, cursorWinRow = 0, cursorWinCol = 0;
  bool cut = false, toFile = false, wrapToggled = false;
  // Text being typed in from the clipboard or a file, and the next byte to type.
  std::string feed;
  size_t point = 0;
  bool feedInsertWas = true;  // insert mode to put back when the feed ends

  // The line length the editing engine gets: the window, or 170 more without wrapping.
  int lineLength() const { return wordwrap ? ecol - scol - 1 : ecol - scol - 1 + 170; }
};

// The state of the innermost KV_MEMO call; nullptr outside one.
State* current(host::Runtime& rt);

// Makes `st` the innermost call's state while it lives.
class Active {
 public:
  Active(host::Runtime& rt, State& st);
  ~Active();
  Active(const Active&) = delete;
  Active& operator=(const Active&) = delete;

 private:
  host::Runtime& rt_;
  State* outer_;
};

// The text of the variable or field the state names ("" for one that holds no text).
std::string readText(host::Runtime& rt, const State& st);
// The help line under the window for the mode the state is in.
void drawHelpLine(host::Runtime& rt, const State& st);
// One edit pass: edits until Esc is confirmed or the text is written back.
void editPass(host::Runtime& rt, State& st);

// HARDCR(): soft line ends made hard.
std::string hardcr(host::Runtime& rt, const std::string& text);
// Typing text in as keys: starts (insert mode on for its length), types the
// next chunk, ends (the insert mode put back).
void startFeed(host::Runtime& rt, State& st, std::string text);
void feedNext(host::Runtime& rt, State& st);
void endFeed(host::Runtime& rt, State& st);
// F6: asks for a file and reads it; false when none was read.
bool askFileToRead(host::Runtime& rt, std::string& text);
// F3 and F5: the marked region to the clipboard or to a file; every marker leaves the text.
void takeMarked(host::Runtime& rt, State& st);

// The text to a field under a record lock, the record unlocked afterwards;
// a refused lock or a failed write is reported and gives false.
bool storeInField(host::Runtime& rt, const std::string& field, const std::string& text);

// Binds `key` to the system routine `routine` (called with the hot key's
// procedure, line and variable), or unbinds it when routine is empty.
void bindKey(host::Runtime& rt, int key, const char* routine);

// A one-character yes/no question at the cursor through KV_GETVAR.
bool askYesNo(host::Runtime& rt, bool start);
// A line of text typed at (row, col) through KV_GETVAR; false when left with Esc.
bool askText(host::Runtime& rt, int row, int col, int width, std::string& out);

void installEditKeys(host::Runtime& rt);

}  // namespace vexor::memo
