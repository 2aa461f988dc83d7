// Miscellaneous functions: EMPTY, IIF, the environment, versions, memory, ERRORLEVEL, MEMVARBLOCK.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "host/core/memvar.h"
#include "host/lib/libutil.h"

namespace host::lib {

namespace {

bool emptyValue(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return true;
    case Type::Char:
      for (char c : v.str())
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      return true;
    case Type::Num: return v.num() == 0;
    case Type::Date: return v.date().empty();
    case Type::Logical: return !v.logical();
    case Type::Array: return v.arr()->items.empty();
    default: return false;
  }
}

Value fnEmpty(Runtime&, Args& a) { return Value(emptyValue(a[0])); }

// Only reached when IIF is called by name; the compiler evaluates the chosen branch alone.
Value fnIif(Runtime& rt, Args& a) {
  if (!a[0].isLogical()) return argError(rt, a, 1066, "IIF");
  return a[0].logical() ? a[1] : a[2];
}

// DOS keeps environment names in capitals and finds them in any case;
// programs written for it ask for "path" as readily as "PATH".
Value fnGetenv(Runtime&, Args& a) {
  if (!a[0].isChar()) return Value("");
  const char* v = std::getenv(a[0].str().c_str());
  if (!v) v = std::getenv(upperText(a[0].str()).c_str());
  if (v) return Value(v);
  return a[1].isChar() ? a[1] : Value("");
}

// The platform runs on DOS; the layer in src/dos stands in for it, so report that.
Value fnOs(Runtime&, Args&) { return Value("DOS 6.22"); }

Value fnVersion(Runtime&, Args&) { return Value("VEXOR xBase 5.0"); }

// The memory the machine has free for texts, in kilobytes: a program that
// checks MEMORY(0) before loading a big text must see what it can really hold.
long freeKilobytes() {
  long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 512;
  return long(std::min<long long>((long long)pages * size / 1024, 2147483647LL));
}

// Kilobytes free: 0 for texts, 1 the largest block, 2 for RUN (the figure a
// DOS machine with its conventional memory free shows).
Value fnMemory(Runtime&, Args& a) {
  long which = numArg(a, 0, 0);
  return intValue(which == 2 ? 480 : freeKilobytes());
}

Value fnErrorlevel(Runtime& rt, Args& a) {
  int old = rt.errorLevel();
  if (a[0].isNum()) rt.setErrorLevel(int(toLong(a[0].num())));
  return intValue(old);
}

Value fnNetname(Runtime&, Args&) {
  char buf[256] = {};
  if (gethostname(buf, sizeof buf - 1) != 0) return Value("");
  return Value(std::string(buf));
}

// MEMVARBLOCK(name): {|x| IIF(x == NIL, name, name := x)} bound to the name, not the variable.
class MemvarBlock : public CodeBlock {
 public:
  explicit MemvarBlock(std::string name) : name_(std::move(name)) {}
  Value eval(Runtime& rt, Args& args) override {
    Value* v = rt.memvars().find(name_);
    if (!v) return Value();
    if (args.size() > 0 && !args[0].isNil()) *v = args[0];
    return *v;
  }
  std::string text() const override { return "{|x| MEMVARBLOCK(\"" + name_ + "\")}"; }

 private:
  std::string name_;
};

Value fnMemvarblock(Runtime& rt, Args& a) {
  if (!a[0].isChar() || !rt.memvars().find(a[0].str())) return Value();
  return Value(BlockRef(std::make_shared<MemvarBlock>(a[0].str())));
}

}  // namespace

void installMisc(Runtime& rt) {
  Routines& r = rt.routines();
  r.add("EMPTY", fnEmpty);
  r.add("IIF", fnIif);
  r.add("GETENV", fnGetenv);
  r.add("GETE", fnGetenv);
  r.add("OS", fnOs);
  r.add("VERSION", fnVersion);
  r.add("MEMORY", fnMemory);
  r.add("ERRORLEVEL", fnErrorlevel);
  r.add("NETNAME", fnNetname);
  r.add("MEMVARBLOCK", fnMemvarblock);
}

}  // namespace host::lib
