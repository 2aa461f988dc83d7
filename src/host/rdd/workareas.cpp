// The work-area table of a runtime: selection, aliases, USE, errors raised as the platform's error objects, the field resolver.
#include "host/rdd/workareas.h"

#include <cmath>
#include <filesystem>

#include "dos/file.h"
#include "dos/path.h"
#include "dos/swap_journal.h"

namespace host::rdd {

std::string withExtension(std::string_view name, std::string_view ext) {
  size_t b = name.find_first_not_of(' ');
  return dos::withDefaultExtension(b == std::string_view::npos ? std::string_view() : name.substr(b), ext);
}

std::string aliasOf(std::string_view file) {
  std::string n(file);
  size_t sep = n.find_last_of("/\\:");
  if (sep != std::string::npos) n = n.substr(sep + 1);
  size_t dot = n.find('.');
  if (dot != std::string::npos) n.resize(dot);
  return normalName(n);
}

bool validAlias(std::string_view a) {
  if (a.empty() || a.size() > 10) return false;
  char c0 = a[0];
  if (!((c0 >= 'A' && c0 <= 'Z') || c0 == '_')) return false;
  for (char c : a)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

ScratchArea::ScratchArea(WorkAreas& w, const std::string& file, bool readOnly) {
  int n = w.freeArea();
  if (!n) throw RddError(EG_LIMIT, 1027, file, "No free work area");
  WorkArea& a = w.area(n);
  w.open(a, file, "__VXTMP" + std::to_string(n), readOnly, readOnly);
  a_ = &a;
  // A block of the operation must not close the table it writes to.
  busy_ = std::make_unique<WorkArea::InUse>(a);
  if (readOnly) a_->scanOnly();
}

ScratchArea::~ScratchArea() {
  busy_.reset();
  try {
    a_->close();
  } catch (...) {
  }
}

WorkAreas::WorkAreas(Runtime& rt) : rt_(rt) {}

WorkAreas::~WorkAreas() {
  for (auto& a : areas_) {
    if (!a) continue;
    try {
      a->close();
    } catch (...) {
      // Nothing can be reported while the runtime goes away.
    }
  }
}

WorkArea& WorkAreas::area(int n) {
  if (n < 1 || n > kAreaCount) n = current_;
  auto& p = areas_[size_t(n)];
  if (!p) p = std::make_unique<WorkArea>(*this, n);
  return *p;
}

int WorkAreas::freeArea() {
  for (int i = 1; i <= kAreaCount; ++i)
    if (!areas_[size_t(i)] || !areas_[size_t(i)]->used()) return i;
  return 0;
}

Date WorkAreas::today() {
  double secs = rt_.clock().now();
  return Date{int32_t(2440588 + int64_t(std::floor(secs / 86400.0)))};
}

bool WorkAreas::raise(const RddError& e, std::string_view op) {
  ErrorRef err = makeError(e.genCode, e.subCode, op, "DBFNTX");
  err->description = e.what();
  err->filename = e.filename;
  err->osCode = e.osCode;
  err->canDefault = true;
  err->canRetry = e.genCode == EG_OPEN || e.genCode == EG_CREATE || e.genCode == EG_LOCK;
  Value r = rt_.raise(err);
  return err->canRetry && r.isLogical() && r.logical();
}

void WorkAreas::raiseCode(int gen, int sub, std::string_view op, std::string_view desc, std::string_view subsystem) {
  ErrorRef err = makeError(gen, sub, op, subsystem);
  err->description = std::string(desc);
  err->canDefault = true;
  rt_.raise(err);
}

WorkArea* WorkAreas::usedOrRaise(std::string_view op) {
  WorkArea& a = cur();
  if (a.used()) return &a;
  raiseCode(EG_NOTABLE, 2001, op, "Workarea not in use", "DBCMD");
  return nullptr;
}

int WorkAreas::areaOfAlias(std::string_view alias) {
  std::string a = normalName(alias);
  if (a.empty()) return 0;
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (p && p->used() && p->alias() == a) return i;
  }
  if (a.size() == 1 && a[0] >= 'A' && a[0] <= 'L' && a[0] != 'M') return a[0] - 'A' + 1;
  bool digits = true;
  for (char c : a)
    if (c < '0' || c > '9') digits = false;
  if (digits) {
    int n = std::atoi(a.c_str());
    return n >= 1 && n <= kAreaCount ? n : 0;
  }
  return 0;
}

int WorkAreas::resolve(const Value& v) {
  if (v.isNum()) {
    int n = int(v.num());
    return n == 0 ? freeArea() : (n >= 1 && n <= kAreaCount ? n : 0);
  }
  if (v.isChar()) return areaOfAlias(v.str());
  return 0;
}

bool WorkAreas::use(std::string_view file, std::string_view alias, bool newArea, bool shared, bool readOnly) {
  netErr = false;
  int before = current_;
  if (newArea) {
    int n = freeArea();
    if (!n) {
      raiseCode(EG_LIMIT, 1027, "USE", "No free work area");
      return false;
    }
    current_ = n;
  }
  // A failed open leaves the selection as it was, however the error ends.
  struct Restore {
    WorkAreas& w;
    int area;
    bool keep = false;
    ~Restore() {
      if (!keep) w.current_ = area;
    }
  } restore{*this, before};
  WorkArea& a = cur();
  a.close();
  std::string name = withExtension(file, ".DBF");
  std::string al = alias.empty() ? aliasOf(name) : normalName(alias);
  if (!validAlias(al)) {
    raiseCode(EG_BADALIAS, 1001, "USE", "Illegal characters in alias", "DBCMD");
    return false;
  }
  // Only a table's alias clashes: a table named like an area letter ("C")
  // may open while area C holds another table.
  if (aliasInUse(al)) {
    raiseCode(EG_DUPALIAS, 1011, "USE", "Alias already in use", "DBCMD");
    return false;
  }
  for (;;) {
    try {
      open(a, name, al, shared, readOnly);
      restore.keep = true;
      return true;
    } catch (const RddError& e) {
      a.close();
      netErr = e.osCode == dos::DE_SHARING_VIOLATION;
      if (!raise(e, "USE")) return false;
    }
  }
}

bool WorkAreas::aliasInUse(std::string_view al) {
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (p && p->used() && p->alias() == al) return true;
  }
  return false;
}

