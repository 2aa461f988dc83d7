// Memory files: SAVE/RESTORE round trips, the byte layout, skeletons, scoping, and damaged files.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/memvar.h"
#include "host/lib/memfile.h"
#include "libtest.h"

namespace libtest {
namespace {

namespace fs = std::filesystem;

class MemFiles : public LibTest {
 protected:
  MemFiles() {
    char tmpl[] = "/tmp/vx_memfile_XXXXXX";
    dir = mkdtemp(tmpl);
  }
  ~MemFiles() override { fs::remove_all(dir); }

  std::string path(const char* name) { return dir + "/" + name; }
  std::string read(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void write(const std::string& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary);
    f << bytes;
  }
  host::Memvars& mv() { return rt.memvars(); }
  // The genCode of the error the call raises (0 when none).
  int fileErrorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const host::UnhandledError& e) {
      return e.error->genCode;
    }
    return 0;
  }

  std::string dir;
};

std::string header(const char* name, unsigned char type, unsigned char b16, unsigned char b17) {
  std::string h(32, '\0');
  std::memcpy(h.data(), name, std::strlen(name));
  h[11] = char(type);
  h[16] = char(b16);
  h[17] = char(b17);
  return h;
}

std::string dbl(double d) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &d, 8);
  return s;
}

TEST_F(MemFiles, SaveWritesThePlatformsLayout) {
  mv().declarePublic("name") = Value("Ann");
  mv().declarePrivate("amount") = Value::number(3.5, 0, 1);
  mv().declarePrivate("width") = Value::number(12.25, 8, 2);
  mv().declarePrivate("when") = Value(host::Date{2451545});
  mv().declarePrivate("ok") = Value(true);
  mv().declarePrivate("list") = Value::array(2);  // arrays are not saved
  mv().declarePrivate("nothing");                  // nor NIL
  host::lib::saveMemory(rt, path("layout"), "", true);

  std::string want = header("NAME", 0xC3, 4, 0) + "Ann" + std::string(1, '\0') +
                     header("AMOUNT", 0xCE, 10, 1) + dbl(3.5) +
                     header("WIDTH", 0xCE, 8, 2) + dbl(12.25) +
                     header("WHEN", 0xC4, 1, 0) + dbl(2451545) +
                     header("OK", 0xCC, 1, 0) + std::string(1, '\1') + "\x1A";
  EXPECT_EQ(read(path("layout.mem")), want);
}

TEST_F(MemFiles, RoundTripKeepsEveryValue) {
  std::string longText(5000, 'x');
  longText[10] = '\0';  // an embedded zero byte survives: the length is in the header
  mv().declarePublic("c_empty") = Value("");
  mv().declarePublic("c_long") = Value(longText);
  mv().declarePublic("n_int") = Value(-42);
  mv().declarePublic("n_dec") = Value::number(1234.5678, 12, 4);
  mv().declarePublic("d_day") = Value(host::Date{2460385});
  mv().declarePublic("d_empty") = Value(host::Date{});
  mv().declarePublic("l_true") = Value(true);
  mv().declarePublic("l_false") = Value(false);
  mv().declarePublic("longername12") = Value("cut to ten");
  call("__MSAVE", {path("all"), "*", true});
  call("__MCLEAR");
  ASSERT_EQ(mv().find("c_long"), nullptr);
  call("__MRESTORE", {path("all"), false});

  EXPECT_EQ(mv().find("c_empty")->str(), "");
  EXPECT_EQ(mv().find("c_long")->str(), longText);
  EXPECT_EQ(mv().find("n_int")->num(), -42);
  host::Number n = mv().find("n_dec")->number();
  EXPECT_EQ(n.v, 1234.5678);
  EXPECT_EQ(n.width, 12);
  EXPECT_EQ(n.dec, 4);
  EXPECT_EQ(mv().find("d_day")->date().jd, 2460385);
  EXPECT_TRUE(mv().find("d_empty")->date().empty());
  EXPECT_TRUE(mv().find("l_true")->logical());
  EXPECT_FALSE(mv().find("l_false")->logical());
  EXPECT_EQ(mv().find("LONGERNAME")->str(), "cut to ten");
}

TEST_F(MemFiles, SkeletonsChooseWhatIsSaved) {
  mv().declarePrivate("_k_v_one") = Value(1);
  mv().declarePrivate("_k_v_two") = Value(2);
  mv().declarePrivate("other") = Value(3);
  call("__MSAVE", {path("like"), "_k_v*", true});
  call("__MSAVE", {path("except"), "_k_v*", false});
  std::vector<host::lib::MemEntry> got;
  ASSERT_TRUE(host::lib::decodeMemFile(read(path("like.mem")), got));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "_K_V_ONE");
  EXPECT_EQ(got[1].name, "_K_V_TWO");
  ASSERT_TRUE(host::lib::decodeMemFile(read(path("except.mem")), got));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "OTHER");
}

