// Damaged and strange files met through the work areas: short headers repaired, runaway memo headers, FIFOs and devices refused.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "rdd_fixture.h"

using namespace host;
using rddtest::readFile;
using rddtest::structure;
using rddtest::writeFile;
using V = host::Value;

namespace {

struct DamagedFiles : rddtest::RddTest {
  bool use(rddtest::Station& s, const std::string& name) {
    return s.call("DBUSEAREA", {V(true), V(), V(path(name)), V(), V(false)}).logical();
  }
};

TEST_F(DamagedFiles, HeaderWithoutRoomForItsTerminatorIsKeptWhenRewritten) {
  {
    rddtest::Station s;
    s.call("DBCREATE", {V(path("SHORT")), structure({{"NAME", "C", 6, 0}, {"N", "N", 3, 0}})});
    ASSERT_TRUE(use(s, "SHORT"));
    for (int i = 1; i <= 3; ++i) {
      s.call("DBAPPEND");
      s.put("N", V(i));
    }
  }
  // Drop the 0x0D byte and say the header is one byte shorter, as some writers leave it.
  std::string good = readFile(path("SHORT.dbf"));
  int hdr = uint8_t(good[8]) | uint8_t(good[9]) << 8;
  ASSERT_EQ(good[size_t(hdr - 1)], '\x0D');
  std::string bad = good.substr(0, size_t(hdr - 1)) + good.substr(size_t(hdr));
  bad[8] = char(hdr - 1);
  writeFile(path("SHORT.dbf"), bad);
  rddtest::keepForCorpus("dbf", "header-without-terminator", bad);
  {
    rddtest::Station s;
    ASSERT_TRUE(use(s, "SHORT"));
    s.call("DBAPPEND");
    s.put("N", V(4));
    s.call("DBCLOSEAREA");  // rewrites the header
    EXPECT_TRUE(s.errors.empty());
  }
  rddtest::Station s;
  ASSERT_TRUE(use(s, "SHORT"));
  EXPECT_EQ(s.num("LASTREC"), 4);
  for (int r = 1; r <= 4; ++r) {
    s.call("DBGOTO", {V(r)});
    EXPECT_EQ(s.num("RECNO"), r);
    EXPECT_EQ(long(s.field("N").num()), r) << "record " << r << " moved";
  }
}

TEST_F(DamagedFiles, MemoHeaderPointingFarPastTheEndWritesAtTheEnd) {
  rddtest::Station s;
  s.call("DBCREATE", {V(path("NOTES")), structure({{"NOTE", "M", 10, 0}})});
  ASSERT_TRUE(use(s, "NOTES"));
  s.call("DBAPPEND");
  s.put("NOTE", V("first"));
  s.call("DBCLOSEAREA");
  std::string dbt = readFile(path("NOTES.dbt"));
  dbt[0] = 0, dbt[1] = 0, dbt[2] = 0, dbt[3] = char(0x80);  // block 2^31: byte 2^40
  writeFile(path("NOTES.dbt"), dbt);
  rddtest::keepForCorpus("dbt", "next-free-past-the-end", dbt, std::string("\x01\x02\x03\x01", 4));
  ASSERT_TRUE(use(s, "NOTES"));
  s.call("DBAPPEND");
  s.put("NOTE", V("second"));
  s.call("DBCLOSEAREA");
  EXPECT_LT(std::filesystem::file_size(path("NOTES.dbt")), 4096u);
  ASSERT_TRUE(use(s, "NOTES"));
  EXPECT_EQ(s.text("NOTE"), "first");
  s.call("DBGOTO", {V(2)});
  EXPECT_EQ(s.text("NOTE"), "second");
  EXPECT_TRUE(s.errors.empty());
}

// Nothing that is not a plain file opens, and nothing waits for it.
TEST_F(DamagedFiles, FifosAndDevicesAreRefusedAtOnce) {
  alarm(20);  // a regression blocks in open(): end the test run rather than hang
  {
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("HASMEMO")), structure({{"NOTE", "M", 10, 0}, {"K", "C", 4, 0}})});
    maker.call("DBCREATE", {V(path("PLAIN")), structure({{"K", "C", 4, 0}})});
  }
  ASSERT_EQ(mkfifo(path("FIFO.DBF").c_str(), 0644), 0);
  std::filesystem::remove(path("HASMEMO.dbt"));
  ASSERT_EQ(mkfifo(path("HASMEMO.dbt").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(path("IDX.NTX").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", path("ZERO.DBF"));
  struct Case {
    const char* what;
    std::function<void(rddtest::Station&)> run;
  } cases[] = {
      {"table", [&](rddtest::Station& s) { EXPECT_FALSE(use(s, "FIFO")); }},
      {"device", [&](rddtest::Station& s) { EXPECT_FALSE(use(s, "ZERO")); }},
      {"memo", [&](rddtest::Station& s) { EXPECT_FALSE(use(s, "HASMEMO")); }},
      {"index",
       [&](rddtest::Station& s) {
         ASSERT_TRUE(use(s, "PLAIN"));
         s.call("DBSETINDEX", {V(path("IDX"))});
         EXPECT_EQ(s.call("INDEXKEY", {V(1)}).str(), "");
       }},
  };
  for (const Case& c : cases) {
    rddtest::Station s;
    c.run(s);
    ASSERT_FALSE(s.errors.empty()) << c.what;
    EXPECT_TRUE(s.errors[0]->genCode == EG_OPEN || s.errors[0]->genCode == EG_CREATE) << c.what;
  }
  // A new index is built beside and renamed in: it replaces the FIFO.
  rddtest::Station s;
  ASSERT_TRUE(use(s, "PLAIN"));
  s.call("DBCREATEINDEX", {V(path("IDX.NTX")), V("K")});
  EXPECT_TRUE(s.errors.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(path("IDX.NTX")));
  alarm(0);
}

}  // namespace
