// The table's caches against a plain model: random jumps, walks both ways, held and bulk writes, appends, ZAP, PACK.
#include <cstring>
#include <random>

#include "host/rdd/dbf.h"
#include "rdd_fixture.h"

using namespace host;
using namespace host::rdd;
using rddtest::readFile;

namespace {

const Date kDay{julianDay(2024, 2, 29)};

struct CacheModel : rddtest::RddTest {};

// Fields of `width` bytes in all: records that fit a cache block many times
// over, that straddle two blocks, and that are larger than a block.
std::vector<FieldDesc> fieldsOf(int width) {
  std::vector<FieldDesc> f;
  for (int i = 0; width > 0; ++i) {
    int len = std::min(width, 250);
    f.push_back({"F" + std::to_string(i), 'C', len, 0, 0});
    width -= len;
  }
  return f;
}

}  // namespace

// Every read through the table sees every earlier write through it, and the
// file holds the model at the end, whatever the mix of operations.
TEST_F(CacheModel, EveryReadSeesEveryEarlierWrite) {
  struct Case {
    int width;
    size_t cacheBlocks;
  } cases[] = {{7, 8}, {301, 8}, {3000, 16}, {20000, 8}, {55, 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE("record of " + std::to_string(c.width + 1) + " bytes, " + std::to_string(c.cacheBlocks) + " blocks");
    std::string p = path("M" + std::to_string(c.width) + ".DBF");
    auto t = DbfTable::create(p, fieldsOf(c.width), kDay);
    const size_t rl = t->recLen();
    std::mt19937 rng(uint32_t(c.width));
    std::vector<std::string> model;
    uint32_t stamp = 0;
    auto fresh = [&] {
      std::string r(rl, ' ');
      std::snprintf(r.data() + 1, rl - 1, "%u", ++stamp);
      r[rl - 1] = char('A' + stamp % 26);
      if (rl > 2) r[rl / 2] = char('a' + stamp % 26);
      return r;
    };
    auto check = [&](uint32_t r) {
      std::string got(rl, 0);
      bool ok = t->read(r, got.data());
      return ok && got == model[r - 1];
    };
    t->setReadAhead(true);
    t->limitCache(c.cacheBlocks);
    int holds = 0;
    bool bulk = false;
    for (int step = 0; step < 6000; ++step) {
      uint32_t n = uint32_t(model.size());
      int op = int(rng() % 100);
      if (op < 15 || n == 0) {
        model.push_back(fresh());
        ASSERT_EQ(t->append(model.back().data(), kDay), n + 1);
      } else if (op < 40) {
        uint32_t r = rng() % n + 1;
        model[r - 1] = fresh();
        t->write(r, model[r - 1].data());
      } else if (op < 60) {
        uint32_t r = rng() % n + 1;
        ASSERT_TRUE(check(r)) << "jump to " << r << " at step " << step;
      } else if (op < 68) {
        // A walk in record order, forwards or back, changing some records on the way.
        uint32_t from = rng() % n + 1, len = rng() % 200;
        bool back = rng() % 2;
        for (uint32_t i = 0; i < len; ++i) {
          uint32_t r = back ? from - i : from + i;
          if (r < 1 || r > n) break;
          ASSERT_TRUE(check(r)) << "walk at " << r << " at step " << step;
          if (rng() % 4 == 0) {
            model[r - 1] = fresh();
            t->write(r, model[r - 1].data());
          }
        }
      } else if (op < 72) {
        if (holds < 3 && rng() % 2) {
          t->beginHold();
          ++holds;
        } else if (holds > 0) {
          t->endHold();
          --holds;
        }
      } else if (op < 74) {
        if (bulk) t->endBulk();
        else t->beginBulk();
        bulk = !bulk;
      } else if (op < 76) {
        t->flush(kDay);
      } else if (op < 78) {
        if (t->dropLast(n, kDay)) model.pop_back();
      } else if (op < 79 && rng() % 4 == 0) {
        t->zap(kDay);
        model.clear();
      } else if (op < 80 && rng() % 2 == 0) {
        // Only at the outermost level, as the commands do.
        while (holds > 0) t->endHold(), --holds;
        if (bulk) t->endBulk(), bulk = false;
        std::vector<std::string> kept;
        uint32_t k = t->pack([&](uint32_t r, const char*) { return r % 3 != 0; }, kDay);
        for (uint32_t r = 1; r <= n; ++r)
          if (r % 3 != 0) kept.push_back(model[r - 1]);
        model = kept;
        ASSERT_EQ(k, uint32_t(model.size()));
        t->setReadAhead(true);
        t->limitCache(c.cacheBlocks);
      } else {
        // A walk in a scattered order, the way an index leads.
        for (int i = 0; i < 50 && n; ++i) {
          uint32_t r = uint32_t((uint64_t(i) * 7919 + uint64_t(step)) % n) + 1;
          ASSERT_TRUE(check(r)) << "scattered " << r << " at step " << step;
        }
      }
      ASSERT_EQ(t->recCount(), uint32_t(model.size())) << "step " << step;
    }
    while (holds > 0) t->endHold(), --holds;
    if (bulk) t->endBulk();
    t->flush(kDay);
    t.reset();
    auto u = DbfTable::open(p, true, false);
    ASSERT_EQ(u->recCount(), uint32_t(model.size()));
    std::string got(rl, 0);
    for (uint32_t r = 1; r <= model.size(); ++r) {
      ASSERT_TRUE(u->read(r, got.data()));
      ASSERT_EQ(got, model[r - 1]) << "record " << r << " in the file";
    }
    std::string bytes = readFile(p);
    EXPECT_EQ(bytes.size(), size_t(u->headerLen()) + size_t(u->recCount()) * rl + 1);
    EXPECT_EQ(bytes.back(), '\x1A');
  }
}
