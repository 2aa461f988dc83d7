// Option R of the structure editor: a run of new fields of one type whose names count up (AMT01, AMT02, ...).
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/entries.h"
#include "workbench/structure_edit.h"
#include "workbench/structure_names.h"

namespace vexor {

using host::Value;

namespace {

struct Pattern {
  std::string name;
  std::string type;
  int len = 0, dec = 0, count = 0;
};

// The questions of the window; false when the user gave no name or left.
bool askPattern(host::Runtime& rt, Pattern& p) {
  sayAt(rt, 13, 8, "This selection will create a set of new fields with an automatic");
  sayAt(rt, 14, 8, "Incrementation of any imbedded number string in the field name.");
  sayAt(rt, 15, 8, "Starting Field name");
  sayAt(rt, 16, 8, "Field Type ");
  declarePrivate(rt, "_rname", Value(std::string(10, ' ')));
  declarePrivate(rt, "_rtype", Value(" "));
  declarePrivate(rt, "_rlen", Value(0));
  declarePrivate(rt, "_rdec", Value(0));
  declarePrivate(rt, "_rcount", Value(0));
  if (!wb::readEntries(rt, {{15, 28, "_rname", "@!", ""}, {16, 28, "_rtype", "!", "_rtype $ 'CMDLN'"}})) return false;
  p.name = mvStr(rt, "_rname");
  p.type = mvStr(rt, "_rtype");
  if (alltrim(p.name).empty()) return false;
  if (p.type == "D") p.len = 8;
  else if (p.type == "M") p.len = 10;
  else if (p.type == "L") p.len = 1;
  else if (p.type == "N") {
    sayAt(rt, 17, 8, "Field Length");
    sayAt(rt, 18, 8, "Field Decimals");
    if (!wb::readEntries(rt, {{17, 28, "_rlen", "999", "", 1, 20}, {18, 28, "_rdec", "99", "_rdec < _rlen"}}))
      return false;
  } else {
    sayAt(rt, 17, 8, "Field Length");
    if (!wb::readEntries(rt, {{17, 28, "_rlen", "999", "", 1, 999}})) return false;
  }
  if (p.type == "N" || p.type == "C") p.len = int(mvNum(rt, "_rlen"));
  if (p.type == "N") p.dec = int(mvNum(rt, "_rdec"));
  if (p.len < 1) return false;
  sayAt(rt, 18, 8, "How many Fields to Replicate");
  if (!wb::readEntries(rt, {{18, 38, "_rcount", "999", ""}})) return false;
  p.count = int(mvNum(rt, "_rcount"));
  return p.count > 0;
}

}  // namespace

void replicateFields(host::Runtime& rt) {
  std::string win = ui::expl(rt, 11, 5, 22, 75);
  Pattern p;
  if (askPattern(rt, p) && !tooManyFields(rt, p.count)) {
    rt.call("DBGOBOTTOM");
    long first = 0;
    auto& kb = host::term::terminal(rt).keyboard();
    std::string name = p.name;
    for (int i = 0; i < p.count && kb.nextKey() != 27; ++i) {
      rt.call("DBAPPEND");
      if (!first) first = long(rt.call("RECNO").num());
      sayAt(rt, 20, 7, "Adding: " + name);
      rt.call("FIELDPUT", {Value(1), Value(name)});
      rt.call("FIELDPUT", {Value(2), Value(p.type)});
      rt.call("FIELDPUT", {Value(3), Value(p.len)});
      rt.call("FIELDPUT", {Value(4), Value(p.dec)});
      name = incrementName(rt, name);
      rt.clock().sleep(0.5);
    }
    if (first) rt.call("DBGOTO", {Value(first)});
  }
  ui::impl(rt, win);
}

}  // namespace vexor
