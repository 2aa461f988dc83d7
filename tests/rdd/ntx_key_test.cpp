// NTX key encoding: byte order of encoded keys is value order; the stored text of each type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/lib/fmt.h"
#include "host/rdd/ntx.h"

namespace host::rdd {
namespace {

TEST(NtxKey, NumericByteOrderIsValueOrder) {
  const std::vector<double> values = {-99999.99, -1000.5, -999.99, -100, -10.5, -10.01, -1, -0.5, -0.01,
                                      0,         0.01,    0.5,     1,    9.99,  10,     99.5, 100, 12345.67};
  for (auto [size, dec] : {std::pair{10, 2}, std::pair{9, 2}, std::pair{12, 3}}) {
    std::vector<std::string> keys;
    for (double v : values) keys.push_back(ntxEncodeKey(Value::number(v, size, dec), size, dec));
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
      EXPECT_EQ(keys[i].size(), size_t(size));
      EXPECT_LT(keys[i], keys[i + 1]) << values[i] << " vs " << values[i + 1] << " at " << size << "," << dec;
    }
  }
  // Integers in the default width, negatives far apart in magnitude.
  std::vector<std::string> ints;
  for (long v : {-2000000000L, -123456L, -10L, -9L, 0L, 9L, 10L, 123456L, 2000000000L})
    ints.push_back(ntxEncodeKey(Value(double(v)), 10, 0));
  EXPECT_TRUE(std::is_sorted(ints.begin(), ints.end()));
  EXPECT_EQ(std::adjacent_find(ints.begin(), ints.end()), ints.end());
}

TEST(NtxKey, StoredText) {
  struct Case {
    Value v;
    int size, dec;
    std::string want;
  } cases[] = {
      {Value::number(5, 10, 0), 10, 0, "0000000005"},
      {Value::number(-5, 10, 0), 10, 0, ",,,,,,,,,'"},   // every digit d as 0x2C - d
      {Value::number(3.5, 6, 2), 6, 2, "003.50"},
      {Value::number(-3.5, 6, 2), 6, 2, ",,).',"},
      {Value::number(-0.001, 6, 2), 6, 2, "000.00"},     // rounds to zero: keys as zero
      {Value::number(1.005, 7, 1), 7, 1, "00001.0"},
      {Value("Smith"), 8, 0, "Smith   "},
      {Value("Longer than the key"), 6, 0, "Longer"},
      {Value(Date{lib::dayNumber(2024, 3, 5)}), 8, 0, "20240305"},
      {Value(Date{}), 8, 0, "        "},
      {Value(true), 1, 0, "T"},
      {Value(false), 1, 0, "F"},
      {Value(), 3, 0, "   "},
  };
  for (const Case& c : cases) EXPECT_EQ(ntxEncodeKey(c.v, c.size, c.dec), c.want) << c.want;
}

// A numeric field's stored bytes give the key its value would, without
// reading the value; bytes not in the STR() form are left to the value.
TEST(NtxKey, NumericKeyFromStoredBytes) {
  struct Case {
    const char* stored;
    int len, dec;
    double value;  // NAN: not the STR() form
  } cases[] = {
      {"     12.50", 10, 2, 12.5},   {"    -12.50", 10, 2, -12.5}, {"      0.00", 10, 2, 0},
      {"     -0.00", 10, 2, 0},      {"          ", 10, 2, 0},     {"-999999.99", 10, 2, -999999.99},
      {"   1234567", 7 + 3, 0, 1234567}, {"  -5", 4, 0, -5},      {"00012.50", 8, 2, 12.5},
      {"12.5      ", 10, 2, NAN},    {"  12,50   ", 10, 2, NAN},   {"    12.5 ", 9, 2, NAN},
      {"     -    ", 10, 2, NAN},    {"     .50", 8, 2, NAN},      {"**********", 10, 2, NAN},
  };
  for (const Case& c : cases) {
    char out[32];
    bool ok = ntxNumericKeyFromStored(c.stored, c.len, c.dec, out);
    EXPECT_EQ(ok, !std::isnan(c.value)) << c.stored;
    if (ok) {
      EXPECT_EQ(std::string(out, size_t(c.len)), ntxEncodeKey(Value::number(c.value, c.len, c.dec), c.len, c.dec))
          << c.stored;
    }
  }
}

TEST(NtxKey, ShapeFromFirstKey) {
  struct Case {
    Value v;
    int size, dec;
  } cases[] = {
      {Value("ABCDEFGHIJKLMNOPQRST"), 20, 0},
      {Value(""), 0, 0},
      {Value(42.0), 10, 0},
      {Value::number(1.25, 0, 2), 13, 2},
      {Value::number(99.5, 7, 2), 7, 2},
      {Value(Date{lib::dayNumber(1999, 12, 31)}), 8, 0},
      {Value(true), 1, 0},
      {Value(), 0, 0},
  };
  for (const Case& c : cases) {
    int size = -1, dec = -1;
    ntxKeyShape(c.v, size, dec);
    EXPECT_EQ(size, c.size) << c.v.typeLetter();
    EXPECT_EQ(dec, c.dec) << c.v.typeLetter();
  }
}

}  // namespace
}  // namespace host::rdd
