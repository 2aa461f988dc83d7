// SKIP's short steps against its long way: the same moves and changes over one table with and without a filter that hides nothing.
#include <algorithm>
#include <functional>
#include <random>

#include "index_check.h"
#include "rdd_fixture.h"

using namespace host;
using rddtest::structure;
using V = host::Value;

namespace {

struct WalkPaths : rddtest::RddTest {};

}  // namespace

// A filter that hides nothing sends every move the long way; without one,
// SKIP 1 and SKIP -1 take the short step in record and key order. Both must
// land on the same records, with the same ends, whatever changes and hides
// records on the way.
TEST_F(WalkPaths, ShortStepsLandWhereTheLongWayDoes) {
  rddtest::Station st[2];
  for (int i = 0; i < 2; ++i) {
    rddtest::Station& s = st[i];
    std::string t = path("T" + std::to_string(i));
    s.call("DBCREATE", {V(t), structure({{"NAME", "C", 6, 0}, {"TAG", "C", 3, 0}, {"N", "N", 6, 0}})});
    ASSERT_TRUE(s.call("DBUSEAREA", {V(false), V(), V(t), V(), V(false)}).logical());
    std::mt19937 fill(7);
    for (int r = 1; r <= 3000; ++r) {
      s.call("DBAPPEND");
      s.put("NAME", V("k" + std::to_string(fill() % 90)));
      s.put("TAG", V(std::string(1, char('a' + fill() % 4))));
      s.put("N", V(r));
    }
    s.call("DBCREATEINDEX", {V(t + "A.NTX"), V("NAME")});
    // A key of two fields.
    s.call("DBCREATEINDEX", {V(t + "B.NTX"), V("TAG+NAME")});
    // A unique order: most records are not in it.
    s.call("DBCREATEINDEX", {V(t + "C.NTX"), V("NAME"), V(), V(true)});
    s.call("DBCLEARINDEX");
    s.call("DBSETINDEX", {V(t + "A.NTX")});
    s.call("DBSETINDEX", {V(t + "B.NTX")});
    s.call("DBSETINDEX", {V(t + "C.NTX")});
    if (i == 1) s.call("DBSETFILTER", {rddtest::block([] { return V(true); }), V(".T.")});
  }
  std::string trace[2];
  for (int i = 0; i < 2; ++i) {
    rddtest::Station& s = st[i];
    std::mt19937 rng(2024);
    for (int step = 0; step < 20000; ++step) {
      int op = int(rng() % 100);
      uint32_t arg = rng();
      if (op < 30) s.call("DBSKIP", {V(1)});
      else if (op < 50) s.call("DBSKIP", {V(-1)});
      else if (op < 53) s.call("DBGOTOP");
      else if (op < 56) s.call("DBGOBOTTOM");
      else if (op < 60) {
        std::string key = "k" + std::to_string(arg % 90);
        long order = s.num("INDEXORD");
        if (order == 2) key = std::string(1, char('a' + arg % 4)) + key;
        if (order) s.call("DBSEEK", {V(key)});
      }
      else if (op < 63) s.call("DBGOTO", {V(long(arg % 3100))});
      else if (op < 72) s.put("N", V(long(arg % 100000)));
      else if (op < 78) s.put("NAME", V("k" + std::to_string(arg % 90)));
      else if (op < 81) s.put("TAG", V(std::string(1, char('a' + arg % 4))));
      else if (op < 85) s.call("DBDELETE");
      else if (op < 88) s.call("DBRECALL");
      else if (op < 90) s.rt.sets().set(SET_DELETED, V(arg % 2 == 0));
      else if (op < 93) s.call("DBSETORDER", {V(long(arg % 4))});
      else if (op < 94) {
        s.call("DBAPPEND");
        s.put("NAME", V("k" + std::to_string(arg % 90)));
      } else {
        // Several steps in a row, as a walk makes them.
        for (int k = 0; k < 6; ++k) s.call("DBSKIP", {V(arg % 2 ? 1 : -1)});
      }
      trace[i] += std::to_string(step) + ":" + std::to_string(s.num("RECNO")) + (s.flag("BOF") ? "b" : "") +
                  (s.flag("EOF") ? "e" : "") + s.text("NAME") + "\n";
    }
    s.rt.sets().set(SET_DELETED, V(false));
    s.call("DBSETFILTER", {rddtest::block([] { return V(true); }), V(".T.")});
    s.call("DBCLEARFILTER");
    EXPECT_TRUE(s.errors.empty()) << (s.errors.empty() ? "" : s.errors[0]->description + " " + s.errors[0]->operation);
  }
  // The first difference, with a little of what led to it.
  size_t at = 0;
  while (at < trace[0].size() && at < trace[1].size() && trace[0][at] == trace[1][at]) ++at;
  size_t from = trace[0].rfind('\n', at > 200 ? at - 200 : 0);
  EXPECT_EQ(trace[0].substr(from == std::string::npos ? 0 : from, 300),
            trace[1].substr(from == std::string::npos ? 0 : from, 300));
  EXPECT_EQ(trace[0].size(), trace[1].size());
  // Both indexes still agree with the table.
  for (rddtest::Station& s : st) {
    s.call("DBSETORDER", {V(1)});
    EXPECT_EQ(rddtest::indexMismatch(s), "");
    // The key of two fields: every record once, in key order.
    s.call("DBSETORDER", {V(2)});
    std::vector<std::string> keys;
    for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) keys.push_back(s.text("TAG") + s.text("NAME"));
    EXPECT_EQ(long(keys.size()), s.num("LASTREC"));
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // The unique order: each name once.
    s.call("DBSETORDER", {V(3)});
    std::vector<std::string> names;
    for (s.call("DBGOTOP"); !s.flag("EOF"); s.call("DBSKIP")) names.push_back(s.text("NAME"));
    EXPECT_TRUE(std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end());
    EXPECT_GT(names.size(), 50u);
  }
}
