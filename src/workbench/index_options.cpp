// _K_V_FCIND: orders 1 to 7 with their keys, a bar to choose one, R reindexes, O opens and C creates an index (F2 builds its key).
#include "workbench/index_options.h"

#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/entries.h"

namespace vexor {

using host::Value;

namespace {

std::string keyOf(host::Runtime& rt, int n) {
  Value k = rt.call("INDEXKEY", {Value(n)});
  return k.isChar() ? alltrim(k.str()) : std::string();
}

// The order the bar starts on: the last whose key is the controlling one, else 1.
int controllingOrder(host::Runtime& rt) {
  std::string current = keyOf(rt, 0);
  int at = 1;
  for (int n = 1; n <= 7; ++n)
    if (!current.empty() && keyOf(rt, n) == current) at = n;
  return at;
}

// The enhanced slot of the colour in force, as an entry field shows.
std::string enhanced(host::Runtime& rt) {
  std::string c = currentColour(rt);
  size_t comma = c.find(',');
  if (comma == std::string::npos) return "N/W";
  std::string e = c.substr(comma + 1);
  return e.substr(0, e.find(','));
}

void showOrder(host::Runtime& rt, int n, bool lit) {
  std::string cell = "  " + std::to_string(n) + "  ";
  if (lit) sayAt(rt, 3 + n, 16, cell, enhanced(rt));
  else sayAt(rt, 3 + n, 16, cell);
}

// The bar over the orders; the key that ended it (R, O, C, Esc or Enter).
int chooseOrder(host::Runtime& rt, int& n) {
  for (;;) {
    showOrder(rt, n, true);
    int key = waitKey(rt);
    showOrder(rt, n, false);
    int letter = key >= 32 && key <= 300 ? ui::keyChar(key)[0] : 0;
    if ((key == 24 || key == '2') && n < 7) ++n;
    else if ((key == 5 || key == '8') && n > 1) --n;
    else if (letter == 'R' || letter == 'O' || letter == 'C') return letter;
    else if (key == 27 || key == 13) return key;
    else if (key != 24 && key != 5 && key != '2' && key != '8') ui::tone(rt, 2000, 1);
  }
}

void createIndex(host::Runtime& rt) {
  setCursorOn(rt, true);
  declarePrivate(rt, "_index", Value(std::string(50, ' ')));
  declarePrivate(rt, "_indexkey", Value(std::string(150, ' ')));
  sayAt(rt, 18, 7, "Index file name");
  kvDo(rt, "KV_DBSTRUW(7, 17)");
  sayAt(rt, 19, 7, "Index expression:");
  sayAt(rt, 22, 7, "Press key F2 for Index Builder");
  rt.call("SETKEY", {Value(-1), Value(rt.compileBlock("{|| _KVBROW2_I()}"))});
  bool done = false;
  // F2 ends the READ (CLEAR GETS) so that the entry shows the built key when it starts again.
  for (;;) {
    setMv(rt, "_k_v_built", Value(false));
    done = wb::readEntries(rt, {{18, 22, "_index", "", ""}, {20, 7, "_indexkey", "@S60", ""}});
    if (!mvLog(rt, "_k_v_built")) break;
  }
  rt.call("SETKEY", {Value(-1), Value()});
  std::string name = alltrim(mvStr(rt, "_index")), key = alltrim(mvStr(rt, "_indexkey"));
  if (!done || name.empty() || key.empty()) return;
  rt.call("KV_DBINDEX", {Value(""), Value(name), Value(key), Value(true), Value(true), Value(true)});
}

void openIndex(host::Runtime& rt) {
  declarePrivate(rt, "_index", Value(std::string(50, ' ')));
  sayAt(rt, 20, 7, "Index file name");
  if (!wb::readEntries(rt, {{20, 22, "_index", "", ""}})) return;
  std::string name = alltrim(mvStr(rt, "_index"));
  if (name.empty()) {
    rt.call("DBCLEARINDEX");
    return;
  }
  rt.call("KV_DBINDEX", {Value(""), Value(name), Value(std::string(60, ' ')), Value(false), Value(true), Value(true)});
}

}  // namespace

Value _kvbrow2_i(host::Runtime& rt, host::Args&) {
  Value built = kvDo(rt, "KV_INDEX(_indexkey)");
  std::string key = built.isChar() ? built.str() : mvStr(rt, "_indexkey");
  key.resize(150, ' ');
  setMv(rt, "_indexkey", Value(key));
  setMv(rt, "_k_v_built", Value(true));
  rt.call("__KILLREAD");
  return Value();
}

Value _k_v_fcind(host::Runtime& rt, host::Args&) {
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  std::string win = ui::expl(rt, 1, 10, 18, 70, " Index Options ");
  ui::hLine(rt, 11, 11, 69);
  sayAt(rt, 2, 15, "Order  Index Key");
  sayAt(rt, 12, 15, "ENTER = Exit and Use selected index");
  sayAt(rt, 13, 15, "O = Open new index in selected order");
  sayAt(rt, 14, 15, "R = Reindex selected index");
  sayAt(rt, 15, 15, "C = Create new index");
  sayAt(rt, 17, 15, std::string("Select index with ") + char(24) + " " + char(25));
  rt.sets().set(host::SET_DELIMITERS, Value(false));
  for (int n = 1; n <= 7; ++n) {
    sayAt(rt, 3 + n, 18, std::to_string(n));
    sayAt(rt, 3 + n, 23, keyOf(rt, n).substr(0, 40));
  }
  int n = controllingOrder(rt);
  int ended = chooseOrder(rt, n);
  ui::impl(rt, win);
  if (ended == 27) return Value();
  rt.call("DBSETORDER", {Value(n)});
  setMv(rt, "_paint", Value(true));
  if (ended == 13) return Value();
  // The browser's repaint takes this window away.
  ui::expl(rt, 17, 5, 23, 75, " Create new Index ");
  if (ended == 'R') {
    if (!keyOf(rt, 1).empty()) {
      sayAt(rt, 19, 7, "Please wait...");
      rt.call("DBREINDEX");
    }
  } else if (ended == 'C') {
    createIndex(rt);
  } else {
    openIndex(rt);
  }
  return Value();
}

void installIndexOptions(host::Runtime& rt) {
  defineProc(rt, "_K_V_FCIND", _k_v_fcind);
  defineProc(rt, "_KVBROW2_I", _kvbrow2_i);
}

}  // namespace vexor
