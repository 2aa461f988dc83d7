// MEMOEDIT's text: loading, wrapping paragraphs, cursor moves and edits.
#include "host/interact/textbuf.h"

#include <algorithm>
#include <cstring>

namespace host::interact {

namespace {

constexpr char kSoftCR = char(0x8D);
// Line lengths, tab sizes and cursor columns come from MEMOEDIT's arguments;
// past the longest text the platform holds they would only pad with blanks.
constexpr int kMaxColumn = 65535;

int column(int n) { return std::clamp(n, 1, kMaxColumn); }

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

std::string TextBuffer::join(int first, int last) const {
  std::string p;
  for (int i = first; i <= last; ++i) p += lines_[size_t(i)].text;
  return p;
}

long TextBuffer::offsetOfCursor(int first) const {
  long off = 0;
  for (int i = first; i < row_; ++i) off += long(lines_[size_t(i)].text.size());
  return off + std::min<long>(col_, long(lines_[size_t(row_)].text.size()));
}

// Lines whose window lies wholly before the change keep their breaks, and
// once a break past the change lands where an old one stood the old lines
// go on unchanged: one keystroke rewraps a line or two, not the paragraph.
void TextBuffer::rewrap(int first, int last, const std::string& para, long cur) {
  const size_t L = size_t(len_);
  const bool lastSoft = lines_[size_t(last)].soft;
  std::vector<size_t> oldStart;
  size_t oldSize = 0;
  for (int i = first; i <= last; ++i) {
    oldStart.push_back(oldSize);
    oldSize += lines_[size_t(i)].text.size();
  }
  // The changed stretch: the first byte that differs, and how much of the
  // ends agree (compared line by line, whole lines at memcmp speed).
  size_t common = std::min(oldSize, para.size());
  size_t c = 0;
  for (int i = first; i <= last && c < common; ++i) {
    const std::string& t = lines_[size_t(i)].text;
    size_t n = std::min(t.size(), common - c);
    if (std::memcmp(t.data(), para.data() + c, n) == 0) {
      c += n;
      if (n < t.size()) break;
      continue;
    }
    while (t[c - oldStart[size_t(i - first)]] == para[c]) ++c;
    break;
  }
  size_t s = 0;
  for (int i = last; i >= first && s < common - c; --i) {
    const std::string& t = lines_[size_t(i)].text;
    size_t n = std::min(t.size(), common - c - s);
    if (std::memcmp(t.data() + t.size() - n, para.data() + para.size() - s - n, n) == 0) {
      s += n;
      if (n < t.size()) break;
      continue;
    }
    while (t[t.size() - 1 - (s - (oldSize - oldStart[size_t(i - first)] - t.size()))] == para[para.size() - 1 - s]) ++s;
    break;
  }
  const long delta = long(para.size()) - long(oldSize);
  const size_t changeEnd = para.size() - s;

  size_t kept = 0;  // lines [first, first + kept) stay as they are
  // (A line padded out to the cursor no longer ends where a wrap puts it.)
  if (wrap_)
    while (kept + 1 < oldStart.size() && oldStart[kept] + L + 1 <= c && para.size() - oldStart[kept] > L &&
           wrapCut(para, oldStart[kept], L) == oldStart[kept + 1])
      ++kept;
  std::vector<Line> w;
  size_t from = oldStart[kept];
  size_t resume = oldStart.size();  // first old line taken over unchanged
  while (wrap_ && para.size() - from > L) {
    size_t cut = wrapCut(para, from, L);
    w.push_back({para.substr(from, cut - from), true});
    from = cut;
    if (from < changeEnd) continue;
    // From here on the text is the old text: so are the breaks, once one agrees.
    long oldPos = long(from) - delta;
    auto it = std::lower_bound(oldStart.begin() + long(kept) + 1, oldStart.end(), size_t(std::max(0L, oldPos)));
    if (oldPos >= 0 && it != oldStart.end() && long(*it) == oldPos) {
      resume = size_t(it - oldStart.begin());
      break;
    }
  }
  if (resume == oldStart.size()) {
    if (from < para.size() || (w.empty() && kept == 0)) w.push_back({para.substr(from), true});
    if (w.empty()) lines_[size_t(first) + kept - 1].soft = lastSoft;
    else w.back().soft = lastSoft;
  }
  auto at = lines_.begin() + first + long(kept);
  at = lines_.erase(at, lines_.begin() + first + long(resume));
  lines_.insert(at, w.begin(), w.end());
  if (cur < 0) return;
  int end = first + int(kept + w.size() + (oldStart.size() - resume));
  long start = 0;
  for (int r = first; r < end; ++r) {
    long n = long(lines_[size_t(r)].text.size());
    // On the seam of two wrapped lines the cursor belongs to the later one.
    if (cur < start + n || r + 1 == end) {
      row_ = r;
      col_ = int(cur - start);
      return;
    }
    start += n;
  }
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
  for (int r = 0; r < lineCount(); ++r) {
    int ps = r, pe = paraEnd(r);
    bool here = row_ >= ps && row_ <= pe;
    long cur = here ? offsetOfCursor(ps) : -1;
    int before = lineCount();
    rewrap(ps, pe, join(ps, pe), cur);
    if (!here && row_ > pe) row_ += lineCount() - before;
    r = paraEnd(ps);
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
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  long off = offsetOfCursor(ps);
  if (insert || off >= long(p.size())) p.insert(size_t(off), 1, c);
  else p[size_t(off)] = c;
  rewrap(ps, pe, p, off + 1);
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
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  size_t off = size_t(offsetOfCursor(ps));
  std::string rest = p.substr(off);
  p.resize(off);
  bool lastSoft = lines_[size_t(pe)].soft;
  // The left part closes with the new hard end; the right part keeps the old end.
  lines_[size_t(pe)].soft = false;
  rewrap(ps, pe, p, -1);
  int leftEnd = paraEnd(ps);
  lines_.insert(lines_.begin() + leftEnd + 1, Line{rest, lastSoft});
  rewrap(leftEnd + 1, leftEnd + 1, rest, 0);
  changed_ = true;
}

void TextBuffer::joinWithNext(int r, int col) {
  Line& cur = lines_[size_t(r)];
  cur.text += lines_[size_t(r + 1)].text;
  cur.soft = lines_[size_t(r + 1)].soft;
  lines_.erase(lines_.begin() + r + 1);
  row_ = r;
  col_ = col;
  int ps = paraStart(row_), pe = paraEnd(row_);
  rewrap(ps, pe, join(ps, pe), offsetOfCursor(ps));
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
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  long off = offsetOfCursor(ps);
  if (size_t(col_) >= lines_[size_t(row_)].text.size()) {
    // Past a soft end: the next character is the first of the next line.
    long lineEnd = off;
    if (lineEnd < long(p.size()) && lines_[size_t(row_)].soft) p.erase(size_t(lineEnd), 1);
    rewrap(ps, pe, p, lineEnd);
  } else {
    p.erase(size_t(off), 1);
    rewrap(ps, pe, p, off);
  }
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
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  long off = offsetOfCursor(ps);
  if (off == 0) return;
  p.erase(size_t(off - 1), 1);
  rewrap(ps, pe, p, off - 1);
  changed_ = true;
}

void TextBuffer::tab(bool insert) {
  int n = tab_ - col_ % tab_;
  if (!insert) {
    col_ = std::min(col_ + n, kMaxColumn);
    return;
  }
  padToCursor();
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  long off = offsetOfCursor(ps);
  p.insert(size_t(off), size_t(n), ' ');
  rewrap(ps, pe, p, off + n);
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
  int ps = paraStart(row_), pe = paraEnd(row_);
  int keepCol = col_;
  col_ = 0;
  rewrap(ps, pe, join(ps, pe), offsetOfCursor(ps));
  col_ = keepCol;
}

void TextBuffer::deleteWordRight() {
  int ps = paraStart(row_), pe = paraEnd(row_);
  std::string p = join(ps, pe);
  long off = offsetOfCursor(ps);
  if (size_t(col_) >= lines_[size_t(row_)].text.size() && !lines_[size_t(row_)].soft) {
    del();
    return;
  }
  size_t j = size_t(off);
  while (j < p.size() && p[j] != ' ') ++j;
  while (j < p.size() && p[j] == ' ') ++j;
  if (j == size_t(off)) return;
  p.erase(size_t(off), j - size_t(off));
  rewrap(ps, pe, p, off);
  changed_ = true;
}

void TextBuffer::reform() {
  int ps = paraStart(row_), pe = paraEnd(row_);
  rewrap(ps, pe, join(ps, pe), -1);
  int next = paraEnd(ps) + 1;
  if (next < lineCount()) row_ = next;
  else row_ = lineCount() - 1;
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
