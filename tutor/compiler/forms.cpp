// The bytes of the sample forms: a customer list with a credit total, and three-line address labels.
#include "forms.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace lessons {

namespace {

// Builds two fixed-size binary forms in memory and writes each out in one go. The report grows
// through its object: a text goes into a shared pool, and columns and parameters refer to it by
// slot number. The label form has no pool, so its lines sit at fixed places in a blank-filled
// buffer.
constexpr int kNone = 0xFFFF;

// Stores the low byte first and only overwrites, so the buffer must already reach past at + 1.
void put16(std::string& b, size_t at, int v) {
  b[at] = char(v & 0xFF);
  b[at + 1] = char((v >> 8) & 0xFF);
}

// A report form: 55 expression slots over a pool, 25 column blocks, the parameters.
class ReportBytes {
 public:
  ReportBytes() : b_(1990, '\0') {
    put16(b_, 0, 2);
    put16(b_, 1988, 2);
  }
  // Returns the slot number for the caller to store. The length counts a closing zero byte, which
  // the zero-filled buffer already holds. The first text "CUSTNO" takes slot 0, length 7 and pool
  // offset 0, so the next one starts at offset 7.
  int expr(const std::string& text) {
    if (count_ >= 55 || used_ + text.size() + 1 > 1440) throw std::runtime_error("report form too large");
    put16(b_, 4 + 2 * size_t(count_), int(text.size() + 1));
    put16(b_, 114 + 2 * size_t(count_), int(used_));
    b_.replace(224 + used_, text.size(), text);
    used_ += text.size() + 1;
    put16(b_, 2, int(used_));
    return count_++;
  }
  void column(const std::string& contents, const std::string& heading, int width, int decimals, bool total) {
    size_t at = 1664 + 12 * size_t(columns_);
    put16(b_, at, width);
    b_[at + 5] = total ? 'Y' : 'N';
    put16(b_, at + 6, decimals);
    put16(b_, at + 8, expr(contents));
    put16(b_, at + 10, expr(heading));
    ++columns_;
  }
  // Comes after the last column, because the column count is stored here.
  void params(const std::string& heading, int width, int lines, int left) {
    size_t p = 1964;
    put16(b_, p, expr(heading));
    for (size_t i = 2; i <= 8; i += 2) put16(b_, p + i, kNone);
    put16(b_, p + 10, width);
    put16(b_, p + 12, lines);
    put16(b_, p + 14, left);
    put16(b_, p + 16, 0);
    put16(b_, p + 18, columns_);
    b_[p + 20] = 'N';
    b_[p + 21] = 'N';
    b_[p + 22] = 'N';
    b_[p + 23] = 0;
  }
  const std::string& bytes() const { return b_; }

 private:
  std::string b_;
  int count_ = 0, columns_ = 0;
  size_t used_ = 0;
};

// Sixteen lines of 60 bytes fill 73 to 1032, just before the closing mark. The remarks have the 60
// bytes from 1 to 60.
std::string labelBytes(const std::string& remarks, const std::vector<std::string>& lines, int width) {
  std::string b(1034, ' ');
  b[0] = 2;
  b[1033] = 2;
  b.replace(1, remarks.size(), remarks);
  put16(b, 61, int(lines.size()));
  put16(b, 63, width);
  put16(b, 65, 0);
  put16(b, 67, 1);
  put16(b, 69, 2);
  put16(b, 71, 2);
  for (size_t i = 0; i < lines.size(); ++i) b.replace(73 + 60 * i, lines[i].size(), lines[i]);
  return b;
}

// The unnamed stream is closed at the end of the statement. Binary mode keeps line-feed bytes in
// the form from being expanded.
void write(const char* name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

void writeForms() {
  ReportBytes r;
  r.column("CUSTNO", "Number", 6, 0, false);
  r.column("TRIM(FIRSTNAME) + ' ' + LASTNAME", "Customer", 25, 0, false);
  r.column("CITY", "City", 14, 0, false);
  r.column("STATE", "State", 5, 0, false);
  r.column("CREDIT", "Credit", 10, 2, true);
  r.params("Customer List", 72, 58, 2);
  write("CUSTLIST.FRM", r.bytes());
  write("CUSTLBL.LBL", labelBytes("Customer address labels",
                                  {"TRIM(FIRSTNAME) + ' ' + LASTNAME", "CITY", "STATE + ' ' + CUSTNO"}, 30));
}

}  // namespace lessons
