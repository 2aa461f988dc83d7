// Numbers read from their stored field text: exactly what the C library's conversion gives.
#include <gtest/gtest.h>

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
  return end == t.c_str() ? 0 : v;
}

TEST(FieldNumbers, StoredTextReadsAsTheLibraryReadsIt) {
  const char* cases[] = {"     12.50", "    -12.50", "      0.00", "     -0.00", "          ", "-999999.99",
                         "1234567890", "  -5", "00012.50", "12.5      ", "    12.",   "    .5",
                         "      -.25", "1 2",        "  -",        "9007199254740993", "123456789012345678",
                         "1e5",        "  0x1A",     "12,50",      "0.1",        "0.3"};
  for (const char* c : cases) {
    double got = parseNumber(c), want = reference(c);
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << c;
    EXPECT_EQ(got, want) << c;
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

}  // namespace
}  // namespace host::rdd
