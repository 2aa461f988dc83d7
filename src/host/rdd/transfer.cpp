// COPY TO and APPEND FROM: between tables (fields matched by name, types converted) and to or from SDF and delimited text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dos/path.h"
#include "host/rdd/routines.h"
#include "host/rdd/scope.h"

namespace host::rdd {

namespace {

// The fields an operation takes: all, or those named in the list (in its
// order; unknown names are left out as the platform does).
std::vector<int> pickFields(WorkArea& a, const Value& list) {
  std::vector<int> out;
  if (list.isArray() && !list.arr()->items.empty()) {
    for (const Value& v : list.arr()->items) {
      if (!v.isChar()) continue;
      std::string n = v.str();
      size_t arrow = n.find("->");
      if (arrow != std::string::npos) n = n.substr(arrow + 2);
      int i = a.fieldIndex(n);
      if (i >= 0) out.push_back(i);
    }
  } else {
    for (int i = 0; i < a.fieldCount(); ++i) out.push_back(i);
  }
  return out;
}

// A field's value as text for another type, the way the platform converts on APPEND FROM.
Value convertFor(const FieldDesc& to, const Value& v) {
  switch (to.type) {
    case 'C':
    case 'M':
      if (v.isChar()) return to.type == 'M' ? v : Value(v.str());
      if (v.isNum()) {
        std::string s = formatNumber(v.num(), v.number().width ? v.number().width : 10, v.number().dec);
        return Value(s);
      }
      if (v.isDate()) return Value(formatDtos(v.date()));
      if (v.isLogical()) return Value(std::string(v.logical() ? "T" : "F"));
      return Value();
    case 'N':
      if (v.isNum()) return v;
      if (v.isChar()) return Value(parseNumber(v.str()));
      return Value();
    case 'D':
      if (v.isDate()) return v;
      if (v.isChar()) return Value(parseDtos(v.str()));
      return Value();
    case 'L':
      if (v.isLogical()) return v;
      if (v.isChar() && !v.str().empty()) {
        char c = v.str()[0];
        return Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
      }
      return Value();
  }
  return Value();
}

// Copies the current record of `from` into a new record of `to`, by field name.
void copyRecord(WorkAreas& w, WorkArea& from, WorkArea& to, const std::vector<int>& fields) {
  if (!to.appendBlank()) throw RddError(EG_APPENDLOCK, 1024, to.table().path(), "Append lock failed");
  for (int i : fields) {
    const FieldDesc& f = from.field(i);
    int j = to.fieldIndex(f.name);
    if (j < 0) continue;
    const FieldDesc& t = to.field(j);
    if (t.type == f.type && t.len == f.len && t.dec == f.dec && t.type != 'M') {
      to.putRaw(j, from.record() + f.offset);
      continue;
    }
    Value v = convertFor(t, from.getField(i));
    if (v.isNil()) continue;
    if (t.type == 'C' && v.isChar() && v.str().size() > size_t(t.len)) v = Value(v.str().substr(0, size_t(t.len)));
    try {
      to.putField(j, v);
    } catch (const RddError& e) {
      // One value that does not fit does not end the copy: the error block decides.
      w.raise(e, "APPEND");
    }
  }
  if (from.deleted()) to.setDeleted(true);
}

std::vector<FieldDesc> chosenStructure(WorkArea& a, const std::vector<int>& idx) {
  std::vector<FieldDesc> out;
  for (int i : idx) out.push_back(a.field(i));
  return out;
}

// Appends to a table in bulk for the length of one operation (nothing when it is shared).
class BulkAppend {
 public:
  explicit BulkAppend(WorkArea& a) : t_(a.table()) { t_.beginBulk(); }
  ~BulkAppend() {
    try {
      t_.endBulk();
    } catch (...) {
      // Only on the way out of a failure: the table counts the records that reached it.
    }
  }
  void done() { t_.endBulk(); }
  BulkAppend(const BulkAppend&) = delete;
  BulkAppend& operator=(const BulkAppend&) = delete;

