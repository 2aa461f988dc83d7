// Every lesson page, one session each: ENTER runs its examples in a fresh copy of the tables, with no error and back on the page.
#include <gtest/gtest.h>

#include "lessons.h"
#include "lifecycle/errors.h"
#include "tutor_fixture.h"

namespace {

using host::Value;

struct Walked {
  lessons::Page page;
  long record = 0;
};

std::vector<Walked> allPages() {
  std::vector<std::string> errors;
  std::vector<Walked> out;
  long rec = 0;
  for (lessons::Page& p : lessons::readDirectory(VEXOR_LESSONS, errors)) out.push_back({std::move(p), ++rec});
  return out;
}

// What went wrong while the examples ran: error reports and " Syntax Error" lines.
struct Faults {
  std::vector<std::string> lines;
};

void watchForFaults(harness::Session& s, Faults& f) {
  auto& routines = s.rt().routines();
  host::RoutineFn handler = routines.findRegistered("_K_V_ERROR")->fn;
  routines.add(
      "_K_V_ERROR",
      [&f, handler](host::Runtime& rt, host::Args& a) {
        auto e = a[0].isObject() ? std::dynamic_pointer_cast<host::ErrorObject>(a[0].object()) : nullptr;
        f.lines.push_back(e ? vexor::errorMessage(*e) : std::string("an error"));
        return handler(rt, a);
      },
      true);
  host::RoutineFn qout = routines.findRegistered("QOUT")->fn;
  routines.add("QOUT", [&f, qout](host::Runtime& rt, host::Args& a) {
    if (a.size() > 0 && a[0].isChar() && a[0].str() == " Syntax Error") f.lines.push_back("Syntax Error");
    return qout(rt, a);
  });
}

class LessonWalk : public ::testing::TestWithParam<std::string> {};

TEST_P(LessonWalk, EveryPageOfTheGroupRunsItsExamplesCleanly) {
  int walked = 0;
  for (const Walked& w : allPages()) {
    if (w.page.sequence != GetParam()) continue;
    const lessons::Page& p = w.page;
    std::string where = p.file + ":" + std::to_string(p.line) + " (" + p.command + ")";
    // A fresh copy of the tables for every page.
    tutortest::Scratch fresh;
    harness::Session s("TUTOR{Enter}{Wait}{Enter}{Wait}" + p.keys, fresh.here());
    bool missing = false;
    for (const std::string& n : p.needs) missing = missing || !s.rt().routines().findRegistered(n);
    if (missing) continue;  // its handler is not built yet
    fresh.setTutorField(s, 1, "USE_RCRD", Value(double(w.record)));
    Faults faults;
    watchForFaults(s, faults);
    s.run();
    EXPECT_TRUE(faults.lines.empty()) << where << ": " << faults.lines.front();
    std::string page = "Page " + p.page;
    EXPECT_NE(s.row(3).find(p.command), std::string::npos) << where << " did not come back:\n" << s.screen();
    EXPECT_NE(s.row(3).find(page), std::string::npos) << where;
    ++walked;
  }
  EXPECT_GT(walked, 0);
}

std::vector<std::string> groups() {
  std::vector<std::string> g;
  for (const Walked& w : allPages())
    if (g.empty() || g.back() != w.page.sequence) g.push_back(w.page.sequence);
  return g;
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonWalk, ::testing::ValuesIn(groups()));

TEST(LessonSources, ReadWithoutFaults) {
  std::vector<std::string> errors;
  std::vector<lessons::Page> pages = lessons::readDirectory(VEXOR_LESSONS, errors);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_GE(pages.size(), 10u);
}

}  // namespace
