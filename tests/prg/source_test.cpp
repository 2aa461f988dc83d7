// Cutting source text into statement lines: comments, continuations, line numbers, TEXT bodies.
#include <gtest/gtest.h>

#include "host/prg/source.h"

namespace {

using host::prg::splitSource;

// "line:text" for each statement line, "|" between them; verbatim lines as "line=text".
std::string lines(std::string_view src) {
  std::string out;
  for (const auto& l : splitSource(src)) {
    if (!out.empty()) out += "|";
    out += std::to_string(l.line) + (l.verbatim ? "=" : ":") + l.text;
  }
  return out;
}

TEST(Source, CommentsContinuationsAndLineNumbers) {
  struct Case {
    const char* src;
    const char* want;
  } cases[] = {
      {"a := 1\n\n  b := 2  \n", "1:a := 1|3:b := 2"},
      {"* star\n  *indented\nNOTE words\nnote\nNOTED := 1\n", "5:NOTED := 1"},
      {"x := 1 && rest\ny := 2 // rest\n", "1:x := 1|2:y := 2"},
      {"s := 'a && b // c' + \"d && e\"\n", "1:s := 'a && b // c' + \"d && e\""},
      {"a /* one */ := 1\n/* two\nlines */ b := 2\n/*\n*/\nc\n", "1:a   := 1|3:b := 2|6:c"},
      // A continuation joins lines and keeps the first line's number; a
      // comment after the ";" does not stop it.
      {"x := 1 + ;\n  2 + ; && more\n  3\ny\n", "1:x := 1 + 2 + 3|4:y"},
      // "*" inside a continued statement is not a comment.
      {"x := 6 ;\n* 7\n", "1:x := 6 * 7"},
      // DOS line ends and the end-of-file mark.
      {"a\r\nb\r\n\x1a" "c\r\n", "1:a|2:b"},
      // An unclosed quote runs to the end of its line only.
      {"a := 'open && x\nb\n", "1:a := 'open && x|2:b"},
      // Statements sharing a line keep its number; quoted ";" stays put.
      {"x := 1; y := 2 ;\n  + 3;z\n", "1:x := 1|1:y := 2 + 3|1:z"},
      {"? 'a;b', \"c;d\", [e;f];; a[1]\nq\n", "1:? 'a;b', \"c;d\", [e;f]|1:a[1]|2:q"},
      {"IF a; ? b; ENDIF\n", "1:IF a|1:? b|1:ENDIF"},
      {"#define PAIR a; b\n", "1:#define PAIR a; b"},
      // TEXT bodies come through as written, blank and star lines included.
      {"TEXT\n  * kept && too\n\nendtext\nz\n", "1:TEXT|2=  * kept && too|3=|4:ENDTEXT|5:z"},
      {"text to file out.txt\n* kept\nENDTEXT\ntext := 1\n* dropped\n", "1:text to file out.txt|2=* kept|3:ENDTEXT|4:text := 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.src), c.want) << c.src;
}

}  // namespace
