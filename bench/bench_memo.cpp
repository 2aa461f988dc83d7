// Benchmark: the text-file editor on a 2 MB file (open, PgDn to the end, one change, save with Ctrl-W),
// and typing into one long paragraph, whose time per character must not grow with its length.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "target.h"
#include "app/headless.h"
#include "host/core/runtime.h"
#include "host/interact/textbuf.h"

namespace {

constexpr double kTargetSeconds = 0.5;
constexpr double kTargetTypingRatio = 1.25;
constexpr int kTries = 5;
constexpr int kRows = 23;  // the editor's text rows

std::string bigText(int& lines) {
  std::string text;
  text.reserve(2 << 20);
  lines = 0;
  while (text.size() < (2u << 20)) {
    text += "* line " + std::to_string(++lines) + " of a long program source, with some words in it\r\n";
  }
  return text;
}

std::string slurp(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Edits `file` with the keys; the seconds the editor took.
double edit(const char* file, const std::string& keys) {
  auto rt = app::makeHeadlessRuntime(keys);
  auto t0 = std::chrono::steady_clock::now();
  app::runRoutine(*rt, "_K_V_EDIT",
                  {host::Value(file), host::Value("1"), host::Value(""), host::Value(true), host::Value(false),
                   host::Value(false)});
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

bool openBigFile() {
  int lines = 0;
  std::string text = bigText(lines);
  std::ofstream("BIG.TXT", std::ios::binary) << text;
  std::string keys;
  for (int i = 0; i <= lines / kRows + 1; ++i) keys += "{PgDn}";
  keys += "{End}!{Ctrl-W}";
  double secs = edit("BIG.TXT", keys);
  std::string saved = slurp("BIG.TXT");
  bool ok = saved.size() == text.size() + 2 && saved.compare(0, text.size(), text) == 0;
  std::printf("2 MB file, %d lines, %d PgDn: %.3f s%s\n", lines, lines / kRows + 2, secs,
              ok ? "" : "  (the saved file is not the text with the change)");
  bench::atMost("text editor: open 2 MB, PgDn to the end, save", secs, kTargetSeconds, "s");
  return ok;
}

// Words of two to ten letters and blanks, with no line end: one paragraph.
std::string paragraph(size_t n) {
  std::string s;
  unsigned seed = 7;
  while (s.size() < n) {
    seed = seed * 1103515245u + 12345u;
    s.append(2 + (seed >> 16) % 9, char('a' + (seed >> 8) % 26));
    s += ' ';
  }
  s.resize(n);
  return s;
}

// Seconds to type the paragraph into a new file; false in `ok` when the
// saved file (its soft line ends made hard) is not the typed text.
double typeIntoEditor(const std::string& text, bool& ok) {
  std::string name = "TYPED" + std::to_string(text.size()) + ".TXT";
  std::filesystem::remove(name);
  double secs = edit(name.c_str(), text + "{Ctrl-W}");
  std::string saved = slurp(name.c_str()), back;
  for (size_t j = 0; j < saved.size(); ++j) {
    if (saved[j] == '\r' && j + 1 < saved.size() && saved[j + 1] == '\n') ++j;
    else if (saved[j] != '\x1A') back += saved[j];
  }
  ok = ok && back == text;
  return secs;
}

// The same keys straight into the text buffer, without the screen: the
// editor's own share. False in `ok` when its lines do not hold the text.
double typeIntoBuffer(const std::string& text, bool& ok) {
  host::interact::TextBuffer tb("", 79);
  auto t0 = std::chrono::steady_clock::now();
  for (char c : text) tb.type(c, true);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::string back;
  for (int i = 0; i < tb.lineCount(); ++i) back += tb.line(i).text;
  ok = ok && back == text && tb.lineCount() > int(text.size() / 80) && tb.row() == tb.lineCount() - 1;
  return secs;
}

// Time a character typed into one paragraph, 120k against 30k characters.
// The two lengths take turns and the best try of each counts: the machine is shared.
bool typingRatio(const char* where, double (*type)(const std::string&, bool&)) {
  const size_t sizes[] = {30000, 120000};
  double best[2] = {1e9, 1e9};
  bool ok = true;
  for (int i = 0; i < kTries; ++i)
    for (int k = 0; k < 2; ++k) best[k] = std::min(best[k], type(paragraph(sizes[k]), ok));
  for (int k = 0; k < 2; ++k)
    std::printf("%s: typing %zu characters into one paragraph: %.3f s, %.3f us a character%s\n", where, sizes[k],
                best[k], best[k] / double(sizes[k]) * 1e6, ok ? "" : "  (the typed text did not come out whole)");
  std::string what = std::string(where) + ": typing one paragraph, a character 120k / 30k";
  bench::atMost(what.c_str(), (best[1] / 120000) / (best[0] / 30000), kTargetTypingRatio, "x");
  return ok;
}

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexor_bench_memo." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  bool ok = openBigFile();
  ok = typingRatio("editor", typeIntoEditor) && ok;
  ok = typingRatio("buffer", typeIntoBuffer) && ok;
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return ok ? bench::status() : 1;
}
