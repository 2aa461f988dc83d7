// The keyboard: type-ahead buffer, INKEY/NEXTKEY/LASTKEY, KEYBOARD stuffing, SETKEY blocks, wait states.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "host/core/value.h"

namespace host {
class Runtime;
}

namespace host::term {

class Keyboard {
 public:
  explicit Keyboard(host::Runtime& rt) : rt_(rt) {}

  // INKEY(): seconds < 0 does not wait, 0 waits for ever, n waits up to n
  // seconds (through rt.clock(): a virtual clock moves on n at once when no
  // key comes). Returns the key (also LASTKEY) or 0. INKEY fires no SETKEY.
  int inkey(double seconds = -1);
  // The key a wait state reads: waits for ever, calls the SETKEY block bound
  // to a key (with the calling routine's name, its line and readVar) and goes
  // on waiting; other keys are returned (and become LASTKEY).
  int waitKey(std::string_view readVar = {});
  // NEXTKEY(): the key waiting in the buffer, left there; 0 when none.
  int nextKey();
  int lastKey() const { return last_; }
  void setLastKey(int k) { last_ = k; }

  // KEYBOARD text: clears the buffer, then stuffs the bytes (at most
  // SET TYPEAHEAD keys; the rest is lost).
  void keyboard(std::string_view text);
  // Puts codes at the end of the buffer (no clearing); also > 255 codes.
  void stuff(int code);
  // CLEAR TYPEAHEAD.
  void clear();
  int buffered() const { return int(buf_.size()); }
  // SETTYPEAHEAD(n): resizes (and clears) the buffer.
  void setTypeahead(int n);

  // SETKEY(key[, block]): returns the old block (NIL when none); a NIL block unbinds.
  // F1 starts bound to the program's HELP procedure, when it has one: a NIL
  // block takes that away too, and the block SETKEY gave for it puts it back.
  Value setKey(int key, const Value* block);
  Value keyBlock(int key) const;

 private:
  // One key from the buffer or the device, waiting as inkey() says; 0 when none.
  int fetch(double seconds, bool remove);
  int fromDevice(double seconds);
  int capacity() const;

  host::Runtime& rt_;
  std::deque<int> buf_;
  std::map<int, Value> keys_;
  mutable Value helpBlock_;   // F1's start-up binding, made when first asked for
  bool helpTaken_ = false;    // SETKEY(28, NIL) took it away
  int last_ = 0;
  long idle_ = 0;  // keyless polls in a row on a device nobody types at
};

}  // namespace host::term
