// The DBF and DBT file layer: layout written, values round-tripped, damaged files recovered or refused, nothing written by readers.
#include <cstdio>
#include <cstring>

#include "host/rdd/dbf.h"
#include "host/rdd/dbt.h"
#include "host/rdd/fieldconv.h"
#include "rdd_fixture.h"

using namespace host;
using namespace host::rdd;
using rddtest::readFile;
using rddtest::writeFile;

namespace {

std::vector<FieldDesc> sample() {
  return {{"NAME", 'C', 12, 0, 0}, {"AMOUNT", 'N', 10, 2, 0}, {"BORN", 'D', 8, 0, 0},
          {"OK", 'L', 1, 0, 0},    {"NOTES", 'M', 10, 0, 0},  {"LONGTEXT", 'C', 300, 0, 0}};
}

const Date kDay{julianDay(2024, 2, 29)};

struct DbfFile : rddtest::RddTest {
  std::unique_ptr<DbfTable> openT(const std::string& p, bool ro = false) {
    auto t = DbfTable::open(p, ro, false);
    return t;
  }
};

TEST_F(DbfFile, CreatedHeaderFollowsTheLayout) {
  auto t = DbfTable::create(path("T.DBF"), sample(), kDay);
  std::string blank = t->blankRecord();
  t->append(blank.data(), kDay);
  t->flush(kDay);
  t.reset();
  std::string f = readFile(path("T.DBF"));
  ASSERT_GE(f.size(), 32u);
  EXPECT_EQ(uint8_t(f[0]), 0x83);  // memo field present
  EXPECT_EQ(uint8_t(f[1]), 124);   // 2024 - 1900
  EXPECT_EQ(f[2], 2);
  EXPECT_EQ(f[3], 29);
  EXPECT_EQ(uint8_t(f[4]), 1);  // one record
  int hdr = uint8_t(f[8]) | uint8_t(f[9]) << 8;
  int rec = uint8_t(f[10]) | uint8_t(f[11]) << 8;
  EXPECT_EQ(hdr, 32 + 6 * 32 + 1);
  EXPECT_EQ(rec, 1 + 12 + 10 + 8 + 1 + 10 + 300);
  EXPECT_EQ(f[hdr - 1], 0x0D);
  // The long character field keeps its high length byte in the decimals byte.
  const char* d6 = f.data() + 32 + 5 * 32;
  EXPECT_EQ(std::string(d6, 8), std::string("LONGTEXT"));
  EXPECT_EQ(uint8_t(d6[16]), 300 % 256);
  EXPECT_EQ(uint8_t(d6[17]), 1);
  EXPECT_EQ(f.size(), size_t(hdr + rec + 1));
  EXPECT_EQ(f.back(), 0x1A);
}

TEST_F(DbfFile, FieldValuesRoundTrip) {
  auto t = DbfTable::create(path("T.DBF"), sample(), kDay);
  std::string r = t->blankRecord();
  const auto& fs = t->fields();
  ASSERT_EQ(encodeField(fs[0], Value("Zoë"), &r[size_t(fs[0].offset)]), PutStatus::Ok);
  ASSERT_EQ(encodeField(fs[1], Value(-1234.5), &r[size_t(fs[1].offset)]), PutStatus::Ok);
  ASSERT_EQ(encodeField(fs[2], Value(kDay), &r[size_t(fs[2].offset)]), PutStatus::Ok);
  ASSERT_EQ(encodeField(fs[3], Value(true), &r[size_t(fs[3].offset)]), PutStatus::Ok);
  ASSERT_EQ(encodeField(fs[5], Value(std::string(299, 'x') + "yz"), &r[size_t(fs[5].offset)]), PutStatus::Ok);
  t->append(r.data(), kDay);
  t.reset();
  auto u = openT(path("T.DBF"));
  ASSERT_EQ(u->recCount(), 1u);
  std::string b(size_t(u->recLen()), 0);
  ASSERT_TRUE(u->read(1, b.data()));
  const auto& g = u->fields();
  EXPECT_EQ(std::string(b.data() + g[1].offset, 10), "  -1234.50");
  EXPECT_EQ(decodeField(g[0], b.data() + g[0].offset).str(), "Zoë" + std::string(12 - 4, ' '));
  Value n = decodeField(g[1], b.data() + g[1].offset);
  EXPECT_DOUBLE_EQ(n.num(), -1234.5);
  EXPECT_EQ(n.number().width, 10);
  EXPECT_EQ(n.number().dec, 2);
  EXPECT_EQ(decodeField(g[2], b.data() + g[2].offset).date().jd, kDay.jd);
  EXPECT_TRUE(decodeField(g[3], b.data() + g[3].offset).logical());
  EXPECT_EQ(g[5].len, 300);
  EXPECT_EQ(decodeField(g[5], b.data() + g[5].offset).str(), std::string(298, 'x') + "xy");
}

TEST(FieldConv, NumbersAndDatesAsTheFieldStoresThem) {
  struct Case {
    double v;
    int len, dec;
    const char* text;  // nullptr: refused as too wide
  } cases[] = {
      {0, 5, 0, "    0"},      {-0.001, 6, 2, "  0.00"}, {12.345, 8, 2, "   12.35"}, {99999, 5, 0, "99999"},
      {100000, 5, 0, nullptr}, {-9999, 5, 0, "-9999"},   {-10000, 5, 0, nullptr},   {1.5, 3, 1, "1.5"},
  };
  for (const auto& c : cases) {
    FieldDesc f{"N", 'N', c.len, c.dec, 1};
    std::string buf(size_t(c.len), '#');
    PutStatus st = encodeField(f, Value(c.v), buf.data());
    if (!c.text) {
      EXPECT_EQ(st, PutStatus::TooWide) << c.v;
      EXPECT_EQ(buf, std::string(size_t(c.len), '#')) << "a refused value leaves the field alone";
    } else {
      EXPECT_EQ(st, PutStatus::Ok) << c.v;
      EXPECT_EQ(buf, c.text) << c.v;
    }
  }
  struct DateCase {
    const char* text;
    bool valid;
  } dates[] = {{"20240229", true}, {"20230229", false}, {"        ", false}, {"2024AB01", false}, {"19000101", true}};
  for (const auto& d : dates) {
    Date got = parseDtos(d.text);
    EXPECT_EQ(!got.empty(), d.valid) << d.text;
    if (d.valid) {
      EXPECT_EQ(formatDtos(got), d.text);
    }
  }
  FieldDesc l{"L", 'L', 1, 0, 1};
  for (char c : std::string("TtYy")) EXPECT_TRUE(decodeField(l, &c).logical()) << c;
  for (char c : std::string("FfNn? ")) EXPECT_FALSE(decodeField(l, &c).logical()) << c;
  FieldDesc c{"C", 'C', 3, 0, 1};
  char out[3];
  EXPECT_EQ(encodeField(c, Value(1), out), PutStatus::TypeMismatch);
}

TEST_F(DbfFile, CreateRefusesStructuresOutsideTheLimits) {
  std::vector<std::vector<FieldDesc>> bad = {
      {},
      {{"1ST", 'C', 5, 0, 0}},
      {{"A", 'C', 5, 0, 0}, {"a", 'C', 5, 0, 0}},
      {{"A", 'X', 5, 0, 0}},
      {{"A", 'N', 20, 0, 0}},
      {{"A", 'N', 5, 4, 0}},
      {{"A", 'C', 0, 0, 0}},
      {{"A", 'C', 40000, 0, 0}, {"B", 'C', 40000, 0, 0}},
  };
  for (auto& f : bad) {
    EXPECT_THROW(DbfTable::create(path("BAD.DBF"), f, kDay), RddError);
  }
  EXPECT_NO_THROW(DbfTable::create(path("OK.DBF"), {{"a_1", 'n', 19, 17, 0}}, kDay));
}

std::string setByte(std::string s, size_t at, int v) {
  if (at < s.size()) s.replace(at, 1, 1, char(v));
  return s;
}

// Builds a small valid table and returns its bytes.
std::string tableBytes(const std::string& p, int records) {
  auto t = DbfTable::create(p, {{"NAME", 'C', 4, 0, 0}, {"QTY", 'N', 3, 0, 0}}, kDay);
  for (int i = 1; i <= records; ++i) {
    std::string r = " NAME" + std::string(i < 10 ? "  " : " ") + std::to_string(i);
    t->append(r.data(), kDay);
  }
  t.reset();
  return readFile(p);
}

TEST_F(DbfFile, DamagedTablesRecoverOrRefuseWithoutWriting) {
  std::string good = tableBytes(path("GOOD.DBF"), 5);
  int hdr = uint8_t(good[8]) | uint8_t(good[9]) << 8;
  const int rl = 8;
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    int count;  // -1: refused with an error
  } cases[] = {
      {"intact", [](std::string s) { return s; }, 5},
      {"cut in the last record", [=](std::string s) { return s.substr(0, size_t(hdr + 4 * rl + 3)); }, 4},
      {"no records and no end marker", [=](std::string s) { return s.substr(0, size_t(hdr)); }, 0},
      {"count larger than the data", [](std::string s) { return setByte(std::move(s), 4, 9); }, 5},
      {"count smaller than the data", [](std::string s) { return setByte(std::move(s), 4, 3); }, 3},
      {"header shorter than 32 bytes", [](std::string s) { return s.substr(0, 20); }, -1},
      {"not a table", [](std::string s) { return setByte(std::move(s), 0, 0x42); }, -1},
      {"header length past the end", [](std::string s) { return setByte(std::move(s), 9, 0x7F); }, -1},
      {"record length disagrees", [](std::string s) { return setByte(std::move(s), 10, 9); }, -1},
      {"unknown field type", [](std::string s) { return setByte(std::move(s), 32 + 11, 'Q'); }, -1},
      {"numeric decimals not below length", [](std::string s) { return setByte(std::move(s), 64 + 17, 3); }, -1},
      {"empty file", [](std::string) { return std::string(); }, -1},
  };
  for (const auto& c : cases) {
    std::string p = path("X.DBF");
    std::string bytes = c.damage(good);
    writeFile(p, bytes);
    rddtest::keepForCorpus("dbf", c.what, bytes);
    if (c.count < 0) {
      try {
        DbfTable::open(p, true, true);
        ADD_FAILURE() << c.what << ": opened";
      } catch (const RddError& e) {
        EXPECT_TRUE(e.genCode == EG_CORRUPTION || e.genCode == EG_OPEN) << c.what;
      }
    } else {
      auto t = DbfTable::open(p, true, true);
      ASSERT_TRUE(t) << c.what;
      EXPECT_EQ(int(t->recCount()), c.count) << c.what;
      std::string rec(size_t(rl), 0);
      for (int r = 1; r <= c.count; ++r) EXPECT_TRUE(t->read(uint32_t(r), rec.data())) << c.what;
      EXPECT_FALSE(t->read(uint32_t(c.count + 1), rec.data())) << c.what;
      t.reset();
    }
    EXPECT_EQ(readFile(p), bytes) << c.what << ": a table opened for reading was changed";
  }
}

