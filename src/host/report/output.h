// What the two form engines share: their common arguments, where their lines go, and values as text.
#pragma once

#include <string>
#include <string_view>

#include "host/core/runtime.h"
#include "host/rdd/dblist.h"
#include "host/rdd/scope.h"

namespace host::report {

// The arguments both engines begin with: (file, printer, toFile,
// noConsole, for, while, next, record, rest).
struct FormArgs {
  std::string form;
  bool printer = false;
  std::string toFile;
  bool noConsole = false;
  rdd::Scope scope;
  static FormArgs fromArgs(const Args& a);
};

// The console (unless no-console) and besides it the printer or the file,
// for the life of the object; the user's settings come back afterwards.
class FormOutput {
 public:
  FormOutput(Runtime& rt, const FormArgs& args);
  ~FormOutput();
  FormOutput(const FormOutput&) = delete;
  FormOutput& operator=(const FormOutput&) = delete;

  // One line on a new line, trailing blanks left off.
  void line(std::string_view text);
  // A form feed, only where paper is: the printer.
  void eject();
  bool toPrinter() const { return printer_; }

 private:
  Runtime& rt_;
  rdd::ListOutput out_;
  bool printer_;
  bool noConsole_, consoleWas_ = true;
};

// A value as the forms print it: texts as they are, numbers as STR() gives
// them, dates as DTOC(), logicals as .T. or .F., NIL as nothing.
std::string textOf(Runtime& rt, const Value& v);

}  // namespace host::report
