// The ncursesw terminal: paints the virtual screen's dirty rows, reads keys, puts the terminal back on exit.
#include "host/term/ncurses_backend.h"

#include "host/term/screen.h"

#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <curses.h>
#include <langinfo.h>
#include <vector>
#undef scroll  // curses' macro would shadow Screen::scroll

#include "host/core/termination.h"
#include "host/term/cp437.h"
#include "host/term/frame_throttle.h"
#include "host/term/ncurses_keys.h"

namespace host::term {

namespace {

// Curses state is process-wide, so is the "terminal needs putting back" flag.
volatile std::sig_atomic_t g_active = 0;

void restoreTerminal() {
  if (g_active) {
    g_active = 0;
    endwin();
  }
}

extern "C" void onFatalSignal(int sig) {
  restoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void installSignalHandlers() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
    std::signal(sig, onFatalSignal);
  // The terminal closed, a kill, tmux kill-pane: ended the way QUIT ends,
  // at the next wait for a key or between records.
  host::installTerminationHandlers();
  host::setHardExitHook(restoreTerminal);
  std::atexit(restoreTerminal);
}

// The PC's colour order (blue = 1) against curses' (red = 1).
constexpr short kPcToCurses[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                  COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// An Esc on its own waits this long for a second key of an Esc-prefixed pair.
constexpr int kEscPairMs = 40;

class NcursesBackend : public Backend {
 public:
  explicit NcursesBackend(SCREEN* scr) : scr_(scr) {
    set_term(scr_);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    set_escdelay(25);
    colour_ = has_colors();
    if (colour_) {
      start_color();
      bright_ = COLORS >= 16;
      wideBg_ = bright_ && COLOR_PAIRS > 256;
      pairs_.assign(size_t(wideBg_ ? 256 : 128), false);
    }
    keys_ = cursesKeyTable();
    g_active = 1;
    installSignalHandlers();
  }

  ~NcursesBackend() override {
    set_term(scr_);
    restoreTerminal();
    delscreen(scr_);
  }

  void present(Screen& screen, bool force) override {
    if (!throttle_.allow(FrameThrottle::Clock::now(), force)) return;
    set_term(scr_);
    screen_ = &screen;
    if (LINES < screen.rows() || COLS < screen.cols()) {
      showTooSmall(screen.rows(), screen.cols());
      return;
    }
    if (tooSmall_ || drawnFor_ != Layout{screen.rows(), screen.cols(), LINES, COLS}) {
      // Large enough again, or another mode or terminal size: the cells outside
      // a smaller mode would keep what they showed, so all is drawn afresh.
      if (tooSmall_) clearok(curscr, TRUE);
      tooSmall_ = false;
      drawnFor_ = Layout{screen.rows(), screen.cols(), LINES, COLS};
      werase(stdscr);
      screen.markAllDirty();
    }
    int rows = std::min(screen.rows(), LINES), cols = std::min(screen.cols(), COLS);
    line_.resize(size_t(cols) + 1);
    for (int r = 0; r < rows; ++r) {
      if (!screen.dirty(r)) continue;
      const Cell* cells = screen.rowCells(r);
      for (int c = 0; c < cols; ++c) toCchar(cells[c], line_[size_t(c)]);
      mvwadd_wchnstr(stdscr, r, 0, line_.data(), cols);
    }
    screen.clearDirty();
    int shape = screen.cursorShape();
    bool visible = shape != SC_NONE && screen.row() >= 0 && screen.row() < rows && screen.col() >= 0 &&
                   screen.col() < cols;
    curs_set(visible ? (shape == SC_INSERT ? 2 : 1) : 0);
    if (visible) wmove(stdscr, screen.row(), screen.col());
    wnoutrefresh(stdscr);
    doupdate();
  }

  int readKey(double seconds) override {
    set_term(scr_);
    // A wait without end still looks up now and then: a signal may have
    // asked the program to end.
    constexpr int kSliceMs = 250;
    int left = seconds < 0 ? -1 : int(seconds * 1000 + 0.5);
    for (;;) {
      if (host::pendingTermination()) return 0;
      int ms = left < 0 ? kSliceMs : std::min(left, kSliceMs);
      wtimeout(stdscr, ms);
      int ch = wgetch(stdscr);
      if (ch == ERR) {
        if (left < 0) continue;
        left -= ms;
        if (left <= 0) return 0;
        continue;
      }
      if (ch >= KEY_MIN) {
        if (ch == KEY_RESIZE) {
          repaintAll();
          if (seconds >= 0) return 0;
          continue;
        }
        auto it = keys_.find(ch);
        if (it != keys_.end()) return it->second;
        continue;  // a key the PC has no code for
      }
      if (ch == 27) return escape();
      int k = charKey(int(textChar(ch)));
      if (k >= 0) return k;
    }
  }

  void flushInput() override {
    set_term(scr_);
    flushinp();
  }
  void bell() override {
    set_term(scr_);
    beep();
  }
  bool hasColour() const override { return colour_; }
  bool isInteractive() const override { return true; }

  // endwin() puts back the terminal modes saved when curses started (echo,
  // canonical input, signals, output newline mapping) and leaves the
  // alternate screen; the next refresh returns to the program's modes.
  void suspend() override {
    set_term(scr_);
    def_prog_mode();
    endwin();
    g_active = 0;
  }
  void resume() override {
    set_term(scr_);
    reset_prog_mode();
    g_active = 1;
    // What the child wrote is unknown to curses: the next update redraws all.
    clearok(curscr, TRUE);
  }
  int preferredRows() const override { return LINES; }

 private:
  // Esc alone, or Esc + digit / letter from a terminal that sends no F-keys or Alt.
  int escape() {
    wtimeout(stdscr, kEscPairMs);
    int next = wgetch(stdscr);
    if (next == ERR) return 27;
    if (next >= KEY_MIN) {
      auto it = keys_.find(next);
      if (it != keys_.end())
        if (int k = escapeKeyPair(it->second)) return k;
    } else {
      if (next == '[' || next == 'O')
        if (int k = controlSequence()) return k;
      if (int k = escapePair(next)) return k;
    }
    ungetch(next);
    return 27;
  }

  // The rest of a control sequence curses passed on undecoded: parameters,
  // then a final character. Read characters go back when it means no key.
  int controlSequence() {
    std::string params;
    std::vector<int> read;
    for (int i = 0; i < 8; ++i) {
      int c = wgetch(stdscr);
      if (c == ERR) break;
      read.push_back(c);
      if (c >= KEY_MIN) break;
      if ((c >= '0' && c <= '9') || c == ';') {
        params += char(c);
        continue;
      }
      if (int k = csiKey(params, c)) return k;
      break;
    }
    // ungetch() pushes to the front: hand them back last first.
    for (auto it = read.rbegin(); it != read.rend(); ++it) ungetch(*it);
    return 0;
  }

  // The character a text byte starts: the bytes of a UTF-8 sequence are
  // read here; anything that is not one stands for itself.
  char32_t textChar(int lead) {
    if (lead < 0x80) return char32_t(lead);
    wtimeout(stdscr, kEscPairMs);
    Utf8Input in = decodeUtf8Input(lead, [] {
      int b = wgetch(stdscr);
      if (b == ERR) return -1;
      if (b >= KEY_MIN) {
        ungetch(b);
        return -1;
      }
      return b;
    });
    for (auto it = in.replay.rbegin(); it != in.replay.rend(); ++it) ungetch(*it);
    return in.ch;
  }

  // In place of a screen that does not fit: what is needed and what there is.
  // The program goes on (keys still reach it); a resize brings the screen back.
  void showTooSmall(int rows, int cols) {
    if (tooSmall_ && shownLines_ == LINES && shownCols_ == COLS) return;
    tooSmall_ = true;
    shownLines_ = LINES;
    shownCols_ = COLS;
    char need[96], have[96];
    std::snprintf(need, sizeof need, "VEXOR needs a terminal of %d columns by %d rows;", cols, rows);
    std::snprintf(have, sizeof have, "this one has %d columns by %d rows.", COLS, LINES);
    const char* lines[] = {need, have, "Make the window larger to go on."};
    werase(stdscr);
    curs_set(0);
    int r = 0;
    for (const char* text : lines)
      if (r < LINES) mvwaddnstr(stdscr, r++, 0, text, COLS);
    wnoutrefresh(stdscr);
    doupdate();
  }

  void repaintAll() {
    if (!screen_) return;
    clearok(curscr, TRUE);
    werase(stdscr);
    screen_->markAllDirty();
    present(*screen_, true);
  }

  void toCchar(Cell cell, cchar_t& out) {
    wchar_t wc[2] = {wchar_t(cp437ToUnicode(cell.ch)), 0};
    attr_t a = A_NORMAL;
    short pair = 0;
    int fg = cell.attr & 15, bg = (cell.attr >> 4) & 15;
    if (colour_) {
      if (fg >= 8 && !bright_) a |= A_BOLD;
      if (bg >= 8 && !wideBg_) a |= A_BLINK;
      pair = pairFor(bright_ ? fg : fg & 7, wideBg_ ? bg : bg & 7);
    } else {
      // Monochrome: the PC's mono attributes.
      if ((bg & 7) != 0) a |= A_REVERSE;
      if (fg & 8) a |= A_BOLD;
      if ((fg & 7) == 1 && (bg & 7) == 0) a |= A_UNDERLINE;
      if (bg & 8) a |= A_BLINK;
    }
    setcchar(&out, wc, a, pair, nullptr);
  }

  short pairFor(int fg, int bg) {
    int idx = bright_ ? bg * 16 + fg : bg * 8 + fg;
    if (idx + 1 >= COLOR_PAIRS) return 0;
    if (!pairs_[size_t(idx)]) {
      pairs_[size_t(idx)] = true;
      short cf = short(kPcToCurses[fg & 7] + (fg >= 8 ? 8 : 0));
      short cb = short(kPcToCurses[bg & 7] + (bg >= 8 ? 8 : 0));
      init_pair(short(idx + 1), cf, cb);
    }
    return short(idx + 1);
  }

  SCREEN* scr_;
  bool colour_ = false, bright_ = false, wideBg_ = false;
  std::vector<bool> pairs_;
  std::vector<cchar_t> line_;
  std::unordered_map<int, int> keys_;
  Screen* screen_ = nullptr;
  FrameThrottle throttle_;
  bool tooSmall_ = false;
  int shownLines_ = 0, shownCols_ = 0;
  // The mode's size and the terminal's at the last full paint.
  struct Layout {
    int rows = 0, cols = 0, lines = 0, termCols = 0;
    bool operator==(const Layout&) const = default;
  };
  Layout drawnFor_;
};

void useUtf8Locale() {
  // Only the character type: numbers must keep the "C" decimal point.
  std::setlocale(LC_CTYPE, "");
  const char* cs = nl_langinfo(CODESET);
  if (!cs || std::strcmp(cs, "UTF-8") != 0) {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
  }
}

}  // namespace

std::unique_ptr<Backend> makeNcursesBackend(std::FILE* in, std::FILE* out) {
  useUtf8Locale();
  if (!in) in = stdin;
  if (!out) out = stdout;
  SCREEN* scr = newterm(nullptr, out, in);
  if (!scr) return nullptr;
  return std::make_unique<NcursesBackend>(scr);
}

}  // namespace host::term
