// Walking a record scope, the engine under DBEVAL, LOCATE, COPY, APPEND FROM and the other scoped operations.
#include "host/rdd/scope.h"

#include "host/core/termination.h"
#include "host/expr/field_condition.h"
#include "host/rdd/record_test.h"
#include "host/rdd/workareas.h"

namespace host::rdd {

bool holds(const Value& v) { return !v.isLogical() || v.logical(); }

namespace {

[[gnu::noinline]] bool evaluatedHolds(Runtime& rt, const BlockRef& b) { return holds(rt.evalBlock(b)); }

// A condition block's verdict, peeked where the block allows it.
bool passes(Runtime& rt, const BlockRef& b) {
  int t = b->peekTruth(rt);
  return t >= 0 ? t == 1 : evaluatedHolds(rt, b);
}

// A FOR condition over the area's fields alone, as a test of stored records
// for a walk of the whole table in record order; nullptr when there is none.
std::unique_ptr<RecordTest> storedTest(Runtime& rt, WorkArea& area, const Scope& s) {
  if (!s.forCond || s.whileCond || s.next >= 0 || s.rest || !area.scansStored()) return nullptr;
  expr::FieldCondition c;
  if (!s.forCond->describeFields(rt, c)) return nullptr;
  return RecordTest::compile(c, area.table().fields(), rt.sets().exact());
}

}  // namespace

Scope Scope::fromArgs(const Args& a, size_t first) {
  Scope s;
  if (a[first].isBlock()) s.forCond = a[first].block();
  if (a[first + 1].isBlock()) s.whileCond = a[first + 1].block();
  if (a[first + 2].isNum()) s.next = long(a[first + 2].num());
  if (a[first + 3].isNum()) s.record = long(a[first + 3].num());
  if (a[first + 4].isLogical()) s.rest = a[first + 4].logical();
  return s;
}

long eachRecord(WorkAreas& w, WorkArea& area, const Scope& s, const std::function<bool()>& visit) {
  Runtime& rt = w.runtime();
  AreaGuard g(w, area.number());
  long visited = 0;
  if (s.record > 0) {
    area.goTo(uint32_t(s.record));
    if (!area.eof() && (!s.whileCond || passes(rt, s.whileCond)) && (!s.forCond || passes(rt, s.forCond))) {
      ++visited;
      visit();
    }
    return visited;
  }
  if (!s.whileCond && s.next < 0 && !s.rest) area.goTop();
  // Changed records reach the file in runs, not one write each. Left by an
  // error, the records still wait for the next flush, which reports.
  struct Hold {
    WorkArea& a;
    bool on = true;
    explicit Hold(WorkArea& w) : a(w) { a.holdWrites(); }
    void release() { on = false; a.releaseWrites(); }
    ~Hold() {
      if (!on) return;
      try {
        a.releaseWrites();
      } catch (...) {
      }
    }
  } hold{area};
  if (auto test = storedTest(rt, area, s)) {
    // Records that fail the condition are passed over where they lie.
    if (area.scanStored(*test, visit, visited) != WorkArea::ScanEnd::Changed) {
      hold.release();
      return visited;
    }
    // The visit changed what that walk relies on: the usual walk goes on.
    area.skip(1);
  }
  long left = s.next;
  while (!area.eof()) {
    // Between two records is a safe point to end at when a signal asked to.
    actOnTermination();
    if (left >= 0 && left-- == 0) break;
    if (s.whileCond && !passes(rt, s.whileCond)) break;
    if (!s.forCond || passes(rt, s.forCond)) {
      ++visited;
      if (!visit()) break;
    }
    area.skip(1);
  }
  hold.release();
  return visited;
}

}  // namespace host::rdd
