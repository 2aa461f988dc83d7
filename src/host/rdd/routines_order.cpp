// Routines of the orders: INDEX ON, SET INDEX, SET ORDER, REINDEX, INDEXKEY, INDEXORD, INDEXEXT.
#include "dos/file.h"
#include "dos/path.h"
#include "host/rdd/routines.h"

namespace host::rdd {

namespace {

// DBCREATEINDEX(file, key text, key block, unique)
Value createIndex(WorkAreas& w, WorkArea& area, Args& a) {
  std::string file = argText(a, 0);
  std::string key = argText(a, 1);
  if (file.empty() || (key.empty() && !a[2].isBlock())) {
    w.raiseCode(EG_ARG, 1001, "DBCREATEINDEX", "Argument error");
    return Value();
  }
  if (key.empty()) key = a[2].block()->text();
  bool unique = a[3].isLogical() ? a[3].logical() : w.runtime().sets().unique();
  std::string path = dos::createPath(w.runtime(), withExtension(file, ".NTX"));
  area.createIndex(path, key, a[2].isBlock() ? a[2].block() : nullptr, unique);
  return Value();
}

// DBSETINDEX(file): adds one index; an empty name adds nothing.
Value setIndex(WorkAreas& w, WorkArea& area, Args& a) {
  std::string file = argText(a, 0);
  if (file.find_first_not_of(' ') == std::string::npos) return Value();
  std::string name = withExtension(file, ".NTX");
  std::string path = dos::findFile(w.runtime(), name);
  if (path.empty()) throw RddError(EG_OPEN, 1003, name, "Open error", dos::DE_FILE_NOT_FOUND);
  area.addIndex(path);
  return Value();
}

}  // namespace

void installOrderRoutines(Runtime& rt) {
  addCommand(rt, "DBCREATEINDEX", createIndex);
  addCommand(rt, "__DBCREATINDEX", createIndex);
  addCommand(rt, "DBSETINDEX", setIndex);
  addCommand(rt, "__DBSETINDEX", setIndex);
  for (const char* n : {"DBCLEARINDEX", "__DBCLEARINDEX"})
    addQuery(rt, n, Value(), [](WorkAreas&, WorkArea& area, Args&) {
      area.clearIndexes();
      return Value();
    });
  for (const char* n : {"DBSETORDER", "__DBSETORDER"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args& a) {
      area.setOrder(int(argNum(a, 0, 0)));
      return Value();
    });
  for (const char* n : {"DBREINDEX", "__DBREINDEX"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args&) {
      area.reindex();
      return Value();
    });
  addQuery(rt, "INDEXORD", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.order()); });
  // INDEXKEY(n): the key text of order n, 0 meaning the controlling order.
  addQuery(rt, "INDEXKEY", Value(""), [](WorkAreas&, WorkArea& area, Args& a) {
    long n = argNum(a, 0, 0);
    const Order* o = area.orderAt(n == 0 ? area.order() : int(n));
    return Value(o ? o->keyText : std::string());
  });
  rt.routines().add("INDEXEXT", [](Runtime&, Args&) { return Value(".NTX"); });
}

}  // namespace host::rdd
