// FILE, ADIR, CURDIR, DISKSPACE, the DIR listing, MEMOREAD/MEMOWRIT, COPY FILE and RUN as routines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include "dos/drives.h"
#include "dos/file.h"
#include "dos/install.h"
#include "dos/sandbox.h"
#include "dos/shell.h"
#include "host/core/date.h"
#include "host/core/runtime.h"

namespace {

using host::Value;

// A DBF header as FORMATS.md lays it out: version, YY MM DD, record count,
// header length, record length; then one field and the terminator.
std::string dbfHeader(int yearsSince1900, int month, int day, uint32_t records) {
  std::string h(32, '\0');
  h[0] = 0x03;
  h[1] = char(yearsSince1900);
  h[2] = char(month);
  h[3] = char(day);
  for (int i = 0; i < 4; ++i) h[4 + i] = char(records >> (8 * i));
  h[8] = 65;  // 32 + 32 + 1
  h[10] = 11;
  std::string field(32, '\0');
  field.replace(0, 4, "NAME");
  field[11] = 'C';
  field[16] = 10;
  return h + field + "\r";
}

std::time_t localTime(int y, int m, int d, int hh, int mm, int ss) {
  std::tm tm {};
  tm.tm_year = y - 1900;
  tm.tm_mon = m - 1;
  tm.tm_mday = d;
  tm.tm_hour = hh;
  tm.tm_min = mm;
  tm.tm_sec = ss;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

void touch(const std::string& p, std::time_t t) {
  struct timespec ts[2] = {{t, 0}, {t, 0}};
  utimensat(AT_FDCWD, p.c_str(), ts, 0);
}

class Directory : public dostest::DriveSandbox {
 protected:
  void SetUp() override {
    DriveSandbox::SetUp();
    dos::install(rt);
    // The screen's QOUT stands in as a recorder of the lines.
    rt.routines().add("QOUT", [this](host::Runtime&, host::Args& a) {
      lines.push_back(a[0].isChar() ? a[0].str() : std::string());
      return Value();
    });
    rt.sets().set(host::SET_DATEFORMAT, std::string("dd.mm.yyyy"));
  }
  Value call(const char* fn, std::vector<Value> args = {}) { return rt.call(fn, std::move(args)); }

  host::Runtime rt;
  std::vector<std::string> lines;
};

TEST_F(Directory, FileSearchesDefaultAndPathWithWildcards) {
  dir.write("c/Data/Cust.DBF", "x");
  dir.write("d/Lib/tools.prg", "x");
  struct Case {
    const char* name;
    bool found;
  } before[] = {{"cust.dbf", false}, {"data\\cust.dbf", true}, {"DATA\\*.DBF", true}, {"tools.prg", false},
                {"", false}};
  for (const auto& c : before) EXPECT_EQ(call("FILE", {c.name}).logical(), c.found) << c.name;
  EXPECT_FALSE(call("FILE", {42}).logical());
  rt.sets().set(host::SET_DEFAULT, std::string("DATA"));
  rt.sets().set(host::SET_PATH, std::string("D:\\LIB"));
  for (const char* name : {"cust.dbf", "C*.DBF", "tools.prg", "TOOL?.PRG"})
    EXPECT_TRUE(call("FILE", {name}).logical()) << name;
  EXPECT_FALSE(call("FILE", {"DATA"}).logical());  // a directory is not a file
}

TEST_F(Directory, AdirFillsArraysAsFarAsTheyReach) {
  std::string b = dir.write("c/b.dbf", "12345");
  std::string a = dir.write("c/A.DBF", "1");
  dir.write("c/c.txt", "1");
  dir.mkdir("c/sub.dbf");
  chmod(a.c_str(), 0444);
  std::time_t t = localTime(1991, 3, 15, 13, 45, 30);
  touch(b, t);
  Value names = Value::array(1), sizes = Value::array(2), dates = Value::array(2), times = Value::array(2);
  EXPECT_EQ(call("ADIR", {"*.DBF", names, sizes, dates, times}).num(), 2);
  ASSERT_EQ(names.arr()->items.size(), 1u);  // never grown
  EXPECT_EQ(names.arr()->items[0].str(), "A.DBF");
  EXPECT_EQ(sizes.arr()->items[1].num(), 5);
  EXPECT_EQ(dates.arr()->items[1].date().jd, host::date::fromYmd(1991, 3, 15));
  EXPECT_EQ(times.arr()->items[1].str(), "13:45:30");
  // With an attributes array, directories count too.
  Value attrs = Value::array(3), all = Value::array(3);
  EXPECT_EQ(call("ADIR", {"*.DBF", all, Value(), Value(), Value(), attrs}).num(), 3);
  EXPECT_EQ(attrs.arr()->items[0].str(), "RA");
  EXPECT_EQ(attrs.arr()->items[1].str(), "A");
  EXPECT_EQ(attrs.arr()->items[2].str(), "D");
  EXPECT_EQ(call("ADIR", {}).num(), 3);  // *.*: the three files
  EXPECT_EQ(call("ADIR", {"nothing*.x"}).num(), 0);
}

TEST_F(Directory, DirectoryGivesOneRowPerEntry) {
  std::string b = dir.write("c/b.dbf", "12345");
  dir.write("c/A.DBF", "1");
  dir.write("c/.hidden.dbf", "1");
  dir.mkdir("c/sub.dbf");
  dir.write("c/Data/inner.dbf", "123");
  touch(b, localTime(1991, 3, 15, 13, 45, 30));
  auto names = [](const Value& list) {
    std::vector<std::string> got;
    for (const Value& row : list.arr()->items) got.push_back(row.arr()->items[0].str());
    return got;
  };
  struct Case {
    std::vector<Value> args;
    std::vector<std::string> want;
  } cases[] = {
      {{"*.DBF"}, {"A.DBF", "b.dbf"}},
      {{"*.dbf", "d"}, {"A.DBF", "b.dbf", "sub.dbf"}},  // attribute letters in either case
      {{"*.DBF", "H"}, {".hidden.dbf", "A.DBF", "b.dbf"}},
      {{"*.DBF", "V"}, {}},                              // no volume labels here
      {{"DATA\\"}, {"inner.dbf"}},                       // a directory: all of it
      {{"nothing*.x"}, {}},
      {{42}, {"A.DBF", "b.dbf", "c"}},                   // not a text: *.*, as none
  };
  dir.write("c/c", "");
  for (const Case& c : cases) {
    Value got = call("DIRECTORY", c.args);
    ASSERT_TRUE(got.isArray());
    EXPECT_EQ(names(got), c.want) << (&c - cases);
  }
  Value rows = call("DIRECTORY", {"b.dbf"});
  ASSERT_EQ(rows.arr()->items.size(), 1u);
  const auto& row = rows.arr()->items[0].arr()->items;
  ASSERT_EQ(row.size(), 5u);
  EXPECT_EQ(row[1].num(), 5);
  EXPECT_EQ(row[2].date().jd, host::date::fromYmd(1991, 3, 15));
  EXPECT_EQ(row[3].str(), "13:45:30");
  EXPECT_EQ(row[4].str(), "A");
  rt.sets().set(host::SET_DEFAULT, std::string("DATA"));
  EXPECT_EQ(names(call("DIRECTORY")), (std::vector<std::string>{"inner.dbf"}));  // where ADIR looks
}

TEST_F(Directory, CurdirAndDiskspace) {
  dir.mkdir("c/Work/Deep");
  ASSERT_EQ(dos::changeDir("work\\deep"), 0);
  EXPECT_EQ(call("CURDIR").str(), "Work\\Deep");
  EXPECT_EQ(call("CURDIR", {"d"}).str(), "");  // D: at its root
  EXPECT_EQ(call("CURDIR", {"Q"}).str(), "");  // no such drive
  EXPECT_GT(call("DISKSPACE").num(), 0);
  EXPECT_GT(call("DISKSPACE", {4}).num(), 0);  // D:
  EXPECT_EQ(call("DISKSPACE", {17}).num(), 0);  // Q: does not exist
}

TEST_F(Directory, DirListsTablesWithTheirHeaders) {
  std::string cust = dbfHeader(91, 3, 15, 1234) + std::string(11 * 1234, ' ') + "\x1a";
  dir.write("c/CUSTOMER.DBF", cust);
  dir.write("c/empty.dbf", dbfHeader(124, 12, 31, 0) + "\x1a");
  dir.write("c/notes.txt", "not a table");
  call("__DIR");
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "Database Files    # Records    Last Update     Size");
  EXPECT_EQ(lines[2], "CUSTOMER.DBF           1234    15.03.1991       13640");
  EXPECT_EQ(lines[3], "empty.dbf                 0    31.12.2024          66");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "    13706 bytes in     2 files");
  EXPECT_NE(lines[6].find(" bytes remaining on drive"), std::string::npos);
  // Free space of a modern disk widens the column instead of overflowing it.
  EXPECT_EQ(lines[6].find('*'), std::string::npos) << lines[6];
}

