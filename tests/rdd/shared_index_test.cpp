// Locks make records current; an index shared by several writers stays whole; an index left mid-change is rebuilt or refused.
#include <sys/wait.h>
#include <unistd.h>

#include "index_check.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct SharedIndex : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("T")), structure({{"NAME", "C", 8, 0}, {"N", "N", 6, 0}})});
    ASSERT_TRUE(open(maker, false));
    for (int i = 1; i <= 5; ++i) {
      maker.call("DBAPPEND");
      maker.put("NAME", V("k" + std::to_string(i)));
    }
    maker.call("DBCREATEINDEX", {V(path("T.NTX")), V("NAME")});
  }
  bool open(rddtest::Station& s, bool shared, bool withIndex = false) {
    bool ok = s.call("DBUSEAREA", {V(false), V(), V(path("T")), V(), V(shared)}).logical();
    if (ok && withIndex) s.call("DBSETINDEX", {V(path("T.NTX"))});
    return ok;
  }
  void expectIndexMatches(const char* when) {
    rddtest::Station s;
    ASSERT_TRUE(open(s, true, true)) << when;
    EXPECT_EQ(rddtest::indexMismatch(s), "") << when;
  }
};

TEST_F(SharedIndex, EveryLockMakesTheLockedRecordCurrent) {
  for (const char* lock : {"RLOCK", "FLOCK"}) {
    rddtest::Station a, b;
    ASSERT_TRUE(open(a, true));
    ASSERT_TRUE(open(b, true));
    a.call("DBGOTO", {V(2)});  // read before the other's change
    b.call("DBGOTO", {V(2)});
    ASSERT_TRUE(b.flag("RLOCK"));
    b.put("N", V(99));
    b.call("DBUNLOCK");
    ASSERT_TRUE(a.flag(lock)) << lock;
    EXPECT_EQ(long(a.field("N").num()), 99) << lock << " must re-read the record";
    a.put("N", V(100));
    a.call("DBUNLOCK");
    b.call("DBGOTO", {V(2)});
    EXPECT_EQ(long(b.field("N").num()), 100) << lock;
  }
}

TEST_F(SharedIndex, WritersTakingTurnsKeepTheIndexWhole) {
  rddtest::Station a, b;
  ASSERT_TRUE(open(a, true, true));
  ASSERT_TRUE(open(b, true, true));
  for (int i = 0; i < 12; ++i) {
    rddtest::Station& s = i % 2 ? b : a;
    ASSERT_TRUE(s.flag("FLOCK"));
    s.call("DBAPPEND");
    s.put("NAME", V("n" + std::to_string(100 - i)));
    // A change of an existing key too: a remove and an insert in the other's pages.
    s.call("DBGOTO", {V(1 + i % 5)});
    s.put("NAME", V("m" + std::to_string(i)));
    s.call("DBUNLOCK");
  }
  EXPECT_TRUE(a.errors.empty());
  EXPECT_TRUE(b.errors.empty());
  expectIndexMatches("after twelve turns");
}

// A writer killed in the middle of a change (here: gone without closing).
void changeAndVanish(const std::function<void(rddtest::Station&)>& change) {
  pid_t pid = fork();
  if (pid == 0) {
    rddtest::Station s;
    change(s);
    _exit(0);
  }
  int st = 0;
  waitpid(pid, &st, 0);
}

TEST_F(SharedIndex, IndexLeftMidChangeIsRebuiltInExclusiveUseAndRefusedInShared) {
  changeAndVanish([&](rddtest::Station& s) {
    open(s, false, true);
    s.call("DBGOTO", {V(1)});
    s.put("NAME", V("zzz"));
    s.call("DBGOTO", {V(2)});  // the record is written; the index pages are not
  });
  rddtest::keepForCorpus("ntx", "left-mid-change", rddtest::readFile(path("T.NTX")), std::string(1, '\0'));
  {
    rddtest::Station s;
    ASSERT_TRUE(open(s, true));
    s.call("DBSETINDEX", {V(path("T.NTX"))});
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_EQ(s.errors[0]->genCode, EG_CORRUPTION);
    EXPECT_EQ(s.call("INDEXKEY", {V(1)}).str(), "") << "a stale index must not be used";
  }
  {
    rddtest::Station s;
    ASSERT_TRUE(open(s, false, true));
    EXPECT_TRUE(s.errors.empty());
    EXPECT_TRUE(s.call("DBSEEK", {V("zzz")}).logical()) << "rebuilt from the table";
    EXPECT_EQ(s.num("RECNO"), 1);
  }
  expectIndexMatches("after the rebuild");
}

TEST_F(SharedIndex, EntriesOutsideTheTableAreCorruption) {
  std::string table = rddtest::readFile(path("T.dbf"));
  std::string index = rddtest::readFile(path("T.NTX"));
  struct Case {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"past LASTREC()", [&] { rddtest::writeFile(path("T.dbf"), table.substr(0, 4) + '\x03' + table.substr(5)); }},
      {"record 0",
       [&] {
         // The root of five keys is a leaf: item 0 is at the first offset.
         std::string x = index;
         size_t page = size_t(uint8_t(x[4]) | uint8_t(x[5]) << 8);
         size_t item = page + size_t(uint8_t(x[page + 2]) | uint8_t(x[page + 3]) << 8);
         x.replace(item + 4, 4, std::string(4, '\0'));
         rddtest::writeFile(path("T.NTX"), x);
       }},
  };
  for (const Case& c : cases) {
    rddtest::writeFile(path("T.dbf"), table);
    rddtest::writeFile(path("T.NTX"), index);
    c.damage();
    rddtest::keepForCorpus("ntx", std::string("entry-") + c.what, rddtest::readFile(path("T.NTX")), std::string(1, '\0'));
    rddtest::Station s;
    ASSERT_TRUE(open(s, true, true)) << c.what;
    for (s.call("DBGOTOP"); !s.flag("EOF") && s.errors.empty(); s.call("DBSKIP")) {
    }
    ASSERT_FALSE(s.errors.empty()) << c.what;
    EXPECT_EQ(s.errors[0]->genCode, EG_CORRUPTION) << c.what;
  }
}

}  // namespace
