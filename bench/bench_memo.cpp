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

namespace {

constexpr double kTargetSeconds = 0.5;
constexpr double kTargetTypingRatio = 1.5;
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

// Seconds per character typed into a new file; false when the saved file
// (its soft line ends made hard) is not the typed text.
bool typeParagraph(size_t n, double& perChar) {
  std::string text = paragraph(n);
  std::string name = "TYPED" + std::to_string(n) + ".TXT";
  double secs = edit(name.c_str(), text + "{Ctrl-W}");
  std::string saved = slurp(name.c_str());
  std::string back;
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == '\r' && i + 1 < saved.size() && saved[i + 1] == '\n') ++i;
    else if (saved[i] != '\x1A') back += saved[i];
  }
  perChar = secs / double(n);
  bool ok = back == text;
  std::printf("typing %zu characters into one paragraph: %.3f s, %.2f us a character%s\n", n, secs, perChar * 1e6,
              ok ? "" : "  (the saved file is not the typed text)");
  return ok;
}

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexor_bench_memo." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  bool ok = openBigFile();
  double short_ = 0, long_ = 0;
  ok = typeParagraph(30000, short_) && ok;
  ok = typeParagraph(120000, long_) && ok;
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  bench::atMost("typing one paragraph: time a character, 120k / 30k", long_ / std::max(short_, 1e-12),
                kTargetTypingRatio, "x");
  return ok ? bench::status() : 1;
}
