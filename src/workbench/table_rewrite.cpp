// The rewrites read the old files record by record, write the work files in bulk, and rename them over the old ones when complete.
#include "workbench/table_rewrite.h"

#include <functional>
#include <vector>

#include "dos/fileops.h"
#include "dos/path.h"
#include "dos/swap_journal.h"
#include "host/core/error.h"
#include "host/rdd/dbf.h"
#include "host/rdd/dbt.h"
#include "host/rdd/fieldconv.h"
#include "host/rdd/ntx.h"
#include "host/rdd/rdd_error.h"
#include "host/rdd/workareas.h"
#include "workbench/modstru_rebuild.h"

namespace vexor::wb {

using host::Value;
namespace rdd = host::rdd;

namespace {

// What a rewrite needs to know of the area before it is closed.
struct Opened {
  TableFiles files;
  std::vector<std::string> indexes;  // host paths, in order
  int order = 0;
};

// A table opened read-only is refused with the error the driver's own rewrites raise, before
// any file is written.
bool writable(host::Runtime& rt, std::string_view op) {
  auto& areas = rt.ext<rdd::WorkAreas>();
  rdd::WorkArea& area = areas.cur();
  if (!area.readOnly()) return true;
  areas.raise(rdd::RddError(host::EG_READONLY, 1025, area.table().path(), "Write not allowed"), op);
  return false;
}

Opened opened(host::Runtime& rt) {
  Opened o;
  auto& area = rt.ext<rdd::WorkAreas>().cur();
  area.flush();
  o.files = tableFiles(rt);
  for (int i = 1; i <= area.orderCount(); ++i)
    if (const rdd::Order* ord = area.orderAt(i)) o.indexes.push_back(ord->ntx->path());
  o.order = area.order();
  return o;
}

// Closes the area, puts the work files in place of the table's, opens the table again with its
// indexes, rebuilt. Two files are noted in a journal first, so that a kill between the two moves
// never leaves the old table with the new memo file: the next open makes the second move.
bool swapIn(host::Runtime& rt, const Opened& o, const std::string& dbf, const std::string& dbt) {
  rt.call("DBCLOSEAREA");
  dos::Moves moves;
  if (!dbt.empty()) moves.emplace_back(dbt, o.files.dbt);
  moves.emplace_back(dbf, o.files.dbf);
  bool noted = moves.size() > 1;
  if (noted && dos::noteMoves(o.files.dbf, moves) != 0) {
    noted = false;
    moves.clear();  // no journal: nothing is moved
  }
  size_t made = 0;
  bool ok = !moves.empty() && dos::makeMoves(o.files.dbf, moves, &made) == 0;
  if (!ok && made == 0) {
    // Nothing moved: the table is as it was and the work files go.
    if (noted) dos::forgetMoves(o.files.dbf);
    dos::eraseFile(dbf);
    if (!dbt.empty()) dos::eraseFile(dbt);
  }
  if (!reopen(rt, o.files)) return false;
  auto& area = rt.ext<rdd::WorkAreas>().cur();
  for (const std::string& ix : o.indexes) area.addIndex(ix);
  if (!o.indexes.empty()) {
    area.reindex();
    area.setOrder(o.order);
  }
  return ok;
}

// Source records between two calls of a rewrite's `going`.
constexpr uint32_t kProgressEvery = 4096;

// Writes the work table: each record the source keeps, passed through `shape`, and `blanks`
// blank records before record `before`. false when `going` stopped it.
bool writeWork(host::Runtime& rt, const std::string& path, uint32_t before, uint32_t blanks,
               const std::function<void(char*)>& shape, const std::function<bool(uint32_t)>& going = nullptr) {
  rdd::DbfTable& src = rt.ext<rdd::WorkAreas>().cur().table();
  host::Date today = rt.ext<rdd::WorkAreas>().today();
  auto out = rdd::DbfTable::create(path, src.fields(), today);
  out->beginBulk();
  std::string blank = out->blankRecord();
  std::vector<char> rec(size_t(src.recLen()));
  uint32_t count = src.recCount();
  for (uint32_t r = 1; r <= count + 1; ++r) {
    if (going && r % kProgressEvery == 0 && !going(r)) return false;
    if (r == before)
      for (uint32_t i = 0; i < blanks; ++i) out->append(blank.data(), today);
    if (r > count || !src.read(r, rec.data()) || rec[0] == '*') continue;
    if (shape) shape(rec.data());
    out->append(rec.data(), today);
  }
  out->endBulk();
  out->flush(today);
  out->file().sync();
  return true;
}

}  // namespace

bool insertBlanks(host::Runtime& rt, uint32_t before, uint32_t count, const std::string& work) {
  if (!writable(rt, "DBAPPEND")) return false;
  Opened o = opened(rt);
  std::string dbf = dos::createPath(rt, work + ".DBF");
  try {
    writeWork(rt, dbf, before, count, nullptr);
  } catch (const rdd::RddError&) {
    dos::eraseFile(dbf);
    return false;
  }
  return swapIn(rt, o, dbf, "");
}

bool packWithMemos(host::Runtime& rt, const std::string& work, const std::function<bool(uint32_t)>& going) {
  if (!writable(rt, "__DBPACK")) return false;
  Opened o = opened(rt);
  auto& area = rt.ext<rdd::WorkAreas>().cur();
  std::string dbf = dos::createPath(rt, work + ".DBF"), dbt = dos::createPath(rt, work + ".DBT");
  bool complete = false;
  try {
    auto memo = rdd::DbtFile::create(dbt);
    memo->beginBulk();
    rdd::DbtFile* old = area.memo();
    std::vector<const rdd::FieldDesc*> memoFields;
    for (const rdd::FieldDesc& f : area.table().fields())
      if (f.type == 'M') memoFields.push_back(&f);
    auto copyMemos = [&](char* rec) {
      for (const rdd::FieldDesc* f : memoFields) {
        uint32_t block = 0;
        if (!rdd::decodeMemoRef(rec + f->offset, f->len, block) || !block || !old) block = 0;
        else block = memo->copyFrom(*old, block);
        rdd::encodeMemoRef(block, f->len, rec + f->offset);
      }
    };
    complete = writeWork(rt, dbf, 0, 0, copyMemos, going);
    memo->endBulk();
  } catch (const rdd::RddError&) {
    complete = false;
  }
  if (!complete) {
    dos::eraseFile(dbf);
    dos::eraseFile(dbt);
    return false;
  }
  return swapIn(rt, o, dbf, o.files.dbt.empty() ? "" : dbt);
}

}  // namespace vexor::wb