TEST_F(DbfFile, AppendAfterACutRecordAgreesWithTheCount) {
  std::string good = tableBytes(path("GOOD.DBF"), 3);
  int hdr = uint8_t(good[8]) | uint8_t(good[9]) << 8;
  // A crash while record 3 was written: half of it in the file, the header still says 3.
  writeFile(path("C.DBF"), good.substr(0, size_t(hdr + 2 * 8 + 5)));
  auto t = DbfTable::open(path("C.DBF"), false, false);
  ASSERT_EQ(t->recCount(), 2u);
  std::string r = " NEW 42";
  r.resize(8, ' ');
  EXPECT_EQ(t->append(r.data(), kDay), 3u);
  t.reset();
  auto u = DbfTable::open(path("C.DBF"), true, false);
  ASSERT_EQ(u->recCount(), 3u);
  std::string back(8, 0);
  ASSERT_TRUE(u->read(3, back.data()));
  EXPECT_EQ(back, r);
  EXPECT_EQ(readFile(path("C.DBF")).size(), size_t(hdr + 3 * 8 + 1));
}

// Reads out of record order go through the block cache; a table larger than
// the cache, or one that grows past what the cache was sized for, must still
// read back every write made through the same table, held or not.
TEST_F(DbfFile, JumpsThroughACacheSmallerThanTheTableSeeEveryWrite) {
  struct Case {
    const char* what;
    size_t cacheBlocks;  // of 16 KB; the table grows to 35
  } cases[] = {{"blocks share frames", 8}, {"frames grow with the table", 64}};
  for (const Case& c : cases) {
    std::string p = path(std::string("J") + std::to_string(c.cacheBlocks) + ".DBF");
    auto t = DbfTable::create(p, {{"N", 'N', 7, 0, 0}, {"NAME", 'C', 20, 0, 0}}, kDay);
    std::vector<std::string> want;
    auto record = [](uint32_t n, const std::string& name) {
      char r[29];
      std::snprintf(r, sizeof r, " %7u%-20s", n, name.c_str());
      return std::string(r, 28);
    };
    auto check = [&](uint32_t r) {
      std::string got(28, 0);
      return t->read(r, got.data()) && got == want[r - 1];
    };
    for (uint32_t r = 1; r <= 100; ++r) want.push_back(record(r, "first"));
    for (const std::string& r : want) t->append(r.data(), kDay);
    t->flush(kDay);
    t->setReadAhead(true);
    t->limitCache(c.cacheBlocks);
    for (uint32_t r : {50u, 7u, 93u}) EXPECT_TRUE(check(r)) << c.what << " record " << r;
    for (uint32_t r = 101; r <= 20000; ++r) {
      want.push_back(record(r, "grown"));
      t->append(want.back().data(), kDay);
      if (r % 1000 == 0) {
        EXPECT_TRUE(check(r * 7 % (r - 1) + 1)) << c.what << " record " << r;
      }
    }
    t->flush(kDay);
    // Held writes in a scattered order: blocks change, leave the cache and come back.
    t->beginHold();
    const uint32_t n = uint32_t(want.size());
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t r = uint32_t(uint64_t(i) * 7919 % n) + 1;
      ASSERT_TRUE(check(r)) << c.what << " before changing record " << r;
      want[r - 1] = record(r + 500000, "changed");
      t->write(r, want[r - 1].data());
      ASSERT_TRUE(check(r)) << c.what << " right after changing record " << r;
      uint32_t earlier = uint32_t(uint64_t(i / 2) * 7919 % n) + 1;
      ASSERT_TRUE(check(earlier)) << c.what << " record " << earlier << " changed earlier";
    }
    t->endHold();
    for (uint32_t r = n; r > 37; r -= 37) EXPECT_TRUE(check(r)) << c.what << " record " << r;
    t.reset();
    t = DbfTable::open(p, true, false);
    ASSERT_EQ(t->recCount(), n);
    for (uint32_t r = 1; r <= n; ++r) ASSERT_TRUE(check(r)) << c.what << " record " << r << " in the file";
  }
}

