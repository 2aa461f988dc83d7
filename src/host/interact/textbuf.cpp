// MEMOEDIT's text: loading, wrapping paragraphs, cursor moves and edits.
#include "host/interact/textbuf.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace host::interact {

namespace {

constexpr char kSoftCR = char(0x8D);
// Line lengths, tab sizes and cursor columns come from MEMOEDIT's arguments;
// past the longest text the platform holds they would only pad with blanks.
constexpr int kMaxColumn = 65535;

int column(int n) { return std::clamp(n, 1, kMaxColumn); }

// As reflow's `stable` line: every break of the paragraph is made again.
constexpr int kWholeParagraph = std::numeric_limits<int>::max();

// Where the line starting at `from` ends: after the last blank that fits
// (a blank may hang one past the margin), or cut inside a word longer than
// the line. Only this line's window is searched.
size_t wrapCut(const std::string& p, size_t from, size_t len) {
  size_t k = from + len;
  while (k > from && p[k] != ' ') --k;
  return p[k] == ' ' ? k + 1 : from + len;
}

std::vector<std::string> wrapPara(const std::string& p, int len, bool wrap) {
  std::vector<std::string> out;
  size_t L = size_t(std::max(1, len));
  size_t from = 0;
  while (wrap && p.size() - from > L) {
    size_t cut = wrapCut(p, from, L);
    out.push_back(p.substr(from, cut - from));
    from = cut;
  }
  if (from < p.size() || out.empty()) out.push_back(p.substr(from));
  return out;
}

}  // namespace

TextBuffer::TextBuffer(std::string_view text, int lineLength, int tabSize, bool wrap)
    : len_(column(lineLength)), tab_(column(tabSize)), wrap_(wrap) {
  std::string para;
  auto flush = [&](bool hardEnd) {
    for (auto& piece : wrapPara(para, len_, wrap_)) lines_.push_back({std::move(piece), true});
    lines_.back().soft = false;
    para.clear();
    (void)hardEnd;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      flush(true);
      ++i;
    } else if (c == '\n') {
      flush(true);
    } else if (c == kSoftCR && i + 1 < text.size() && text[i + 1] == '\n') {
      // Soft ends are the wrapper's own; without wrapping they stay where they were.
      if (!wrap_) {
        lines_.push_back({para, true});
        para.clear();
      }
      ++i;
    } else {
      para += c;
    }
  }
  flush(false);
}

std::string TextBuffer::text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size()) out += lines_[i].soft ? "\x8D\n" : "\r\n";
  }
  return out;
}

int TextBuffer::paraStart(int row) const {
  while (row > 0 && lines_[size_t(row - 1)].soft) --row;
  return row;
}

int TextBuffer::paraEnd(int row) const {
  while (row + 1 < lineCount() && lines_[size_t(row)].soft) ++row;
  return row;
}

long TextBuffer::offsetFrom(int first, int row, int col) const {
  long off = col;
  for (int i = first; i < row; ++i) off += long(lines_[size_t(i)].text.size());
  return off;
}

// Assigned over the old lines where they pair up, so the lines below move
// only when the paragraph gains or loses a line.
void TextBuffer::replaceLines(int first, int end, std::vector<Line>& with) {
  long n = std::min(long(with.size()), long(end - first));
  std::move(with.begin(), with.begin() + n, lines_.begin() + first);
  if (long(with.size()) > n)
    lines_.insert(lines_.begin() + first + n, std::make_move_iterator(with.begin() + n),
                  std::make_move_iterator(with.end()));
  else
    lines_.erase(lines_.begin() + first + n, lines_.begin() + end);
}

// On the seam of two wrapped lines the cursor belongs to the later one.
void TextBuffer::placeCursor(int first, long cur) {
  for (int r = first;; ++r) {
    long n = long(lines_[size_t(r)].text.size());
    if (cur < n || endsParagraph(r)) {
      row_ = r;
      col_ = int(cur);
      return;
    }
    cur -= n;
  }
}

