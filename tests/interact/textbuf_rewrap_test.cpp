// Rewrapping only around an edit gives the lines a full wrap of the text gives, for random edits anywhere.
#include <gtest/gtest.h>

#include <random>

#include "host/interact/textbuf.h"

using host::interact::TextBuffer;

namespace {

std::string lines(const TextBuffer& t) {
  std::string s;
  for (int i = 0; i < t.lineCount(); ++i) s += t.line(i).text + (t.line(i).soft ? "~" : "|");
  return s;
}

TEST(TextBufferRewrap, EditsAnywhereMatchAFreshWrap) {
  std::mt19937 rng(12345);
  const char alphabet[] = "ab  cdefg hij\r";
  for (int len : {1, 3, 8, 20}) {
    TextBuffer t("", len);
    for (int step = 0; step < 3000; ++step) {
      t.setCursor(int(rng() % unsigned(t.lineCount())), int(rng() % unsigned(len + 3)));
      unsigned op = rng() % 10;
      char c = alphabet[rng() % (sizeof alphabet - 1)];
      if (op < 6 && c != '\r') t.type(c, op != 5);
      else if (op < 6) t.enter(true);
      else if (op < 8) t.backspace();
      else if (op < 9) t.del();
      else t.deleteWordRight();
      TextBuffer fresh(t.text(), len);
      ASSERT_EQ(lines(t), lines(fresh)) << "line length " << len << ", step " << step << ", op " << op;
    }
  }
}

}  // namespace
