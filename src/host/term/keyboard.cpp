// The type-ahead buffer and the waits for keys: INKEY, NEXTKEY, KEYBOARD, SETKEY.
#include "host/term/keyboard.h"

#include <algorithm>
#include <memory>

#include "host/core/error.h"
#include "host/core/memvar.h"
#include "host/core/runtime.h"
#include "host/core/termination.h"
#include "host/term/terminal.h"

namespace host::term {

namespace {
// A program that only polls (INKEY() in a loop) on a headless device would
// spin for ever once the script is used up: after this many keyless polls in
// a row the session ends. Held keys are for a program that waits, never for
// a poll (a record loop's escape probe polls once a record); only a program
// that polls this much longer, which no record loop does, gets them, rather
// than spin for ever.
constexpr long kIdleLimit = 10000;
constexpr long kHeldKeysLimit = 10000000;
constexpr int kAltC = 302;
constexpr int kF1 = 28;

// F1 in a wait state calls the program's HELP procedure, with the routine,
// line and variable being read.
class HelpBlock : public CodeBlock {
 public:
  Value eval(Runtime& rt, Args& args) override { return rt.call("HELP", {args[0], args[1], args[2]}); }
  std::string text() const override { return "{|p, l, v| HELP(p, l, v)}"; }
};
}  // namespace

int Keyboard::capacity() const {
  const Value& n = rt_.sets().get(SET_TYPEAHEAD);
  int c = n.isNum() ? int(n.num()) : 50;
  return std::clamp(c, 0, 32767);
}

int Keyboard::fromDevice(double seconds) {
  Terminal& t = terminal(rt_);
  Backend& dev = t.backend();
  // Whatever was drawn shows before the program looks for a key, even a poll.
  t.refresh(true);
  int k;
  if (seconds < 0) {
    k = dev.readKey(0);
  } else {
    if (seconds == 0) {
      k = dev.readKey(-1);
    } else {
      k = dev.readKey(rt_.clock().isVirtual() ? 0.0001 : seconds);
      // A device that does not wait itself (no terminal) leaves the time to the clock.
      if (k == 0 && (rt_.clock().isVirtual() || !dev.isInteractive())) rt_.clock().sleep(seconds);
    }
  }
  // A signal that asked to end is acted on here, not inside its handler.
  host::actOnTermination();
  if (k != 0 || dev.isInteractive()) {
    idle_ = 0;
  } else if (++idle_ >= (dev.holdsKeys() ? kHeldKeysLimit : kIdleLimit)) {
    idle_ = 0;
    k = dev.readKey(-1);
  }
  // Alt-C breaks out of the program while SETCANCEL() allows it; a stuffed
  // Alt-C is only a key, as it never passed the keyboard.
  if (k == kAltC && rt_.sets().flag(SET_CANCEL)) throw host::QuitSignal{rt_.errorLevel()};
  return k;
}

int Keyboard::fetch(double seconds, bool remove) {
  if (buf_.empty()) {
    int k = fromDevice(seconds);
    if (k == 0) return 0;
    buf_.push_back(k);
  }
  int k = buf_.front();
  if (remove) {
    buf_.pop_front();
    last_ = k;
  }
  return k;
}

int Keyboard::inkey(double seconds) { return fetch(seconds, true); }

int Keyboard::nextKey() { return fetch(-1, false); }

int Keyboard::waitKey(std::string_view readVar) {
  for (;;) {
    int k = fetch(0, true);
    auto it = keys_.find(k);
    if (it == keys_.end() || !it->second.isBlock()) return k;
    Frame* f = rt_.stack().at(0);
    std::string proc = f ? f->procName : std::string();
    int line = f ? f->line : 0;
    // The block may rebind or unbind its own key: hold a copy while it runs.
    Value block = it->second;
    rt_.evalBlock(block.block(), {Value(proc), Value(line), Value(std::string(readVar))});
  }
}

void Keyboard::keyboard(std::string_view text) {
  clear();
  for (char c : text) stuff(uint8_t(c));
}

void Keyboard::stuff(int code) {
  if (int(buf_.size()) < capacity()) buf_.push_back(code);
}

void Keyboard::clear() {
  buf_.clear();
  terminal(rt_).backend().flushInput();
}

void Keyboard::setTypeahead(int n) {
  rt_.sets().set(SET_TYPEAHEAD, Value(std::clamp(n, 0, 32767)));
  buf_.clear();
}

Value Keyboard::setKey(int key, const Value* block) {
  Value old = keyBlock(key);
  if (block) {
    bool help = key == kF1 && block->isBlock() && helpBlock_.isBlock() && block->block() == helpBlock_.block();
    if (block->isNil() || help) keys_.erase(key);
    else keys_[key] = *block;
    if (key == kF1) helpTaken_ = block->isNil();
  }
  return old;
}

Value Keyboard::keyBlock(int key) const {
  auto it = keys_.find(key);
  if (it != keys_.end()) return it->second;
  if (key != kF1 || helpTaken_ || !rt_.routines().find("HELP")) return Value();
  if (!helpBlock_.isBlock()) helpBlock_ = Value(BlockRef(std::make_shared<HelpBlock>()));
  return helpBlock_;
}

}  // namespace host::term
