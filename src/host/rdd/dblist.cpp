// __DBLIST: LIST and DISPLAY of expression columns over the record scope, to the console, the printer or a file.
#include "host/rdd/dblist.h"

#include <string>
#include <vector>

#include "host/core/settings.h"
#include "host/rdd/routines.h"
#include "host/rdd/scope.h"

namespace host::rdd {

namespace {

bool setFlag(Runtime& rt, int n, bool on) {
  Value old = rt.call("SET", {Value(n), Value(on)});
  return old.isLogical() && old.logical();
}

}  // namespace

ListOutput::ListOutput(Runtime& rt, bool toPrinter, const std::string& file)
    : rt_(rt), printer_(toPrinter), file_(!toPrinter && !file.empty()) {
  if (printer_) {
    was_ = setFlag(rt_, SET_PRINTER, true);
  } else if (file_) {
    const Value& old = rt_.sets().get(SET_ALTFILE);
    oldFile_ = old.isChar() ? old.str() : std::string();
    rt_.call("SET", {Value(SET_ALTFILE), Value(file)});
    was_ = setFlag(rt_, SET_ALTERNATE, true);
  }
}

ListOutput::~ListOutput() {
  try {
    if (printer_) {
      setFlag(rt_, SET_PRINTER, was_);
    } else if (file_) {
      setFlag(rt_, SET_ALTERNATE, was_);
      // The listing's file is closed; a file the user had open goes on being written.
      rt_.call("SET", {Value(SET_ALTFILE), Value(oldFile_), Value(true)});
    }
  } catch (...) {
    // Unwinding from an error or BREAK: the settings stay as they are.
  }
}

void listLine(Runtime& rt, const std::vector<Value>& values) {
  if (values.empty()) rt.call("QOUT");
  for (size_t i = 0; i < values.size(); ++i) {
    if (i == 0) {
      rt.call("QOUT", {values[0]});
      continue;
    }
    rt.call("QQOUT", {Value(" ")});
    rt.call("QQOUT", {values[i]});
  }
}

namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

Value dbList(WorkAreas& w, WorkArea& area, Args& a) {
  Runtime& rt = w.runtime();
  bool off = argFlag(a, 0, false);
  std::vector<Value> blocks;
  if (a[1].isArray()) blocks = a[1].arr()->items;
  bool allFields = blocks.empty();
  Scope scope = Scope::fromArgs(a, 3);
  if (argFlag(a, 2, false)) {
    // ALL: every record from the top, whatever NEXT or REST say.
    area.goTop();
    scope.next = -1;
    scope.rest = true;
  } else if (a[2].isLogical() && !scope.forCond && !scope.whileCond && scope.next < 0 && scope.record <= 0 &&
             !scope.rest) {
    // DISPLAY (ALL given as .F.) without a scope or condition: the current record, which stays current.
    scope.record = long(area.recno());
  }
  ListOutput out(rt, argFlag(a, 8, false), trimmed(argText(a, 9)));
  eachRecord(w, area, scope, [&] {
    std::vector<Value> line;
    if (!off) line.push_back(Value::number(double(area.recno()), 7, 0));  // as RECNO() shows
    // LIST without expressions shows every field.
    if (allFields)
      for (int i = 0; i < area.fieldCount(); ++i) line.push_back(area.getField(i));
    for (const Value& b : blocks) line.push_back(b.isBlock() ? rt.evalBlock(b.block()) : Value(std::string()));
    listLine(rt, line);
    return true;
  });
  return Value();
}

}  // namespace

void installListRoutine(Runtime& rt) { addQuery(rt, "__DBLIST", Value(), dbList); }

}  // namespace host::rdd
