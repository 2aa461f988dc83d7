// A headless session in a scratch directory with a small table, for the navigation and SET command tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "dos/drives.h"
#include "dos/tempdir.h"
#include "harness/session.h"
#include "host/core/memvar.h"
#include "ui_fixture_test.h"

namespace navtest {

using host::Value;

class Commands : public ::testing::Test {
 protected:
  Commands() {
    unsetenv("VEXOR5");
    tmp.mkdir("WORK");
    tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\n");
    // An empty start-up batch file instead of the banner, so rows hold only prompt lines.
    tmp.write("WORK/AUTOEXEC.KVB", "");
    dos::setDriveTable("C=" + tmp.path());
  }
  ~Commands() override { dos::resetDriveTable(); }
  harness::Options in() { return {.dir = tmp / "WORK"}; }

  // Lines (separated by "\n") typed at the dot prompt of a new session, each
  // once the prompt waits again, so that the escape probe of a scoped
  // command finds no typed-ahead keys.
  std::unique_ptr<harness::Session> typed(const std::string& lines) {
    auto s = std::make_unique<harness::Session>(keysFor(lines), in());
    s->run();
    return s;
  }
  // The key script of typed(): each line once the prompt waits again.
  static std::string keysFor(const std::string& lines) {
    std::string keys;
    size_t pos = 0;
    while (pos <= lines.size()) {
      size_t end = lines.find('\n', pos);
      if (end == std::string::npos) end = lines.size();
      keys += lines.substr(pos, end - pos) + "{Enter}{Wait}";
      pos = end + 1;
    }
    return keys;
  }
  // CUST with NAME and AGE: Bob 40, Ann 30, Cid 50, Dee 30, Eve 20.
  void custTable() {
    harness::Session s("", in());
    uitest::makeTable(s.rt(), "CUST", {{"NAME", "C", 10, 0}, {"AGE", "N", 3, 0}},
                      {{Value("Bob"), Value(40)},
                       {Value("Ann"), Value(30)},
                       {Value("Cid"), Value(50)},
                       {Value("Dee"), Value(30)},
                       {Value("Eve"), Value(20)}});
    uitest::makeTable(s.rt(), "ORDERS", {{"NUM", "N", 5, 0}}, {{Value(1)}, {Value(2)}});
  }
  // A value of the session's state; one that cannot be evaluated is NIL.
  static Value value(harness::Session& s, const char* expr) {
    try {
      return s.rt().eval(expr);
    } catch (...) {
      return Value();
    }
  }
  static double num(harness::Session& s, const char* expr) {
    Value v = value(s, expr);
    return v.isNum() ? v.num() : -999;
  }
  static std::string str(harness::Session& s, const char* expr) {
    Value v = value(s, expr);
    return v.isChar() ? v.str() : std::string("<type ") + v.typeLetter() + ">";
  }
  // The rows written after the last row showing `line` at the prompt, up to the next prompt, joined by "|".
  static std::string outputOf(harness::Session& s, const std::string& line) {
    int at = -1;
    for (int r = 0; r < 24; ++r)
      if (s.row(r) == ". " + line) at = r;
    if (at < 0) return "<line not shown>";
    std::string out;
    for (int r = at + 1; r < 25 && s.row(r) != "." && s.row(r).rfind(". ", 0) != 0; ++r)
      out += (r == at + 1 ? "" : "|") + s.row(r);
    return out;
  }
  // An expression over the session's state that should be .T.; false also when it cannot be evaluated.
  static bool holds(harness::Session& s, const std::string& expr) {
    try {
      Value v = s.rt().eval(expr);
      return v.isLogical() && v.logical();
    } catch (...) {
      ADD_FAILURE() << "cannot evaluate " << expr;
      return false;
    }
  }
  static bool syntaxError(harness::Session& s) { return s.screen().find(" Syntax Error") != std::string::npos; }

  dostest::TempDir tmp;
};

}  // namespace navtest
