// The shared arguments and the line output of the report and label engines.
#include "host/report/output.h"

#include "host/core/settings.h"

namespace host::report {

FormArgs FormArgs::fromArgs(const Args& a) {
  FormArgs f;
  if (a[0].isChar()) f.form = a[0].str();
  f.printer = a[1].isLogical() && a[1].logical();
  if (a[2].isChar()) {
    f.toFile = a[2].str();
    while (!f.toFile.empty() && f.toFile.back() == ' ') f.toFile.pop_back();
  }
  f.noConsole = a[3].isLogical() && a[3].logical();
  f.scope = rdd::Scope::fromArgs(a, 4);
  return f;
}

FormOutput::FormOutput(Runtime& rt, const FormArgs& args)
    : rt_(rt), out_(rt, args.printer, args.toFile), printer_(args.printer), noConsole_(args.noConsole) {
  if (noConsole_) {
    Value was = rt_.call("SET", {Value(SET_CONSOLE), Value(false)});
    consoleWas_ = !was.isLogical() || was.logical();
  }
}

FormOutput::~FormOutput() {
  try {
    if (noConsole_) rt_.call("SET", {Value(SET_CONSOLE), Value(consoleWas_)});
  } catch (...) {
    // Unwinding from an error or BREAK: the setting stays as it is.
  }
}

void FormOutput::line(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  rt_.call("QOUT", {Value(std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1)))});
}

void FormOutput::eject() {
  if (printer_) rt_.call("__EJECT");
}

std::string textOf(Runtime& rt, const Value& v) {
  if (v.isChar()) return v.str();
  if (v.isNum()) {
    Value s = rt.call("STR", {v});
    return s.isChar() ? s.str() : std::string();
  }
  if (v.isDate()) {
    Value s = rt.call("DTOC", {v});
    return s.isChar() ? s.str() : std::string();
  }
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return {};
}

}  // namespace host::report
