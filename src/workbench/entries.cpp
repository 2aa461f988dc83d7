// READ of a few entry fields built from rows, columns, variable names, pictures and check texts.
#include "workbench/entries.h"

#include "lifecycle/screen.h"

namespace vexor::wb {

using host::Value;

bool readEntries(host::Runtime& rt, const std::vector<Entry>& entries) {
  Value list = Value::array();
  for (const Entry& e : entries) {
    Value check;
    if (e.hi >= e.lo) {
      // RANGECHECK lets an unchanged entry pass, as RANGE does.
      check = Value(rt.compileBlock("{|_1, _2| RANGECHECK(_1, _2, " + std::to_string(e.lo) + ", " +
                                    std::to_string(e.hi) + ")}"));
    } else if (!e.valid.empty()) {
      check = Value(rt.compileBlock("{|| " + e.valid + "}"));
    }
    setPos(rt, e.row, e.col);
    Value pict = e.picture.empty() ? Value() : Value(e.picture);
    list.arr()->items.push_back(rt.call("__GET", {Value(), Value(e.var), pict, check, Value()}));
  }
  rt.call("READMODAL", {list});
  return lastKey(rt) != 27;
}

}  // namespace vexor::wb
