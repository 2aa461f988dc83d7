// Routines that move and query the record pointer and read the structure: GO, SKIP, SEEK, LOCATE, DBEVAL, RECNO, FIELDGET ...
#include "host/rdd/routines.h"
#include "host/rdd/scope.h"

namespace host::rdd {

namespace {

Value seekArea(WorkAreas& w, WorkArea& area, Args& a) {
  bool soft = a[1].isLogical() ? a[1].logical() : w.runtime().sets().softseek();
  return Value(area.seek(a[0], soft));
}

// 1-based field number of an argument, 0 when out of range.
int fieldArg(WorkArea& area, const Args& a, size_t i) {
  long n = argNum(a, i, 0);
  return n >= 1 && n <= area.fieldCount() ? int(n) : 0;
}

Value locate(WorkAreas& w, WorkArea& area, const Scope& s) {
  area.setFound(false);
  eachRecord(w, area, s, [&] {
    area.setFound(true);
    return false;
  });
  return Value(area.found());
}

}  // namespace

void installNavRoutines(Runtime& rt) {
  for (const char* n : {"DBGOTOP", "__DBGOTOP"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args&) {
      area.goTop();
      return Value();
    });
  for (const char* n : {"DBGOBOTTOM", "__DBGOBOTTOM"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args&) {
      area.goBottom();
      return Value();
    });
  for (const char* n : {"DBGOTO", "__DBGOTO"})
    addCommand(rt, n, [](WorkAreas& w, WorkArea& area, Args& a) {
      if (!a[0].isNum()) {
        w.raiseCode(EG_ARG, 1001, "DBGOTO", "Argument error");
        return Value();
      }
      double n = a[0].num();
      area.goTo(n < 1 ? 0 : n > 4294967295.0 ? 0 : uint32_t(n));
      return Value();
    });
  for (const char* n : {"DBSKIP", "__DBSKIP"})
    addCommand(rt, n, [](WorkAreas&, WorkArea& area, Args& a) {
      area.skip(argNum(a, 0, 1));
      return Value();
    });
  addCommand(rt, "DBSEEK", seekArea);
  addCommand(rt, "__DBSEEK", seekArea);
  addQuery(rt, "__DBSETFOUND", Value(), [](WorkAreas&, WorkArea& area, Args& a) {
    area.setFound(argFlag(a, 0, false));
    return Value();
  });

  addQuery(rt, "RECNO", Value::number(0, 7, 0), [](WorkAreas&, WorkArea& area, Args&) { return Value::number(double(area.recno()), 7, 0); });
  addQuery(rt, "LASTREC", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(long(area.lastRec())); });
  addQuery(rt, "RECCOUNT", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(long(area.lastRec())); });
  addQuery(rt, "BOF", Value(false), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.bof()); });
  addQuery(rt, "EOF", Value(false), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.eof()); });
  addQuery(rt, "FOUND", Value(false), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.found()); });
  addQuery(rt, "DELETED", Value(false), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.deleted()); });
  addQuery(rt, "RECSIZE", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.table().recLen()); });
  addQuery(rt, "HEADER", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.table().headerLen()); });
  addQuery(rt, "LUPDATE", Value(Date{}), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.table().lastUpdate()); });
  addQuery(rt, "FCOUNT", Value(0), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.fieldCount()); });
  for (const char* n : {"FIELDNAME", "FIELD"})
    addQuery(rt, n, Value(""), [](WorkAreas&, WorkArea& area, Args& a) {
      int i = fieldArg(area, a, 0);
      return Value(i ? area.field(i - 1).name : std::string());
    });
  addQuery(rt, "FIELDPOS", Value(0), [](WorkAreas&, WorkArea& area, Args& a) {
    return Value(area.fieldIndex(argText(a, 0)) + 1);
  });
  addQuery(rt, "FIELDGET", Value(), [](WorkAreas&, WorkArea& area, Args& a) {
    int i = fieldArg(area, a, 0);
    return i ? area.getField(i - 1) : Value();
  });
  addCommand(rt, "FIELDPUT", [](WorkAreas&, WorkArea& area, Args& a) {
    int i = fieldArg(area, a, 0);
    if (!i) return Value();
    area.putField(i - 1, a[1]);
    return a[1];
  });

  addQuery(rt, "DBFILTER", Value(""), [](WorkAreas&, WorkArea& area, Args&) { return Value(area.filterText()); });
  for (const char* n : {"DBSETFILTER", "__DBSETFILTER"})
    addCommand(rt, n, [](WorkAreas& w, WorkArea& area, Args& a) {
      std::string text = argText(a, 1);
      BlockRef b = a[0].isBlock() ? a[0].block() : nullptr;
      if (!b && !text.empty()) b = w.runtime().compileBlock(text);
      if (text.empty() && b) text = b->text();
      area.setFilter(b, b ? text : std::string());
      return Value();
    });
  for (const char* n : {"DBCLEARFILTER", "__DBCLEARFILTER"})
    addQuery(rt, n, Value(), [](WorkAreas&, WorkArea& area, Args&) {
      area.setFilter(nullptr, {});
      return Value();
    });
  addQuery(rt, "DBRELATION", Value(""), [](WorkAreas&, WorkArea& area, Args& a) {
    long n = argNum(a, 0, 1);
    const auto& r = area.relations();
    return Value(n >= 1 && n <= long(r.size()) ? r[size_t(n - 1)].text : std::string());
  });
  addQuery(rt, "DBRSELECT", Value(0), [](WorkAreas&, WorkArea& area, Args& a) {
    long n = argNum(a, 0, 1);
    const auto& r = area.relations();
    return Value(n >= 1 && n <= long(r.size()) ? r[size_t(n - 1)].child : 0);
  });
  // DBSETRELATION(area or alias, key block, key text)
  for (const char* n : {"DBSETRELATION", "__DBSETRELATION"})
    addCommand(rt, n, [](WorkAreas& w, WorkArea& area, Args& a) {
      int child = a[0].isNum() ? int(a[0].num()) : w.areaOfAlias(argText(a, 0));
      if (child < 1 || child > kAreaCount || !w.area(child).used()) {
        w.raiseCode(EG_NOALIAS, 1002, "DBSETRELATION", "Alias does not exist", "BASE");
        return Value();
      }
      Relation r;
      r.child = child;
      r.text = argText(a, 2);
      r.key = a[1].isBlock() ? a[1].block() : w.runtime().compileBlock(r.text);
      if (r.text.empty()) r.text = r.key->text();
      area.addRelation(std::move(r));
      // The child follows at once, as it does on every later move.
      area.skip(0);
      return Value();
    });
  for (const char* n : {"DBCLEARRELATION", "__DBCLEARRELATION"})
    addQuery(rt, n, Value(), [](WorkAreas&, WorkArea& area, Args&) {
      area.clearRelations();
      return Value();
    });

  // DBEVAL(block, for, while, next, record, rest)
  addCommand(rt, "DBEVAL", [](WorkAreas& w, WorkArea& area, Args& a) {
    if (!a[0].isBlock()) {
      w.raiseCode(EG_ARG, 2019, "DBEVAL", "Argument error", "DBCMD");
      return Value();
    }
    BlockRef b = a[0].block();
    Runtime& rt = w.runtime();
    eachRecord(w, area, Scope::fromArgs(a, 1), [&] {
      rt.runBlock(b);
      return true;
    });
    return Value();
  });
  // __DBLOCATE(for, while, next, record, rest); CONTINUE goes on with FOR and WHILE.
  addCommand(rt, "__DBLOCATE", [](WorkAreas& w, WorkArea& area, Args& a) {
    Scope s = Scope::fromArgs(a, 0);
    area.locateFor = s.forCond;
    area.locateWhile = s.whileCond;
    return locate(w, area, s);
  });
  addCommand(rt, "__DBCONTINUE", [](WorkAreas& w, WorkArea& area, Args&) {
    if (!area.locateFor) {
      area.setFound(false);
      return Value(false);
    }
    area.skip(1);
    Scope s;
    s.forCond = area.locateFor;
    s.whileCond = area.locateWhile;
    s.rest = true;
    return locate(w, area, s);
  });
}

}  // namespace host::rdd
