// The example application examples/contacts/APP.PRG, run by the vexor binary from the dot prompt with DO app.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "dos/tempdir.h"
#include "harness/command_output.h"

namespace {

// tests/data's folder is tests/, whose folder holds examples/.
const std::filesystem::path kApp =
    std::filesystem::path(VEXOR_TEST_DATA).parent_path().parent_path() / "examples" / "contacts" / "APP.PRG";

// The final screen of a headless session in `dir` typing `keys`.
std::string session(const std::string& dir, const std::string& keys) {
  std::string cmd = "cd '" + dir + "' && VEXOR5= " + VEXOR_BINARY + " --headless --keys '" + keys + "' --screen 2>&1";
  return harness::commandOutput(cmd);
}

TEST(ExampleApp, MenuEntryScreenListAndReport) {
  if (!std::filesystem::exists(VEXOR_BINARY)) GTEST_SKIP() << "vexor is not built";
  dostest::TempDir tmp;
  std::filesystem::copy_file(kApp, tmp / "APP.PRG");

  // The menu first.
  std::string menu = session(tmp.path(), "DO app{Enter}{Wait}");
  EXPECT_NE(menu.find("Contact book"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Add a contact"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Type in a new contact"), std::string::npos) << menu;

  // Two contacts: an empty name is refused by its VALID (Enter stays on the
  // name), an age of 300 by its RANGE; then the list.
  std::string list = session(tmp.path(),
                             "DO app{Enter}{Wait}A{Wait}{Enter}smith{Enter}Paris{Enter}300{Enter}{Wait}{Home}030{Enter}"
                             "{Wait}x{Wait}A{Wait}jones{Enter}Rome{Enter}12{Enter}{Wait}x{Wait}L{Wait}");
  size_t jones = list.find("  JONES                Rome             12");
  size_t smith = list.find("  SMITH                Paris            30");
  ASSERT_NE(jones, std::string::npos) << list;
  ASSERT_NE(smith, std::string::npos) << list;
  EXPECT_LT(jones, smith) << "in name order";
  EXPECT_NE(list.find("1 of them are adults."), std::string::npos) << list;

  // The report, in a later session over the same table, and Quit.
  std::string report = session(tmp.path(), "DO app{Enter}{Wait}R{Wait}x{Wait}Q{Wait}");
  EXPECT_EQ(dostest::TempDir::read(tmp / "CONTACTS.TXT"),
            "\r\nJONES                Rome             12\r\nSMITH                Paris            30");
  EXPECT_NE(report.find(". DO app"), std::string::npos) << "back at the prompt: " << report;
}

}  // namespace
