// Code run by the driver (DBEVAL, FOR/WHILE, index keys, filters, error blocks) that closes tables: no crash, nothing lost.
#include "eval_process.h"
#include "rdd_fixture.h"

namespace {

struct RunningClose : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    auto r = rddtest::runEval(dir, {"DBCREATE(\"t\",{{\"A\",\"C\",5,0}})", "DBUSEAREA(.T.,,\"t\")",
                                    "DBAPPEND()", "FIELDPUT(1,\"one\")", "DBAPPEND()", "FIELDPUT(1,\"two\")",
                                    "DBCLOSEALL()"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
};

TEST_F(RunningClose, ClosingFromARunningBlockNeverCrashes) {
  const char* cases[] = {
      "DBEVAL({|| DBCLOSEAREA()})",
      "DBEVAL({|| .T.}, {|| DBCLOSEAREA(), .T.})",
      "DBEVAL({|| .T.}, , {|| DBCLOSEAREA(), .T.})",
      "DBEVAL({|| DBCLOSEALL()})",
      "DBCREATEINDEX(\"k\", \"A\", {|| DBCLOSEAREA(), \"x\"})",
      "DBSETFILTER({|| DBCLOSEAREA(), .T.})",
      "__DBCOPY(\"c2\", , {|| DBCLOSEALL(), .T.})",
      "__DBLOCATE({|| DBCLOSEAREA(), .F.})",
  };
  // Without an error block the close error ends the run (status 1); with
  // a quiet one the operation goes on over every record with the table open.
  for (const char* c : cases) {
    auto loud = rddtest::runEval(dir, {"DBUSEAREA(.T.,,\"t\")", c, "DBGOTOP()"});
    EXPECT_TRUE(loud.exited) << c << " ended by signal " << loud.status;
    EXPECT_EQ(loud.status, 1) << c;
    EXPECT_NE(loud.err.find("Close error"), std::string::npos) << c << ": " << loud.err;

    auto quiet = rddtest::runEval(dir, {"ERRORBLOCK({|e| .F.})", "DBUSEAREA(.T.,,\"t\")", c, "DBGOTOP()",
                                        "USED()", "LASTREC()", "FIELDGET(1)"});
    EXPECT_TRUE(quiet.exited) << c << " ended by signal " << quiet.status;
    EXPECT_EQ(quiet.status, 0) << c << ": " << quiet.err;
    EXPECT_NE(quiet.out.find(".T.\n         2\none"), std::string::npos) << c << ":\n" << quiet.out;
  }
}

TEST_F(RunningClose, ErrorBlockThatClosesTheAreaEndsInAnOrderlyWay) {
  for (const char* eb : {"ERRORBLOCK({|e| DBCLOSEAREA(), .F.})", "ERRORBLOCK({|e| DBCLOSEALL(), .F.})"}) {
    auto r = rddtest::runEval(dir, {eb, "DBUSEAREA(.T.,,\"t\")", "DBEVAL({|| A + 1})"});
    EXPECT_TRUE(r.exited) << eb << " ended by signal " << r.status;
  }
  auto after = rddtest::runEval(dir, {"DBUSEAREA(.T.,,\"t\")", "LASTREC()"});
  EXPECT_EQ(after.out, ".T.\n         2\n") << "the table is whole";
}

}  // namespace
