// Benchmark: a full repaint and a one-line scroll of the 25x80 screen through ncurses into a pseudo-terminal.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "target.h"
#include "host/term/ncurses_backend.h"
#include "host/term/screen.h"

using host::term::Screen;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0, int n) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / n;
}

// Every cell different from the last frame: characters and colours both change.
void paintAll(Screen& s, int frame) {
  for (int r = 0; r < s.rows(); ++r)
    for (int c = 0; c < s.cols(); ++c)
      s.put(r, c, host::term::Cell{uint8_t(0xB0 + (r + c + frame) % 40), uint8_t((r * 7 + c + frame) & 0x7F)});
}

}  // namespace

int main() {
  int master = -1, slave = -1;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  if (openpty(&master, &slave, nullptr, nullptr, &ws) != 0) {
    std::perror("openpty");
    return 1;
  }
  // Drain the terminal's side so that writes never block on a full buffer.
  std::atomic<bool> done{false};
  std::atomic<long> bytes{0};
  std::thread reader([&] {
    char buf[65536];
    while (!done) {
      ssize_t n = ::read(master, buf, sizeof buf);
      if (n <= 0) break;
      bytes += n;
    }
  });
  setenv("TERM", "xterm-256color", 1);
  std::FILE* in = fdopen(dup(slave), "r");
  std::FILE* out = fdopen(dup(slave), "w");
  auto backend = host::term::makeNcursesBackend(in, out);
  if (!backend) {
    std::fputs("bench_term: cannot start curses on the pseudo-terminal\n", stderr);
    return 1;
  }
  Screen s;
  paintAll(s, 0);
  backend->present(s, true);

  const int kRepaints = 300;
  auto t0 = Clock::now();
  for (int i = 1; i <= kRepaints; ++i) {
    paintAll(s, i);
    backend->present(s, true);
  }
  double repaint = msSince(t0, kRepaints);
  long repaintBytes = bytes;

  const int kScrolls = 1000;
  t0 = Clock::now();
  for (int i = 0; i < kScrolls; ++i) {
    s.scroll(0, 0, s.maxRow(), s.maxCol(), 1, 0x07);
    char line[32];
    std::snprintf(line, sizeof line, "line %d", i);
    s.write(s.maxRow(), 0, line, 0x1F);
    backend->present(s, true);
  }
  double scroll = msSince(t0, kScrolls);

  backend.reset();
  std::fclose(in);
  std::fclose(out);
  done = true;
  ::close(slave);  // the reader's read() ends once no slave side is open
  reader.join();
  ::close(master);
  bench::atMost("full repaint 25x80, per frame", repaint, 5, "ms");
  bench::atMost("one-line scroll", scroll, 1, "ms");
  std::printf("terminal output: %ld bytes over %d repaints\n", repaintBytes, kRepaints);
  return bench::status();
}
