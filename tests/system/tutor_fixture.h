// The tutor tests' fixture: a fresh copy of the compiled tutor and sample tables named by VEXOR, and a stand-in memo window.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"
#include "lifecycle/xbase.h"

namespace tutortest {

// What the tutor handed to the memo window.
struct MemoCall {
  std::string text, title;
  bool protect = false;
};

// A scratch copy of the tables: VEXOR names it while the object lives.
class Scratch {
 public:
  Scratch() {
    unsetenv("VEXOR5");
    tables = tmp.mkdir("TUTOR");
    work = tmp.mkdir("WORK");
    for (const auto& e : std::filesystem::directory_iterator(VEXOR_TUTOR_TABLES))
      std::filesystem::copy_file(e.path(), tables + "/" + e.path().filename().string());
    setenv("VEXOR", tables.c_str(), 1);
  }
  ~Scratch() { unsetenv("VEXOR"); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  harness::Options here() {
    harness::Options o;
    o.dir = work;
    return o;
  }

  // Replaces KV_MEMO: records the call; with `answer` set, the text becomes it and the window reports a change.
  void memoStandIn(harness::Session& s, std::string answer = {}) {
    s.rt().routines().add(
        "KV_MEMO",
        [this, answer](host::Runtime& rt, host::Args& a) {
          std::string var = vexor::argStr(a, 0);
          memoCalls.push_back({vexor::mvStr(rt, var), vexor::argStr(a, 14), vexor::argLog(a, 13)});
          if (answer.empty()) return host::Value(false);
          vexor::setMv(rt, var, host::Value(answer));
          return host::Value(true);
        },
        true);
  }

  // A field of a record of the tutor table, read or written before or after a run.
  host::Value tutorField(harness::Session& s, long rec, const char* field) {
    Area a(s, tables + "/KVTUTOR");
    s.rt().call("DBGOTO", {host::Value(rec)});
    return s.rt().call("FIELDGET", {s.rt().call("FIELDPOS", {host::Value(field)})});
  }
  void setTutorField(harness::Session& s, long rec, const char* field, host::Value v) {
    Area a(s, tables + "/KVTUTOR");
    s.rt().call("DBGOTO", {host::Value(rec)});
    s.rt().call("RLOCK");
    s.rt().call("FIELDPUT", {s.rt().call("FIELDPOS", {host::Value(field)}), std::move(v)});
    s.rt().call("DBUNLOCK");
  }
  long tutorRecords(harness::Session& s) {
    Area a(s, tables + "/KVTUTOR");
    return long(s.rt().call("LASTREC").num());
  }

  dostest::TempDir tmp;
  std::string tables, work;
  std::vector<MemoCall> memoCalls;

 private:
  // The tutor table selected while it lives: the session's own when its tutor
  // has it open, else opened in a spare work area.
  struct Area {
    Area(harness::Session& s, const std::string& file) : s_(s) {
      old_ = int(s.rt().call("SELECT").num());
      int open = int(s.rt().call("SELECT", {host::Value("KVTUTOR")}).num());
      if (open > 0) {
        s.rt().call("DBSELECTAREA", {host::Value(open)});
        here_ = long(s.rt().call("RECNO").num());
        return;
      }
      s.rt().call("DBSELECTAREA", {host::Value(250)});
      s.rt().call("DBUSEAREA", {host::Value(false), host::Value(), host::Value(file), host::Value("KVTUTOR"),
                                host::Value(true)});
    }
    ~Area() {
      if (here_ == 0)
        s_.rt().call("DBCLOSEAREA");
      else
        s_.rt().call("DBGOTO", {host::Value(here_)});
      s_.rt().call("DBSELECTAREA", {host::Value(old_)});
    }
    harness::Session& s_;
    int old_;
    long here_ = 0;
  };
};

// The row holding `text`, -1 when none does.
inline int rowOf(harness::Session& s, const std::string& text) {
  for (int r = 0; r < 25; ++r)
    if (s.row(r).find(text) != std::string::npos) return r;
  return -1;
}

class TutorTest : public ::testing::Test, public Scratch {};

}  // namespace tutortest
