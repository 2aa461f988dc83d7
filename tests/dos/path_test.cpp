// Name resolution: separators, case, drives, current directories, wildcards and the SET DEFAULT/PATH search.
#include "dos/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/drives.h"
#include "dos/file.h"
#include "dos/sandbox.h"
#include "host/core/runtime.h"

namespace {

using dostest::DriveSandbox;

class PathTest : public DriveSandbox {};

TEST_F(PathTest, NamesMatchCaseInsensitivelyAcrossSeparators) {
  dir.write("c/Data/Sub/Customer.DBF", "x");
  dir.write("d/Stock.dbf", "x");
  std::string want = onC("Data/Sub/Customer.DBF");
  for (const char* name : {"Data\\Sub\\Customer.DBF", "DATA\\SUB\\CUSTOMER.DBF", "data/sub/customer.dbf",
                           "\\data/SUB\\customer.dbf", "C:\\DATA\\SUB\\CUSTOMER.DBF", "c:data\\sub\\customer.dbf",
                           "DATA\\.\\SUB\\..\\Sub\\customer.dbf  ", "..\\..\\data\\sub\\customer.dbf"}) {
    dos::HostName h = dos::resolve(name);
    EXPECT_TRUE(h.exists) << name;
    EXPECT_EQ(h.path, want) << name;
  }
  EXPECT_EQ(dos::hostPath("d:\\STOCK.DBF"), onD("Stock.dbf"));
}

TEST_F(PathTest, MissingNamesKeepTheirSpellingAndReportWhy) {
  dir.mkdir("c/Data");
  struct Case {
    const char* name;
    std::string path;
    int error;
  } cases[] = {
      {"data\\New.dbf", onC("Data/New.dbf"), 0},               // creatable: the directory exists
      {"nodir\\new.dbf", onC("nodir/new.dbf"), dos::DE_PATH_NOT_FOUND},
      {"X:\\FILE.DBF", "", dos::DE_INVALID_DRIVE},              // not in the table
  };
  for (const auto& c : cases) {
    dos::HostName h = dos::resolve(c.name);
    EXPECT_FALSE(h.exists) << c.name;
    EXPECT_EQ(h.path, c.path) << c.name;
    EXPECT_EQ(h.error, c.error) << c.name;
  }
}

TEST_F(PathTest, ExactSpellingWinsOverOtherCases) {
  dir.write("c/a.txt", "lower");
  dir.write("c/A.TXT", "upper");
  EXPECT_EQ(dos::hostPath("A.TXT"), onC("A.TXT"));
  EXPECT_EQ(dos::hostPath("a.txt"), onC("a.txt"));
  EXPECT_EQ(dos::hostPath("A.txt"), onC("A.TXT"));  // first in byte order
}

TEST_F(PathTest, DriveTableParsing) {
  EXPECT_FALSE(dos::setDriveTable("C=relative"));
  EXPECT_FALSE(dos::setDriveTable("CC=/tmp"));
  EXPECT_FALSE(dos::setDriveTable(""));
  EXPECT_EQ(dos::driveTable(), "C=" + c_ + ",D=" + d_);  // unchanged by the bad ones
  ASSERT_TRUE(dos::setDriveTable(" e:=" + d_ + " ; c=" + c_ + "/"));
  EXPECT_EQ(dos::driveTable(), "C=" + c_ + ",E=" + d_);
  EXPECT_FALSE(dos::driveExists('D'));
  EXPECT_TRUE(dos::driveExists('e'));
}

TEST_F(PathTest, PerDriveCurrentDirectories) {
  dir.mkdir("c/Work/Deep");
  dir.mkdir("d/DATA");
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentPath(), "C:\\");
  EXPECT_EQ(dos::changeDir("work\\deep"), 0);
  EXPECT_EQ(dos::currentPath(), "C:\\Work\\Deep");
  EXPECT_EQ(dos::currentHostDir(), onC("Work/Deep"));
  // Changing D's directory leaves the current drive alone.
  EXPECT_EQ(dos::changeDir("D:\\data"), 0);
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentPath('d'), "D:\\DATA");
  std::string dirD;
  ASSERT_TRUE(dos::currentDir('D', dirD));
  EXPECT_EQ(dirD, "DATA");
  // A relative name on D: starts at D's own current directory.
  dir.write("d/DATA/x.txt", "x");
  EXPECT_TRUE(dos::resolve("D:X.TXT").exists);
  EXPECT_TRUE(dos::changeDrive('d'));
  EXPECT_EQ(dos::currentPath(), "D:\\DATA");
  char buf[4096];
  EXPECT_EQ(std::string(getcwd(buf, sizeof buf)), onD("DATA"));  // programs run from here see it
  EXPECT_EQ(dos::currentPath('C'), "C:\\Work\\Deep");         // C: remembered its directory
  EXPECT_TRUE(dos::changeDrive('C'));
  EXPECT_EQ(dos::currentPath(), "C:\\Work\\Deep");
}

