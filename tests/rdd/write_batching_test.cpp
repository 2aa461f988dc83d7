// Writes of a table in exclusive use: one write per appended record, the count after the records, runs for long loops, changes that leave the index alone, and the open after a crash.
#include <algorithm>
#include <fstream>
#include <vector>

#include "index_check.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

uint32_t headerCount(const std::string& file) {
  auto b = [&](size_t i) { return uint32_t(uint8_t(file[i])); };
  return b(4) | (b(5) << 8) | (b(6) << 16) | (b(7) << 24);
}

// Write calls this process has made so far; -1 without /proc.
long writeCalls() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long v = 0;
  while (io >> key >> v)
    if (key == "syscw:") return v;
  return -1;
}

struct Writes : rddtest::RddTest {
  void make(rddtest::Station& s, const std::string& name) {
    s.call("DBCREATE", {V(path(name)), structure({{"NAME", "C", 10, 0}, {"N", "N", 8, 0}})});
    use(s, name, false);
  }
  bool use(rddtest::Station& s, const std::string& name, bool shared) {
    return s.call("DBUSEAREA", {V(false), V(), V(path(name)), V(), V(shared)}).logical();
  }
  void appendNumbered(rddtest::Station& s, int from, int to) {
    for (int i = from; i <= to; ++i) {
      s.call("DBAPPEND");
      s.put("NAME", V("n" + std::to_string(i)));
      s.put("N", V(i));
    }
  }
  // Empty when records 1..n hold their numbers.
  std::string numbered(rddtest::Station& s, long n) {
    for (long r = 1; r <= n; ++r) {
      s.call("DBGOTO", {V(r)});
      if (long(s.field("N").num()) != r) return "record " + std::to_string(r) + " holds " + s.text("NAME");
    }
    return s.errors.empty() ? "" : s.errors[0]->description;
  }
};

TEST_F(Writes, AnExclusiveOpenTakesTheCompleteRecordsACrashLeftUncounted) {
  rddtest::Station writer;
  make(writer, "T");
  appendNumbered(writer, 1, 300);
  // What a kill -9 leaves: the file as the system holds it, the last record
  // still in the work area's buffer.
  std::string crashed = rddtest::readFile(path("T.dbf"));
  ASSERT_LT(headerCount(crashed), 299u) << "the count did not lag: nothing to recover";
  rddtest::writeFile(path("C.DBF"), crashed);

  {
    rddtest::Station shared;
    ASSERT_TRUE(use(shared, "C", true));
    EXPECT_EQ(shared.num("LASTREC"), long(headerCount(crashed))) << "shared use trusts the header";
  }
  rddtest::Station s;
  ASSERT_TRUE(use(s, "C", false));
  EXPECT_EQ(s.num("LASTREC"), 299);
  EXPECT_EQ(numbered(s, 299), "");
  s.call("DBCLOSEALL");
  EXPECT_EQ(headerCount(rddtest::readFile(path("C.DBF"))), 299u) << "the close writes the recovered count";
}

TEST_F(Writes, OnlyATailAnInterruptedAppendLeavesIsTaken) {
  {
    rddtest::Station s;
    make(s, "T");
    appendNumbered(s, 1, 3);
    s.call("DBCLOSEALL");
  }
  std::string base = rddtest::readFile(path("T.dbf"));
  ASSERT_EQ(base.back(), '\x1A');
  base.pop_back();
  const std::string rec = " x" + std::string(9, ' ') + "      99";
  ASSERT_EQ(rec.size(), size_t(1 + 10 + 8));
  std::string noFlag = rec;
  noFlag[0] = 'Q';
  std::string markOverFlag = rec;
  markOverFlag[0] = '\x1A';
  struct Case {
    const char* what;
    std::string tail;
    long lastRec;
  } cases[] = {
      {"two whole records and the end mark", rec + rec + "\x1A", 5},
      {"a deleted record", "*" + rec.substr(1) + "\x1A", 4},
      {"a record cut short", rec + rec.substr(0, 7), 3},
      {"a whole record without the end mark", rec, 3},
      {"a flag byte that is no flag", rec + noFlag + "\x1A", 3},
      {"an old end mark over a flag byte (a shortened file not truncated)", markOverFlag + "\x1A", 3},
      {"the end mark and trailing bytes", std::string("\x1A") + "junk", 3},
  };
  for (const Case& c : cases) {
    rddtest::writeFile(path("V.DBF"), base + c.tail);
    rddtest::Station s;
    ASSERT_TRUE(use(s, "V", false)) << c.what;
    EXPECT_EQ(s.num("LASTREC"), c.lastRec) << c.what;
    EXPECT_EQ(numbered(s, 3), "") << c.what;
    if (c.lastRec > 3) {
      s.call("DBGOTO", {V(4L)});
      EXPECT_EQ(long(s.field("N").num()), 99) << c.what;
    }
    EXPECT_TRUE(s.errors.empty()) << c.what;
  }
}

