// In-place edits give what rewrapping the whole paragraph gives: lines, line ends, cursor, for random edit sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "host/interact/textbuf.h"

using host::interact::TextBuffer;

namespace {

// The plain algorithm: every edit joins its paragraph into one string, changes
// it and wraps the whole of it again. Slow on long paragraphs, plainly right.
class WholeParagraph {
 public:
  explicit WholeParagraph(const TextBuffer& t) : len_(t.lineLength()), tab_(t.tabSize()), wrap_(t.wrap()) {
    for (int i = 0; i < t.lineCount(); ++i) lines_.push_back(t.line(i));
  }

  std::vector<TextBuffer::Line> lines_;
  int len_, tab_;
  bool wrap_;
  int row_ = 0, col_ = 0;
  bool changed_ = false;

  int count() const { return int(lines_.size()); }
  std::string& text(int r) { return lines_[size_t(r)].text; }
  int paraStart(int r) const {
    while (r > 0 && lines_[size_t(r - 1)].soft) --r;
    return r;
  }
  int paraEnd(int r) const {
    while (r + 1 < count() && lines_[size_t(r)].soft) ++r;
    return r;
  }
  std::string join(int first, int last) {
    std::string p;
    for (int i = first; i <= last; ++i) p += text(i);
    return p;
  }
  long offset(int first) {
    long off = 0;
    for (int i = first; i < row_; ++i) off += long(text(i).size());
    return off + std::min<long>(col_, long(text(row_).size()));
  }
  std::vector<std::string> wrapped(const std::string& p) const {
    std::vector<std::string> out;
    size_t L = size_t(len_), from = 0;
    while (wrap_ && p.size() - from > L) {
      size_t k = from + L;
      while (k > from && p[k] != ' ') --k;
      size_t cut = p[k] == ' ' ? k + 1 : from + L;
      out.push_back(p.substr(from, cut - from));
      from = cut;
    }
    if (from < p.size() || out.empty()) out.push_back(p.substr(from));
    return out;
  }
  void rewrap(int first, int last, const std::string& p, long cur) {
    std::vector<TextBuffer::Line> w;
    for (auto& s : wrapped(p)) w.push_back({s, true});
    w.back().soft = lines_[size_t(last)].soft;
    lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
    lines_.insert(lines_.begin() + first, w.begin(), w.end());
    long start = 0;
    for (size_t i = 0; cur >= 0 && i < w.size(); ++i) {
      long n = long(w[i].text.size());
      if (cur < start + n || i + 1 == w.size()) {
        row_ = first + int(i);
        col_ = int(cur - start);
        return;
      }
      start += n;
    }
  }
  void pad() {
    if (size_t(col_) > text(row_).size()) text(row_).append(size_t(col_) - text(row_).size(), ' ');
  }
  // The paragraph of the cursor as one string, edited by `edit`, wrapped again.
  template <class Edit>
  void editParagraph(Edit edit) {
    int ps = paraStart(row_), pe = paraEnd(row_);
    std::string p = join(ps, pe);
    long cur = edit(p, offset(ps));
    rewrap(ps, pe, p, cur);
  }

