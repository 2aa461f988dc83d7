// Report (.FRM) and label (.LBL) form files built byte by byte, for the engine and command tests.
#pragma once

#include <string>
#include <vector>

namespace reporttest {

inline void put16(std::string& b, size_t at, int v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}

// A .FRM file: expressions go into the pool in the order they are added.
struct FrmBuilder {
  std::string b = std::string(1990, '\0');
  int exprs = 0, pool = 0, columns = 0;

  FrmBuilder() {
    put16(b, 0, 2);
    put16(b, 1988, 2);
    for (int p = 0; p < 5; ++p) put16(b, 1964 + 2 * size_t(p), 0xFFFF);
    page(80, 58, 0, 0);
    flags('N', 'N', 'N', 0);
  }
  int expr(const std::string& text) {
    if (text.empty()) return 0xFFFF;
    put16(b, 4 + 2 * size_t(exprs), int(text.size()) + 1);
    put16(b, 114 + 2 * size_t(exprs), pool);
    b.replace(224 + size_t(pool), text.size(), text);
    pool += int(text.size()) + 1;
    put16(b, 2, pool);
    return exprs++;
  }
  FrmBuilder& column(int width, bool total, int dec, const std::string& contents, const std::string& heading) {
    size_t at = 1664 + 12 * size_t(columns++);
    put16(b, at, width);
    b[at + 5] = total ? 'Y' : 'N';
    put16(b, at + 6, dec);
    put16(b, at + 8, expr(contents));
    put16(b, at + 10, expr(heading));
    put16(b, 1964 + 18, columns);
    return *this;
  }
  FrmBuilder& heading(const std::string& text) {
    put16(b, 1964, expr(text));
    return *this;
  }
  FrmBuilder& groups(const std::string& group, const std::string& groupHead, const std::string& sub,
                     const std::string& subHead) {
    put16(b, 1966, expr(group));
    put16(b, 1968, expr(sub));
    put16(b, 1970, expr(groupHead));
    put16(b, 1972, expr(subHead));
    return *this;
  }
  FrmBuilder& page(int width, int lines, int left, int right) {
    put16(b, 1974, width);
    put16(b, 1976, lines);
    put16(b, 1978, left);
    put16(b, 1980, right);
    return *this;
  }
  FrmBuilder& flags(char dbl, char summary, char ejectGroup, int options) {
    b[1984] = dbl;
    b[1985] = summary;
    b[1986] = ejectGroup;
    b[1987] = char(options);
    return *this;
  }
};

// A .LBL file with its line expressions.
inline std::string lblFile(int height, int width, int margin, int linesBetween, int spaces, int across,
                           const std::vector<std::string>& lines) {
  std::string b(1034, '\0');
  b[0] = 2;
  b[1033] = 2;
  b.replace(1, 60, std::string(60, ' '));
  put16(b, 61, height);
  put16(b, 63, width);
  put16(b, 65, margin);
  put16(b, 67, linesBetween);
  put16(b, 69, spaces);
  put16(b, 71, across);
  for (int i = 0; i < 16; ++i) {
    std::string t = i < int(lines.size()) ? lines[size_t(i)] : std::string();
    t.resize(60, ' ');
    b.replace(73 + 60 * size_t(i), 60, t);
  }
  return b;
}

}  // namespace reporttest
