// Operations that build new tables from old: COPY STRUCTURE [EXTENDED], CREATE [FROM], SORT, TOTAL, JOIN and UPDATE.
#include <algorithm>
#include <cstring>

#include "host/rdd/fieldconv.h"
#include "host/rdd/routines.h"
#include "host/rdd/scope.h"

namespace host::rdd {

namespace {

const std::vector<FieldDesc>& extendedStructure() {
  static const std::vector<FieldDesc> s = [] {
    std::vector<FieldDesc> f(4);
    f[0] = {"FIELD_NAME", 'C', 10, 0, 0};
    f[1] = {"FIELD_TYPE", 'C', 1, 0, 0};
    f[2] = {"FIELD_LEN", 'N', 3, 0, 0};
    f[3] = {"FIELD_DEC", 'N', 3, 0, 0};
    return f;
  }();
  return s;
}

int compareValues(const Value& a, const Value& b, bool noCase) {
  if (a.isChar() && b.isChar()) {
    const std::string& x = a.str();
    const std::string& y = b.str();
    size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = uint8_t(x[i]), d = uint8_t(y[i]);
      if (noCase) {
        if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
        if (d >= 'a' && d <= 'z') d = uint8_t(d - 32);
      }
      if (c != d) return c < d ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
  }
  if (a.isNum() && b.isNum()) return a.num() < b.num() ? -1 : a.num() > b.num() ? 1 : 0;
  if (a.isDate() && b.isDate()) return a.date().jd < b.date().jd ? -1 : a.date().jd > b.date().jd ? 1 : 0;
  if (a.isLogical() && b.isLogical()) return int(a.logical()) - int(b.logical());
  return int(a.type()) - int(b.type());
}

std::vector<FieldDesc> structureOf(WorkArea& a, const Value& list, bool withMemo = true) {
  std::vector<FieldDesc> out;
  if (list.isArray() && !list.arr()->items.empty()) {
    for (const Value& v : list.arr()->items) {
      if (!v.isChar()) continue;
      int i = a.fieldIndex(v.str());
      if (i >= 0) out.push_back(a.field(i));
    }
  } else {
    for (int i = 0; i < a.fieldCount(); ++i)
      if (withMemo || a.field(i).type != 'M') out.push_back(a.field(i));
  }
  return out;
}

// Copies the fields of `from`'s current record that `to` has by name.
void carryFields(WorkArea& from, WorkArea& to) {
  for (int j = 0; j < to.fieldCount(); ++j) {
    int i = from.fieldIndex(to.field(j).name);
    if (i < 0) continue;
    const FieldDesc& f = from.field(i);
    const FieldDesc& t = to.field(j);
    if (f.type == t.type && f.len == t.len && f.dec == t.dec && f.type != 'M')
      to.putRaw(j, from.record() + f.offset);
    else if (f.type == t.type)
      to.putField(j, from.getField(i));
  }
}

// The area an alias argument names, with a table open; else the "alias does not exist" error.
WorkArea* aliasArea(WorkAreas& w, const Value& alias, std::string_view op) {
  int n = w.resolve(alias);
  if (n && w.area(n).used()) return &w.area(n);
  w.raiseCode(EG_NOALIAS, 1002, op, "Alias does not exist", "BASE");
  return nullptr;
}

void appendOrFail(WorkArea& to) {
  if (!to.appendBlank()) throw RddError(EG_APPENDLOCK, 1024, to.table().path(), "Append lock failed");
}

// __DBCOPYXSTRUCT(file): one record per field of the current table.
Value copyExtended(WorkAreas& w, WorkArea& src, Args& a) {
  std::string file = argText(a, 0);
  std::vector<FieldDesc> fields = src.table().fields();
  w.createTable(file, extendedStructure());
  ScratchArea out(w, withExtension(file, ".DBF"), false);
  WorkArea& o = out.area();
  for (const FieldDesc& f : fields) {
    appendOrFail(o);
    o.putField(0, Value(f.name));
    o.putField(1, Value(std::string(1, f.type)));
    // A character field longer than 255 keeps its high byte in FIELD_DEC, as the platform writes it.
    bool longC = f.type == 'C' && f.len > 255;
    o.putField(2, Value(longC ? f.len % 256 : f.len));
    o.putField(3, Value(longC ? f.len / 256 : f.dec));
  }
  o.commit();
  return Value();
}

// The fields a structure-extended table describes, its deleted rows left out.
std::vector<FieldDesc> describedFields(DbfTable& t, const std::string& from) {
  int iName = t.fieldIndex("FIELD_NAME"), iType = t.fieldIndex("FIELD_TYPE");
  int iLen = t.fieldIndex("FIELD_LEN"), iDec = t.fieldIndex("FIELD_DEC");
  if (iName < 0 || iType < 0 || iLen < 0) throw RddError(EG_CORRUPTION, 1012, from, "Not a structure table");
  std::string rec(size_t(t.recLen()), ' ');
  auto get = [&](int i) {
    const FieldDesc& d = t.fields()[size_t(i)];
    return decodeField(d, rec.data() + d.offset);
  };
  std::vector<FieldDesc> fields;
  for (uint32_t r = 1; r <= t.recCount() && t.read(r, rec.data()); ++r) {
    if (rec[0] == '*') continue;
    FieldDesc f;
    f.name = get(iName).str();
    std::string type = get(iType).str();
    f.type = type.empty() ? ' ' : type[0];
    f.len = int(get(iLen).num());
    f.dec = iDec >= 0 ? int(get(iDec).num()) : 0;
    if ((f.type == 'C' || f.type == 'c') && f.dec > 0) {
      f.len += 256 * f.dec;
      f.dec = 0;
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

// __DBCREATE(file, from, driver, new, alias)
Value createFrom(WorkAreas& w, Args& a) {
  std::string file = argText(a, 0);
  std::string from = argText(a, 1);
  if (file.empty()) {
    w.raiseCode(EG_ARG, 1001, "__DBCREATE", "Argument error");
    return Value();
  }
  std::vector<FieldDesc> fields;
  if (from.find_first_not_of(' ') == std::string::npos) {
    fields = extendedStructure();
  } else if (int open = w.areaHolding(from)) {
    // USE st / CREATE new FROM st: the table is read where it is open.
    w.area(open).flush();
    fields = describedFields(w.area(open).table(), from);
  } else {
    ScratchArea in(w, withExtension(from, ".DBF"), true);
    fields = describedFields(in.area().table(), from);
  }
  w.createTable(file, fields);
  bool shared = !w.runtime().sets().exclusive();
  w.use(withExtension(file, ".DBF"), argText(a, 4), argFlag(a, 3, false), shared, false);
  return Value();
}

// __DBCOPYSTRUCT(file, fields)
Value copyStruct(WorkAreas& w, WorkArea& src, Args& a) {
  w.createTable(argText(a, 0), structureOf(src, a[1]));
  return Value();
}

struct SortKey {
  int field;
  bool desc = false;
  bool noCase = false;
};

// __DBSORT(file, keys, for, while, next, record, rest): keys are field names with /A, /D, /C.
Value sortTo(WorkAreas& w, WorkArea& src, Args& a) {
  std::vector<SortKey> keys;
  if (a[1].isArray()) {
    for (const Value& v : a[1].arr()->items) {
      if (!v.isChar()) continue;
      std::string spec = normalName(v.str(), 64);
      SortKey k;
      size_t slash = spec.find('/');
      std::string name = spec.substr(0, slash);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      if (slash != std::string::npos) {
        std::string opts = spec.substr(slash);
        k.desc = opts.find('D') != std::string::npos;
        k.noCase = opts.find('C') != std::string::npos;
      }
      k.field = src.fieldIndex(name);
      if (k.field < 0) throw RddError(EG_ARG, 1001, name, "Argument error: no such field");
      keys.push_back(k);
    }
  }
  struct Row {
    uint32_t recno;
    std::vector<Value> vals;
  };
  std::vector<Row> rows;
  src.flush();
  eachRecord(w, src, Scope::fromArgs(a, 2), [&] {
    Row r{src.recno(), {}};
    for (const SortKey& k : keys) r.vals.push_back(src.getField(k.field));
    rows.push_back(std::move(r));
    return true;
  });
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
    for (size_t i = 0; i < keys.size(); ++i) {
      int c = compareValues(x.vals[i], y.vals[i], keys[i].noCase);
      if (c) return keys[i].desc ? c > 0 : c < 0;
    }
    return false;
  });
  std::string file = argText(a, 0);
  w.createTable(file, src.table().fields());
  ScratchArea out(w, withExtension(file, ".DBF"), false);
  int order = src.order();
  src.setOrder(0);
  for (const Row& r : rows) {
    src.goTo(r.recno);
    appendOrFail(out.area());
    carryFields(src, out.area());
    if (src.deleted()) out.area().setDeleted(true);
  }
  src.setOrder(order);
  out.area().commit();
  return Value();
}

// __DBTOTAL(file, key block, fields, for, while, next, record, rest)
Value totalTo(WorkAreas& w, WorkArea& src, Args& a) {
  if (!a[1].isBlock()) {
    w.raiseCode(EG_ARG, 1001, "__DBTOTAL", "Argument error");
    return Value();
  }
  BlockRef key = a[1].block();
  // Only the fields named are summed: without a list each group keeps the
  // numbers of its first record, which makes TOTAL a way to drop duplicates.
  std::vector<int> sums;
  if (a[2].isArray())
    for (const Value& v : a[2].arr()->items)
      if (v.isChar()) {
        int i = src.fieldIndex(v.str());
        if (i >= 0 && src.field(i).type == 'N') sums.push_back(i);
      }
  std::string file = argText(a, 0);
  w.createTable(file, structureOf(src, Value(), false));
  ScratchArea out(w, withExtension(file, ".DBF"), false);
  WorkArea& o = out.area();
  Runtime& rt = w.runtime();
  bool open = false;
  Value groupKey;
  std::vector<double> acc(sums.size());
  auto close = [&] {
    if (!open) return;
    for (size_t k = 0; k < sums.size(); ++k) o.putField(o.fieldIndex(src.field(sums[k]).name), Value(acc[k]));
    open = false;
  };
  src.flush();
  eachRecord(w, src, Scope::fromArgs(a, 3), [&] {
    Value k = rt.evalBlock(key);
    if (!open || compareValues(k, groupKey, false) != 0) {
      close();
      appendOrFail(o);
      carryFields(src, o);
      groupKey = k;
      std::fill(acc.begin(), acc.end(), 0.0);
      open = true;
    }
    for (size_t i = 0; i < sums.size(); ++i) acc[i] += src.getField(sums[i]).num();
    return true;
  });
  close();
  o.commit();
  return Value();
}

// __DBJOIN(alias, file, fields, for): every pair of records for which FOR holds.
Value joinWith(WorkAreas& w, WorkArea& prim, Args& a) {
  WorkArea* secp = aliasArea(w, a[0], "__DBJOIN");
  if (!secp) return Value();
  WorkArea& sec = *secp;
  WorkArea::InUse busy(sec);
  int other = sec.number();
  struct Src {
    WorkArea* area;
    int field;
  };
  std::vector<FieldDesc> fields;
  std::vector<Src> from;
  auto add = [&](WorkArea& ar, int i) {
    for (const auto& f : fields)
      if (f.name == ar.field(i).name) return;
    fields.push_back(ar.field(i));
    from.push_back({&ar, i});
  };
  if (a[2].isArray() && !a[2].arr()->items.empty()) {
    for (const Value& v : a[2].arr()->items) {
      if (!v.isChar()) continue;
      std::string n = normalName(v.str(), 64);
      size_t arrow = n.find("->");
      WorkArea* ar = &prim;
      if (arrow != std::string::npos) {
        int an = w.areaOfAlias(n.substr(0, arrow));
        if (an == other) ar = &sec;
        n = n.substr(arrow + 2);
      }
      int i = ar->fieldIndex(n);
      if (i < 0 && ar == &prim && (i = sec.fieldIndex(n)) >= 0) ar = &sec;
      if (i >= 0) add(*ar, i);
    }
  } else {
    for (int i = 0; i < prim.fieldCount(); ++i) add(prim, i);
    for (int i = 0; i < sec.fieldCount(); ++i) add(sec, i);
  }
  std::string file = argText(a, 1);
  w.createTable(file, fields);
  ScratchArea out(w, withExtension(file, ".DBF"), false);
  WorkArea& o = out.area();
  Runtime& rt = w.runtime();
  BlockRef cond = a[3].isBlock() ? a[3].block() : nullptr;
  AreaGuard g(w, prim.number());
  for (prim.goTop(); !prim.eof(); prim.skip(1)) {
    for (sec.goTop(); !sec.eof(); sec.skip(1)) {
      if (cond && !holds(rt.evalBlock(cond))) continue;
      appendOrFail(o);
      for (size_t k = 0; k < from.size(); ++k) o.putField(int(k), from[k].area->getField(from[k].field));
    }
  }
  o.commit();
  return Value();
}

// __DBUPDATE(alias, key block, random, replace block): each source record
// updates the target record with the same key.
Value updateFrom(WorkAreas& w, WorkArea& dst, Args& a) {
  WorkArea* srcp = aliasArea(w, a[0], "__DBUPDATE");
  if (!srcp) return Value();
  if (!a[1].isBlock() || !a[3].isBlock()) {
    w.raiseCode(EG_ARG, 1001, "__DBUPDATE", "Argument error");
    return Value();
  }
  WorkArea& src = *srcp;
  WorkArea::InUse busy(src);
  BlockRef key = a[1].block(), repl = a[3].block();
  bool random = argFlag(a, 2, false);
  Runtime& rt = w.runtime();
  auto keyIn = [&](WorkArea& ar) {
    AreaGuard g(w, ar.number());
    return rt.evalBlock(key);
  };
  AreaGuard g(w, dst.number());
  dst.goTop();
  for (src.goTop(); !src.eof(); src.skip(1)) {
    Value k = keyIn(src);
    if (random) {
      if (!dst.seek(k, false)) continue;
    } else {
      // Both tables are in key order: the target catches up with the source.
      while (!dst.eof() && compareValues(keyIn(dst), k, false) < 0) dst.skip(1);
      if (dst.eof() || compareValues(keyIn(dst), k, false) != 0) continue;
    }
    rt.evalBlock(repl);
  }
  dst.flush();
  return Value();
}

}  // namespace

void installReshapeRoutines(Runtime& rt) {
  addCommand(rt, "__DBCOPYXSTRUCT", copyExtended);
  addCommand(rt, "__DBCOPYSTRUCT", copyStruct);
  addDriver(rt, "__DBCREATE", createFrom);
  addCommand(rt, "__DBSORT", sortTo);
  addCommand(rt, "__DBTOTAL", totalTo);
  addCommand(rt, "__DBJOIN", joinWith);
  addCommand(rt, "__DBUPDATE", updateFrom);
}

}  // namespace host::rdd
