// The GET object: one entry field on the screen, bound to a variable through a set-get block.
#pragma once

#include <string>

#include "host/core/runtime.h"
#include "host/interact/getedit.h"

namespace host::interact {

// exitState values: how the entry was left, which READMODAL turns into the
// next entry to visit.
enum GetExit : int {
  GE_NOEXIT = 0, GE_UP, GE_DOWN, GE_TOP, GE_BOTTOM, GE_ENTER, GE_WRITE, GE_ESCAPE, GE_WHEN
};

// Members by name as the platform's Get class has them (row, col, block,
// name, picture, buffer, postBlock, preBlock, cargo, hasFocus, changed,
// exitState, original, pos, type, typeOut, ...), and its methods
// (setFocus, killFocus, display, assign, undo, varGet, varPut, home, ...).
// The variable is only read and written through `block`: called with no
// argument it gives the value, called with one it stores it.
class GetObject : public Object, public std::enable_shared_from_this<GetObject> {
 public:
  // rt reads the variable for the members that report on it without the focus (type).
  GetObject(Runtime& rt, int row, int col, Value block, std::string name, Value picture, Value colorSpec);

  std::string className() const override { return "GET"; }
  bool get(std::string_view name, Value& out) override;
  bool set(std::string_view name, const Value& v) override;
  bool call(Runtime& rt, std::string_view name, Args& args, Value& out) override;

  Value varGet(Runtime& rt);
  void varPut(Runtime& rt, const Value& v);

  // Reads the variable into the edit buffer and draws the entry highlighted.
  void setFocus(Runtime& rt);
  // Draws the entry as it stands (the buffer while focused, the variable's
  // value through its picture otherwise).
  void display(Runtime& rt);
  void killFocus(Runtime& rt);
  // The buffer's value put back into the variable, with its type.
  void assign(Runtime& rt);
  // Back to the value the entry had when it got the focus, in the buffer and,
  // when a rejected value was put there, in the variable too.
  void undo(Runtime& rt);
  // The value the buffer holds, of the variable's type.
  Value untransform(Runtime& rt) const;
  // A date entry whose text is not a date (blank is an empty date, not bad).
  bool badDate(Runtime& rt) const;

  EditBuffer& buffer() { return buf_; }
  bool hasFocus() const { return focus_; }
  char type() const { return type_; }
  int width() const;

  int row, col;
  Value block;
  std::string name;
  Value picture;
  Value colorSpec;
  Value preBlock, postBlock;
  Value cargo;
  Value subscript;
  int exitState = GE_NOEXIT;
  bool changed = false;
  bool rejected = false;

 private:
  std::string pictureText() const { return picture.isChar() ? picture.str() : std::string(); }
  // The buffer and template for a value under the entry's picture.
  void layout(Runtime& rt, const Value& v, std::string& text, std::string& mask) const;
  // Whether the buffer holds the template's literals as part of the value (@R does not).
  bool literalsInValue() const;
  uint8_t attr(Runtime& rt, bool focused) const;
  // The type letter an entry has for a value: the variable's, without the
  // focus too (it is read then).
  static char typeOf(const Value& v);

  Runtime& rt_;
  EditBuffer buf_;
  Value original_;
  bool assigned_ = false;  // the variable took a value since the focus came
  char type_ = 'U';
  bool focus_ = false;
  int scroll_ = 0;  // first buffer column shown under @S
};

using GetRef = std::shared_ptr<GetObject>;

// A set-get block for a variable named by text: a memory variable, a field
// (also ALIAS->FIELD, FIELD->, M->/MEMVAR->); anything else (an array
// element) through the macro compiler.
Value makeNameBlock(Runtime& rt, const std::string& name);

}  // namespace host::interact
