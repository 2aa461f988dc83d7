// KV_INKEY with its help and F-key procedures, and KV_ESCAPE with its counter _K_V_RESC.
#include "prompt/keys.h"

#include <cstdio>
#include <string>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"

namespace vexor {

namespace {

std::string str3(int k) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%3d", k);
  return buf;
}

host::Value& counter(host::Runtime& rt) {
  host::Value* c = rt.memvars().find("_K_V_RESC");
  if (c) return *c;
  return declarePublic(rt, "_K_V_RESC") = host::Value(0);
}

}  // namespace

host::Value kv_inkey(host::Runtime& rt, host::Args& args) {
  std::string prname = argStr(args, 0);
  auto& kb = host::term::terminal(rt).keyboard();
  int key = args.size() < 2 ? kb.inkey(-1) : kb.inkey(argNum(args, 1, 0));
  if (key == 28 || key == -30) {
    const char* help = key == 28 ? "HELP" : "EDITHELP";
    if (!known(rt, help)) return host::Value(key);
    rt.call(help, {host::Value(prname), host::Value(0), host::Value(prname)});
    return host::Value(0);
  }
  host::Value* table = rt.memvars().find("_K_V_FKPRC");
  if (table && table->isChar() && key <= -1) {
    size_t pos = table->str().find(str3(key));
    if (pos != std::string::npos) {
      std::string name = alltrim(table->str().substr(pos + 3, 10));
      if (upper(name) != upper(alltrim(prname))) kvDo(rt, name + "()");
      return host::Value(0);
    }
  }
  return host::Value(key);
}

host::Value kv_escape(host::Runtime& rt, host::Args& args) {
  if (args.size() == 0) {
    counter(rt) = host::Value(0);
    return host::Value(true);
  }
  int row = int(argNum(args, 0, 24)), col = int(argNum(args, 1, 0));
  bool whileLoop = argLog(args, 2, false);
  host::Value& n = counter(rt);
  if (!n.isNum()) n = host::Value(0);
  rt.sets().set(host::SET_ESCAPE, host::Value(true));
  if (whileLoop) {
    char buf[16];
    // The count is whole: integer formatting keeps this cheap inside million-record loops.
    std::snprintf(buf, sizeof buf, "%6lld", static_cast<long long>(n.num()));
    sayAt(rt, row, col, std::string("Press ESCape to TERMINATE... ") + buf);
    n = host::Value(n.num() + 1);
  } else {
    sayAt(rt, row, col, "Press ESCape to ABORT CONDITION... ", "GR+*");
  }
  if (host::term::terminal(rt).keyboard().nextKey() == 27) {
    callIf(rt, "DBCLEARFILTER");
    counter(rt) = host::Value(0);
    return host::Value(true);
  }
  host::Value eof = callIf(rt, "EOF");
  if (eof.isLogical() && eof.logical()) counter(rt) = host::Value(0);
  return host::Value(false);
}

void installKeys(host::Runtime& rt) {
  defineProc(rt, "KV_INKEY", kv_inkey);
  defineProc(rt, "KV_ESCAPE", kv_escape);
}

}  // namespace vexor
