// Shared pieces of the report and label tests: a runtime on a virtual screen in a scratch directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "app/install.h"
#include "harness/fn_block.h"
#include "host/core/clock.h"
#include "host/core/error.h"
#include "host/core/runtime.h"
#include "host/term/headless.h"
#include "host/term/terminal.h"
#include "report/form_files.h"

namespace reporttest {

using host::Value;

// A runtime of the platform on a virtual screen, its clock at 2023-11-14,
// working in a scratch directory, with an error block that records.
class FormTest : public ::testing::Test {
 protected:
  host::Runtime rt{std::make_unique<host::VirtualClock>(1.7e9)};
  std::filesystem::path dir, oldDir;
  std::vector<host::ErrorRef> errors;

  FormTest() {
    app::installAll(rt);
    host::term::terminal(rt).setBackend(host::term::makeHeadless("", &rt.clock()));
    std::string t = (std::filesystem::temp_directory_path() / "vxrepXXXXXX").string();
    dir = mkdtemp(t.data());
    oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    rt.setErrorBlock(testblocks::block([this](host::Runtime&, host::Args& a) {
      if (a[0].isObject()) errors.push_back(std::static_pointer_cast<host::ErrorObject>(a[0].object()));
      return Value(false);
    }));
  }
  ~FormTest() override {
    std::filesystem::current_path(oldDir);
    std::filesystem::remove_all(dir);
  }
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // SALES (REGION, CITY, ITEM, QTY) open in area 1, in group order.
  void salesTable() {
    rt.eval("DBCREATE('SALES', {{'REGION','C',5,0},{'CITY','C',8,0},{'ITEM','C',10,0},{'QTY','N',5,0}})");
    rt.eval("DBUSEAREA(.T.,, 'SALES')");
    const char* rows[][4] = {{"East", "Boston", "Apples", "10"}, {"East", "Boston", "Pears", "5"},
                             {"East", "Salem", "Plums", "7"},   {"West", "Reno", "Figs", "3"},
                             {"West", "Reno", "Limes", "4"}};
    for (auto& r : rows)
      rt.eval(std::string("DBAPPEND(), FIELDPUT(1,'") + r[0] + "'), FIELDPUT(2,'" + r[1] + "'), FIELDPUT(3,'" + r[2] +
              "'), FIELDPUT(4," + r[3] + ")");
    rt.eval("DBGOTOP()");
  }
  // The lines a form routine wrote to OUT.TXT, its console left off.
  std::string run(const std::string& routine, std::vector<Value> tail, const char* forCond = nullptr) {
    std::vector<Value> args = {Value(routine == "__REPORTFORM" ? "F" : "L"), Value(false), Value("OUT.TXT"),
                               Value(true)};
    args.push_back(forCond ? Value(rt.compileBlock(std::string("{||") + forCond + "}")) : Value());
    for (int i = 0; i < 4; ++i) args.push_back(Value());
    for (Value& v : tail) args.push_back(v);
    rt.call(routine, args);
    return read("OUT.TXT");
  }
  // Each damaged form in turn under `file`: one read error naming the file, and no output written.
  void expectReadErrors(const std::vector<std::pair<const char*, std::string>>& damaged, const std::string& file,
                        const std::function<void()>& print) {
    for (const auto& [what, bytes] : damaged) {
      errors.clear();
      std::filesystem::remove(dir / "OUT.TXT");
      write(file, bytes);
      print();
      ASSERT_EQ(errors.size(), 1u) << what;
      EXPECT_EQ(errors[0]->genCode, host::EG_READ) << what;
      EXPECT_EQ(errors[0]->filename, file) << what;
      EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TXT")) << what;
    }
  }
  // Expected text from lines: each line begins on a new line, as ? writes them.
  static std::string lines(const std::vector<std::string>& ls) {
    std::string out;
    for (const std::string& l : ls) out += "\r\n" + l;
    return out;
  }
};

}  // namespace reporttest
