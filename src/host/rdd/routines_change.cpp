// Routines that change records and take locks: APPEND BLANK, DELETE, RECALL, PACK, ZAP, RLOCK, FLOCK, UNLOCK.
#include "host/rdd/routines.h"

namespace host::rdd {

void installChangeRoutines(Runtime& rt) {
  for (const char* n : {"DBAPPEND", "__DBAPPEND"})
    addCommand(rt, n, [](WorkAreas& w, WorkArea& area, Args&) {
      w.netErr = !area.appendBlank();
      return Value();
    });
  for (const char* n : {"DBDELETE", "__DBDELETE"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args&) {
      area.setDeleted(true);
      return Value();
    });
  for (const char* n : {"DBRECALL", "__DBRECALL"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args&) {
      area.setDeleted(false);
      return Value();
    });
  addCommand(rt, "__DBPACK", [](WorkAreas&, WorkArea& area, Args&) {
    area.pack();
    return Value();
  });
  addCommand(rt, "__DBZAP", [](WorkAreas&, WorkArea& area, Args&) {
    area.zap();
    return Value();
  });
  for (const char* n : {"RLOCK", "LOCK"})
    addQuery(rt, n, Value(false), [](WorkAreas&, WorkArea& area, Args&) {
      // In exclusive use every lock succeeds, the phantom record's too.
      if (!area.shared()) return Value(true);
      return Value(!area.eof() && area.rlock(area.recno()));
    });
  addQuery(rt, "FLOCK", Value(false), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.flock()); });
  for (const char* n : {"DBUNLOCK", "__DBUNLOCK"})
    addQuery(rt, n, Value(), [](WorkAreas&, WorkArea& area, Args&) {
      area.unlock();
      return Value();
    });
  for (const char* n : {"DBUNLOCKALL", "__DBUNLALL"})
    addDriver(rt, n, [](WorkAreas& w, Args&) {
      w.unlockAll();
      return Value();
    });
}

}  // namespace host::rdd
