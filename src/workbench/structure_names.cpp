// _KVFCSTR2: a field name must be a letter then letters, digits or "_", unique in the table; _K_V_CINCR: AMT01 to AMT02.
#include "workbench/structure_names.h"

#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"

namespace vexor {

using host::Value;

std::string fieldNameFault(std::string_view name) {
  static const std::string valid = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789 ";
  std::string trimmed = rtrim(name);
  if (trimmed.empty()) return {};  // a blank name removes the field: not refused here
  if (trimmed.find(' ') != std::string::npos || trimmed[0] < 'A' || trimmed[0] > 'Z') return "Invalid Field Name";
  if (name.size() > 10) return "Invalid Field Name";
  for (char c : name)
    if (valid.find(c) == std::string::npos) return "Invalid Field Name";
  return {};
}

void refuseBox(host::Runtime& rt, std::string_view message) {
  std::string win = ui::expl(rt, 12, 55, 15, 79);
  sayAt(rt, 13, 57, message);
  sayAt(rt, 14, 57, "Press any key...");
  waitKey(rt);
  ui::impl(rt, win);
}

namespace {

// Another record of the structure table holds exactly this name.
bool duplicateName(host::Runtime& rt, const std::string& name) {
  long here = long(rt.call("RECNO").num());
  long last = long(rt.call("LASTREC").num());
  bool found = false;
  for (long r = 1; r <= last && !found; ++r) {
    if (r == here) continue;
    rt.call("DBGOTO", {Value(r)});
    found = rt.call("FIELDGET", {Value(1)}).str() == name;
  }
  rt.call("DBGOTO", {Value(here)});
  return found;
}

}  // namespace

Value _kvfcstr2(host::Runtime& rt, host::Args&) {
  Value v = rt.call("FIELDGET", {Value(1)});
  std::string name = v.isChar() ? v.str() : std::string();
  std::string fault = fieldNameFault(name);
  if (fault.empty() && !rtrim(name).empty() && duplicateName(rt, name)) fault = "Duplicate Field Name";
  if (fault.empty()) return Value(true);
  refuseBox(rt, fault);
  return Value(false);
}

std::string incrementName(host::Runtime& rt, std::string_view name) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  int n = int(name.size());
  int e = n;
  while (e > 0 && !digit(name[size_t(e - 1)])) --e;
  if (e == 0) return std::string(name);  // no number to increase
  int s = e;
  while (s > 1 && (digit(name[size_t(s - 2)]) || name[size_t(s - 2)] == ' ')) --s;
  // s and e are 1-based positions of the number's first and last characters.
  int width = e - s + 1;
  std::string number(name.substr(size_t(s - 1), size_t(width)));
  Value val = rt.call("VAL", {Value(number)});
  Value text = rt.call("STR", {Value(val.num() + 1), Value(width)});
  std::string out = text.isChar() ? text.str() : std::string(size_t(width), '*');
  for (char& c : out)
    if (c == ' ') c = '0';
  return std::string(name.substr(0, size_t(s - 1))) + out + std::string(name.substr(size_t(e)));
}

Value _k_v_cincr(host::Runtime& rt, host::Args& args) { return Value(incrementName(rt, argStr(args, 0))); }

void installStructureNames(host::Runtime& rt) {
  defineProc(rt, "_KVFCSTR2", _kvfcstr2);
  defineProc(rt, "_K_V_CINCR", _k_v_cincr);
}

}  // namespace vexor
