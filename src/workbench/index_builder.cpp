// KV_INDEX: add fields to the key, start again, or finish ascending or DESCEND(); never past 120 characters.
#include "workbench/index_builder.h"

#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"

namespace vexor {

using host::Value;

std::string keyPart(const std::string& field, char type) {
  switch (type) {
    case 'N': return "STR(" + field + ")";
    case 'D': return "DTOS(" + field + ")";
    case 'L': return "IIF(" + field + ",\"T\",\"F\")";
    default: return field;
  }
}

namespace {

// A light-bar menu of prompts; the number chosen, 0 for Esc.
int menuTo(host::Runtime& rt, const std::vector<std::pair<int, std::string>>& lines, int col) {
  for (const auto& [row, text] : lines) rt.call("__ATPROMPT", {Value(row), Value(col), Value(text)});
  declarePrivate(rt, "_whatnow", Value(1));
  Value n = rt.call("__MENUTO", {Value(rt.compileBlock("{|_1| IIF(_1 == NIL, _whatnow, _whatnow := _1)}")),
                                 Value("_whatnow")});
  return n.isNum() ? int(n.num()) : 0;
}

void showKey(host::Runtime& rt, const std::string& key) {
  ui::useEntry(rt, 13);
  for (int i = 0; i < 3; ++i) {
    size_t from = size_t(i) * 40;
    std::string slice = from < key.size() ? key.substr(from, 40) : std::string();
    sayAt(rt, 18 + i, 21, slice + std::string(40 - slice.size(), ' '));
  }
}

void tooLong(host::Runtime& rt) {
  std::string win = ui::expl(rt, 10, 10, 13, 70);
  sayAt(rt, 11, 12, "ERROR!  The Index key has exceeded length limit of ");
  sayAt(rt, 12, 12, "the Index expression.  Press any key to continue...");
  qqout(rt, "\x07");
  waitKey(rt);
  ui::impl(rt, win);
}

// The field's type letter, from the table's structure.
char typeOf(host::Runtime& rt, const std::string& field) {
  Value t = rt.call("TYPE", {Value(field)});
  std::string s = t.isChar() ? t.str() : std::string("C");
  return s.empty() ? 'C' : s[0];
}

bool descending(host::Runtime& rt) {
  std::string win = ui::expl(rt, 10, 20, 13, 50, " Select Sequence Order ");
  int n = menuTo(rt, {{11, "  ASCENDING order   "}, {12, "  DESCENDING order  "}}, 23);
  ui::impl(rt, win);
  return n == 2;
}

}  // namespace

Value kv_index(host::Runtime& rt, host::Args& args) {
  std::string start = alltrim(argStr(args, 0));
  if (!wb::used(rt)) return Value("");
  rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  std::string w1 = ui::expl(rt, 8, 18, 16, 62, " Index Builder Utility ");
  std::string w2 = ui::expl(rt, 17, 18, 21, 62, " Current Index Key Expression ");
  std::string key = start;
  for (;;) {
    showKey(rt, key);
    ui::useEntry(rt, 13);
    int choice = menuTo(rt,
                        {{10, " A = Add fields to Index Key        "},
                         {11, " C = Create new Index Key           "},
                         {12, " X = Exit and Use Current Index Key "},
                         {14, " ESCape will abort"}},
                        22);
    if (choice == 0) {
      key = start;
      break;
    }
    if (choice == 3) {
      bool down = descending(rt);
      if (key.empty()) key = start;
      else if (down) key = "DESCEND(" + key + ")";
      break;
    }
    if (choice == 2) {
      key.clear();
      clearRegion(rt, 18, 19, 20, 61);
    }
    Value f = rt.call("KV_FIELDS");
    std::string field = f.isChar() ? alltrim(f.str()) : std::string();
    if (field.empty()) {
      key.clear();
      break;
    }
    std::string before = key;
    key += (key.empty() ? "" : "+") + keyPart(field, typeOf(rt, field));
    if (key.size() > kMaxKeyLength) {
      key = before;
      tooLong(rt);
    }
  }
  ui::impl(rt, w2);
  ui::impl(rt, w1);
  return Value(key);
}

void installIndexBuilder(host::Runtime& rt) { defineProc(rt, "KV_INDEX", kv_index); }

}  // namespace vexor