TEST_F(DbfFile, PackKeepsLiveRecordsAndLeavesNoTemporaryFile) {
  tableBytes(path("P.DBF"), 6);
  namespace fs = std::filesystem;
  fs::permissions(path("P.DBF"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  {
    // Opened read-only: refused before anything is written.
    std::string before = readFile(path("P.DBF"));
    auto ro = DbfTable::open(path("P.DBF"), true, false);
    try {
      ro->pack([](uint32_t, const char*) { return false; }, kDay);
      ADD_FAILURE() << "a read-only table packed";
    } catch (const RddError& e) {
      EXPECT_EQ(e.genCode, EG_READONLY);
    }
    EXPECT_EQ(readFile(path("P.DBF")), before);
    EXPECT_FALSE(fs::exists(path("P.DBF.pk~")));
  }
  auto t = DbfTable::open(path("P.DBF"), false, false);
  std::string r(8, 0);
  for (uint32_t i : {2u, 5u}) {
    t->read(i, r.data());
    r[0] = '*';
    t->write(i, r.data());
  }
  EXPECT_EQ(t->pack([](uint32_t, const char* rec) { return rec[0] != '*'; }, kDay), 4u);
  EXPECT_EQ(t->recCount(), 4u);
  std::vector<std::string> names;
  for (uint32_t i = 1; i <= 4; ++i) {
    t->read(i, r.data());
    names.push_back(r.substr(5, 3));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"  1", "  3", "  4", "  6"}));
  t.reset();
  EXPECT_FALSE(std::filesystem::exists(path("P.DBF.pk~")));
  EXPECT_EQ(fs::status(path("P.DBF")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // as before the pack
  auto u = DbfTable::open(path("P.DBF"), true, false);
  EXPECT_EQ(u->recCount(), 4u);
}

TEST_F(DbfFile, MemoBlocksRewriteInPlaceOrMoveToTheEnd) {
  auto m = DbtFile::create(path("M.DBT"));
  uint32_t a = m->write(0, "short");
  EXPECT_EQ(a, 1u);
  std::string big(1500, 'b');  // three blocks with its end marker
  uint32_t b = m->write(0, big);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(m->read(b), big);
  // Still fits its three blocks: rewritten where it was.
  std::string smaller(1000, 's');
  EXPECT_EQ(m->write(b, smaller), b);
  EXPECT_EQ(m->read(b), smaller);
  EXPECT_EQ(m->read(a), "short");
  // Grows past its blocks: goes to the end, the old text stays untouched for others.
  std::string longer(600, 'l');
  uint32_t c = m->write(a, longer);
  EXPECT_EQ(c, 5u);
  EXPECT_EQ(m->read(c), longer);
  EXPECT_EQ(m->read(a), "short");
  EXPECT_EQ(m->write(c, ""), 0u);
  EXPECT_EQ(m->read(0), "");
  m.reset();
  std::string f = readFile(path("M.DBT"));
  EXPECT_EQ(uint8_t(f[0]), 7);  // next free block after 5 and 6
  EXPECT_EQ(f.size(), 7u * 512);
  EXPECT_EQ(f.substr(512, 7), std::string("short\x1A\x1A"));
  auto r = DbtFile::open(path("M.DBT"), true);
  EXPECT_THROW(r->read(99), RddError);
}

TEST_F(DbfFile, MemoHeaderPointingIntoUsedBlocksDoesNotOverwrite) {
  auto m = DbtFile::create(path("M.DBT"));
  uint32_t a = m->write(0, std::string(700, 'a'));
  m.reset();
  std::string f = readFile(path("M.DBT"));
  f[0] = 1;  // a lying header: the next memo would land on the first
  writeFile(path("M.DBT"), f);
  auto w = DbtFile::open(path("M.DBT"), false);
  uint32_t b = w->write(0, "new");
  EXPECT_NE(b, a);
  EXPECT_EQ(w->read(a), std::string(700, 'a'));
  EXPECT_EQ(w->read(b), "new");
}

// A rewrite's bulk copy writes the file the write path would, whatever order and size the texts
// come in: its read window grows, jumps back, ends inside a text and gives way to texts longer
// than it holds.
TEST_F(DbfFile, BulkMemoCopyWritesWhatTheWritePathWould) {
  std::string high;
  for (int c = 128; c < 256; ++c) high += char(c);
  std::vector<std::string> texts = {"short", high + high, std::string(70000, 'L') + "end", std::string(1500000, 'H'),
                                    "after the long one"};
  for (int i = 0; i < 600; ++i) texts.push_back(std::string(size_t(300 + i * 37 % 2500), char('a' + i % 26)));
  auto src = DbtFile::create(path("OLD.DBT"));
  std::vector<uint32_t> blocks;
  for (const auto& t : texts) blocks.push_back(src->write(0, t));
  src.reset();
  // Two texts no writer here leaves: an empty one (its end marker alone), and the last one of
  // the file without an end marker.
  std::string f = readFile(path("OLD.DBT"));
  blocks.push_back(uint32_t(f.size() / 512));
  texts.push_back("");
  f += std::string("\x1A\x1A") + std::string(510, '\0');
  blocks.push_back(uint32_t(f.size() / 512));
  texts.push_back("unended tail");
  f += "unended tail";
  writeFile(path("OLD.DBT"), f);

  std::vector<size_t> order;  // in file order, then backwards, then every third left out
  for (size_t i = 0; i < texts.size(); ++i) order.push_back(i);
  for (size_t i = texts.size(); i-- > 0;) order.push_back(i);
  for (size_t i = 0; i < texts.size(); ++i)
    if (i % 3) order.push_back(i);
  auto from = DbtFile::open(path("OLD.DBT"), true);
  auto bulk = DbtFile::create(path("BULK.DBT"));
  auto plain = DbtFile::create(path("PLAIN.DBT"));
  bulk->beginBulk();
  std::vector<uint32_t> copied;
  for (size_t i : order) {
    copied.push_back(bulk->copyFrom(*from, blocks[i]));
    EXPECT_EQ(copied.back(), plain->write(0, from->read(blocks[i]))) << i;
  }
  EXPECT_THROW(bulk->copyFrom(*from, uint32_t(f.size() / 512 + 5)), RddError);  // a pointer past the end
  bulk->endBulk();
  for (size_t k = 0; k < order.size(); k += 97) EXPECT_EQ(bulk->read(copied[k]), texts[order[k]]) << k;
  bulk.reset();
  plain.reset();
  std::string b = readFile(path("BULK.DBT")), p = readFile(path("PLAIN.DBT"));
  EXPECT_GT(b.size(), 3u * 1500000);
  EXPECT_TRUE(b == p) << b.size() << " " << p.size();
}

}  // namespace