 private:
  DbfTable& t_;
};

// __DBCOPY(file, fields, for, while, next, record, rest)
Value copyTo(WorkAreas& w, WorkArea& src, Args& a) {
  std::string file = argText(a, 0);
  std::vector<int> idx = pickFields(src, a[1]);
  src.flush();
  w.createTable(file, chosenStructure(src, idx));
  ScratchArea out(w, withExtension(file, ".DBF"), false);
  BulkAppend bulk(out.area());
  eachRecord(w, src, Scope::fromArgs(a, 2), [&] {
    copyRecord(w, src, out.area(), idx);
    return true;
  });
  out.area().flush();
  bulk.done();
  out.area().commit();
  return Value();
}

// __DBAPP(file, fields, for, while, next, record, rest): the scope applies to the source.
Value appendFrom(WorkAreas& w, WorkArea& dst, Args& a) {
  std::string file = argText(a, 0);
  ScratchArea in(w, withExtension(file, ".DBF"), true);
  WorkArea& src = in.area();
  std::vector<int> want = pickFields(dst, a[1]);
  std::vector<int> idx;
  for (int i : want) {
    int j = src.fieldIndex(dst.field(i).name);
    if (j >= 0) idx.push_back(j);
  }
  BulkAppend bulk(dst);
  eachRecord(w, src, Scope::fromArgs(a, 2), [&] {
    copyRecord(w, src, dst, idx);
    return true;
  });
  dst.flush();
  bulk.done();
  return Value();
}

// The text of one field in an SDF or delimited line.
std::string textOf(WorkArea& a, int i, bool delimited, const std::string& delim) {
  const FieldDesc& f = a.field(i);
  std::string raw(a.record() + f.offset, size_t(f.len));
  if (!delimited) return raw;
  switch (f.type) {
    case 'C': {
      size_t e = raw.find_last_not_of(' ');
      std::string t = e == std::string::npos ? std::string() : raw.substr(0, e + 1);
      return delim + t + delim;
    }
    case 'N': {
      size_t b = raw.find_first_not_of(' ');
      return b == std::string::npos ? std::string() : raw.substr(b);
    }
    case 'D': return raw.find_first_not_of(' ') == std::string::npos ? std::string() : raw;
    case 'L': return std::string(1, raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y' ? 'T' : 'F');
  }
  return raw;
}

struct TextFormat {
  bool delimited = false;
  bool blank = false;      // DELIMITED WITH BLANK: fields apart by one blank, no quotes
  std::string quote = "\"";
};

TextFormat textFormat(bool delimited, const Value& d) {
  TextFormat t;
  t.delimited = delimited;
  if (!delimited || !d.isChar() || d.str().empty()) return t;
  std::string s = normalName(d.str(), 64);
  if (s == "BLANK") {
    t.blank = true;
    t.quote.clear();
  } else {
    t.quote = d.str().substr(0, 1);
  }
  return t;
}

void exportText(WorkAreas& w, WorkArea& src, const std::string& file, const TextFormat& fmt, const Value& fields,
                const Scope& s) {
  std::vector<int> idx;
  for (int i : pickFields(src, fields))
    if (src.field(i).type != 'M') idx.push_back(i);
  std::string path = dos::createPath(w.runtime(), withExtension(file, ".TXT"));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw RddError(EG_CREATE, 1004, path, "Create error");
  src.flush();
  eachRecord(w, src, s, [&] {
    std::string line;
    for (size_t k = 0; k < idx.size(); ++k) {
      if (k && fmt.delimited) line += fmt.blank ? " " : ",";
      line += textOf(src, idx[k], fmt.delimited, fmt.quote);
    }
    line += "\r\n";
    out << line;
    return true;
  });
  out << '\x1A';
  if (!out) throw RddError(EG_WRITE, 1011, path, "Write error");
}

// Splits one delimited line into field texts.
std::vector<std::string> splitDelimited(const std::string& line, const TextFormat& fmt) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  char sep = fmt.blank ? ' ' : ',';
  char q = fmt.quote.empty() ? 0 : fmt.quote[0];
  while (i <= n) {
    std::string item;
    if (q && i < n && line[i] == q) {
      size_t e = line.find(q, i + 1);
      if (e == std::string::npos) e = n;
      item = line.substr(i + 1, e - i - 1);
      i = e + 1;
      while (i < n && line[i] != sep) ++i;
    } else {
      size_t e = line.find(sep, i);
      if (e == std::string::npos) e = n;
      item = line.substr(i, e - i);
      i = e;
    }
    out.push_back(item);
    if (i >= n) break;
    ++i;  // the separator
    if (fmt.blank)
      while (i < n && line[i] == ' ') ++i;
  }
  return out;
}

void storeText(WorkAreas& w, WorkArea& dst, int j, const std::string& text) {
  const FieldDesc& f = dst.field(j);
  Value v;
  switch (f.type) {
    case 'C': v = Value(text.substr(0, size_t(f.len))); break;
    case 'N': v = Value(parseNumber(text)); break;
    case 'D': v = Value(parseDtos(text)); break;
    case 'L': v = Value(!text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y')); break;
    default: return;
  }
  try {
    dst.putField(j, v);
  } catch (const RddError& e) {
    w.raise(e, "APPEND");
  }
}

void importText(WorkAreas& w, WorkArea& dst, const std::string& file, const TextFormat& fmt, const Value& fields,
                const Scope& s) {
  std::string name = withExtension(file, ".TXT");
  std::string path = dos::findFile(w.runtime(), name);
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) throw RddError(EG_OPEN, 1001, name, "Open error");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string all = ss.str();
  size_t eofMark = all.find('\x1A');
  if (eofMark != std::string::npos) all.resize(eofMark);
  std::vector<int> idx;
  for (int i : pickFields(dst, fields))
    if (dst.field(i).type != 'M') idx.push_back(i);
  Runtime& rt = w.runtime();
  long left = s.next;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t e = all.find('\n', pos);
    std::string line = all.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? all.size() : e + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (left >= 0 && left-- == 0) break;
    if (!dst.appendBlank()) throw RddError(EG_APPENDLOCK, 1024, dst.table().path(), "Append lock failed");
    if (fmt.delimited) {
      std::vector<std::string> items = splitDelimited(line, fmt);
      for (size_t k = 0; k < idx.size() && k < items.size(); ++k) storeText(w, dst, idx[k], items[k]);
    } else {
      size_t at = 0;
      for (int j : idx) {
        const FieldDesc& f = dst.field(j);
        std::string piece = at < line.size() ? line.substr(at, size_t(f.len)) : std::string();
        at += size_t(f.len);
        storeText(w, dst, j, piece);
      }
    }
    // WHILE and FOR look at the record just read; one that fails is taken back.
    AreaGuard g(w, dst.number());
    if (s.whileCond && !holds(rt.evalBlock(s.whileCond))) {
      dst.dropAppended();
      break;
    }
    if (s.forCond && !holds(rt.evalBlock(s.forCond))) dst.dropAppended();
  }
  dst.flush();
}

}  // namespace