  void type(char c, bool insert) {
    pad();
    editParagraph([&](std::string& p, long off) {
      if (insert || off >= long(p.size())) p.insert(size_t(off), 1, c);
      else p[size_t(off)] = c;
      return off + 1;
    });
    changed_ = true;
  }
  void enter(bool insert) {
    if (!insert) {
      if (row_ + 1 == count()) lines_.push_back({"", false}), changed_ = true;
      ++row_, col_ = 0;
      return;
    }
    int ps = paraStart(row_), pe = paraEnd(row_);
    std::string p = join(ps, pe);
    size_t off = size_t(offset(ps));
    std::string rest = p.substr(off);
    p.resize(off);
    bool lastSoft = lines_[size_t(pe)].soft;
    lines_[size_t(pe)].soft = false;
    rewrap(ps, pe, p, -1);
    int leftEnd = paraEnd(ps);
    lines_.insert(lines_.begin() + leftEnd + 1, {rest, lastSoft});
    rewrap(leftEnd + 1, leftEnd + 1, rest, 0);
    changed_ = true;
  }
  void joinWithNext(int r, int col) {
    text(r) += text(r + 1);
    lines_[size_t(r)].soft = lines_[size_t(r + 1)].soft;
    lines_.erase(lines_.begin() + r + 1);
    row_ = r, col_ = col;
    editParagraph([](std::string&, long off) { return off; });
    changed_ = true;
  }
  void del() {
    if (size_t(col_) >= text(row_).size() && !lines_[size_t(row_)].soft) {
      if (row_ + 1 >= count()) return;
      pad();
      joinWithNext(row_, col_);
      return;
    }
    editParagraph([&](std::string& p, long off) {
      if (off < long(p.size())) p.erase(size_t(off), 1);
      return off;
    });
    changed_ = true;
  }
  void backspace() {
    if (size_t(col_) > text(row_).size()) {
      --col_;
      return;
    }
    if (col_ == 0) {
      if (row_ == 0) return;
      if (!lines_[size_t(row_ - 1)].soft) return joinWithNext(row_ - 1, int(text(row_ - 1).size()));
    }
    if (offset(paraStart(row_)) == 0) return;
    editParagraph([](std::string& p, long off) {
      p.erase(size_t(off - 1), 1);
      return off - 1;
    });
    changed_ = true;
  }
  void tab(bool insert) {
    int n = tab_ - col_ % tab_;
    if (!insert) {
      col_ = std::min(col_ + n, 65535);
      return;
    }
    pad();
    editParagraph([&](std::string& p, long off) {
      p.insert(size_t(off), size_t(n), ' ');
      return off + n;
    });
    changed_ = true;
  }
  void deleteLine() {
    changed_ = true;
    if (count() == 1) {
      lines_[0] = {"", false};
      col_ = 0;
      return;
    }
    bool wasLast = row_ + 1 == count();
    lines_.erase(lines_.begin() + row_);
    if (wasLast) {
      --row_;
      lines_.back().soft = false;
      return;
    }
    int keep = col_;
    col_ = 0;
    editParagraph([](std::string&, long off) { return off; });
    col_ = keep;
  }
  void deleteWordRight() {
    if (size_t(col_) >= text(row_).size() && !lines_[size_t(row_)].soft) return del();
    int ps = paraStart(row_), pe = paraEnd(row_);
    std::string p = join(ps, pe);
    size_t off = size_t(offset(ps)), j = off;
    while (j < p.size() && p[j] != ' ') ++j;
    while (j < p.size() && p[j] == ' ') ++j;
    if (j == off) return;
    p.erase(off, j - off);
    rewrap(ps, pe, p, long(off));
    changed_ = true;
  }
  void reform() {
    int ps = paraStart(row_);
    rewrap(ps, paraEnd(ps), join(ps, paraEnd(ps)), -1);
    row_ = std::min(paraEnd(ps) + 1, count() - 1);
    col_ = 0;
  }
  void setLineLength(int n) {
    len_ = n;
    if (!wrap_) return;
    for (int r = 0; r < count(); ++r) {
      int ps = r, pe = paraEnd(r);
      bool here = row_ >= ps && row_ <= pe;
      int before = count();
      rewrap(ps, pe, join(ps, pe), here ? offset(ps) : -1);
      if (!here && row_ > pe) row_ += count() - before;
      r = paraEnd(ps);
    }
  }
};

std::string shown(const TextBuffer& t) {
  std::string s;
  for (int i = 0; i < t.lineCount(); ++i) s += t.line(i).text + (t.line(i).soft ? "~" : "|");
  return s + " @" + std::to_string(t.row()) + "," + std::to_string(t.col()) + (t.changed() ? "*" : "");
}

std::string shown(const WholeParagraph& o) {
  std::string s;
  for (const auto& l : o.lines_) s += l.text + (l.soft ? "~" : "|");
  return s + " @" + std::to_string(o.row_) + "," + std::to_string(o.col_) + (o.changed_ ? "*" : "");
}

// Texts to start from: empty, one long paragraph, paragraphs with blank runs and long words.
std::string startText(int which) {
  switch (which) {
    case 0: return "";
    case 1: {
      std::string s;
      for (int i = 0; i < 60; ++i) s += std::string(size_t(1 + i * 7 % 9), char('a' + i % 26)) + " ";
      return s;
    }
    default:
      return "one two  three\r\n\r\nfour    five sixseveneightnineten eleven\r\ntwelve thirteen fourteen\r\nx";
  }
}

// One random move or edit, made on both; moves only bring the oracle's cursor along.
std::string randomStep(std::mt19937& rng, TextBuffer& t, WholeParagraph& o, std::string_view alphabet, int len) {
  unsigned op = rng() % 24;
  bool ins = rng() % 4 != 0;
  switch (op) {
    case 0: t.setCursor(int(rng() % unsigned(t.lineCount())), int(rng() % unsigned(len + 4))); break;
    case 1: t.up(); break;
    case 2: t.down(); break;
    case 3: t.left(); break;
    case 4: t.right(); break;
    case 5: t.end(); break;
    case 6: t.enter(ins), o.enter(ins); break;
    case 7: case 8: t.del(), o.del(); break;
    case 9: case 10: t.backspace(), o.backspace(); break;
    case 11: t.tab(ins), o.tab(ins); break;
    case 12: t.deleteLine(), o.deleteLine(); break;
    case 13: t.deleteWordRight(), o.deleteWordRight(); break;
    case 14: if (rng() % 8 == 0) t.reform(), o.reform(); break;
    case 15:
      if (rng() % 40 == 0) t.setWrap(!t.wrap()), o.wrap_ = t.wrap();
      break;
    case 16:
      if (rng() % 40 == 0 && t.wrap()) {
        int n = 1 + int(rng() % 20);
        t.setLineLength(n), o.setLineLength(n);
      }
      break;
    default: {
      char c = alphabet[rng() % alphabet.size()];
      t.type(c, ins), o.type(c, ins);
    }
  }
  if (op <= 5) o.row_ = t.row(), o.col_ = t.col();  // moves are not what is compared
  return "op " + std::to_string(op) + (ins ? " insert" : " overtype");
}

TEST(TextBufferInPlace, RandomEditsMatchWholeParagraphRewrap) {
  const char alphabet[] = "ab  cdefg hij";
  for (int len : {1, 2, 5, 8, 13, 30}) {
    for (int which = 0; which < 3; ++which) {
      std::mt19937 rng(unsigned(len * 31 + which));
      TextBuffer t(startText(which), len, 3);
      WholeParagraph o(t);
      for (int step = 0; step < 2500; ++step) {
        std::string op = randomStep(rng, t, o, alphabet, len);
        ASSERT_EQ(shown(t), shown(o)) << "line length " << len << ", text " << which << ", step " << step << ", " << op;
      }
      EXPECT_EQ(t.text(), [&] {
        std::string s;
        for (size_t i = 0; i < o.lines_.size(); ++i)
          s += o.lines_[i].text + (i + 1 == o.lines_.size() ? "" : o.lines_[i].soft ? "\x8D\n" : "\r\n");
        return s;
      }());
    }
  }
}

// A stored memo: hard and soft line ends, tabs, words longer than any line, runs of blanks.
std::string randomMemo(std::mt19937& rng) {
  std::string s;
  for (int i = int(rng() % 200); i > 0; --i) {
    switch (rng() % 40) {
      case 0: s += "\r\n"; break;
      case 1: s += "\x8D\n"; break;
      case 2: s += std::string(rng() % 30, 'W'); break;
      case 3: s += std::string(rng() % 8, ' '); break;
      case 4: s += '\t'; break;
      default: s += "ab cd"[rng() % 5];
    }
  }
  return s;
}

TEST(TextBufferInPlace, RandomEditsOfStoredMemosMatchWholeParagraphRewrap) {
  const std::string_view alphabets[] = {"ab  cdefg hij", "a \t", "xxxxxxxxxxxxxxxx ", "  a"};
  for (unsigned seed = 0; seed < 400; ++seed) {
    std::mt19937 rng(seed);
    std::string_view alphabet = alphabets[seed % 4];
    int len = seed % 5 == 0 ? 20 + int(rng() % 40) : 1 + int(rng() % 12);
    std::string memo = randomMemo(rng);
    TextBuffer t(memo, len, 1 + int(rng() % 5));
    WholeParagraph o(t);
    for (int step = 0; step < 400; ++step) {
      std::string op = randomStep(rng, t, o, alphabet, len);
      ASSERT_EQ(shown(t), shown(o)) << "seed " << seed << ", line length " << len << ", step " << step << ", " << op;
    }
  }
}

}  // namespace
