// TYPE(): a probing evaluation that stops at calls it must not make.
#include "host/expr/typeof.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "host/expr/compiler.h"
#include "host/expr/state.h"

namespace host::expr {

namespace {

// Built-ins whose result depends only on their arguments and the session's
// state, and which change nothing: TYPE() may run them to learn the type.
// Everything else known answers "UI" (the system tests routines' existence
// with TYPE("name()") == "UI").
constexpr std::string_view kPure[] = {
    "ABS", "ALIAS", "ALLTRIM", "ASC", "AT", "BOF", "CDOW", "CHR", "CMONTH", "COL", "CTOD",
    "DATE", "DAY", "DBF", "DELETED", "DESCEND", "DOW", "DTOC", "DTOS", "EMPTY", "EOF",
    "EXP", "FCOUNT", "FIELD", "FIELDNAME", "FOUND", "INDEXKEY", "INDEXORD", "INT", "ISALPHA",
    "ISDIGIT", "ISLOWER", "ISUPPER", "LASTREC", "LEFT", "LEN", "LOG", "LOWER", "LTRIM",
    "MAX", "MAXCOL", "MAXROW", "MIN", "MOD", "MONTH", "PAD", "PADC", "PADL", "PADR", "RAT",
    "RECCOUNT", "RECNO", "REPLICATE", "RIGHT", "ROUND", "ROW", "RTRIM", "SECONDS", "SELECT",
    "SOUNDEX", "SPACE", "SQRT", "STR", "STRTRAN", "STRZERO", "STUFF", "SUBSTR", "TIME",
    "TRANSFORM", "TRIM", "TYPE", "UPPER", "VAL", "VALTYPE", "YEAR", "PROCNAME", "PROCLINE",
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "NAME()" naming a known routine: whatever a call without arguments would
// do, the routine exists, and that is what the text asks.
bool knownBareCall(Runtime& rt, std::string_view t) {
  if (t.size() < 3 || t.back() != ')') return false;
  t.remove_suffix(1);
  t = trim(t);
  if (t.empty() || t.back() != '(') return false;
  t.remove_suffix(1);
  t = trim(t);
  if (t.empty() || !std::all_of(t.begin(), t.end(), [](char c) { return std::isalnum((unsigned char)c) || c == '_'; }))
    return false;
  return rt.routines().find(std::string(t)) != nullptr;
}

struct Probing {
  ExprState& s;
  explicit Probing(ExprState& st) : s(st) { ++s.probing; }
  ~Probing() { --s.probing; }
};

}  // namespace

void probeCall(Runtime& rt, const std::string& name, const Routine* r) {
  if (!r) throw ProbeStop{"U"};
  if (!r->framed) {
    std::string k = Routines::key(name);
    if (std::find(std::begin(kPure), std::end(kPure), k) != std::end(kPure)) return;
  }
  throw ProbeStop{"UI"};
}

std::string typeOf(Runtime& rt, std::string_view text) {
  std::string_view t = trim(text);
  if (t.empty()) return "U";
  CompiledRef c;
  try {
    c = compileCached(rt, t);
  } catch (const CompileError&) {
    return "UE";
  }
  ExprState& s = ExprState::of(rt);
  Probing probe(s);
  Runtime::SilentErrors quiet(rt);
  try {
    EnvGuard noLocals(s, nullptr);
    Value v = c->root->eval(rt);
    return std::string(1, v.typeLetter());
  } catch (const ProbeStop& p) {
    return p.result;
  } catch (const SilencedError&) {
  } catch (const UnhandledError&) {
  }
  return knownBareCall(rt, t) ? "UI" : "U";
}

}  // namespace host::expr