int WorkAreas::areaHolding(std::string_view file) {
  std::string path = dos::findFile(rt_, withExtension(file, ".DBF"));
  if (path.empty()) return 0;
  std::error_code ec;
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (p && p->used() && std::filesystem::equivalent(p->table().path(), path, ec)) return i;
  }
  return 0;
}

void WorkAreas::open(WorkArea& a, std::string_view file, std::string_view alias, bool shared, bool readOnly) {
  a.close();
  std::string name = withExtension(file, ".DBF");
  std::string path = dos::findFile(rt_, name);
  if (path.empty()) throw RddError(EG_OPEN, 1001, name, "Open error", dos::DE_FILE_NOT_FOUND);
  // A rewrite stopped between putting its table and its memo file in place is finished first;
  // until it can be, the two files do not belong together and the table does not open.
  if (int e = dos::finishMoves(path)) throw RddError(EG_OPEN, 1001, name, "Open error", e);
  std::unique_ptr<DbfTable> t = DbfTable::open(path, readOnly, shared);
  std::unique_ptr<DbtFile> m;
  if (t->hasMemo()) {
    std::string memoName = dos::withSiblingExtension(name, ".DBT");
    std::string mp = dos::findFile(rt_, memoName);
    if (mp.empty()) {
      // The memo file sits beside the table whatever SET PATH found.
      std::string beside = dos::besideFile(path, ".DBT");
      std::error_code ec;
      if (std::filesystem::exists(beside, ec)) mp = beside;
    }
    if (mp.empty()) throw RddError(EG_OPEN, 1002, memoName, "Open error", dos::DE_FILE_NOT_FOUND);
    m = DbtFile::open(mp, readOnly);
  }
  OpenOptions o;
  o.alias = std::string(alias);
  o.shared = shared;
  o.readOnly = readOnly;
  a.attach(std::move(t), std::move(m), o);
}