TEST_F(Directory, DirReadsTheHeaderOfATableOpenExclusively) {
  dir.write("c/ORDERS.DBF", dbfHeader(126, 1, 2, 7) + std::string(11 * 7, ' ') + "\x1a");
  dos::OpenMode mode;
  mode.access = dos::Access::ReadWrite;
  mode.share = dos::Share::Exclusive;
  dos::File held = dos::File::open(onC("ORDERS.DBF"), mode);
  ASSERT_TRUE(held);
  call("__DIR");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "ORDERS.DBF                7    02.01.2026         143");
}

TEST_F(Directory, DirWithSkeletonListsNamesAndSizes) {
  std::time_t t = localTime(2001, 7, 4, 9, 0, 0);
  touch(dir.write("c/Data/readme.txt", "hello"), t);
  touch(dir.write("c/Data/LONGERNAME.TXT", std::string(1000, 'x')), t);
  touch(dir.write("c/Data/makefile", "all:"), t);
  call("__DIR", {"data\\*.*"});
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[1], "LONGERNAME TXT      1000  04.07.2001");
  EXPECT_EQ(lines[2], "makefile             4  04.07.2001");
  EXPECT_EQ(lines[3], "readme   txt         5  04.07.2001");
  EXPECT_EQ(lines[5], "     1009 bytes in     3 files");
}

