// The terminal extension of a runtime: wiring the screen, keyboard and console to a device.
#include "host/term/terminal.h"

#include <cstdio>

#include "dos/shell.h"
#include "host/term/headless.h"

namespace host::term {

Terminal::Terminal(host::Runtime& rt)
    : rt_(rt), keyboard_(rt), console_(rt),
      backend_(std::make_unique<HeadlessBackend>(std::vector<KeySegment>{}, &rt.clock())) {}

Terminal::~Terminal() = default;

Colours& Terminal::colours() {
  // SET(15) may have been changed through SET(): take it as a SETCOLOR text.
  const Value& v = rt_.sets().get(SET_COLOR);
  if (v.isChar() && v.str() != colourText_) {
    colours_.set(v.str());
    colourText_ = colours_.text();
    rt_.sets().set(SET_COLOR, Value(colourText_));
  }
  return colours_;
}

void Terminal::setColours(std::string_view text) {
  colours().set(text);
  colourText_ = colours_.text();
  rt_.sets().set(SET_COLOR, Value(colourText_));
}

uint8_t Terminal::enhancedAttr() {
  return rt_.sets().flag(SET_INTENSITY) ? colours().enhanced() : colours().standard();
}

uint8_t Terminal::unselectedAttr() {
  return rt_.sets().flag(SET_INTENSITY) ? colours().unselected() : colours().standard();
}

int Terminal::cursor() {
  const Value& v = rt_.sets().get(SET_CURSOR);
  int shape = v.isNum() ? int(v.num()) : v.isLogical() ? (v.logical() ? SC_NORMAL : SC_NONE) : SC_NORMAL;
  screen_.setCursorShape(shape);
  return screen_.cursorShape();
}

void Terminal::setCursor(int shape) {
  screen_.setCursorShape(shape);
  rt_.sets().set(SET_CURSOR, Value(screen_.cursorShape()));
}

void Terminal::setBackend(std::unique_ptr<Backend> b) {
  // Dropping the old backend first lets a real terminal be put back before anything else runs.
  backend_.reset();
  backend_ = b ? std::move(b) : std::make_unique<HeadlessBackend>(std::vector<KeySegment>{}, &rt_.clock());
  screen_.markAllDirty();
  // RUN and DOS: the child gets the terminal as the user's shell had it, and
  // the screen comes back exactly as it was.
  auto& hooks = rt_.ext<dos::ShellHooks>();
  hooks.before = [this] {
    refresh(true);
    backend_->suspend();
  };
  hooks.after = [this] {
    backend_->resume();
    screen_.markAllDirty();
    refresh(true);
  };
}

void Terminal::refresh(bool force) {
  cursor();
  if (screen_.dispCount() == 0) backend_->present(screen_, force);
}

void Terminal::bell() { backend_->bell(); }

Terminal& terminal(host::Runtime& rt) { return rt.ext<Terminal>(); }

void useStdoutConsole(host::Runtime& rt) { terminal(rt).console().useStdout(stdout); }

}  // namespace host::term
