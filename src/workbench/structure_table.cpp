// KV_COPYSTR and the reads and writes of structure tables the structure tools share.
#include "workbench/structure_table.h"

#include "lifecycle/xbase.h"
#include "workbench/dbops.h"
#include "workbench/workarea.h"

namespace vexor::wb {

using host::Value;

std::vector<FieldInfo> fieldsOf(host::Runtime& rt) {
  std::vector<FieldInfo> out;
  if (!used(rt)) return out;
  Value st = rt.call("DBSTRUCT");
  if (!st.isArray()) return out;
  for (const Value& f : st.arr()->items) {
    if (!f.isArray() || f.arr()->items.size() < 4) continue;
    const auto& a = f.arr()->items;
    FieldInfo fi;
    fi.name = a[0].isChar() ? a[0].str() : std::string();
    fi.type = a[1].isChar() && !a[1].str().empty() ? a[1].str()[0] : 'C';
    fi.len = a[2].isNum() ? int(a[2].num()) : 0;
    fi.dec = a[3].isNum() ? int(a[3].num()) : 0;
    out.push_back(fi);
  }
  return out;
}

void createStructureTable(host::Runtime& rt, const std::string& file) {
  // CREATE with no FROM: the empty structure-extended table, left open.
  rt.call("__DBCREATE", {Value(file), Value(), Value(), Value(false), Value()});
  if (!used(rt)) useTable(rt, file, Mode::Exclusive);
}

void fillStructureTable(host::Runtime& rt, const std::vector<FieldInfo>& fields) {
  for (const FieldInfo& f : fields) {
    rt.call("DBAPPEND");
    rt.call("FIELDPUT", {Value(1), Value(f.name)});
    rt.call("FIELDPUT", {Value(2), Value(std::string(1, f.type))});
    rt.call("FIELDPUT", {Value(3), Value(f.len)});
    rt.call("FIELDPUT", {Value(4), Value(f.dec)});
  }
  rt.call("DBCOMMIT");
}

std::vector<FieldInfo> readStructureTable(host::Runtime& rt) {
  std::vector<FieldInfo> out;
  Value n = rt.call("LASTREC");
  long count = n.isNum() ? long(n.num()) : 0;
  for (long r = 1; r <= count; ++r) {
    rt.call("DBGOTO", {Value(r)});
    Value del = rt.call("DELETED");
    if (del.isLogical() && del.logical()) continue;
    FieldInfo f;
    f.name = rtrim(rt.call("FIELDGET", {Value(1)}).str());
    std::string t = rt.call("FIELDGET", {Value(2)}).str();
    f.type = t.empty() ? ' ' : t[0];
    f.len = int(rt.call("FIELDGET", {Value(3)}).num());
    f.dec = int(rt.call("FIELDGET", {Value(4)}).num());
    out.push_back(f);
  }
  return out;
}

int recordBytes(const std::vector<FieldInfo>& fields) {
  int n = 1;  // the deletion flag
  for (const FieldInfo& f : fields) n += f.len;
  return n;
}

Value kv_copystr(host::Runtime& rt, host::Args&) {
  std::string first = alias(rt);
  std::vector<FieldInfo> fields = fieldsOf(rt);
  rt.call("DBSELECTAREA", {Value(0)});
  createStructureTable(rt, "new_stru");
  fillStructureTable(rt, fields);
  rt.call("DBCLOSEAREA");
  selectAlias(rt, first);
  setMv(rt, "_K_V_DO", Value(true));
  return Value(true);
}

void installStructureTable(host::Runtime& rt) { defineProc(rt, "KV_COPYSTR", kv_copystr); }

}  // namespace vexor::wb
