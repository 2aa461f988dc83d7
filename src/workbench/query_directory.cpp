// The query directory KVQUERY: saving a condition, using one again, removing one.
#include "host/core/memvar.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "ui/paint.h"
#include "workbench/query.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kEsc = 27;
const char* const kDirectory = "KVQUERY";

bool opened(host::Runtime& rt) { return rt.call("KV_DBFILE", {Value(""), Value(kDirectory)}).logical(); }

// Selects the directory, opening it in a new area when it is not open: here
// or on the SET PATH, then in the VEXOR directory, then where the user says.
// Saving creates it (in the VEXOR directory, else here) when it is nowhere.
bool selectDirectory(host::Runtime& rt, bool create) {
  Value area = rt.call("SELECT", {Value(kDirectory)});
  if (area.isNum() && area.num() > 0) {
    rt.call("DBSELECTAREA", {area});
    return true;
  }
  rt.call("DBSELECTAREA", {Value(0)});
  std::string home = mvStr(rt, "_K_V_PLOC");
  if (opened(rt)) return true;
  if (!home.empty() && rt.call("KV_DBFILE", {Value(home), Value(kDirectory)}).logical()) return true;
  if (create) {
    std::string name = home.empty() ? kDirectory : home + "\\" + kDirectory;
    Value fields = rt.eval("{{'DBF_NAME','C',10,0},{'DESC','C',30,0},{'QUERY','C',500,0}}");
    rt.call("DBCREATE", {Value(name), fields});
    return rt.call("KV_DBFILE", {Value(home), Value(kDirectory)}).logical();
  }
  if (rt.call("KV_DBFILE", {Value(""), Value(kDirectory), Value(true)}).logical()) return true;
  rt.call("DBSELECTAREA", {mv(rt, "_oldarea")});
  return false;
}

void selectTable(host::Runtime& rt) { rt.call("DBSELECTAREA", {mv(rt, "_oldarea")}); }

std::string field(host::Runtime& rt, const char* name) { return rt.call("FIELDGET", {rt.call("FIELDPOS", {Value(name)})}).str(); }
void put(host::Runtime& rt, const char* name, const std::string& v) {
  rt.call("FIELDPUT", {rt.call("FIELDPOS", {Value(name)}), Value(v)});
}

// A free slot (an empty DBF_NAME) locked, or a new record appended.
bool freeRecord(host::Runtime& rt) {
  rt.call("DBCLEARFILTER");
  rt.call("DBGOTOP");
  while (!rt.call("EOF").logical() && !alltrim(field(rt, "DBF_NAME")).empty()) rt.call("DBSKIP");
  if (rt.call("EOF").logical()) return kvDoCall(rt, "KV_ADDREC", {Value(2)}).logical();
  return rt.call("KV_RECLOCK", {Value(2)}).logical();
}

}  // namespace

void saveQuery(host::Runtime& rt) {
  std::string h = ui::expl(rt, 10, 5, 12, 75);
  std::string query = alltrim(mvStr(rt, "_query"));
  std::string description = alltrim(mvStr(rt, mvStr(rt, "_pmemvar", "_queryname")));
  if (!mvLog(rt, "_save") || query.empty()) {
    sayAt(rt, 11, 12, "You must first BUILD a Query Selection");
  } else if (selectDirectory(rt, true)) {
    if (!description.empty()) {
      if (!freeRecord(rt)) {
        selectTable(rt);
        ui::impl(rt, h);
        return;
      }
      put(rt, "DBF_NAME", mvStr(rt, "_dbfalias"));
      put(rt, "DESC", description);
      put(rt, "QUERY", query);
      rt.call("DBCOMMIT");
      rt.call("DBUNLOCK");
      setMv(rt, "_save", Value(false));
      sayAt(rt, 11, 7, "QUERY: -" + description + "- has been saved");
    }
    selectTable(rt);
  } else {
    ui::impl(rt, h);
    return;
  }
  rt.call("INKEY", {Value(3)});
  ui::impl(rt, h);
}

void useOrRemoveQuery(host::Runtime& rt, bool remove) {
  if (!selectDirectory(rt, false)) return;
  std::string alias = mvStr(rt, "_dbfalias");
  std::string cond = "DBF_NAME = \"" + alias + "\"";
  rt.call("DBSETFILTER", {rt.eval("{||" + cond + "}"), Value(cond)});
  rt.call("DBGOTOP");
  if (rt.call("EOF").logical()) {
    queryMessage(rt, 10, 10, 13, 70,
                 {{11, "There are no QUERIES for the selected data file."}, {12, "Press any key to continue..."}});
    selectTable(rt);
    return;
  }
  std::string saved = saveRegion(rt, 4, 3, 22, 75);
  rt.call("KV_DBCH", {Value(4), Value(5), Value(20), Value(75), Value(""),
                      Value(" Query Description                Actual Query Expression"),
                      Value(std::string(remove ? " Remove" : " Select") + " QUERY from Directory "),
                      Value(ui::entry(rt, 2)), Value(ui::entry(rt, 3)), Value(ui::entry(rt, 6)), Value(ui::entry(rt, 4)),
                      Value(ui::entry(rt, 5)), Value("SUBSTR(DESC,1,25)"), Value("SUBSTR(QUERY,1,35)"), Value(""),
                      Value(""), Value(9), Value(37)});
  if (lastKey(rt) != kEsc) {
    if (remove) {
      kvDo(rt, "KV_BLANK()");
      rt.call("DBCOMMIT");
    } else {
      std::string query = field(rt, "QUERY"), description = alltrim(field(rt, "DESC"));
      selectTable(rt);
      Value before = mv(rt, "_query"), beforeDesc = mv(rt, mvStr(rt, "_pmemvar", "_queryname"));
      setMv(rt, "_query", Value(query));
      setMv(rt, mvStr(rt, "_pmemvar", "_queryname"), Value(description));
      setMv(rt, "_save", Value(false));
      std::string type = rt.call("TYPE", {Value(alltrim(query))}).str();
      if (type == "U" || type == "UE") {
        queryMessage(rt, 10, 10, 16, 70,
                     {{11, "ERROR!  The QUERY:"}, {12, description}, {13, "does not match the selected data file."},
                      {15, "Press any key to continue..."}},
                     0, true);
        // A condition this table cannot evaluate is not kept: the one before stays.
        setMv(rt, "_query", before);
        setMv(rt, mvStr(rt, "_pmemvar", "_queryname"), beforeDesc);
      } else {
        setMv(rt, "_query", Value(alltrim(query)));
      }
    }
  }
  rt.call("DBSELECTAREA", {Value(kDirectory)});
  rt.call("DBCLEARFILTER");
  selectTable(rt);
  restoreRegion(rt, 4, 3, 22, 75, saved);
}

}  // namespace vexor