// A break depends only on the text from its line's start on, so where a new
// break meets the start of a line the edit left alone, the lines from there
// on are already what wrapping would make of them.
int TextBuffer::reflow(int first, int stable, long cur) {
  if (!wrap_) {
    // Unwrapped, the paragraph becomes one line.
    int ps = paraStart(first), pe = paraEnd(first);
    if (cur >= 0) cur += offsetFrom(ps, first, 0);
    Line& head = lines_[size_t(ps)];
    for (int i = ps + 1; i <= pe; ++i) head.text += lines_[size_t(i)].text;
    head.soft = lines_[size_t(pe)].soft;
    lines_.erase(lines_.begin() + ps + 1, lines_.begin() + pe + 1);
    if (cur >= 0) placeCursor(ps, cur);
    return ps + 1;
  }
  const size_t L = size_t(len_);
  std::vector<Line> made;
  std::string carry;   // text read from the old lines, from the line being made on
  size_t head = 0;     // where the line being made starts in carry
  size_t from = 0;     // and its offset from the start of `first`
  int next = first;    // the next old line to read
  bool atEnd = false, lastSoft = false;
  std::vector<std::pair<size_t, int>> starts;  // offsets of the lines read from `stable` on
  size_t passed = 0;
  int resume = -1;
  for (;;) {
    while (!atEnd && carry.size() - head <= L) {
      if (next > first && next >= stable) starts.push_back({from + carry.size() - head, next});
      carry += lines_[size_t(next)].text;
      lastSoft = lines_[size_t(next)].soft;
      atEnd = endsParagraph(next++);
    }
    if (carry.size() - head <= L) break;
    size_t cut = wrapCut(carry, head, L);
    made.push_back({carry.substr(head, cut - head), true});
    from += cut - head;
    head = cut;
    while (passed < starts.size() && starts[passed].first < from) ++passed;
    if (passed < starts.size() && starts[passed].first == from) {
      resume = starts[passed].second;
      break;
    }
    if (head == carry.size() && !atEnd && next >= stable) {
      resume = next;
      break;
    }
  }
  if (resume < 0) {
    resume = next;
    bool paraHead = first == 0 || !lines_[size_t(first - 1)].soft;
    if (head < carry.size() || (made.empty() && paraHead)) made.push_back({carry.substr(head), lastSoft});
    else if (!made.empty()) made.back().soft = lastSoft;
    else lines_[size_t(first - 1)].soft = lastSoft;
  }
  int end = first + int(made.size());
  replaceLines(first, resume, made);
  if (cur >= 0) placeCursor(first, cur);
  return end;
}

void TextBuffer::padToCursor() {
  auto& t = lines_[size_t(row_)].text;
  if (size_t(col_) > t.size()) t.append(size_t(col_) - t.size(), ' ');
}

void TextBuffer::setCursor(int row, int col) {
  row_ = std::clamp(row, 0, lineCount() - 1);
  col_ = std::clamp(col, 0, kMaxColumn);
}

void TextBuffer::setWrap(bool on) { wrap_ = on; }

void TextBuffer::setLineLength(int n) {
  len_ = column(n);
  if (!wrap_) return;
  for (int r = 0; r < lineCount();) {
    int pe = paraEnd(r);
    bool here = row_ >= r && row_ <= pe;
    long cur = here ? offsetFrom(r, row_, std::min(col_, int(lines_[size_t(row_)].text.size()))) : -1;
    int before = lineCount();
    int next = reflow(r, kWholeParagraph, cur);
    if (!here && row_ > pe) row_ += lineCount() - before;
    r = next;
  }
}

void TextBuffer::up() {
  if (row_ > 0) --row_;
}

void TextBuffer::down() {
  if (row_ + 1 < lineCount()) ++row_;
}

void TextBuffer::left() {
  if (col_ > 0) {
    --col_;
  } else if (row_ > 0) {
    --row_;
    col_ = int(lines_[size_t(row_)].text.size());
  }
}

void TextBuffer::right() {
  int limit = std::max(len_, int(lines_[size_t(row_)].text.size()));
  if (col_ < limit) {
    ++col_;
  } else if (row_ + 1 < lineCount()) {
    ++row_;
    col_ = 0;
  }
}