void installTransferRoutines(Runtime& rt) {
  addCommand(rt, "__DBCOPY", copyTo);
  addCommand(rt, "__DBAPP", appendFrom);
  // __DBSDF(export, file, fields, for, while, next, record, rest)
  addCommand(rt, "__DBSDF", [](WorkAreas& w, WorkArea& area, Args& a) {
    TextFormat fmt = textFormat(false, Value());
    if (argFlag(a, 0, false))
      exportText(w, area, argText(a, 1), fmt, a[2], Scope::fromArgs(a, 3));
    else
      importText(w, area, argText(a, 1), fmt, a[2], Scope::fromArgs(a, 3));
    return Value();
  });
  // __DBDELIM(export, file, delimiter, fields, for, while, next, record, rest)
  addCommand(rt, "__DBDELIM", [](WorkAreas& w, WorkArea& area, Args& a) {
    TextFormat fmt = textFormat(true, a[2]);
    if (argFlag(a, 0, false))
      exportText(w, area, argText(a, 1), fmt, a[3], Scope::fromArgs(a, 4));
    else
      importText(w, area, argText(a, 1), fmt, a[3], Scope::fromArgs(a, 4));
    return Value();
  });
  // The command forms under the names the system calls: (file, fields, scope...) and
  // (file, delimiter, fields, scope...).
  addCommand(rt, "__DBCOPYSD", [](WorkAreas& w, WorkArea& area, Args& a) {
    exportText(w, area, argText(a, 0), textFormat(false, Value()), a[1], Scope::fromArgs(a, 2));
    return Value();
  });
  addCommand(rt, "__DBAPPSDF", [](WorkAreas& w, WorkArea& area, Args& a) {
    importText(w, area, argText(a, 0), textFormat(false, Value()), a[1], Scope::fromArgs(a, 2));
    return Value();
  });
  addCommand(rt, "__DBCOPYDE", [](WorkAreas& w, WorkArea& area, Args& a) {
    exportText(w, area, argText(a, 0), textFormat(true, a[1]), a[2], Scope::fromArgs(a, 3));
    return Value();
  });
  addCommand(rt, "__DBAPPDEL", [](WorkAreas& w, WorkArea& area, Args& a) {
    importText(w, area, argText(a, 0), textFormat(true, a[1]), a[2], Scope::fromArgs(a, 3));
    return Value();
  });
}

}  // namespace host::rdd
