// The table writer of the lesson compiler: DBCREATE, DBAPPEND and FIELDPUT, DBCREATEINDEX, and the header stamp.
#include "tables.h"

#include <fstream>

namespace lessons {

TableWriter::TableWriter(host::Runtime& rt, const std::string& name, const std::vector<Field>& fields)
    : rt_(rt), name_(name + ".DBF") {
  host::Value st = host::Value::array();
  for (const Field& f : fields)
    st.arr()->items.push_back(host::Value::array(
        {host::Value(f.name), host::Value(f.type), host::Value(f.len), host::Value(f.dec)}));
  // The shipped files keep the upper-case names the tutor documents.
  rt_.call("DBCREATE", {host::Value(name_), st});
  rt_.call("DBSELECTAREA", {host::Value(1)});
  rt_.call("DBUSEAREA", {host::Value(false), host::Value(), host::Value(name_), host::Value(), host::Value(false)});
  open_ = true;
}

TableWriter::~TableWriter() { close(); }

void TableWriter::append() { rt_.call("DBAPPEND"); }

void TableWriter::set(const char* field, host::Value v) {
  host::Value pos = rt_.call("FIELDPOS", {host::Value(field)});
  if (!pos.isNum() || pos.num() < 1) throw std::runtime_error(name_ + " has no field " + field);
  rt_.call("FIELDPUT", {pos, std::move(v)});
}

void TableWriter::index(const std::string& file, const std::string& key) {
  rt_.call("DBCREATEINDEX", {host::Value(file + ".NTX"), host::Value(key), host::Value(rt_.compileBlock(key))});
}

void TableWriter::close() {
  if (!open_) return;
  rt_.call("DBCLOSEAREA");
  open_ = false;
  stampHeader(name_);
}

void stampHeader(const std::string& dbfPath) {
  std::fstream f(dbfPath, std::ios::in | std::ios::out | std::ios::binary);
  if (!f) return;
  const char day[3] = {char(126), char(1), char(1)};  // 2026-01-01
  f.seekp(1);
  f.write(day, 3);
}

}  // namespace lessons
