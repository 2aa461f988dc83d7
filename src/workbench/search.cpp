// KV_SEARCH: each table of the mask, each record, each C and M field; hits listed 18 to a screen or 55 lines a printed page.
#include "workbench/search.h"

#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/dbops.h"
#include "workbench/structure_table.h"
#include "workbench/workarea.h"

namespace vexor {

using host::Value;

namespace {

struct Listing {
  host::Runtime& rt;
  bool printing;
  std::string text;
  int line = 6, page = 1;

  void put(int row, int col, const std::string& s) {
    if (printing) {
      rt.call("DEVPOS", {Value(row), Value(col)});
      rt.call("DEVOUT", {Value(s)});
    } else {
      sayAt(rt, row, col, s);
    }
  }
  // _K_V_HDR: a new printed page, or the pause of a full screen.
  void heading() {
    if (printing) {
      if (page > 1) rt.call("__EJECT");
      put(1, 5, "DATABASE Search                  Page " + ui::strN(page, 3));
      put(3, 5, "Text search: " + text);
      put(4, 1, std::string(75, '='));
      put(5, 2, "File Name   Record   Field        Data");
      put(6, 2, "----------  ------  -----------  ----------------------------------------");
      line = 8;
      ++page;
      return;
    }
    line = 6;
    clearRegion(rt, 1, 2, 2, 76);
    sayAt(rt, 1, 2, "Text search: " + text + "    Press any key...");
    waitKey(rt);
    clearRegion(rt, 2, 1, 3, 78);
    clearRegion(rt, 6, 1, 23, 78);
  }
  void hit(const std::string& alias, long rec, const std::string& field, const std::string& data) {
    if (line > (printing ? 55 : 23)) heading();
    put(line, 3, alias);
    put(line, 13, ui::strN(rec, 6));
    put(line, 23, field);
    put(line, 36, data);
    ++line;
  }
};

bool goOn(host::Runtime& rt, bool printing) {
  Value ready = rt.call("KV_PREADY", {Value(printing), Value(false)});
  return ready.isLogical() && ready.logical() && mvLog(rt, "PR_C_O_N_T", true);
}

void progress(host::Runtime& rt, bool printing, const std::string& alias, long rec) {
  std::string at = "Searching: " + alias + "  Record: " + ui::strN(rec, 6);
  if (printing) {
    std::string a = alias;
    a.resize(8, ' ');
    host::term::terminal(rt).screen().write(24, 0, "Searching: " + a + "  Record: " + ui::strN(rec, 6),
                                            host::term::terminal(rt).standardAttr());
    return;
  }
  clearRegion(rt, 1, 1, 1, 49);
  sayAt(rt, 1, 2, at);
  sayAt(rt, 1, 50, "Press ESCape to halt...");
}

void searchTable(host::Runtime& rt, Listing& out, const std::string& needle) {
  std::vector<wb::FieldInfo> fields = wb::fieldsOf(rt);
  std::string alias = wb::alias(rt);
  for (rt.call("DBGOTOP"); !rt.call("EOF").logical() && goOn(rt, out.printing); rt.call("DBSKIP", {Value(1)})) {
    long rec = long(rt.call("RECNO").num());
    progress(rt, out.printing, alias, rec);
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type != 'C' && fields[i].type != 'M') continue;
      Value v = rt.call("FIELDGET", {Value(long(i + 1))});
      std::string s = v.isChar() ? v.str() : std::string();
      size_t at = upper(s).find(needle);
      if (at == std::string::npos) continue;
      Value shown = rt.call("MEMOTRAN", {Value(s.substr(at, 42)), Value(std::string(1, char(255))),
                                         Value(std::string(1, char(255)))});
      out.hit(alias, rec, fields[i].name, shown.isChar() ? shown.str() : s.substr(at, 42));
    }
  }
}

}  // namespace

Value kv_search(host::Runtime& rt, host::Args& args) {
  std::string mask = alltrim(argStr(args, 0)), text = argStr(args, 1), output = alltrim(argStr(args, 2));
  std::string needle = upper(rtrim(text));
  if (mask.empty() || needle.empty()) return Value(false);
  // CUST.DBF names the table already; only a bare mask gets the extension.
  bool named = mask.size() > 4 && upper(mask.substr(mask.size() - 4)) == ".DBF";
  std::vector<std::string> tables = matches(rt, named ? mask : mask + ".dbf");
  std::string dir = pathPart(mask);
  ui::ensureColours(rt);
  ui::ScreenState keep(rt);
  bool printing = !output.empty();
  bool wasScreen = upper(rt.sets().get(host::SET_DEVICE).isChar() ? rt.sets().get(host::SET_DEVICE).str() : "") != "PRINTER";
  Listing out{rt, printing, rtrim(text)};
  std::string win;
  if (printing) {
    if (upper(output) != "PRN") rt.call("SET", {Value(host::SET_PRINTFILE), Value(output)});
    rt.sets().set(host::SET_DEVICE, Value("PRINTER"));
    out.heading();
  } else {
    win = ui::expl(rt, 0, 0, 24, 79);
    sayAt(rt, 4, 2, "File Name   Record   Field        Data");
    sayAt(rt, 5, 2, "----------  ------   ----------  -------------------------------");
  }
  declarePrivate(rt, "PR_C_O_N_T", Value(true));
  Value here = rt.call("SELECT");
  rt.call("DBSELECTAREA", {Value(0)});
  for (const std::string& t : tables) {
    if (!goOn(rt, printing)) break;
    if (!wb::useTable(rt, dir + t, wb::Mode::Shared)) continue;
    searchTable(rt, out, needle);
    rt.call("DBCLOSEAREA");
  }
  rt.call("DBSELECTAREA", {here});
  if (printing) {
    if (mvLog(rt, "PR_C_O_N_T", true)) rt.call("__EJECT");
    clearRegion(rt, 24, 0, 24, maxCol(rt));  // the progress line
  } else {
    out.heading();
    ui::impl(rt, win);
  }
  if (wasScreen) rt.sets().set(host::SET_DEVICE, Value("SCREEN"));
  if (printing && upper(output) != "PRN") rt.call("SET", {Value(host::SET_PRINTFILE), Value("LPT1")});
  rt.sets().set(host::SET_PRINTER, Value(false));
  rt.sets().set(host::SET_CONSOLE, Value(true));
  return Value(true);
}

void installSearch(host::Runtime& rt) { defineProc(rt, "KV_SEARCH", kv_search); }

}  // namespace vexor