TEST_F(Directory, MemoreadAndMemowritRoundTrip) {
  EXPECT_TRUE(call("MEMOWRIT", {"Notes.txt", "line 1\r\nline 2"}).logical());
  EXPECT_EQ(dostest::TempDir::read(onC("Notes.txt")), "line 1\r\nline 2\x1a");
  EXPECT_EQ(call("MEMOREAD", {"NOTES.TXT"}).str(), "line 1\r\nline 2");
  EXPECT_TRUE(call("MEMOWRIT", {"notes.txt", "shorter"}).logical());  // replaces in place of the old
  EXPECT_EQ(call("MEMOREAD", {"notes.txt"}).str(), "shorter");
  EXPECT_EQ(call("MEMOREAD", {"missing.txt"}).str(), "");
  EXPECT_EQ(call("FERROR").num(), dos::DE_FILE_NOT_FOUND);
  EXPECT_FALSE(call("MEMOWRIT", {"nodir\\x.txt", "x"}).logical());
  EXPECT_EQ(call("MEMOREAD", {Value()}).str(), "");
  // Neither SET DEFAULT nor SET PATH applies to them.
  rt.sets().set(host::SET_DEFAULT, std::string("D:"));
  EXPECT_EQ(call("MEMOREAD", {"notes.txt"}).str(), "shorter");
}

// A file the user may not write is refused with the DOS error, never replaced
// by a new file of another mode.
TEST_F(Directory, ReadOnlyFilesAreRefusedByTheWritersThatReplaceFiles) {
  std::string locked = dir.write("c/locked.txt", "keep");
  chmod(locked.c_str(), 0444);
  dir.write("c/other.txt", "new");
  EXPECT_FALSE(call("MEMOWRIT", {"locked.txt", "overwritten"}).logical());
  EXPECT_EQ(call("FERROR").num(), dos::DE_ACCESS_DENIED);
  EXPECT_THROW(call("__COPYFILE", {"other.txt", "locked.txt"}), host::UnhandledError);
  EXPECT_EQ(dostest::TempDir::read(locked), "keep");
  struct stat st {};
  ASSERT_EQ(stat(locked.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(Directory, CopyFileCopiesAndNeverEmptiesItsSource) {
  dir.write("c/Source.txt", std::string(200000, 'q'));
  call("__COPYFILE", {"source.txt", "D:\\copy.txt"});
  EXPECT_EQ(dostest::TempDir::read(onD("copy.txt")), std::string(200000, 'q'));
  // Onto itself (in another spelling): refused, and the data stays.
  EXPECT_THROW(call("__COPYFILE", {"source.txt", "SOURCE.TXT"}), host::UnhandledError);
  EXPECT_EQ(dostest::TempDir::read(onC("Source.txt")).size(), 200000u);
  try {
    call("__COPYFILE", {"nosuch.txt", "x.txt"});
    ADD_FAILURE() << "no error for a missing source";
  } catch (const host::UnhandledError& u) {
    EXPECT_EQ(u.error->genCode, host::EG_OPEN);
    EXPECT_EQ(u.error->filename, "nosuch.txt");
  }
}

TEST_F(Directory, RunReturnsTheCommandsStatusInTheCurrentDirectory) {
  dir.mkdir("c/Here");
  ASSERT_EQ(dos::changeDir("HERE"), 0);
  EXPECT_EQ(call("__RUN", {"pwd > where.txt"}).num(), 0);
  EXPECT_EQ(dostest::TempDir::read(onC("Here/where.txt")), onC("Here") + "\n");
  // The terminal gives the screen up around the command and takes it back.
  std::string order;
  auto& hooks = rt.ext<dos::ShellHooks>();
  hooks.before = [&] { order += "before "; };
  hooks.after = [&] { order += "after"; };
  EXPECT_EQ(call("__RUN", {"exit 3"}).num(), 3);
  EXPECT_EQ(order, "before after");
  EXPECT_EQ(call("__RUN", {"kill -TERM $$"}).num(), 128 + 15);
}

}  // namespace
