// Benchmark: the text-file editor on a 2 MB file: open, PgDn to the end, one change, save with Ctrl-W.
#include <unistd.h>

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

}  // namespace

int main() {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vexor_bench_memo." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  int lines = 0;
  std::string text = bigText(lines);
  std::ofstream("BIG.TXT", std::ios::binary) << text;

  std::string keys;
  for (int i = 0; i <= lines / kRows + 1; ++i) keys += "{PgDn}";
  keys += "{End}!{Ctrl-W}";
  auto rt = app::makeHeadlessRuntime(keys);
  auto t0 = std::chrono::steady_clock::now();
  app::runRoutine(*rt, "_K_V_EDIT",
                  {host::Value("BIG.TXT"), host::Value("1"), host::Value(""), host::Value(true), host::Value(false),
                   host::Value(false)});
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  std::ifstream in("BIG.TXT", std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), {});
  bool ok = saved.size() == text.size() + 2 && saved.compare(0, text.size(), text) == 0;
  std::printf("2 MB file, %d lines, %d PgDn: %.3f s%s\n", lines, lines / kRows + 2, secs,
              ok ? "" : "  (the saved file is not the text with the change)");
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  bench::atMost("text editor: open 2 MB, PgDn to the end, save", secs, kTargetSeconds, "s");
  return ok ? bench::status() : 1;
}
