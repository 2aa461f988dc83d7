// The new table is filled under the work name _KVNEWST and only then renamed over the old one; BAK_DATA keeps the old data.
#include "workbench/modstru_rebuild.h"

#include <filesystem>
#include <vector>

#include "dos/fileops.h"
#include "dos/path.h"
#include "dos/swap_journal.h"
#include "host/core/settings.h"
#include "host/rdd/workareas.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"

namespace vexor::wb {

using host::Value;

namespace {

constexpr const char* kWorkName = "_KVNEWST";

long lastRec(host::Runtime& rt) {
  Value n = rt.call("LASTREC");
  return n.isNum() ? long(n.num()) : 0;
}

// Host paths of the table open in the current area.
void filesOfArea(host::Runtime& rt, std::string& dbf, std::string& dbt) {
  auto& area = rt.ext<host::rdd::WorkAreas>().cur();
  dbf = area.used() ? area.table().path() : std::string();
  dbt = area.used() && area.memo() ? area.memo()->path() : std::string();
}

// SET DELETED off while every record is carried, put back afterwards.
class AllRecords {
 public:
  explicit AllRecords(host::Runtime& rt) : rt_(rt), deleted_(rt.sets().get(host::SET_DELETED)) {
    rt.sets().set(host::SET_DELETED, Value(false));
  }
  ~AllRecords() { rt_.sets().set(host::SET_DELETED, deleted_); }
  AllRecords(const AllRecords&) = delete;
  AllRecords& operator=(const AllRecords&) = delete;

