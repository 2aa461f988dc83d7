// Numbers read from and written to their stored field text: exactly what the C library's conversions give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "host/rdd/fieldconv.h"

namespace host::rdd {
namespace {

double reference(const std::string& s) {
  std::string t = s.substr(s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  return end == t.c_str() || !std::isfinite(v) ? 0 : v;
}

TEST(FieldNumbers, StoredTextReadsAsTheLibraryReadsIt) {
  const char* cases[] = {"     12.50", "    -12.50", "      0.00", "     -0.00", "          ", "-999999.99",
                         "1234567890", "  -5", "00012.50", "12.5      ", "    12.",   "    .5",
                         "      -.25", "1 2",        "  -",        "9007199254740993", "123456789012345678",
                         "1e5",        "  0x1A",     "12,50",      "0.1",        "0.3",
                         // Digits enough to wrap a 64-bit mantissa.
                         "18446744073709551616", "18446744073709551617.5", "-0.000000000000000000001"};
  for (const char* c : cases) {
    double got = parseNumber(c), want = reference(c);
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c;
    EXPECT_EQ(got, want) << c;
  }
  // Every text of up to five signs, points, blanks, digits and exponents.
  const std::string alphabet = " -+.019e";
  for (size_t len = 0, total = 1; len <= 5; ++len, total *= alphabet.size())
    for (size_t k = 0; k < total; ++k) {
      std::string t;
      for (size_t i = 0, x = k; i < len; ++i, x /= alphabet.size()) t += alphabet[x % alphabet.size()];
      double got = parseNumber(t), want = reference(t);
      ASSERT_TRUE(got == want && std::signbit(got) == std::signbit(want)) << "[" << t << "] " << got << " " << want;
    }
  // Every N(10,2) and N(15,4) text the driver writes reads back bit for bit.
  std::mt19937_64 g(5);
  for (int i = 0; i < 200000; ++i) {
    char buf[32];
    int dec = i % 2 ? 2 : 4;
    double v = double(int64_t(g() % 20000000000ull) - 10000000000ll) / (dec == 2 ? 100.0 : 10000.0);
    std::snprintf(buf, sizeof buf, "%*.*f", dec == 2 ? 14 : 17, dec, v);
    ASSERT_EQ(parseNumber(buf), reference(buf)) << buf;
  }
}

// The C library's fixed form, "-0.00" stored unsigned; empty when it does not fit.
std::string printed(double v, int len, int dec) {
  char buf[400];
  int n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, v);
  if (n > len) return {};
  std::string s(buf, size_t(n));
  if (s.find_first_of("123456789") == std::string::npos && s.find('-') != std::string::npos) s[s.find('-')] = ' ';
  return s;
}

TEST(FieldNumbers, StoredTextIsWhatTheLibraryPrints) {
  struct Case {
    double v;
    int len, dec;
  } cases[] = {
      {0.125, 10, 2},     {0.375, 10, 2},  {2.675, 10, 2},       {1.005, 10, 2},   {-0.001, 10, 2},
      {-0.0, 10, 2},      {-0.004, 4, 2},  {0.5, 5, 0},          {1.5, 5, 0},      {2.5, 5, 0},
      {-2.5, 5, 0},       {99999.995, 8, 2}, {99999.994, 8, 2},  {1234567.89, 10, 2}, {12345678.9, 10, 2},
      {-1234567.8, 10, 2}, {4503599627370495.0, 19, 0}, {9.999999999999999e17, 19, 0}, {0.1, 19, 15},
      {1e-16, 19, 15},    {123.456, 10, 0}, {7.0, 1, 0},        {-7.0, 1, 0},     {0.0, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.v, c.len, c.dec), printed(c.v, c.len, c.dec)) << c.v;
  // Values as sums and products leave them, in the widths tables use.
  std::mt19937_64 g(11);
  for (int i = 0; i < 300000; ++i) {
    int dec = int(g() % 6), len = dec + 2 + int(g() % 12);
    double v = double(int64_t(g() % 2000000000ull) - 1000000000ll) / std::pow(10.0, double(g() % 8));
    if (i % 3 == 0) v = v * 1.1 + 0.01;
    ASSERT_EQ(formatNumber(v, len, dec), printed(v, len, dec)) << v << " " << len << "," << dec;
  }
}

}  // namespace
}  // namespace host::rdd
