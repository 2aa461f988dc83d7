// Checks an open table against its controlling index: every record found under its key, the walk in key order complete.
#pragma once

#include <string>

#include "rdd_fixture.h"

namespace rddtest {

// Empty when the index matches the table of the current area; else what is wrong.
inline std::string indexMismatch(Station& s) {
  if (!s.errors.empty()) return "error: " + s.errors[0]->description;
  long last = s.num("LASTREC");
  int keyField = int(s.call("FIELDPOS", {host::Value("NAME")}).num());
  for (long r = 1; r <= last; ++r) {
    s.call("DBGOTO", {host::Value(r)});
    std::string key = s.call("FIELDGET", {host::Value(keyField)}).str();
    s.call("DBSEEK", {host::Value(key)});
    bool found = s.flag("FOUND");
    // Equal keys: the seek lands on the first; walk on to this record.
    while (found && s.num("RECNO") != r && s.call("FIELDGET", {host::Value(keyField)}).str() == key) s.call("DBSKIP");
    if (!found || s.num("RECNO") != r) return "record " + std::to_string(r) + " not found under '" + key + "'";
  }
  long walked = 0;
  for (s.call("DBGOTOP"); !s.flag("EOF") && walked <= last; s.call("DBSKIP")) ++walked;
  if (walked != last) return "walk saw " + std::to_string(walked) + " of " + std::to_string(last);
  if (!s.errors.empty()) return "error: " + s.errors[0]->description;
  return {};
}

}  // namespace rddtest