TEST_F(PathTest, FailedChangesChangeNothing) {
  dir.write("c/file.txt", "x");
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"NOWHERE", dos::DE_PATH_NOT_FOUND},
      {"file.txt", dos::DE_PATH_NOT_FOUND},
      {"Q:\\", dos::DE_INVALID_DRIVE},
      {"", dos::DE_PATH_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::changeDir(c.path), c.error) << c.path;
    EXPECT_EQ(dos::currentPath(), "C:\\") << c.path;
  }
  EXPECT_FALSE(dos::changeDrive('Q'));
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentPath('Q'), "");
  // ".." never climbs out of the drive.
  EXPECT_EQ(dos::changeDir("..\\.."), 0);
  EXPECT_EQ(dos::currentPath(), "C:\\");
}

// D:'s root inside C:'s tree: a path without a drive letter is still the
// current drive's, even where it lies inside D:'s root.
TEST_F(PathTest, NestedRootsAPathWithoutLetterStaysOnTheCurrentDrive) {
  ASSERT_TRUE(dos::setDriveTable("C=" + dir.path() + ",D=" + d_));
  ASSERT_EQ(dos::currentPath(), "C:\\c");
  dir.mkdir("d/sub");
  EXPECT_EQ(dos::changeDir("\\d"), 0);
  EXPECT_EQ(dos::currentDrive(), 'C');
  EXPECT_EQ(dos::currentPath(), "C:\\d");
  EXPECT_EQ(dos::currentPath('D'), "D:\\");
  EXPECT_EQ(dos::changeDir("sub"), 0);
  EXPECT_EQ(dos::currentPath(), "C:\\d\\sub");
  // A letter still names the drive.
  EXPECT_EQ(dos::changeDir("D:\\sub"), 0);
  EXPECT_EQ(dos::currentPath('D'), "D:\\sub");
  EXPECT_EQ(dos::currentDrive(), 'C');
}

TEST_F(PathTest, FollowsTheWorkingDirectoryMovedElsewhere) {
  dir.mkdir("d/Other");
  ASSERT_EQ(chdir(onD("Other").c_str()), 0);
  EXPECT_EQ(dos::currentDrive(), 'D');
  EXPECT_EQ(dos::currentPath(), "D:\\Other");
}