TEST_F(MemFiles, RestoreScopes) {
  write(path("scope.MEM"), header("PUB", 0xC3, 2, 0) + "p" + std::string(1, '\0') +
                               header("NEWONE", 0xC3, 2, 0) + "n" + std::string(1, '\0') + "\x1A");
  Value& pub = mv().declarePublic("pub");
  mv().declarePrivate("keep") = Value("kept");
  {
    host::FrameGuard inner(rt.stack(), "INNER");
    call("__MRESTORE", {path("scope"), true});
    EXPECT_EQ(pub.str(), "p");                      // the existing public took the value
    ASSERT_NE(mv().find("newone"), nullptr);
    EXPECT_EQ(mv().find("newone")->str(), "n");
    EXPECT_EQ(mv().find("keep")->str(), "kept");    // ADDITIVE keeps the rest
  }
  EXPECT_EQ(mv().find("newone"), nullptr);          // private to the routine that restored
  call("__MRESTORE", {path("scope"), false});
  EXPECT_EQ(mv().find("keep"), nullptr);            // without ADDITIVE all else is released
  EXPECT_EQ(mv().find("pub")->str(), "p");
}

TEST_F(MemFiles, DamagedFilesRestoreNothing) {
  std::string good = header("A", 0xC3, 4, 0) + "abc" + std::string(1, '\0') + header("B", 0xCE, 10, 0) +
                     dbl(7) + header("C", 0xCC, 1, 0) + std::string(1, '\1') + "\x1A";
  std::vector<std::string> bad;
  for (size_t n = 0; n + 1 < good.size(); ++n) bad.push_back(good.substr(0, n));  // every truncation
  std::string badType = good;
  badType[11] = char(0xC9);
  bad.push_back(badType);
  std::string badLength = good;
  badLength[16] = char(0xF0);  // a text longer than the file
  bad.push_back(badLength);
  std::string noName = good;
  noName[0] = '\0';
  bad.push_back(noName);

  for (const std::string& bytes : bad) {
    write(path("bad.MEM"), bytes);
    mv().clear();
    mv().declarePublic("a") = Value("before");
    try {
      call("__MRESTORE", {path("bad"), false});
      ADD_FAILURE() << "no error for " << bytes.size() << " bytes";
    } catch (const host::UnhandledError& e) {
      EXPECT_EQ(e.error->genCode, host::EG_READ);
      EXPECT_EQ(e.error->filename, path("bad.MEM"));  // the file as it is on disk
      EXPECT_EQ(e.error->subSystem, "BASE");
    }
    ASSERT_NE(mv().find("a"), nullptr) << bytes.size();
    EXPECT_EQ(mv().find("a")->str(), "before");
    EXPECT_EQ(mv().find("b"), nullptr);
  }
  write(path("good.MEM"), good);
  call("__MRESTORE", {path("good"), false});
  EXPECT_EQ(mv().find("b")->num(), 7);
}

TEST_F(MemFiles, MissingAndUnwritableFiles) {
  EXPECT_EQ(fileErrorOf([&] { call("__MRESTORE", {path("nowhere"), false}); }), host::EG_OPEN);
  EXPECT_EQ(fileErrorOf([&] { call("__MSAVE", {path("no/such/dir/x"), "*", true}); }), host::EG_CREATE);
  // An error block returning .F. takes the default: nothing happens, nothing breaks.
  rt.setErrorBlock(block([](host::Args&) { return Value(false); }));
  EXPECT_NO_THROW(call("__MRESTORE", {path("nowhere"), false}));
}

TEST_F(MemFiles, AFailedSaveLeavesTheOldFile) {
  mv().declarePublic("x") = Value(1);
  host::lib::saveMemory(rt, path("keep"), "", true);
  std::string before = read(path("keep.mem"));
  mv().find("x")->operator=(Value(2));
  // A read-only file is refused, not replaced.
  fs::permissions(path("keep.mem"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(fileErrorOf([&] { host::lib::saveMemory(rt, path("keep"), "", true); }), host::EG_CREATE);
  EXPECT_EQ(read(path("keep.mem")), before);
  EXPECT_EQ(fs::status(path("keep.mem")).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(MemFiles, ReleaseHelpers) {
  mv().declarePrivate("ab1") = Value(1);
  mv().declarePrivate("ab2") = Value(2);
  mv().declarePrivate("cd") = Value(3);
  call("__MRELEASE", {"ab*", false});  // RELEASE ALL EXCEPT ab*
  EXPECT_EQ(mv().find("cd"), nullptr);
  EXPECT_NE(mv().find("ab1"), nullptr);
  call("__MXRELEASE", {"ab1"});
  EXPECT_EQ(mv().find("ab1"), nullptr);
  call("__MRELEASE", {"*", true});
  EXPECT_EQ(mv().find("ab2"), nullptr);
  EXPECT_EQ(host::lib::memFileName("x"), "x.mem");
  EXPECT_EQ(host::lib::memFileName("x.dat"), "x.dat");
  EXPECT_EQ(host::lib::memFileName("a.b\\x"), "a.b\\x.mem");
}

}  // namespace
}  // namespace libtest
