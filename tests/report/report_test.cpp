// REPORT FORM over forms built byte by byte: headings, groups, totals, page breaks, SUMMARY, PLAIN, margins and damaged forms.
#include <string>
#include <vector>

#include "report_fixture.h"

namespace {

using reporttest::FrmBuilder;
using reporttest::Value;
using Lines = std::vector<std::string>;

class Report : public reporttest::FormTest {
 protected:
  // Items by region and city, the quantity totalled.
  static FrmBuilder salesForm(int linesPerPage = 60) {
    FrmBuilder f;
    f.page(40, linesPerPage, 0, 0)
        .heading("SALES;BY REGION")
        .column(10, false, 0, "ITEM", "Item")
        .column(5, true, 0, "QTY", "Qty;Sold")
        .groups("REGION", "Region", "CITY", "City");
    return f;
  }
  // (plain, heading, noEject, summary)
  std::string report(bool plain = false, const char* heading = "", bool summary = false) {
    return run("__REPORTFORM", {Value(plain), Value(heading), Value(false), Value(summary)});
  }
  static Lines header(int page) {
    return {"Page No." + std::string(6 - std::to_string(page).size(), ' ') + std::to_string(page),
            "11/14/23", "                 SALES", "               BY REGION", "", "Item       Qty", "           Sold",
            ""};
  }
  static std::string pages(const std::vector<Lines>& bodies) {
    Lines all;
    for (size_t p = 0; p < bodies.size(); ++p) {
      for (const std::string& l : header(int(p) + 1)) all.push_back(l);
      for (const std::string& l : bodies[p]) all.push_back(l);
    }
    return lines(all);
  }
};

TEST_F(Report, TwoGroupLevelsWithTotalsBreakPagesAtThePageLength) {
  salesTable();
  // 8 heading lines and 6 body lines on a page of 14.
  write("F.FRM", salesForm(14).b);
  EXPECT_EQ(report(), pages({
                          {"** Region East", "* City Boston", "Apples        10", "Pears          5", "* Subsubtotal *",
                           "              15"},
                          {"* City Salem", "Plums          7", "* Subsubtotal *", "               7",
                           "** Subtotal **", "              22"},
                          {"** Region West", "* City Reno", "Figs           3", "Limes          4", "* Subsubtotal *",
                           "               7"},
                          {"** Subtotal **", "               7", "*** Total ***", "              29"},
                      }));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Report, SummaryLeavesOutTheDetailLines) {
  salesTable();
  write("F.FRM", salesForm().b);
  Lines body = {"** Region East", "* City Boston", "* Subsubtotal *", "              15", "* City Salem",
                "* Subsubtotal *", "               7", "** Subtotal **", "              22", "** Region West",
                "* City Reno", "* Subsubtotal *", "               7", "** Subtotal **", "               7",
                "*** Total ***", "              29"};
  EXPECT_EQ(report(false, "", true), pages({body}));
  // The form's own summary flag does the same.
  write("F.FRM", salesForm().flags('N', 'Y', 'N', 0).b);
  EXPECT_EQ(report(), pages({body}));
}

TEST_F(Report, PlainPrintsTheHeadingOnceWithoutPageNumberOrDate) {
  salesTable();
  write("F.FRM", salesForm(14).b);
  std::string out = report(true, "Stock list");
  EXPECT_EQ(out, lines({"               Stock list", "                 SALES", "               BY REGION", "",
                        "Item       Qty", "           Sold", "", "** Region East", "* City Boston",
                        "Apples        10", "Pears          5", "* Subsubtotal *", "              15", "* City Salem",
                        "Plums          7", "* Subsubtotal *", "               7", "** Subtotal **", "              22",
                        "** Region West", "* City Reno", "Figs           3", "Limes          4", "* Subsubtotal *",
                        "               7", "** Subtotal **", "               7", "*** Total ***",
                        "              29"}));
}

TEST_F(Report, MarginsScopeWrappingAndNoGroups) {
  salesTable();
  // No groups, margins 2 and 4 (heading centred in 34), a column of 4 that wraps.
  FrmBuilder f;
  f.page(40, 60, 2, 4).heading("LIST").column(4, false, 0, "TRIM(ITEM) + ' x'", "It").column(4, true, 1, "QTY / 2", "");
  write("F.FRM", f.b);
  std::string out = run("__REPORTFORM", {Value(false), Value(""), Value(false), Value(false)}, "QTY > 4");
  EXPECT_EQ(out, lines({"  Page No.     1", "  11/14/23", "                 LIST", "", "  It", "", "  Appl  5.0",
                        "  es x", "  Pear  2.5", "  s x", "  Plum  3.5", "  s x", "  *** Total ***", "       11.0"}));
  // No record in the scope: the heading and a total of nothing.
  out = run("__REPORTFORM", {Value(false), Value(""), Value(false), Value(false)}, "QTY > 100");
  EXPECT_EQ(out, lines({"  Page No.     1", "  11/14/23", "                 LIST", "", "  It", "", "  *** Total ***",
                        "        0.0"}));
}

// Form feeds before and after the report (option bits 1 and 2) reach the printer; NOEJECT drops the first.
TEST_F(Report, EjectsBeforeAndAfterOnThePrinter) {
  salesTable();
  FrmBuilder f;
  f.page(40, 60, 0, 0).column(10, false, 0, "ITEM", "");
  struct Case {
    int options;
    bool noEject, before, after;
  } cases[] = {{0, false, false, false}, {1, false, true, false}, {1, true, false, false},
               {3, false, true, true},   {3, true, false, true},   {2, false, false, true}};
  int n = 0;
  for (const Case& c : cases) {
    write("F.FRM", FrmBuilder(f).flags('N', 'N', 'N', c.options).b);
    std::string file = "P" + std::to_string(++n) + ".TXT";
    rt.call("SET", {Value(24), Value(file)});
    std::vector<Value> args = {Value("F"), Value(true), Value(), Value(true), Value(rt.compileBlock("{|| RECNO() == 1}"))};
    for (int i = 0; i < 4; ++i) args.push_back(Value());
    for (Value v : {Value(false), Value(""), Value(c.noEject), Value(false)}) args.push_back(v);
    rt.call("__REPORTFORM", args);
    rt.call("SET", {Value(24), Value("")});
    std::string printed = read(file);
    ASSERT_FALSE(printed.empty()) << c.options;
    EXPECT_EQ(printed.front() == '\f', c.before) << c.options << " " << c.noEject;
    EXPECT_EQ(printed.back() == '\f', c.after) << c.options << " " << c.noEject;
    EXPECT_NE(printed.find("Apples"), std::string::npos);
    EXPECT_EQ(printed.find("Pears"), std::string::npos);  // FOR keeps the first record only
  }
}

// A damaged form raises the read error with the file's name, a missing one the open error; nothing is printed.
TEST_F(Report, DamagedFormsRaiseTheirErrorAndPrintNothing) {
  salesTable();
  std::string good = salesForm().b;
  auto with = [&](size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  expectReadErrors({
      {"short by one", good.substr(0, 1989)},
      {"one too many", good + '\0'},
      {"empty", ""},
      {"first signature", with(0, 3)},
      {"last signature", with(1988, 0)},
      {"expression outside the pool", with(114, char(0xA0))},
      {"pool size over 1440", with(3, 0x06)},
      {"26 columns", with(1982, 26)},
      {"column width 0", with(1664, 0)},
      {"margins wider than the page", with(1978, 40)},
  }, "F.FRM", [&] { report(); });
  // An expression that does not compile: its error, and no report file.
  for (const char* bad : {"contents", "group"}) {
    FrmBuilder f;
    f.column(10, false, 0, std::string(bad) == "contents" ? "ITEM +" : "ITEM", "");
    if (std::string(bad) == "group") f.groups("REGION)", "Region", "", "");
    write("F.FRM", f.b);
    errors.clear();
    std::filesystem::remove(dir / "OUT.TXT");
    // An error block that declines a syntax error leaves it unhandled.
    EXPECT_THROW(report(), host::UnhandledError) << bad;
    ASSERT_FALSE(errors.empty()) << bad;
    EXPECT_EQ(errors[0]->genCode, host::EG_SYNTAX) << bad;
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TXT")) << bad;
  }
  std::filesystem::remove(dir / "F.FRM");
  errors.clear();
  report();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->genCode, host::EG_OPEN);
  EXPECT_EQ(errors[0]->filename, "F.frm");  // the name looked for
}

}  // namespace