TEST(Wildcards, DosSkeletons) {
  struct Case {
    const char* skeleton;
    const char* name;
    bool match;
  } cases[] = {
      {"*.DBF", "customer.dbf", true},  {"*.DBF", "customer.ntx", false}, {"*.*", "README", true},
      {"*.*", "a.b.c", true},           {"*.", "README", true},           {"*.", "README.TXT", false},
      {"CUST??.DBF", "CUST1.DBF", true}, {"CUST??.DBF", "CUSTOMER.DBF", false}, {"C?ST*", "cust.dbf", true},
      {"*", "anything.at.all", true},   {"A*B.TXT", "AXXB.TXT", true},    {"A*B.TXT", "AXXC.TXT", false},
      {"*.D?F", "x.dbf", true},         {"*.D?F", "x.df", false}, {"*.DB?", "x.db", true},          {"?", "", true},
      {"DATA.DBF", "data.dbf", true},   {"DATA.DBF", "data.dbt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::wildMatch(c.skeleton, c.name), c.match) << c.skeleton << " " << c.name;
}

TEST_F(PathTest, ListsDirectoriesBySkeleton) {
  dir.write("c/Data/b.dbf", "12345");
  dir.write("c/Data/A.DBF", "1");
  dir.write("c/Data/c.ntx", "1");
  dir.write("c/Data/.hidden.dbf", "1");
  dir.mkdir("c/Data/sub.dbf");
  auto names = [](const std::vector<dos::DirEntry>& v) {
    std::string s;
    for (const auto& e : v) s += e.name + " ";
    return s;
  };
  EXPECT_EQ(names(dos::listDir("data\\*.dbf")), "A.DBF b.dbf ");
  EXPECT_EQ(names(dos::listDir("DATA\\*.DBF", true)), "A.DBF b.dbf sub.dbf ");
  EXPECT_EQ(names(dos::listDir("data\\*.dbf", false, true)), ".hidden.dbf A.DBF b.dbf ");
  EXPECT_EQ(names(dos::listDir("C:\\DATA\\")), "A.DBF b.dbf c.ntx ");
  EXPECT_EQ(names(dos::listDir("data\\B.DBF")), "b.dbf ");
  EXPECT_EQ(names(dos::listDir("nodir\\*.*")), "");
  auto one = dos::listDir("data\\b.dbf");
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size, 5u);
  EXPECT_EQ(one[0].hostPath, onC("Data/b.dbf"));
}

TEST_F(PathTest, SetDefaultAndSetPathSearch) {
  host::Runtime rt;
  dir.write("c/here.dbf", "x");
  dir.write("c/Data/indata.dbf", "x");
  dir.write("d/Lib/inpath.dbf", "x");
  dir.write("d/Lib2/second.DBF", "x");
  dir.mkdir("d/Lib/dironly.dbf");
  rt.sets().set(host::SET_PATH, std::string("D:\\NOPE; d:\\lib ,D:\\LIB2"));
  EXPECT_EQ(dos::searchPath(rt), (std::vector<std::string>{"D:\\NOPE", "d:\\lib", "D:\\LIB2"}));
  EXPECT_EQ(dos::findFile(rt, "HERE.DBF"), onC("here.dbf"));
  EXPECT_EQ(dos::findFile(rt, "INPATH.DBF"), onD("Lib/inpath.dbf"));
  EXPECT_EQ(dos::findFile(rt, "second.dbf"), onD("Lib2/second.DBF"));
  EXPECT_EQ(dos::findFile(rt, "dironly.dbf"), "");
  EXPECT_EQ(dos::findFile(rt, "DATA\\INPATH.DBF"), "");  // a directory of its own: no path search
  EXPECT_TRUE(dos::fileExists(rt, "*.dbf"));
  EXPECT_TRUE(dos::fileExists(rt, "inp*.dbf"));
  EXPECT_FALSE(dos::fileExists(rt, "zz*.dbf"));
  // SET DEFAULT replaces the current directory for names without one, and
  // decides where new files go.
  for (const char* def : {"DATA", "data\\", "C:\\Data", "\\DATA"}) {
    rt.sets().set(host::SET_DEFAULT, std::string(def));
    EXPECT_EQ(dos::findFile(rt, "indata.dbf"), onC("Data/indata.dbf")) << def;
    EXPECT_EQ(dos::findFile(rt, "here.dbf"), "") << def;
    EXPECT_EQ(dos::createPath(rt, "New.dbf"), onC("Data/New.dbf")) << def;
    EXPECT_EQ(dos::findFile(rt, "inpath.dbf"), onD("Lib/inpath.dbf")) << def;
  }
  rt.sets().set(host::SET_DEFAULT, std::string("D:"));
  EXPECT_EQ(dos::createPath(rt, "x.txt"), onD("x.txt"));
  EXPECT_EQ(dos::createPath(rt, "C:x.txt"), onC("x.txt"));
}

// The extension added to a name the user gives: lower case, so that Linux
// tools looking for "*.dbf" find the file; one the user typed is kept.
TEST(AddedExtensions, LowerCaseUnlessTheNameCarriesOne) {
  struct Case {
    const char* name;
    const char* ext;
    const char* added;    // withDefaultExtension
    const char* sibling;  // withSiblingExtension(name, ".DBT")
  } cases[] = {
      {"people", ".DBF", "people.dbf", "people.dbt"},
      {"PEOPLE", ".DBF", "PEOPLE.dbf", "PEOPLE.dbt"},
      {"People", ".MEM", "People.mem", "People.dbt"},
      {"PEOPLE.DBF", ".DBF", "PEOPLE.DBF", "PEOPLE.DBT"},
      {"people.Dat", ".DBF", "people.Dat", "people.dbt"},
      {"people.", ".DBF", "people.", "people.dbt"},  // a bare dot: no extension wanted
      {"SUB.D\\people", ".NTX", "SUB.D\\people.ntx", "SUB.D\\people.dbt"},
      {"sub.d/PEOPLE.DBF", ".NTX", "sub.d/PEOPLE.DBF", "sub.d/PEOPLE.DBT"},
      {"C:x", ".TXT", "C:x.txt", "C:x.dbt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::withDefaultExtension(c.name, c.ext), c.added) << c.name;
    EXPECT_EQ(dos::withSiblingExtension(c.name, ".DBT"), c.sibling) << c.name;
  }
  EXPECT_EQ(dos::withDefaultExtension("people  ", ".DBF"), "people.dbf");  // trailing blanks go first
}

// The memo file beside a table: an existing one in any case, else the
// table's extension case.
TEST_F(PathTest, BesideFileReusesAnExistingFileOfAnotherCase) {
  dir.write("c/UP.DBF", "x");
  dir.write("c/UP.DBT", "x");
  dir.write("c/mixed.dbf", "x");
  dir.write("c/MIXED.DBT", "x");
  dir.write("c/new.dbf", "x");
  EXPECT_EQ(dos::besideFile(onC("UP.DBF"), ".DBT"), onC("UP.DBT"));
  EXPECT_EQ(dos::besideFile(onC("mixed.dbf"), ".DBT"), onC("MIXED.DBT"));
  EXPECT_EQ(dos::besideFile(onC("new.dbf"), ".DBT"), onC("new.dbt"));
  EXPECT_EQ(dos::besideFile(onC("NONE.DBF"), ".DBT"), onC("NONE.DBT"));
}

TEST_F(PathTest, SpelledAsFoundShowsTheFileOnDisk) {
  host::Runtime rt;
  dir.write("c/Data/PEOPLE.DBF", "x");
  EXPECT_EQ(dos::spelledAsFound(rt, "data\\people.dbf"), "data\\PEOPLE.DBF");
  EXPECT_EQ(dos::spelledAsFound(rt, "C:\\DATA\\People.Dbf "), "C:\\DATA\\PEOPLE.DBF");
  EXPECT_EQ(dos::spelledAsFound(rt, "data\\nosuch.dbf"), "data\\nosuch.dbf");
  rt.sets().set(host::SET_PATH, std::string("C:\\DATA"));
  EXPECT_EQ(dos::spelledAsFound(rt, "people.dbf"), "PEOPLE.DBF");  // found through SET PATH
}

}  // namespace
