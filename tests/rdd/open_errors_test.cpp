// Failed opens: the open error with its DOS error, retry from the error block, the selected area kept, locks in exclusive use.
#include <sys/stat.h>
#include <unistd.h>

#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct OpenErrors : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("CUST")), structure({{"NAME", "C", 8, 0}})});
    maker.call("DBCREATE", {V(path("MEMO")), structure({{"NAME", "C", 8, 0}, {"NOTE", "M", 10, 0}})});
  }
};

TEST_F(OpenErrors, EveryFailedOpenRaisesTheOpenErrorWithItsDosError) {
  std::filesystem::create_directory(path("DIR.DBF"));
  rddtest::writeFile(path("LOCKED.DBF"), rddtest::readFile(path("CUST.dbf")));
  chmod(path("LOCKED.DBF").c_str(), 0);
  std::filesystem::remove(path("MEMO.dbt"));
  struct Case {
    const char* what;
    std::string table, index;
    int osCode;
  } cases[] = {
      {"missing table", path("NOSUCH"), "", 2},
      {"directory", path("DIR.DBF"), "", 2},  // no file of that name
      {"unreadable file", path("LOCKED.DBF"), "", 5},
      {"missing memo file", path("MEMO"), "", 2},
      {"missing index", path("CUST"), path("NOSUCH"), 2},
  };
  for (const Case& c : cases) {
    if (c.osCode == 5 && c.table == path("LOCKED.DBF") && geteuid() == 0) continue;  // root reads anything
    rddtest::Station s;
    V opened = s.call("DBUSEAREA", {V(true), V(), V(c.table)});
    if (!c.index.empty()) {
      EXPECT_TRUE(opened.logical()) << c.what;
      s.call("DBSETINDEX", {V(c.index)});
    } else {
      EXPECT_FALSE(opened.logical()) << c.what;
      EXPECT_FALSE(s.flag("USED")) << c.what;
    }
    ASSERT_EQ(s.errors.size(), 1u) << c.what;
    EXPECT_EQ(s.errors[0]->genCode, EG_OPEN) << c.what;
    EXPECT_EQ(s.errors[0]->osCode, c.osCode) << c.what;
    EXPECT_TRUE(s.errors[0]->canRetry) << c.what;
    EXPECT_FALSE(s.flag("NETERR")) << c.what << ": only another user's use is NETERR";
  }
}

TEST_F(OpenErrors, ErrorBlockReturningTrueRetriesTheOpen) {
  rddtest::Station s;
  int calls = 0;
  s.rt.setErrorBlock(rddtest::block([&] {
    // The first failure makes the file appear; the retry then opens it.
    if (++calls == 1 && !std::filesystem::exists(path("LATE.DBF")))
      std::filesystem::copy_file(path("CUST.dbf"), path("LATE.DBF"));
    return V(calls == 1);
  }));
  EXPECT_TRUE(s.call("DBUSEAREA", {V(true), V(), V(path("LATE"))}).logical());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.call("ALIAS").str(), "LATE");

  calls = 0;
  s.call("DBSETINDEX", {V(path("NOIDX"))});
  EXPECT_EQ(calls, 2) << "the index is missing both times: the second .F. ends the retries";
}

TEST_F(OpenErrors, FailedOperationLeavesTheSelectedAreaAlone) {
  rddtest::Station s;
  ASSERT_TRUE(s.call("DBUSEAREA", {V(true), V(), V(path("CUST"))}).logical());
  ASSERT_EQ(s.num("SELECT"), 1);
  struct Case {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"USE NEW of a missing table", [&] { s.call("DBUSEAREA", {V(true), V(), V(path("NOSUCH"))}); }},
      {"APPEND FROM a missing table", [&] { s.call("__DBAPP", {V(path("NOSUCH"))}); }},
      {"CREATE FROM a missing table", [&] { s.call("__DBCREATE", {V(path("T8")), V(path("NOSUCH"))}); }},
  };
  for (const Case& c : cases) {
    s.errors.clear();
    c.run();
    EXPECT_EQ(s.errors.size(), 1u) << c.what << ": one error, not two";
    EXPECT_EQ(s.num("SELECT"), 1) << c.what;
    EXPECT_EQ(s.call("ALIAS").str(), "CUST") << c.what;
  }
}

TEST_F(OpenErrors, EveryLockSucceedsInExclusiveUse) {
  rddtest::Station s;
  ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(path("CUST")), V(), V(false)}).logical());
  ASSERT_TRUE(s.flag("EOF"));
  EXPECT_TRUE(s.flag("RLOCK")) << "at end of file";
  EXPECT_TRUE(s.flag("FLOCK"));
}

}  // namespace
