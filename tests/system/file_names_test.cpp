// File names the commands write: added extensions in lower case, typed ones kept, existing files of another case reused.
#include <filesystem>
#include <set>

#include "nav_fixture_test.h"

namespace {

namespace fs = std::filesystem;
using host::Value;

class FileNames : public navtest::Commands {
 protected:
  fs::path work() const { return fs::path(tmp / "WORK"); }
  // Every file below WORK, as a path relative to it.
  std::set<std::string> files() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(work()))
      if (e.is_regular_file()) out.insert(e.path().lexically_relative(work()).generic_string());
    return out;
  }
  std::set<std::string> madeBy(const std::string& lines) {
    std::set<std::string> before = files();
    {
      auto s = typed(lines);  // its files are closed once it is gone
      EXPECT_FALSE(syntaxError(*s)) << lines << "\n" << s->screen();
    }
    std::set<std::string> made;
    for (const std::string& f : files())
      if (!before.count(f)) made.insert(f);
    return made;
  }
};

TEST_F(FileNames, AddedExtensionsAreLowerCaseAndTypedOnesKept) {
  tmp.mkdir("WORK/Sub.D");
  struct Case {
    const char* lines;
    std::set<std::string> made;
  } cases[] = {
      {"USE cust\nCOPY TO out", {"out.dbf"}},
      {"USE cust\nCOPY TO Out.Dat", {"Out.Dat"}},
      {"USE cust\nCOPY TO OUT SDF", {"OUT.txt"}},
      {"USE cust\nCOPY TO sub.d\\out", {"Sub.D/out.dbf"}},  // the dot of a directory is no extension
      {"USE cust\nSORT ON name TO Srt", {"Srt.dbf"}},
      {"USE cust\nINDEX ON name TO byname", {"byname.ntx"}},
      {"USE cust\nINDEX ON name TO BYNAME.IDX", {"BYNAME.IDX"}},
      {"USE cust\nCOPY STRUCTURE EXTENDED TO ext\nCREATE newt FROM ext", {"ext.dbf", "newt.dbf"}},
      {"USE notes\nCOPY TO n2", {"n2.dbf", "n2.dbt"}},
      {"USE UPNOTES\nCOPY TO N3", {"N3.dbf", "N3.dbt"}},
      {"USE UPNOTES\nCOPY TO N4.DBF", {"N4.DBF", "N4.DBT"}},
      {"x = 1\nSAVE TO vars", {"vars.mem"}},
      {"SET ALTERNATE TO log", {"log.txt"}},
      {"SET PRINTER TO job", {"job.prn"}},
  };
  custTable();
  {
    harness::Session s("", in());
    uitest::makeTable(s.rt(), "notes", {{"N", "M", 10, 0}}, {{Value("first")}});
    uitest::makeTable(s.rt(), "UPNOTES.DBF", {{"N", "M", 10, 0}}, {{Value("second")}});
  }
  std::set<std::string> made = files();
  for (const char* f : {"notes.dbf", "notes.dbt", "UPNOTES.DBF", "UPNOTES.DBT"}) EXPECT_TRUE(made.count(f)) << f;
  for (const auto& c : cases) {
    EXPECT_EQ(madeBy(c.lines), c.made) << c.lines;
    for (const std::string& f : c.made) fs::remove(work() / f);
  }
}

TEST_F(FileNames, AnExistingFileOfAnotherCaseIsReplacedNotDoubled) {
  struct Case {
    const char* existing;
    const char* lines;
    const char* startsWith;  // what the file holds afterwards
    const char* holds;       // and some of its new text; none of the old is left
  } cases[] = {
      {"OUT.DBF", "USE cust\nCOPY TO out", "\x03", "Bob"},
      {"OUT.TXT", "USE cust\nCOPY TO out SDF", "Bob", "Eve"},
      {"SRT.DBF", "USE cust\nSORT ON name TO srt", "\x03", "Ann"},
      {"BYNAME.NTX", "USE cust\nINDEX ON name TO byname", "\x06", "Cid"},
      {"VARS.MEM", "xyz = 1\nSAVE TO vars", "", "XYZ"},
      {"LOG.TXT", "SET ALTERNATE TO log\nSET ALTERNATE ON\n? 'new'", "", "new"},
      {"JOB.PRN", "SET PRINTER TO job\nSET PRINTER ON\n? 'new'", "", "new"},
      {"NOTE.TXT", "x = MEMOWRIT('note.txt', 'new')", "new\x1A", "new"},
  };
  for (const auto& c : cases) {
    custTable();
    tmp.write(std::string("WORK/") + c.existing, "old");
    EXPECT_EQ(madeBy(c.lines), std::set<std::string>{}) << c.lines;
    std::string now = dostest::TempDir::read(work() / c.existing);
    EXPECT_EQ(now.rfind(c.startsWith, 0), 0u) << c.lines << ": " << now;
    EXPECT_NE(now.find(c.holds), std::string::npos) << c.lines << ": " << now;
    EXPECT_EQ(now.find("old"), std::string::npos) << c.lines << ": " << now;
    fs::remove(work() / c.existing);
  }
}

// QUIT writes the history into the files of another case that are there.
TEST_F(FileNames, TheHistoryIsWrittenIntoExistingFilesOfAnotherCase) {
  tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\nHIST=HIST\r\n");
  EXPECT_EQ(harness::Session("? 1{Enter}quit{Enter}", in()).run(), 0);
  std::set<std::string> before = files();
  ASSERT_TRUE(before.count("HIST.kvb") && before.count("HIST.mem"));
  tmp.write("WORK/VEXOR.SYS", "PROM=OFF\r\nHIST=hist\r\n");
  EXPECT_EQ(harness::Session("? 2{Enter}quit{Enter}", in()).run(), 0);
  EXPECT_EQ(files(), before);
  EXPECT_EQ(dostest::TempDir::read(work() / "HIST.kvb"), "? 1\r\n? 2\r\n");
}

// A table and its memo file written in upper case open by a lower-case
// name, and writing to them creates no second pair.
TEST_F(FileNames, UpperCaseTableAndMemoOpenAndTakeWrites) {
  {
    harness::Session s("", in());
    uitest::makeTable(s.rt(), "PEOPLE.DBF", {{"N", "M", 10, 0}}, {});
  }
  std::set<std::string> before = files();
  ASSERT_TRUE(before.count("PEOPLE.DBF") && before.count("PEOPLE.DBT"));
  auto s = typed("USE people\nAPPEND BLANK\nREPLACE n WITH 'kept'\nUSE\nUSE people\n? ALIAS() + ':' + n");
  EXPECT_EQ(outputOf(*s, "? ALIAS() + ':' + n"), "PEOPLE:kept");
  EXPECT_EQ(files(), before);
}

}  // namespace
