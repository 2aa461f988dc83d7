// Shared and exclusive use between two stations, in one process and across two processes: NETERR, RLOCK, FLOCK, seeing others' changes.
#include <sys/wait.h>
#include <unistd.h>

#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct Sharing : rddtest::RddTest {
  void SetUp() override {
    RddTest::SetUp();
    rddtest::Station maker;
    maker.call("DBCREATE", {V(path("SHARED")), structure({{"NAME", "C", 8, 0}, {"N", "N", 4, 0}})});
    maker.call("DBUSEAREA", {V(false), V(), V(path("SHARED")), V(), V(false), V(false)});
    for (int i = 1; i <= 3; ++i) {
      maker.call("DBAPPEND");
      maker.put("N", V(i));
    }
    maker.call("DBCLOSEALL");
  }
  bool use(rddtest::Station& s, bool shared, bool readOnly = false) {
    return s.call("DBUSEAREA", {V(false), V(), V(path("SHARED")), V(), V(shared), V(readOnly)}).logical();
  }
};

TEST_F(Sharing, ExclusiveUseRefusesOthersWithNetErr) {
  rddtest::Station a, b;
  ASSERT_TRUE(use(a, false));
  struct Case {
    bool shared, readOnly;
  } tries[] = {{true, false}, {false, false}, {true, true}};
  for (auto t : tries) {
    EXPECT_FALSE(use(b, t.shared, t.readOnly));
    EXPECT_TRUE(b.flag("NETERR"));
    EXPECT_FALSE(b.flag("USED"));
    // The refusal is the open error with the DOS sharing violation, which
    // the error handler answers by letting NETERR() tell the program.
    ASSERT_EQ(b.errors.size(), 1u);
    EXPECT_EQ(b.errors[0]->genCode, host::EG_OPEN);
    EXPECT_EQ(b.errors[0]->osCode, 32);
    EXPECT_TRUE(b.errors[0]->canDefault);
    b.errors.clear();
  }
  a.call("DBCLOSEAREA");
  EXPECT_TRUE(use(b, true));
  EXPECT_FALSE(b.flag("NETERR"));
  // And the other way round: a shared user keeps an exclusive open out.
  EXPECT_FALSE(use(a, false));
  EXPECT_TRUE(a.flag("NETERR"));
}

TEST_F(Sharing, RecordAndFileLocksExcludeEachOther) {
  rddtest::Station a, b;
  ASSERT_TRUE(use(a, true));
  ASSERT_TRUE(use(b, true));
  a.call("DBGOTO", {V(1)});
  b.call("DBGOTO", {V(1)});
  EXPECT_TRUE(a.flag("RLOCK"));
  EXPECT_TRUE(a.flag("RLOCK")) << "locking one's own record again succeeds";
  EXPECT_FALSE(b.flag("RLOCK"));
  b.call("DBGOTO", {V(2)});
  EXPECT_TRUE(b.flag("RLOCK"));
  EXPECT_FALSE(a.flag("FLOCK")) << "a file lock waits for every record lock";
  b.call("DBUNLOCK");
  EXPECT_TRUE(a.flag("FLOCK"));
  EXPECT_FALSE(b.flag("RLOCK"));
  b.call("DBAPPEND");
  EXPECT_TRUE(b.flag("NETERR")) << "no append while another user holds the file";
  a.call("DBUNLOCKALL");
  EXPECT_TRUE(b.flag("RLOCK"));
}

TEST_F(Sharing, ChangesNeedALockAndShowAfterTheOtherMoves) {
  rddtest::Station a, b;
  ASSERT_TRUE(use(a, true));
  ASSERT_TRUE(use(b, true));
  a.call("DBGOTO", {V(2)});
  a.put("NAME", V("nolock"));
  EXPECT_EQ(a.lastGenCode(), EG_UNLOCKED);
  ASSERT_TRUE(a.flag("RLOCK"));
  a.put("NAME", V("changed"));
  a.call("DBUNLOCK");
  b.call("DBGOTO", {V(2)});
  EXPECT_EQ(b.text("NAME"), "changed ");

  a.call("DBAPPEND");
  EXPECT_FALSE(a.flag("NETERR"));
  a.put("NAME", V("added"));
  a.call("DBUNLOCK");
  EXPECT_EQ(b.num("LASTREC"), 4);
  b.call("DBGOBOTTOM");
  EXPECT_EQ(b.num("RECNO"), 4);
  EXPECT_EQ(b.text("NAME"), "added   ");
  EXPECT_EQ(a.errors.size(), 1u);
}

