// Memory-variable and argument helpers for the system's routines.
#include "lifecycle/xbase.h"

namespace vexor {

host::Value mv(host::Runtime& rt, std::string_view name) {
  host::Value* v = rt.memvars().find(name);
  return v ? *v : host::Value();
}

std::string mvStr(host::Runtime& rt, std::string_view name, std::string_view dflt) {
  host::Value* v = rt.memvars().find(name);
  return v && v->isChar() ? v->str() : std::string(dflt);
}

double mvNum(host::Runtime& rt, std::string_view name, double dflt) {
  host::Value* v = rt.memvars().find(name);
  return v && v->isNum() ? v->num() : dflt;
}

bool mvLog(host::Runtime& rt, std::string_view name, bool dflt) {
  host::Value* v = rt.memvars().find(name);
  return v && v->isLogical() ? v->logical() : dflt;
}

void setMv(host::Runtime& rt, std::string_view name, host::Value v) { rt.memvars().assign(name, std::move(v)); }

void setShared(host::Runtime& rt, std::string_view name, const host::Value& v) {
  if (host::Value* var = rt.memvars().find(name)) *var = v;
  else declarePublic(rt, name) = v;
}

host::Value& declarePrivate(host::Runtime& rt, std::string_view name, host::Value v) {
  host::Value& slot = rt.memvars().declarePrivate(name);
  slot = std::move(v);
  return slot;
}

host::Value& declarePublic(host::Runtime& rt, std::string_view name) { return rt.memvars().declarePublic(name); }

void defineProc(host::Runtime& rt, std::string_view name, host::RoutineFn fn) {
  rt.routines().add(name, std::move(fn), true);
}

std::string argStr(const host::Args& a, size_t i, std::string_view dflt) {
  return a[i].isChar() ? a[i].str() : std::string(dflt);
}

double argNum(const host::Args& a, size_t i, double dflt) { return a[i].isNum() ? a[i].num() : dflt; }

bool argLog(const host::Args& a, size_t i, bool dflt) { return a[i].isLogical() ? a[i].logical() : dflt; }

}  // namespace vexor

namespace vexor {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return out;
}

std::string ltrim(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string rtrim(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string alltrim(std::string_view s) { return ltrim(rtrim(s)); }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool startsWithCi(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && upper(s.substr(0, prefix.size())) == upper(prefix);
}

bool known(host::Runtime& rt, std::string_view name) { return rt.routines().find(name) != nullptr; }

host::Value callIf(host::Runtime& rt, std::string_view name, std::vector<host::Value> args) {
  if (!known(rt, name)) return host::Value();
  return rt.call(name, std::move(args));
}

std::string shownValue(host::Runtime& rt, const host::Value& v) {
  switch (v.typeLetter()) {
    case 'C': case 'M': return v.str();
    case 'N': return rt.call("STR", {v}).str();
    case 'D': return rt.call("DTOC", {v}).str();
    case 'L': return v.logical() ? "T" : "F";
    default: return {};
  }
}

}  // namespace vexor
