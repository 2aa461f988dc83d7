// LABEL FORM over forms built byte by byte: labels across, margins, spacing, blank lines moving up, SAMPLE, damaged forms.
#include <string>
#include <vector>

#include "report_fixture.h"

namespace {

using reporttest::lblFile;
using reporttest::Value;

class Labels : public reporttest::FormTest {
 protected:
  std::string labels(bool sample = false, const char* forCond = nullptr) {
    return run("__LABELFORM", {Value(sample)}, forCond);
  }
};

TEST_F(Labels, TwoAcrossWithALineThatIsSometimesBlank) {
  salesTable();
  // Height 3, width 12, margin 1, one line between rows, two blanks between labels.
  write("L.LBL", lblFile(3, 12, 1, 1, 2, 2, {"ITEM", "IIF(QTY > 5, 'big', '')", "CITY, REGION"}));
  EXPECT_EQ(labels(), lines({" Apples        Pears",
                             " big           Boston East",
                             " Boston East",
                             "",
                             " Plums         Figs",
                             " big           Reno West",
                             " Salem East",
                             "",
                             " Limes",
                             " Reno West",
                             "",
                             ""}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Labels, WidthCutsLinesAndTheScopeChoosesRecords) {
  salesTable();
  write("L.LBL", lblFile(2, 5, 0, 0, 1, 3, {"ITEM", "STR(QTY, 3), 'pcs', ''"}));
  EXPECT_EQ(labels(false, "QTY >= 5"), lines({"Apple Pears Plums", "10 pc 5 pcs 7 pcs"}));
}

TEST_F(Labels, SampleRowsOfAsterisksWhileTheAnswerIsYes) {
  salesTable();
  host::term::terminal(rt).setBackend(host::term::makeHeadless("yN", &rt.clock()));
  write("L.LBL", lblFile(2, 3, 0, 0, 1, 2, {"LEFT(ITEM, 3)", "''"}));
  std::string sample = "*** ***";
  EXPECT_EQ(labels(true, "QTY > 6"), lines({sample, sample, "Do you want more samples? (Y/N)", sample, sample,
                                             "Do you want more samples? (Y/N)", "App Plu", ""}));
}

TEST_F(Labels, DamagedFormsRaiseTheirErrorAndPrintNothing) {
  salesTable();
  std::string good = lblFile(3, 12, 1, 1, 2, 2, {"ITEM"});
  auto with = [&](size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  expectReadErrors({
      {"short", good.substr(0, 1033)}, {"long", good + ' '},          {"signature", with(0, 1)},
      {"end signature", with(1033, 0)}, {"height 0", with(61, 0)},     {"height 17", with(61, 17)},
      {"width 121", with(63, 121)},     {"6 across", with(71, 6)},
  }, "L.LBL", [&] { labels(); });
  // A line expression that does not compile: its error, and no labels file.
  errors.clear();
  write("L.LBL", lblFile(1, 12, 0, 0, 1, 1, {"ITEM +"}));
  EXPECT_THROW(labels(), host::UnhandledError);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0]->genCode, host::EG_SYNTAX);
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TXT"));
}

}  // namespace