TEST_F(Sharing, MemosAddedByTwoUsersDoNotShareBlocks) {
  rddtest::Station a, b;
  a.call("DBCREATE", {V(path("NOTES")), structure({{"NOTE", "M", 10, 0}})});
  ASSERT_TRUE(a.call("DBUSEAREA", {V(false), V(), V(path("NOTES")), V(), V(true), V(false)}).logical());
  a.call("DBAPPEND");
  a.call("DBAPPEND");
  a.call("DBUNLOCK");
  ASSERT_TRUE(b.call("DBUSEAREA", {V(false), V(), V(path("NOTES")), V(), V(true), V(false)}).logical());
  a.call("DBGOTO", {V(1)});
  b.call("DBGOTO", {V(2)});
  ASSERT_TRUE(a.flag("RLOCK"));
  ASSERT_TRUE(b.flag("RLOCK"));
  for (int i = 0; i < 3; ++i) {
    a.put("NOTE", V(std::string(700 + i * 600, char('a' + i))));
    b.put("NOTE", V(std::string(900 + i * 600, char('p' + i))));
  }
  a.call("DBUNLOCK");
  b.call("DBUNLOCK");
  b.call("DBGOTO", {V(1)});
  EXPECT_EQ(b.field("NOTE").str(), std::string(1900, 'c'));
  a.call("DBGOTO", {V(2)});
  EXPECT_EQ(a.field("NOTE").str(), std::string(2100, 'r'));
  EXPECT_TRUE(a.errors.empty());
  EXPECT_TRUE(b.errors.empty());
}

// Runs fn in a child process with its own station; the child's exit status is fn's result.
int inChild(const std::function<int()>& fn) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    int rc = 99;
    try {
      rc = fn();
    } catch (...) {
    }
    _exit(rc);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Sharing, TwoProcessesExcludeEachOther) {
  rddtest::Station a;
  ASSERT_TRUE(use(a, false));
  EXPECT_EQ(inChild([&] {
              rddtest::Station b;
              bool opened = use(b, true);
              return !opened && b.flag("NETERR") ? 0 : 1;
            }),
            0);
  a.call("DBCLOSEAREA");
  ASSERT_TRUE(use(a, true));
  a.call("DBGOTO", {V(1)});
  ASSERT_TRUE(a.flag("RLOCK"));
  EXPECT_EQ(inChild([&] {
              rddtest::Station b;
              if (!use(b, true)) return 1;
              b.call("DBGOTO", {V(1)});
              if (b.flag("RLOCK")) return 2;
              if (b.flag("FLOCK")) return 3;
              b.call("DBAPPEND");
              if (b.flag("NETERR")) return 4;
              b.put("NAME", V("child"));
              b.call("DBCLOSEALL");
              return 0;
            }),
            0);
  a.call("DBGOBOTTOM");
  EXPECT_EQ(a.num("RECNO"), 4);
  EXPECT_EQ(a.text("NAME"), "child   ");
  // The lock was the parent's all along.
  a.call("DBGOTO", {V(1)});
  EXPECT_TRUE(a.flag("RLOCK"));
}

// The same through the command line of a second program: `vexor --eval`.
TEST_F(Sharing, SecondVexorProcessSeesNetErrAndLocks) {
  if (!std::filesystem::exists(VEXOR_BINARY)) GTEST_SKIP() << "vexor is not built";
  rddtest::Station a;
  ASSERT_TRUE(use(a, false));
  auto eval = [&](std::vector<std::string> texts) {
    std::string cmd = std::string(VEXOR_BINARY) + " --eval";
    for (auto& t : texts) cmd += " '" + t + "'";
    cmd += " 2>&1";
    std::string out;
    FILE* f = popen(cmd.c_str(), "r");
    char buf[512];
    size_t n;
    while (f && (n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    if (f) pclose(f);
    return out;
  };
  std::string file = path("SHARED");
  EXPECT_EQ(eval({"DBUSEAREA(.F.,,\"" + file + "\",,.T.)", "NETERR()", "USED()"}), ".F.\n.T.\n.F.\n");
  a.call("DBCLOSEAREA");
  ASSERT_TRUE(use(a, true));
  a.call("DBGOTO", {V(2)});
  ASSERT_TRUE(a.flag("RLOCK"));
  EXPECT_EQ(eval({"DBUSEAREA(.F.,,\"" + file + "\",,.T.)", "DBGOTO(2)", "RLOCK()", "DBGOTO(3)", "RLOCK()"}),
            ".T.\nNIL\n.F.\nNIL\n.T.\n");
}

}  // namespace
