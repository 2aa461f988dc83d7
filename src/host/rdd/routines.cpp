// Registration helpers shared by the driver's routine tables.
#include "host/rdd/routines.h"

namespace host::rdd {

namespace {

// Open and create errors come before anything changed, so an error block
// that asks for a retry gets the whole operation again.
Value guarded(Runtime& rt, std::string_view op, const std::function<Value(WorkAreas&)>& body) {
  WorkAreas& w = rt.ext<WorkAreas>();
  for (;;) {
    try {
      return body(w);
    } catch (const RddError& e) {
      bool again = w.raise(e, op);
      if (!again || (e.genCode != EG_OPEN && e.genCode != EG_CREATE)) return Value();
    }
  }
}

}  // namespace

void addQuery(Runtime& rt, std::string_view name, Value none, AreaFn fn) {
  std::string op(name);
  rt.routines().add(name, [op, none, fn](Runtime& r, Args& a) {
    return guarded(r, op, [&](WorkAreas& w) {
      WorkArea& area = w.cur();
      if (!area.used()) return none;
      WorkArea::InUse busy(area);
      return fn(w, area, a);
    });
  });
}

void addCommand(Runtime& rt, std::string_view name, AreaFn fn) {
  std::string op(name);
  rt.routines().add(name, [op, fn](Runtime& r, Args& a) {
    return guarded(r, op, [&](WorkAreas& w) {
      WorkArea* area = w.usedOrRaise(op);
      if (!area) return Value();
      WorkArea::InUse busy(*area);
      return fn(w, *area, a);
    });
  });
}

void addDriver(Runtime& rt, std::string_view name, DriverFn fn) {
  std::string op(name);
  rt.routines().add(name, [op, fn](Runtime& r, Args& a) {
    return guarded(r, op, [&](WorkAreas& w) { return fn(w, a); });
  });
}

std::string argText(const Args& a, size_t i, std::string dflt) {
  return a[i].isChar() ? a[i].str() : dflt;
}

bool argFlag(const Args& a, size_t i, bool dflt) { return a[i].isLogical() ? a[i].logical() : dflt; }

long argNum(const Args& a, size_t i, long dflt) { return a[i].isNum() ? long(a[i].num()) : dflt; }

}  // namespace host::rdd