void TextBuffer::home() { col_ = 0; }

void TextBuffer::end() { col_ = int(lines_[size_t(row_)].text.size()); }

void TextBuffer::wordLeft() {
  if (col_ == 0 && row_ > 0) {
    --row_;
    col_ = int(lines_[size_t(row_)].text.size());
  }
  const std::string& t = lines_[size_t(row_)].text;
  int c = std::min(col_, int(t.size()));
  while (c > 0 && t[size_t(c - 1)] == ' ') --c;
  while (c > 0 && t[size_t(c - 1)] != ' ') --c;
  col_ = c;
}

void TextBuffer::wordRight() {
  const std::string* t = &lines_[size_t(row_)].text;
  int c = col_;
  while (c < int(t->size()) && (*t)[size_t(c)] != ' ') ++c;
  while (c < int(t->size()) && (*t)[size_t(c)] == ' ') ++c;
  if (c >= int(t->size()) && row_ + 1 < lineCount()) {
    ++row_;
    t = &lines_[size_t(row_)].text;
    c = 0;
    while (c < int(t->size()) && (*t)[size_t(c)] == ' ') ++c;
  }
  col_ = c;
}

void TextBuffer::top() { row_ = col_ = 0; }

void TextBuffer::bottom() {
  row_ = lineCount() - 1;
  end();
}

void TextBuffer::type(char c, bool insert) {
  padToCursor();
  int r = row_;
  size_t at = size_t(col_);
  // Overtyping at a soft end replaces the first character of the next line.
  while (!insert && at == lines_[size_t(r)].text.size() && !endsParagraph(r)) {
    ++r;
    at = 0;
  }
  if (!insert && at < lines_[size_t(r)].text.size()) lines_[size_t(r)].text[at] = c;
  else lines_[size_t(row_)].text.insert(size_t(col_), 1, c);
  int first = reflowStart(row_);
  reflow(first, r + 1, offsetFrom(first, row_, col_) + 1);
  changed_ = true;
}

void TextBuffer::enter(bool insert) {
  if (!insert) {
    if (row_ + 1 == lineCount()) {
      lines_.push_back({"", false});
      changed_ = true;
    }
    ++row_;
    col_ = 0;
    return;
  }
  // The left part closes with the new hard end; the right part keeps the old end.
  Line& ln = lines_[size_t(row_)];
  size_t at = std::min(size_t(col_), ln.text.size());
  Line rest{ln.text.substr(at), ln.soft};
  ln.text.resize(at);
  ln.soft = false;
  lines_.insert(lines_.begin() + row_ + 1, std::move(rest));
  int restRow = reflow(reflowStart(row_), row_ + 1, -1);
  reflow(restRow, restRow + 1, -1);
  row_ = restRow;
  col_ = 0;
  changed_ = true;
}

void TextBuffer::joinWithNext(int r, int col) {
  Line& cur = lines_[size_t(r)];
  cur.text += lines_[size_t(r + 1)].text;
  cur.soft = lines_[size_t(r + 1)].soft;
  lines_.erase(lines_.begin() + r + 1);
  int first = reflowStart(r);
  reflow(first, r + 1, offsetFrom(first, r, std::min(col, int(lines_[size_t(r)].text.size()))));
  changed_ = true;
}

void TextBuffer::del() {
  Line& ln = lines_[size_t(row_)];
  if (size_t(col_) >= ln.text.size() && !ln.soft) {
    if (row_ + 1 >= lineCount()) return;
    padToCursor();
    joinWithNext(row_, col_);
    return;
  }
  int first = reflowStart(row_);
  long cur = offsetFrom(first, row_, std::min(col_, int(ln.text.size())));
  int r = row_;
  size_t at = std::min(size_t(col_), ln.text.size());
  // Past a soft end the next character is the first of the next line.
  while (at == lines_[size_t(r)].text.size() && !endsParagraph(r)) {
    ++r;
    at = 0;
  }
  if (at < lines_[size_t(r)].text.size()) lines_[size_t(r)].text.erase(at, 1);
  reflow(first, r + 1, cur);
  changed_ = true;
}

