// The record browser's state: the column map, the memory variables its menus and call-backs read, the running browsers.
#include "workbench/browse.h"

#include <vector>

#include "host/core/memvar.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "workbench/records.h"

namespace vexor::browse {

namespace {

using host::Value;

int num(host::Runtime& rt, const char* name, int dflt) { return int(mvNum(rt, name, dflt)); }

Value recnoArray(const std::array<long, kRows>& recs) {
  Value a = Value::array(kRows);
  for (size_t i = 0; i < kRows; ++i) a.arr()->items[i] = Value(recs[i]);
  return a;
}

}  // namespace

int Browser::fields() { return wb::fieldCount(rt); }

int Browser::mapAt(int k) {
  if (!map.isArray() || k < 1 || size_t(k) > map.arr()->items.size()) return 0;
  const Value& v = map.arr()->items[size_t(k - 1)];
  int f = v.isNum() ? int(v.num()) : 0;
  return f >= 1 && f <= fields() ? f : 0;
}

int Browser::columnIndex(int c) { return c == 0 && lock ? lockc : stcol + c; }

void Browser::checkMap() {
  int fc = fields();
  if (map.isArray() && map.arr()->items.size() == size_t(fc + 5)) return;
  // The caller's array is changed in place, so the map it passed sees the rebuild.
  if (!map.isArray()) map = Value::array(0);
  auto& items = map.arr()->items;
  items.assign(size_t(fc + 5), Value(0));
  for (int i = 0; i < fc; ++i) items[size_t(i)] = Value(i + 1);
}

void Browser::readTypes() {
  types.clear();
  Value st = rt.call("DBSTRUCT");
  if (!st.isArray()) return;
  for (const Value& row : st.arr()->items) {
    const Value* t = row.isArray() && row.arr()->items.size() > 1 ? &row.arr()->items[1] : nullptr;
    types.push_back(t && t->isChar() && !t->str().empty() ? t->str()[0] : 'C');
  }
}

void Browser::publish() {
  setMv(rt, "_KVBROWSE", map);
  setMv(rt, "_stcol", Value(stcol));
  setMv(rt, "_fldcol", Value(fldcol));
  setMv(rt, "_parcol", Value(parcol));
  setMv(rt, "_row", Value(row));
  setMv(rt, "_lock", Value(lock));
  setMv(rt, "_lockc", Value(lockc));
  setMv(rt, "_mrec", Value(mrec));
  setMv(rt, "_srec", Value(srec));
  setMv(rt, "_saverec", Value(saverec));
  setMv(rt, "_ttrec", Value(ttrec));
  setMv(rt, "_bbrec", Value(bbrec));
  setMv(rt, "_ttop", Value(ttop));
  setMv(rt, "_bbott", Value(bbott));
  setMv(rt, "_K_V_RECNO", recnoArray(recs));
  setMv(rt, "_paint", Value(paint));
  setMv(rt, "_repaint", Value(repaint));
  setMv(rt, "_pntdown", Value(pntdown));
  setMv(rt, "_fld", Value(fld));
  setMv(rt, "_ftype", Value(std::string(1, ftype)));
  setMv(rt, "_fldx", Value(fldx));
  setMv(rt, "_fldc", Value(fldc));
  setMv(rt, "_K_V_FLD", Value(fld));
  setMv(rt, "_code", Value(code));
  setMv(rt, "_inkey", Value(inkey));
  setMv(rt, "_cond", Value(cond));
  setMv(rt, "_prtct", Value(prtct));
  setMv(rt, "_fopen", Value(fopen));
}

void Browser::adopt() {
  Value m = mv(rt, "_KVBROWSE");
  if (m.isArray()) map = m;
  stcol = num(rt, "_stcol", stcol);
  fldcol = num(rt, "_fldcol", fldcol);
  parcol = num(rt, "_parcol", parcol);
  row = num(rt, "_row", row);
  if (row < kTopRow || row > kBottomRow) row = kTopRow;
  if (parcol < 4 || parcol > 60 || (parcol - 4) % 14 != 0) parcol = 4;
  lock = mvLog(rt, "_lock", lock);
  lockc = num(rt, "_lockc", lockc);
  paint = mvLog(rt, "_paint", paint);
  repaint = mvLog(rt, "_repaint", repaint);
  cond = mvStr(rt, "_cond", cond);
  fopen = mvLog(rt, "_fopen", fopen);
  code = mvStr(rt, "_code", code);
}

void Browser::saveRec() {
  saverec = wb::recno(rt);
  wb::goTo(rt, mrec);
  repaint = true;
  paint = true;
}

bool Browser::protectedEdit() { return prtct || mvLog(rt, "PRTCT_FLAG"); }

bool mayChange(Browser& b) {
  if (!b.protectedEdit()) return true;
  b.publish();
  Value ok = kvDoCall(b.rt, "_K_V_PROTE", {});
  // The override key lets a change through only when the caller alone protects.
  return !mvLog(b.rt, "PRTCT_FLAG") && ok.isLogical() && ok.logical();
}

}  // namespace vexor::browse
