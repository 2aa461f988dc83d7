// Shared fixture of the driver tests: a scratch directory, a runtime with the driver installed and an error block that records.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/core/clock.h"
#include "host/core/error.h"
#include "host/core/runtime.h"
#include "host/rdd/install.h"
#include "host/rdd/workareas.h"

namespace rddtest {

// A code block written in C++.
class FnBlock : public host::CodeBlock {
 public:
  explicit FnBlock(std::function<host::Value(host::Args&)> f, std::string text = {}) : f_(std::move(f)), text_(std::move(text)) {}
  host::Value eval(host::Runtime&, host::Args& a) override { return f_(a); }
  std::string text() const override { return text_; }

 private:
  std::function<host::Value(host::Args&)> f_;
  std::string text_;
};

inline host::Value block(std::function<host::Value()> f, std::string text = {}) {
  return host::Value(host::BlockRef(std::make_shared<FnBlock>([f](host::Args&) { return f(); }, std::move(text))));
}

inline std::string makeTempDir() {
  std::string t = (std::filesystem::temp_directory_path() / "vxrddXXXXXX").string();
  char* d = mkdtemp(t.data());
  return d ? std::string(d) : std::string();
}

inline std::string readFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeFile(const std::string& p, const std::string& s) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << s;
}

// With VEXOR_FUZZ_CORPUS set, damaged files the tests make are kept there
// as seeds for the fuzz target of their reader (scripts/fuzz_corpus.sh);
// `prefix` is what that target reads before the file's bytes.
inline void keepForCorpus(const std::string& target, const std::string& name, const std::string& bytes,
                          const std::string& prefix = {}) {
  const char* dir = std::getenv("VEXOR_FUZZ_CORPUS");
  if (!dir) return;
  std::string file;
  for (char c : name) file += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  std::filesystem::create_directories(std::string(dir) + "/" + target);
  writeFile(std::string(dir) + "/" + target + "/" + file, prefix + bytes);
}

// One "station": a runtime with the driver and a recording error block.
struct Station {
  host::Runtime rt{std::make_unique<host::VirtualClock>(1.7e9)};  // 2023-11-14
  std::vector<host::ErrorRef> errors;

  Station() {
    host::rdd::install(rt);
    rt.setErrorBlock(host::Value(host::BlockRef(std::make_shared<FnBlock>([this](host::Args& a) {
      if (a[0].isObject()) errors.push_back(std::static_pointer_cast<host::ErrorObject>(a[0].object()));
      return host::Value(false);
    }))));
  }
  host::Value call(const std::string& name, std::vector<host::Value> args = {}) { return rt.call(name, std::move(args)); }
  host::rdd::WorkAreas& areas() { return rt.ext<host::rdd::WorkAreas>(); }
  host::Value field(const std::string& name) {
    int i = int(call("FIELDPOS", {host::Value(name)}).num());
    return call("FIELDGET", {host::Value(i)});
  }
  void put(const std::string& name, host::Value v) {
    int i = int(call("FIELDPOS", {host::Value(name)}).num());
    call("FIELDPUT", {host::Value(i), std::move(v)});
  }
  std::string text(const std::string& name) {
    host::Value v = field(name);
    return v.isChar() ? v.str() : std::string("<not text>");
  }
  long num(const std::string& fn) { return long(call(fn).num()); }
  bool flag(const std::string& fn) { return call(fn).logical(); }
  int lastGenCode() const { return errors.empty() ? 0 : errors.back()->genCode; }
};

inline host::Value structure(std::vector<std::tuple<std::string, std::string, int, int>> rows) {
  std::vector<host::Value> out;
  for (auto& [n, t, l, d] : rows)
    out.push_back(host::Value::array({host::Value(n), host::Value(t), host::Value(l), host::Value(d)}));
  return host::Value::array(std::move(out));
}

class RddTest : public ::testing::Test {
 protected:
  void SetUp() override { dir = makeTempDir(); ASSERT_FALSE(dir.empty()); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
};

}  // namespace rddtest
