// Two processes browse one table: an edit holds the record lock, the other meets the lock box, then sees the change on repaint.
#include "browse_fixture_test.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/term/terminal.h"

namespace {

using browsetest::Value;

// One byte through a pipe, waiting at most ten seconds for it.
bool receive(int fd, char want) {
  pollfd p{fd, POLLIN, 0};
  char c = 0;
  return ::poll(&p, 1, 10000) == 1 && ::read(fd, &c, 1) == 1 && c == want;
}
void send(int fd, char c) { (void)!::write(fd, &c, 1); }

class SharedBrowse : public browsetest::Workbench {};

TEST_F(SharedBrowse, TheLockBoxThenTheChangeOnRepaint) {
  {
    harness::Session make("", in());
    cust(make.rt());
  }
  int up[2], down[2];
  ASSERT_EQ(pipe(up), 0);
  ASSERT_EQ(pipe(down), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The other user: edits NAME of record 1 in the browser and holds the
    // record lock (Alt-Z inside the entry) until told to go on.
    close(up[0]);
    close(down[1]);
    {
      harness::Session s("SET EXCLUSIVE OFF{Enter}USE CUST{Enter}KV_BROWSE(.F., 'CHILDSYNC'){Enter}{Wait}${Wait}"
                         "Changed{Alt-Z}{Enter}{Wait}X{Wait}",
                         in());
      bool locked = false, told = false;
      vexor::defineProc(s.rt(), "LOCKSYNC", [&](host::Runtime&, host::Args&) {
        locked = true;
        send(up[1], 'L');
        receive(down[0], 'G');
        return Value();
      });
      vexor::defineProc(s.rt(), "CHILDSYNC", [&](host::Runtime&, host::Args&) {
        // The next display cycle after the edit: the field is written and unlocked.
        if (locked && !told) {
          told = true;
          send(up[1], 'D');
        }
        return Value();
      });
      Value block(s.rt().compileBlock("{|| LOCKSYNC()}"));
      host::term::terminal(s.rt()).keyboard().setKey(300, &block);
      s.run();
    }
    _exit(0);
  }
  close(up[1]);
  close(down[0]);
  bool childLocked = receive(up[0], 'L');
  EXPECT_TRUE(childLocked);
  if (childLocked) {
    harness::Session s("SET EXCLUSIVE OFF{Enter}USE CUST{Enter}BROWSE{Enter}{Wait}$", in());
    s.run();
    EXPECT_GE(rowOf(s, "has been locked by another user."), 0) << s.screen();
    EXPECT_GE(rowOf(s, "Record    1 of File CUST.dbf"), 0) << s.screen();
  }
  {
    // This user browses while the other one writes; a pan repaints the rows.
    harness::Session s("SET EXCLUSIVE OFF{Enter}USE CUST{Enter}KV_BROWSE(.F., 'PARENTSYNC'){Enter}{Wait}"
                       "{Ctrl-Right}{Wait}{Ctrl-Left}{Wait}",
                       in());
    bool first = true;
    std::string before;
    vexor::defineProc(s.rt(), "PARENTSYNC", [&](host::Runtime&, host::Args&) {
      if (!first) return Value();
      first = false;
      before = uitest::text(s, 4, 4, 7);
      send(down[1], 'G');
      EXPECT_TRUE(receive(up[0], 'D'));
      return Value();
    });
    s.run();
    EXPECT_EQ(before, "N1     ");
    EXPECT_EQ(uitest::text(s, 4, 4, 7), "Changed");
  }
  close(down[1]);
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) usleep(100000);
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(up[0]);
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME))"), "Changed");
}

TEST_F(SharedBrowse, AWrittenEditSurvivesAKill) {
  {
    harness::Session make("", in());
    cust(make.rt());
  }
  int up[2];
  ASSERT_EQ(pipe(up), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(up[0]);
    harness::Session s("SET EXCLUSIVE OFF{Enter}USE CUST{Enter}KV_BROWSE(.F., 'EDITED'){Enter}{Wait}${Wait}"
                       "Kept{Enter}{Wait}{Down}{Wait}",
                       in());
    int cycles = 0;
    vexor::defineProc(s.rt(), "EDITED", [&](host::Runtime&, host::Args&) {
      // The cycle after the edit: tell the test, then wait to be killed.
      if (++cycles == 2) {
        send(up[1], 'E');
        for (;;) pause();
      }
      return Value();
    });
    s.run();
    _exit(0);
  }
  close(up[1]);
  EXPECT_TRUE(receive(up[0], 'E'));
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(up[0]);
  EXPECT_EQ(onDisk("CUST", "(DBGOTO(1), TRIM(NAME))"), "Kept");
}

}  // namespace
