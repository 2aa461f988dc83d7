// The text MEMOEDIT works on: display lines word-wrapped at a line length, with soft and hard line ends.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host::interact {

// A paragraph is a run of lines joined by soft ends (CR 0x8D + LF, which
// wrapping makes and may move) and closed by a hard one (CR LF, which only
// the user types). Wrapping breaks after the last blank that fits, or cuts
// a word longer than the line. The cursor is a (row, column) pair; the
// column may stand past the end of a line, and typing there pads with blanks.
// An edit changes its line in place and rewraps from the line before it
// only while the overflow keeps carrying, so a keystroke costs a line or
// two however long its paragraph is.
// Line length, tab size and cursor column are held to 1..65535 (the column
// from 0): larger values from MEMOEDIT's arguments could only pad with blanks.
class TextBuffer {
 public:
  struct Line {
    std::string text;
    bool soft = false;  // ends in a soft line end (the last line has none)
  };

  TextBuffer(std::string_view text, int lineLength, int tabSize = 4, bool wrap = true);

  // The text with its line ends: CR LF for hard ones, CR 0x8D LF for soft.
  std::string text() const;
  int lineCount() const { return int(lines_.size()); }
  const Line& line(int i) const { return lines_[size_t(i)]; }
  int row() const { return row_; }
  int col() const { return col_; }
  int lineLength() const { return len_; }
  int tabSize() const { return tab_; }
  bool wrap() const { return wrap_; }
  bool changed() const { return changed_; }

  void setCursor(int row, int col);
  void setWrap(bool on);
  void setLineLength(int n);

  // Moves.
  void up();
  void down();
  void left();
  void right();
  void home();
  void end();
  void wordLeft();
  void wordRight();
  void top();     // start of the text
  void bottom();  // end of the text

  // Edits.
  void type(char c, bool insert);
  void enter(bool insert);
  void del();
  void backspace();
  void tab(bool insert);
  void deleteLine();       // Ctrl-Y
  void deleteWordRight();  // Ctrl-T
  void reform();           // Ctrl-B: rewraps the paragraph, cursor to the next one

  // Screen column of text column `col` in line `row`, tabs expanded.
  int displayCol(int row, int col) const;
  // The line as shown, tabs expanded to blanks.
  std::string displayLine(int row) const;

 private:
  // First and last line of the paragraph holding row.
  int paraStart(int row) const;
  int paraEnd(int row) const;
  bool endsParagraph(int row) const { return row + 1 == lineCount() || !lines_[size_t(row)].soft; }
  // The first line a change in line `row` can rewrap: the one before it in
  // the paragraph, whose break may move; no earlier break can.
  int reflowStart(int row) const { return row > 0 && lines_[size_t(row - 1)].soft ? row - 1 : row; }
  // Text offset of (row, col) from the start of line `first`.
  long offsetFrom(int first, int row, int col) const;
  // Lines from `first` on hold the paragraph's text as edited, with their old
  // breaks. Rewraps from `first` until a break lands on the start of a line
  // from `stable` on (lines the edit left alone, still wrapped as before);
  // the rest of the paragraph stands. The cursor goes to offset `cur` from
  // the start of `first` when cur >= 0. Returns the line after the rewrapped ones.
  int reflow(int first, int stable, long cur);
  // The cursor to text offset `cur` from the start of line `first`.
  void placeCursor(int first, long cur);
  // Lines [first, end) become `with`.
  void replaceLines(int first, int end, std::vector<Line>& with);
  // Line r+1 joins line r (the hard end between them goes); the cursor
  // ends at column col of line r.
  void joinWithNext(int r, int col);
  // Pads the cursor's line with blanks up to the cursor column.
  void padToCursor();

  std::vector<Line> lines_;
  int len_;
  int tab_;
  bool wrap_;
  int row_ = 0;
  int col_ = 0;
  bool changed_ = false;
};

}  // namespace host::interact
