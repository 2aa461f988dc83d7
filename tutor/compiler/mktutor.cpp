// The lesson compiler: reads tutor/lessons/*.txt and writes the tutor and help tables and the sample tables.
//
// Usage: mktutor LESSON-DIR OUTPUT-DIR [SAMPLE-DIR]
//
// The files of SAMPLE-DIR (programs and batch files the lessons run) are
// copied beside the tables with DOS line ends.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "dos/install.h"
#include "host/core/clock.h"
#include "host/expr/install.h"
#include "host/lib/install.h"
#include "host/rdd/install.h"
#include "forms.h"
#include "lessons.h"
#include "samples.h"
#include "tables.h"

namespace {

using host::Value;

// Compiles the lesson sources into the tutor and help tables, then adds the sample tables, forms
// and text files. All sources are read and checked first, and any fault ends the run before the
// output directory is touched. The writers share one runtime, which has to be set up with its
// parts installed before the first table is made. Output goes to the current directory, so main
// moves there before writing.
void writeTutor(host::Runtime& rt, const std::vector<lessons::Page>& pages) {
  lessons::TableWriter t(rt, "KVTUTOR",
                         {{"SEQUENCE", "C", 2, 0}, {"PAGE", "C", 3, 0},
                          {"COMMAND", "C", int(lessons::kCommandWidth), 0}, {"CMD_FUNCT", "C", 1, 0},
                          {"MEMO", "M", 10, 0}, {"EXECUTE", "C", int(lessons::kExecuteWidth), 0},
                          {"USE_RCRD", "N", 6, 0}});
  bool first = true;
  for (const lessons::Page& p : pages) {
    t.append();
    t.set("SEQUENCE", Value(p.sequence));
    // Right-aligns the number in three places, "2" as two blanks and the digit, so that page 2
    // sorts before page 10 in the text key SEQUENCE+PAGE. The min keeps the unsigned subtraction
    // from wrapping on a longer number.
    std::string page = std::string(3 - std::min<size_t>(3, p.page.size()), ' ') + p.page;
    t.set("PAGE", Value(page));
    t.set("COMMAND", Value(p.command));
    t.set("CMD_FUNCT", Value(std::string(1, p.kind)));
    t.set("MEMO", Value::memo(p.text));
    t.set("EXECUTE", Value(p.execute()));
    // Record 1 remembers the page last shown; a fresh table starts at the first.
    t.set("USE_RCRD", Value::number(first ? 1 : 0, 6, 0));
    first = false;
  }
  t.index("KVTUTOR1", "SEQUENCE+PAGE");
  t.index("KVTUTOR2", "UPPER(COMMAND)");
}

// A page's topic and each name in its also list get a record of their own with the same text, so a
// lookup by any of those names finds it. The kind is worked out per name, since one page can cover
// both commands and functions.
void writeHelp(host::Runtime& rt, const std::vector<lessons::Page>& pages) {
  lessons::TableWriter t(rt, "KVHELP",
                         {{"CMD_FUNCT", "C", 1, 0}, {"COMMAND", "C", int(lessons::kCommandWidth), 0},
                          {"CMD_MEMO", "M", 10, 0}});
  for (const lessons::Page& p : pages) {
    if (p.help.empty()) continue;
    std::vector<std::string> topics = {p.command};
    topics.insert(topics.end(), p.also.begin(), p.also.end());
    for (const std::string& topic : topics) {
      t.append();
      t.set("CMD_FUNCT", Value(std::string(1, p.kindOf(topic))));
      t.set("COMMAND", Value(topic));
      t.set("CMD_MEMO", Value::memo(p.help));
    }
  }
  t.index("KVHELP", "CMD_FUNCT+COMMAND");
}

// Text files with CR LF line ends, as the batch reader and the program loader read them.
void copySamples(const std::filesystem::path& from, const std::filesystem::path& to) {
  for (const auto& e : std::filesystem::directory_iterator(from)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string out;
    for (char c : text.str()) {
      // Dropping each CR and putting one before each LF gives the same result for both kinds of
      // line end, and never a doubled CR.
      if (c == '\r') continue;
      if (c == '\n') out += '\r';
      out += c;
    }
    std::ofstream(to / e.path().filename(), std::ios::binary | std::ios::trunc) << out;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for wrong arguments, 1 for faults in the sources or while writing, 0 when all
  // was written.
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: mktutor LESSON-DIR OUTPUT-DIR [SAMPLE-DIR]\n");
    return 2;
  }
  std::vector<std::string> errors;
  std::vector<lessons::Page> pages = lessons::readDirectory(argv[1], errors);
  if (pages.empty()) errors.push_back(std::string(argv[1]) + ": no lesson pages");
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  if (!errors.empty()) return 1;

  // Both paths are made absolute before the directory changes, or relative ones would be looked up
  // from the output directory.
  std::filesystem::path out = std::filesystem::absolute(argv[2]);
  std::filesystem::path samples = argc == 4 ? std::filesystem::absolute(argv[3]) : std::filesystem::path();
  std::filesystem::create_directories(out);
  std::filesystem::current_path(out);
  // Clears the tables and indexes of an earlier run. A file that isn't there is no error.
  for (const char* f : {"KVTUTOR.DBF", "KVTUTOR.DBT", "KVTUTOR1.NTX", "KVTUTOR2.NTX", "KVHELP.DBF", "KVHELP.DBT",
                        "KVHELP.NTX"})
    std::filesystem::remove(out / f);

  host::Runtime rt(std::make_unique<host::VirtualClock>(1767258000.0));
  host::expr::install(rt);
  dos::install(rt);
  host::lib::install(rt);
  host::rdd::install(rt);
  try {
    writeTutor(rt, pages);
    writeHelp(rt, pages);
    lessons::writeSamples(rt);
    lessons::writeForms();
    if (!samples.empty()) copySamples(samples, out);
  } catch (const host::UnhandledError& e) {
    std::fprintf(stderr, "mktutor: %s %s\n", e.error->description.c_str(), e.error->operation.c_str());
    return 1;
  } catch (const std::exception& e) {
    // The report form's "too large" error ends up here, for one.
    std::fprintf(stderr, "mktutor: %s\n", e.what());
    return 1;
  }
  std::printf("mktutor: %zu pages\n", pages.size());
  return 0;
}