void TextBuffer::backspace() {
  Line& ln = lines_[size_t(row_)];
  if (size_t(col_) > ln.text.size()) {
    --col_;
    return;
  }
  if (col_ == 0) {
    if (row_ == 0) return;
    Line& prev = lines_[size_t(row_ - 1)];
    if (!prev.soft) {
      joinWithNext(row_ - 1, int(prev.text.size()));
      return;
    }
  }
  // The character before the cursor, at a soft end the last of the line above.
  int r = row_;
  size_t at = size_t(col_);
  while (at == 0 && r > 0 && lines_[size_t(r - 1)].soft) at = lines_[size_t(--r)].text.size();
  if (at == 0) return;
  lines_[size_t(r)].text.erase(at - 1, 1);
  int first = reflowStart(r);
  reflow(first, r + 1, offsetFrom(first, r, int(at - 1)));
  changed_ = true;
}

void TextBuffer::tab(bool insert) {
  int n = tab_ - col_ % tab_;
  if (!insert) {
    col_ = std::min(col_ + n, kMaxColumn);
    return;
  }
  padToCursor();
  lines_[size_t(row_)].text.insert(size_t(col_), size_t(n), ' ');
  int first = reflowStart(row_);
  reflow(first, row_ + 1, offsetFrom(first, row_, col_) + n);
  changed_ = true;
}

void TextBuffer::deleteLine() {
  changed_ = true;
  if (lineCount() == 1) {
    lines_[0] = Line{"", false};
    col_ = 0;
    return;
  }
  bool wasLast = row_ + 1 == lineCount();
  lines_.erase(lines_.begin() + row_);
  if (wasLast) {
    --row_;
    lines_.back().soft = false;
    return;
  }
  // The line now here may start a paragraph that joins the one above: its
  // own break is made again, the ones after it hold.
  int keepCol = col_;
  int first = reflowStart(row_);
  reflow(first, row_ + 1, offsetFrom(first, row_, 0));
  col_ = keepCol;
}

void TextBuffer::deleteWordRight() {
  if (size_t(col_) >= lines_[size_t(row_)].text.size() && !lines_[size_t(row_)].soft) {
    del();
    return;
  }
  // From the cursor to the end of its word and the blanks after it, on
  // through soft ends.
  const int r = row_;
  const size_t at = std::min(size_t(col_), lines_[size_t(r)].text.size());
  int er = r;
  size_t ea = at, gone = 0;
  auto skip = [&](bool blanks) {
    for (;;) {
      const std::string& t = lines_[size_t(er)].text;
      while (ea < t.size() && (t[ea] == ' ') == blanks) ++ea, ++gone;
      if (ea < t.size() || endsParagraph(er)) return;
      ++er;
      ea = 0;
    }
  };
  skip(false);
  skip(true);
  if (gone == 0) return;
  if (er == r) {
    lines_[size_t(r)].text.erase(at, ea - at);
  } else {
    lines_[size_t(r)].text.resize(at);
    for (int i = r + 1; i < er; ++i) lines_[size_t(i)].text.clear();
    lines_[size_t(er)].text.erase(0, ea);
  }
  int first = reflowStart(r);
  reflow(first, er + 1, offsetFrom(first, r, int(at)));
  changed_ = true;
}

void TextBuffer::reform() {
  int next = reflow(paraStart(row_), kWholeParagraph, -1);
  row_ = std::min(next, lineCount() - 1);
  col_ = 0;
}

int TextBuffer::displayCol(int row, int col) const {
  const std::string& t = lines_[size_t(row)].text;
  int d = 0;
  for (int i = 0; i < col; ++i) {
    if (size_t(i) < t.size() && t[size_t(i)] == '\t') d += tab_ - d % tab_;
    else ++d;
  }
  return d;
}

std::string TextBuffer::displayLine(int row) const {
  const std::string& t = lines_[size_t(row)].text;
  if (t.find('\t') == std::string::npos) return t;
  std::string out;
  for (char c : t) {
    if (c == '\t') out.append(size_t(tab_ - int(out.size()) % tab_), ' ');
    else out += c;
  }
  return out;
}

}  // namespace host::interact