std::string WorkAreas::createTable(std::string_view name, std::vector<FieldDesc> fields) {
  std::string file = withExtension(name, ".DBF");
  std::string path = dos::createPath(rt_, file);
  DbfTable::validate(fields);
  bool memo = false;
  for (auto& f : fields) memo = memo || f.type == 'M';
  { auto t = DbfTable::create(path, fields, today()); }
  if (memo) DbtFile::create(dos::besideFile(path, ".DBT"));
  return path;
}

Value WorkAreas::structArray(const std::vector<FieldDesc>& fields) {
  std::vector<Value> rows;
  for (const auto& f : fields)
    rows.push_back(Value::array({Value(f.name), Value(std::string(1, f.type)), Value(f.len), Value(f.dec)}));
  return Value::array(std::move(rows));
}

std::vector<FieldDesc> WorkAreas::fieldsFromArray(const Value& a) {
  std::vector<FieldDesc> out;
  if (!a.isArray()) throw RddError(EG_ARG, 1001, "", "Argument error: structure");
  for (const Value& row : a.arr()->items) {
    if (!row.isArray() || row.arr()->items.size() < 2) throw RddError(EG_ARG, 1001, "", "Argument error: structure");
    const auto& it = row.arr()->items;
    FieldDesc f;
    if (!it[0].isChar() || !it[1].isChar() || it[1].str().empty()) throw RddError(EG_ARG, 1001, "", "Argument error: structure");
    f.name = it[0].str();
    f.type = it[1].str()[0];
    f.len = it.size() > 2 && it[2].isNum() ? int(it[2].num()) : 0;
    f.dec = it.size() > 3 && it[3].isNum() ? int(it[3].num()) : 0;
    out.push_back(std::move(f));
  }
  return out;
}

void WorkAreas::closeAll() {
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (!p || !p->used()) continue;
    try {
      p->close();
    } catch (const RddError& e) {
      raise(e, "CLOSE");
    }
  }
  current_ = 1;
}

void WorkAreas::commitAll() {
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (p && p->used()) p->commit();
  }
}

void WorkAreas::unlockAll() {
  for (int i = 1; i <= kAreaCount; ++i) {
    auto& p = areas_[size_t(i)];
    if (p && p->used()) p->unlock();
  }
}

uint64_t WorkAreas::areaStamp(int area) {
  return area >= 1 && area <= kAreaCount ? stamps_[size_t(area)] : 0;
}

int WorkAreas::fieldIndex(int area, std::string_view name) {
  if (area < 1 || area > kAreaCount || !areas_[size_t(area)]) return -1;
  return areas_[size_t(area)]->fieldIndex(name);
}

Value WorkAreas::getField(Runtime&, int area, int index) {
  WorkArea& a = this->area(area);
  if (!a.used() || index < 0 || index >= a.fieldCount()) return Value();
  try {
    return a.getField(index);
  } catch (const RddError& e) {
    raise(e, a.field(index).name);
    return Value();
  }
}

bool WorkAreas::peekField(int area, int index, FieldPeek& out) {
  if (area < 1 || area > kAreaCount || !areas_[size_t(area)]) return false;
  WorkArea& a = *areas_[size_t(area)];
  if (!a.used()) return false;
  const std::vector<FieldDesc>& fields = a.table().fields();
  if (index < 0 || size_t(index) >= fields.size()) return false;
  const FieldDesc& f = fields[size_t(index)];
  return peekDecoded(f, a.record() + f.offset, out);
}

void WorkAreas::putField(Runtime&, int area, int index, const Value& v) {
  WorkArea& a = this->area(area);
  if (!a.used() || index < 0 || index >= a.fieldCount()) return;
  try {
    a.putField(index, v);
  } catch (const RddError& e) {
    raise(e, a.field(index).name);
  }
}

int WorkAreas::selectArea(int area) {
  int old = current_;
  if (area >= 1 && area <= kAreaCount) current_ = area;
  return old;
}

}  // namespace host::rdd