TEST_F(Writes, AppendsWriteOnceAndLongLoopsWriteInRuns) {
  if (writeCalls() < 0) GTEST_SKIP() << "no /proc/self/io";
  constexpr int kRecords = 2000;
  rddtest::Station s;
  make(s, "T");
  long before = writeCalls();
  appendNumbered(s, 1, kRecords);
  s.call("DBCOMMIT");
  long appendCalls = writeCalls() - before;
  EXPECT_LE(appendCalls, kRecords + 2) << "one write per record and the header at COMMIT";

  s.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")});
  s.call("DBSETORDER", {V(0L)});
  before = writeCalls();
  s.call("DBEVAL", {rddtest::block([&] {
    s.put("NAME", V("r" + std::to_string(kRecords - long(s.field("N").num()))));
    return V();
  })});
  long tableCalls = writeCalls() - before;
  EXPECT_LT(tableCalls, kRecords / 10) << "changed records go out in runs";
  s.call("DBSETORDER", {V(1L)});
  EXPECT_EQ(rddtest::indexMismatch(s), "");
  // In key order the records come scattered over the file.
  before = writeCalls();
  s.call("DBEVAL", {rddtest::block([&] {
    s.put("N", V(s.field("N").num() + 1000000));
    return V();
  })});
  EXPECT_LT(writeCalls() - before, kRecords / 10) << "scattered changes go out by blocks";
  s.call("DBCLOSEALL");

  rddtest::Station again;
  ASSERT_TRUE(use(again, "T", false));
  again.call("DBSETINDEX", {V(path("T.NTX"))});
  EXPECT_EQ(again.num("LASTREC"), kRecords);
  EXPECT_EQ(rddtest::indexMismatch(again), "");
  for (long r : {1L, 777L, long(kRecords)}) {
    again.call("DBGOTO", {V(r)});
    std::string name = "r" + std::to_string(kRecords - r);
    EXPECT_EQ(again.text("NAME"), name + std::string(10 - name.size(), ' ')) << r;
    EXPECT_EQ(long(again.field("N").num()), r + 1000000) << r;
  }
}

// A change of fields no key is made of leaves the index file as it was and
// a walk in key order on its course; a change of the key moves the entry.
TEST_F(Writes, ChangesOfNoKeyLeaveTheIndexAlone) {
  constexpr long kRecords = 500;
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared" : "exclusive");
    {
      rddtest::Station maker;
      make(maker, "T");
      appendNumbered(maker, 1, int(kRecords));
      maker.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")});
    }
    rddtest::Station s;
    ASSERT_TRUE(use(s, "T", shared));
    s.call("DBSETINDEX", {V(path("T.NTX"))});
    if (shared) {
      ASSERT_TRUE(s.flag("FLOCK"));
    }
    std::string index = rddtest::readFile(path("T.NTX"));
    std::vector<int> visits(kRecords + 1);
    s.call("DBEVAL", {rddtest::block([&] {
      ++visits[size_t(s.num("RECNO"))];
      s.put("N", V(s.field("N").num() + 1000));
      return V();
    })});
    s.call("DBCOMMIT");
    EXPECT_EQ(rddtest::readFile(path("T.NTX")), index) << "the index was written";
    EXPECT_EQ(std::count(visits.begin() + 1, visits.end(), 1), kRecords) << "a record was visited twice or missed";
    s.call("DBGOTO", {V(kRecords)});
    EXPECT_EQ(long(s.field("N").num()), kRecords + 1000);

    s.call("DBEVAL", {rddtest::block([&] {
      s.put("NAME", V("m" + std::to_string(s.num("RECNO"))));
      return V();
    })});
    EXPECT_EQ(rddtest::indexMismatch(s), "");
    EXPECT_TRUE(s.call("DBSEEK", {V("m250")}).logical());
    EXPECT_EQ(s.num("RECNO"), 250);
    EXPECT_FALSE(s.call("DBSEEK", {V("n250")}).logical());
  }
}

}  // namespace