 private:
  host::Runtime& rt_;
  Value deleted_;
};

// Records of a closed table, read from its header by opening it in a free area.
long recordsOf(host::Runtime& rt, const std::string& name) {
  Value area = rt.call("SELECT");
  rt.call("DBSELECTAREA", {Value(0)});
  long n = -1;
  if (useTable(rt, name, Mode::Shared)) n = lastRec(rt);
  rt.call("DBCLOSEAREA");
  rt.call("DBSELECTAREA", {area});
  return n;
}

// The escape key that stopped a loop, taken out of the buffer.
bool escaped(host::Runtime& rt) {
  auto& kb = host::term::terminal(rt).keyboard();
  if (kb.nextKey() != 27) return false;
  kb.inkey(-1);
  return true;
}

// The text form of an old value, as the record-by-record copy converts it.
std::string textOf(host::Runtime& rt, const Value& v) {
  switch (v.typeLetter()) {
    case 'C':
    case 'M': return v.str();
    case 'N': return rt.call("STR", {v}).str();
    case 'D': return rt.call("DTOC", {v}).str();
    case 'L': return v.logical() ? "Y" : "N";
    default: return {};
  }
}

// The value a text becomes in a field of the new structure; NIL leaves the field blank.
Value convert(host::Runtime& rt, const std::string& text, char type, int len, int dec) {
  switch (type) {
    case 'C': return Value(text.substr(0, std::min(text.size(), size_t(len))));
    case 'M': return Value(text);
    case 'N': {
      Value n = rt.call("VAL", {Value(text)});
      std::string whole = alltrim(rt.call("STR", {rt.call("INT", {n})}).str());
      int room = dec > 0 ? len - dec - 1 : len;
      // A value whose integer part does not fit is left 0.
      return int(whole.size()) <= room ? n : Value(0);
    }
    case 'D': return rt.call("CTOD", {Value(text)});
    case 'L': {
      std::string t = upper(alltrim(text));
      return Value(!t.empty() && (t[0] == 'Y' || t[0] == 'T'));
    }
  }
  return Value();
}

struct NewField {
  int pos;  // in the new table, 1-based
  char type;
  int len, dec;
};

// Record by record from BAK_DATA into the new table in area `to`, by field name.
bool convertRecords(host::Runtime& rt, int to) {
  Value fields = rt.call("DBSTRUCT");
  rt.call("DBSELECTAREA", {Value(0)});
  if (!useTable(rt, "bak_data", Mode::Exclusive)) return false;
  int from = int(rt.call("SELECT").num());
  Value oldFields = rt.call("DBSTRUCT");
  std::vector<NewField> map;
  for (const Value& f : oldFields.arr()->items) {
    std::string name = f.arr()->items[0].str();
    NewField nf{0, 'C', 0, 0};
    for (size_t j = 0; j < fields.arr()->items.size(); ++j) {
      const auto& g = fields.arr()->items[j].arr()->items;
      if (g[0].str() != name) continue;
      nf = {int(j + 1), g[1].str()[0], int(g[2].num()), int(g[3].num())};
    }
    map.push_back(nf);
  }
  int row = cursorRow(rt), col = cursorCol(rt);
  for (rt.call("DBGOTOP"); !rt.call("EOF").logical(); rt.call("DBSKIP", {Value(1)})) {
    sayAt(rt, row, col, ui::strN(long(rt.call("RECNO").num()), 7));
    std::vector<Value> values;
    for (size_t i = 0; i < map.size(); ++i) values.push_back(rt.call("FIELDGET", {Value(long(i + 1))}));
    bool del = rt.call("DELETED").logical();
    rt.call("DBSELECTAREA", {Value(to)});
    rt.call("DBAPPEND");
    for (size_t i = 0; i < map.size(); ++i) {
      if (!map[i].pos) continue;  // the field is gone
      Value v = convert(rt, textOf(rt, values[i]), map[i].type, map[i].len, map[i].dec);
      if (!v.isNil()) rt.call("FIELDPUT", {Value(map[i].pos), v});
    }
    if (del) rt.call("DBDELETE");
    rt.call("DBSELECTAREA", {Value(from)});
  }
  rt.call("DBCLOSEAREA");
  rt.call("DBSELECTAREA", {Value(to)});
  return true;
}

bool appendBack(host::Runtime& rt) {
  rt.call("KV_ESCAPE");
  Value more(rt.compileBlock("{|| !KV_ESCAPE(19, 12, .T.)}"));
  rt.call("__DBAPP", {Value("bak_data"), Value(), Value(), more});
  return !escaped(rt);
}

void eraseWork(const std::string& dbf, const std::string& dbt) {
  if (!dbf.empty()) dos::eraseFile(dbf);
  if (!dbt.empty()) dos::eraseFile(dbt);
}

// The new files take the old ones' names: the memo file first, so that the table file never
// points into a memo file that is not there. Two moves are noted in a journal first, so that a
// kill between them never leaves the old table with the new memo file: the next open finishes.
// A move that fails after the first one was made leaves `halfway` set: the work files then stay
// for the journal, which pairs the new memo file with its own table at the next open.
bool install(const TableFiles& t, const std::string& dbf, const std::string& dbt, bool& halfway) {
  halfway = false;
  dos::Moves moves;
  if (!dbt.empty()) moves.emplace_back(dbt, t.dbt.empty() ? dos::besideFile(t.dbf, ".DBT") : t.dbt);
  moves.emplace_back(dbf, t.dbf);
  bool noted = moves.size() > 1;
  if (noted && dos::noteMoves(t.dbf, moves) != 0) return false;
  size_t made = 0;
  if (dos::makeMoves(t.dbf, moves, &made) != 0) {
    halfway = made > 0;
    if (noted && !halfway) dos::forgetMoves(t.dbf);
    return false;
  }
  if (dbt.empty() && !t.dbt.empty()) dos::eraseFile(t.dbt);
  return true;
}

}  // namespace

TableFiles tableFiles(host::Runtime& rt) {
  TableFiles t;
  filesOfArea(rt, t.dbf, t.dbt);
  t.alias = alias(rt);
  std::filesystem::path here(dos::hostPath("."));
  std::string rel = std::filesystem::path(t.dbf).lexically_relative(here).generic_string();
  t.name = rel.empty() ? t.alias : rel;
  return t;
}

bool reopen(host::Runtime& rt, const TableFiles& t) {
  rt.call("DBUSEAREA", {Value(false), Value(), Value(t.name), Value(t.alias), Value(false)});
  return used(rt) && !netErr(rt);
}

bool backUp(host::Runtime& rt, const TableFiles& t) {
  // A byte copy of the closed files: every record exactly as stored, deletion
  // marks, memo blocks and records that SET DELETED or a filter would hide included.
  rt.call("DBCLOSEAREA");
  bool ok = dos::copyFile(t.dbf, dos::createPath(rt, "BAK_DATA.DBF")) == 0 &&
            (t.dbt.empty() || dos::copyFile(t.dbt, dos::createPath(rt, "BAK_DATA.DBT")) == 0);
  if (!ok) reopen(rt, t);
  return ok;
}

bool rebuild(host::Runtime& rt, const TableFiles& t, bool typeChange, bool& installFailed) {
  installFailed = false;
  AllRecords all(rt);
  int area = int(rt.call("SELECT").num());
  std::string dbf, dbt;
  bool filled = false;
  try {
    rt.call("__DBCREATE", {Value(kWorkName), Value("new_stru"), Value(), Value(false), Value()});
    filesOfArea(rt, dbf, dbt);
    sayAt(rt, 17, 12, "Using " + t.alias);
    sayAt(rt, 18, 12, "Appending from BACKUP data files... ");
    filled = typeChange ? convertRecords(rt, area) : appendBack(rt);
    filled = filled && lastRec(rt) == recordsOf(rt, "bak_data");
    rt.call("DBCOMMIT");
    rt.call("DBCLOSEAREA");
  } catch (...) {
    rt.call("DBSELECTAREA", {Value(area)});
    rt.call("DBCLOSEAREA");
    eraseWork(dbf, dbt);
    throw;
  }
  if (!filled) {
    eraseWork(dbf, dbt);
    return false;
  }
  bool halfway = false;
  if (!install(t, dbf, dbt, halfway)) {
    installFailed = true;
    if (!halfway) eraseWork(dbf, dbt);
    return false;
  }
  return true;
}

}  // namespace vexor::wb
