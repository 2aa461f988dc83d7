// Record-level driver steps, through the platform's routines by their names.
#include "workbench/records.h"

namespace vexor::wb {

using host::Value;

namespace {
double num(const Value& v) { return v.isNum() ? v.num() : 0; }
bool yes(const Value& v) { return v.isLogical() && v.logical(); }
}  // namespace

long recno(host::Runtime& rt) { return long(num(rt.call("RECNO"))); }
long lastRec(host::Runtime& rt) { return long(num(rt.call("LASTREC"))); }
bool atEof(host::Runtime& rt) { return yes(rt.call("EOF")); }
bool atBof(host::Runtime& rt) { return yes(rt.call("BOF")); }
void goTo(host::Runtime& rt, long rec) { rt.call("DBGOTO", {Value(rec)}); }
void skip(host::Runtime& rt, long n) { rt.call("DBSKIP", {Value(n)}); }
void goTop(host::Runtime& rt) { rt.call("DBGOTOP"); }
void goBottom(host::Runtime& rt) { rt.call("DBGOBOTTOM"); }
int fieldCount(host::Runtime& rt) { return int(num(rt.call("FCOUNT"))); }

std::string fieldName(host::Runtime& rt, int n) {
  Value v = rt.call("FIELDNAME", {Value(n)});
  return v.isChar() ? v.str() : std::string();
}

char fieldType(host::Runtime& rt, int n) {
  if (n < 1 || n > fieldCount(rt)) return 'U';
  return fieldValue(rt, n).typeLetter();
}

Value fieldValue(host::Runtime& rt, int n) { return rt.call("FIELDGET", {Value(n)}); }
void putField(host::Runtime& rt, int n, const Value& v) { rt.call("FIELDPUT", {Value(n), v}); }
bool isDeleted(host::Runtime& rt) { return yes(rt.call("DELETED")); }

void toggleDeleted(host::Runtime& rt) { rt.call(isDeleted(rt) ? "DBRECALL" : "DBDELETE"); }

bool recLock(host::Runtime& rt, double seconds) { return yes(rt.call("KV_RECLOCK", {Value(seconds)})); }
bool fileLock(host::Runtime& rt, double seconds) { return yes(rt.call("KV_FILOCK", {Value(seconds)})); }
void unlock(host::Runtime& rt) { rt.call("DBUNLOCK"); }

Value emptyValue(host::Runtime& rt, char type) {
  switch (type) {
    case 'N': return Value(0);
    case 'L': return Value(false);
    case 'D': return rt.call("CTOD", {Value("  /  /  ")});
    default: return Value("");
  }
}

}  // namespace vexor::wb
