// Building a query condition: field, comparison and value entries, the connector menu, the operator picker and F2.
#include "host/core/memvar.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/paint.h"
#include "workbench/query.h"
#include "workbench/query_condition.h"

namespace vexor {

using host::Value;

namespace {

constexpr int kEsc = 27;
constexpr size_t kLongest = 500;

bool escaped(host::Runtime& rt) { return lastKey(rt) == kEsc; }

// One KV_GETVAR entry at the cursor over the private `name`, preset to `start`.
Value entry(host::Runtime& rt, const char* name, Value start, int width = 10, bool f2 = true, bool emptyOk = false) {
  declarePrivate(rt, name, std::move(start));
  Value got = rt.call("KV_GETVAR", {Value(name), Value(width), Value(f2 ? "_KVCURRGET" : ""), Value(emptyOk)});
  setMv(rt, name, got);
  return got;
}

Value entryAt(host::Runtime& rt, int row, int col, const std::string& label, const char* name, Value start,
              int width = 10, bool f2 = true, bool emptyOk = false) {
  sayAt(rt, row, col, label);
  return entry(rt, name, std::move(start), width, f2, emptyOk);
}

std::string promptOf(const std::string& op) {
  if (op == "=") return "Equal to What? ";
  if (op == "#") return "Not Equal to What? ";
  if (op == "<=") return "Less Than or Equal to What? ";
  if (op == ">=") return "Greater Than or Equal to What? ";
  if (op == "<") return "Less Than What? ";
  if (op == ">") return "Greater Than What? ";
  if (op == "$") return "Contains What? ";
  if (op == "!$") return "Does Not Contain What? ";
  if (op == "QL") return "Sounds Like What? ";
  return {};
}

Value blankDate(host::Runtime& rt) { return rt.call("CTOD", {Value("")}); }
Value today(host::Runtime& rt) { return rt.call("DATE"); }
int datePart(host::Runtime& rt, const char* fn) { return int(rt.call(fn, {today(rt)}).num()); }

// The date functions of the comparison "$": a letter, then its number.
bool dateFunction(host::Runtime& rt, QueryTerm& t) {
  std::string h = ui::expl(rt, 1, 40, 9, 78, " Date Functions ");
  sayAt(rt, 3, 42, " Y = Select a Year");
  sayAt(rt, 4, 42, " M = Select a Month");
  sayAt(rt, 5, 42, " D = Select a Day of Month");
  sayAt(rt, 6, 42, " W = Select a Day of Week");
  sayAt(rt, 7, 42, " C = Select Current Date");
  std::string letter = upper(alltrim(entryAt(rt, 12, 12, "Enter Function Letter ", "_operation", Value(" "), 10, false).str()));
  bool ok = !letter.empty() && !escaped(rt) && std::string("YMDWC").find(letter[0]) != std::string::npos;
  if (ok) {
    t.dateFunction = letter[0];
    Value n;
    switch (t.dateFunction) {
      case 'Y': n = entryAt(rt, 13, 12, "Enter Year ", "_compareto", Value(datePart(rt, "YEAR")), 4, false); break;
      case 'M': {
        clearRegion(rt, 2, 42, 8, 77);
        static const char* const kMonths[] = {"1 = January      7 = July",    "2 = February     8 = August",
                                              "3 = March        9 = September", "4 = April       10 = October",
                                              "5 = May         11 = November", "6 = June        12 = December"};
        for (int i = 0; i < 6; ++i) sayAt(rt, 3 + i, 42, kMonths[i]);
        n = entryAt(rt, 13, 12, "Enter Month ", "_compareto", Value(datePart(rt, "MONTH")), 2, false);
        break;
      }
      case 'D':
        n = entryAt(rt, 13, 12, "Enter Day of Month (1-31)", "_compareto", Value(datePart(rt, "DAY")), 2, false);
        break;
      case 'W': {
        clearRegion(rt, 2, 42, 8, 77);
        static const char* const kDays[] = {"1 = Sunday",   "2 = Monday", "3 = Tuesday", "4 = Wednesday",
                                            "5 = Thursday", "6 = Friday", "7 = Saturday"};
        for (int i = 0; i < 7; ++i) sayAt(rt, 2 + i, 42, kDays[i]);
        n = entryAt(rt, 13, 12, "Enter Day of Week ", "_compareto", Value(datePart(rt, "DOW")), 1, false);
        break;
      }
      default: break;
    }
    t.number = n.isNum() ? int(n.num()) : 0;
  }
  ui::impl(rt, h);
  return ok;
}

// The value entries of the term's field type; false after Esc.
bool enterValues(host::Runtime& rt, QueryTerm& t) {
  bool range = t.comparison == "R";
  std::string prompt = promptOf(t.comparison);
  switch (t.type) {
    case 'C':
      if (range) {
        t.value = entryAt(rt, 12, 12, "Starting range ", "_range_1", Value(std::string(20, ' ')));
        if (escaped(rt)) return false;
        t.rangeTo = entryAt(rt, 13, 12, "Ending range   ", "_range_2", Value(std::string(20, ' ')));
      } else {
        int width = std::min(40, int(rt.call("LEN", {rt.eval(t.field)}).num()));
        sayAt(rt, 13, 12, "(Character)");
        t.value = entryAt(rt, 12, 12, prompt, "_compareto", Value(std::string(size_t(std::max(1, width)), ' ')));
      }
      break;
    case 'N':
      if (range) {
        t.value = entryAt(rt, 12, 12, "Starting range ", "_range_1", Value(0), 14);
        if (escaped(rt)) return false;
        t.rangeTo = entryAt(rt, 13, 12, "Ending range   ", "_range_2", Value(0), 14);
      } else {
        sayAt(rt, 13, 12, "(Number)");
        t.value = entryAt(rt, 12, 12, prompt, "_compareto", Value(0), 14);
      }
      break;
    case 'D':
      if (range) {
        sayAt(rt, 12, 42, "(Date)");
        t.value = entryAt(rt, 12, 12, "Starting range ", "_range_1", blankDate(rt));
        if (escaped(rt)) return false;
        t.rangeTo = entryAt(rt, 13, 12, "Ending range   ", "_range_2", blankDate(rt));
      } else if (t.comparison == "$") {
        return dateFunction(rt, t);
      } else {
        sayAt(rt, 13, 12, "(Date)  Leave empty for CURRENT date");
        t.value = entryAt(rt, 12, 12, prompt, "_compareto", blankDate(rt), 10, true, true);
      }
      break;
    case 'L':
      t.value = entryAt(rt, 12, 12, "Value to Compare (T/F or Y/N) ", "_compareto", Value(false));
      break;
    case 'M':
      t.value = entryAt(rt, 12, 12, "Memo contains ", "_compareto", Value(std::string(30, ' ')), 10, false);
      break;
  }
  return !escaped(rt);
}

bool valueWindow(host::Runtime& rt, QueryTerm& t) {
  std::string h = ui::expl(rt, 11, 10, 14, 75);
  std::string old = currentColour(rt);
  ui::useEntry(rt, 12);
  sayAt(rt, 14, 20, std::string(1, char(180)) + "  F2 will view field values in file " + std::string(1, char(195)));
  ui::useEntry(rt, 13);
  Value confirm = rt.call("SET", {Value(27), Value(true)});
  bool ok = enterValues(rt, t);
  rt.call("SET", {Value(27), confirm});
  setColour(rt, old);
  ui::impl(rt, h);
  return ok;
}

// D, A, O, N or R; Esc counts as done.
std::string connector(host::Runtime& rt) {
  std::string h = ui::expl(rt, 11, 20, 17, 34);
  const char* const lines[] = {"D = DONE", "A = AND", "O = OR ", "N = AND NOT", "R = OR NOT"};
  for (int i = 0; i < 5; ++i) rt.call("__ATPROMPT", {Value(12 + i), Value(22), Value(lines[i])});
  declarePrivate(rt, "_and_or", Value(1));
  Value n = rt.call("__MENUTO", {Value(), Value("_and_or")});
  ui::impl(rt, h);
  switch (n.isNum() ? int(n.num()) : 0) {
    case 2: return ".AND.";
    case 3: return ".OR.";
    case 4: return ".AND.!";
    case 5: return ".OR.!";
    default: return {};
  }
}

void tooLong(host::Runtime& rt, const std::string& description) {
  queryMessage(rt, 10, 10, 16, 70,
               {{11, "ERROR!  The QUERY:"}, {12, description}, {13, "has exceeded length limit of the QUERY expression"},
                {15, "Press any key to continue..."}},
               0, true);
}

}  // namespace

void buildQuery(host::Runtime& rt) {
  std::string var = mvStr(rt, "_pmemvar", "_queryname");
  setMv(rt, "_save", Value(true));
  setMv(rt, var, Value(std::string(30, ' ')));
  std::string h = ui::expl(rt, 5, 11, 9, 50);
  sayAt(rt, 6, 13, "Enter a description for this QUERY");
  sayAt(rt, 8, 13, "Then, press ENTER to continue...");
  setPos(rt, 7, 14);
  Value d = rt.call("KV_GETVAR", {Value(var)});
  ui::impl(rt, h);
  if (escaped(rt)) return;
  setMv(rt, var, d);
  setMv(rt, "_query", Value(""));
  std::string pending;  // the connector before the next condition
  host::Args none;
  for (;;) {
    _kvsaycon(rt, none);
    rt.call("DBSELECTAREA", {mv(rt, "_oldarea")});
    QueryTerm t;
    t.field = rt.call("KV_FIELDS").str();
    if (t.field.empty()) break;
    std::string type = rt.call("TYPE", {Value(t.field)}).str();
    t.type = type.empty() ? 'U' : type[0];
    if (t.type == 'L' || t.type == 'M') {
      t.comparison = t.type == 'M' ? "$" : "=";
    } else {
      t.comparison = rt.call("_KVOPSGET", {Value(t.field)}).str();
      if (t.comparison.empty()) continue;
    }
    setMv(rt, "_fieldname", Value(t.field));
    setMv(rt, "_fieldtype", Value(std::string(1, t.type)));
    if (!valueWindow(rt, t)) continue;
    std::string before = mvStr(rt, "_query");
    std::string after = before + pending + conditionText(rt, t);
    if (after.size() > kLongest) tooLong(rt, mvStr(rt, var));
    else setMv(rt, "_query", Value(after));
    _kvsaycon(rt, none);
    pending = connector(rt);
    if (pending.empty()) break;
  }
  if (alltrim(mvStr(rt, "_query")).empty()) setMv(rt, "_query", mv(rt, "_oldquery"));
}

Value _kvopsget(host::Runtime& rt, host::Args& a) {
  std::string field = argStr(a, 0);
  std::string type = rt.call("TYPE", {Value(field)}).str();
  std::string h = ui::expl(rt, 8, 20, 23, 60, " Select Conditional Test for: ");
  ui::singleBox(rt, 9, 22, 11, 56);
  sayAt(rt, 10, 24, field);
  std::string old = currentColour(rt);
  ui::useEntry(rt, 13);
  std::vector<std::pair<int, const char*>> lines = {
      {12, " E = Equal To                    = "}, {13, " N = Not Equal To               <> "},
      {14, " L = Less Than                   < "}, {15, " G = Greater Than                > "},
      {16, " A = Less Than or Equal to      <= "}, {17, " B = Greater Than or Equal To   >= "},
      {18, " R = Range Check                   "}};
  if (type == "D") lines.push_back({19, " D = Special Date Functions        "});
  if (type == "C") {
    lines.push_back({20, " C = Contains                      "});
    lines.push_back({21, " D = Does Not Contain              "});
    lines.push_back({22, " S = Sounds Like                   "});
  }
  for (const auto& [row, text] : lines) rt.call("__ATPROMPT", {Value(row), Value(23), Value(text)});
  declarePrivate(rt, "_operator", Value(1));
  Value n = rt.call("__MENUTO", {Value(), Value("_operator")});
  setColour(rt, old);
  ui::impl(rt, h);
  return Value(comparisonOfLine(n.isNum() ? int(n.num()) : 0));
}

Value _kvcurrget(host::Runtime& rt, host::Args&) {
  std::string field = mvStr(rt, "_fieldname");
  if (field.empty() || rt.call("TYPE", {Value(field)}).str() == "M") return Value();
  std::string saved = saveRegion(rt, 4, 8, 23, 79);
  Value filter = rt.call("DBFILTER"), rec = rt.call("RECNO");
  std::string cond = "!EMPTY(" + field + ")";
  rt.call("DBSETFILTER", {rt.eval("{||" + cond + "}"), Value(cond)});
  rt.call("DBGOTOP");
  std::string column = rt.call("TYPE", {Value(field)}).str() == "C" ? "SUBSTR(" + field + ",1,30)" : field;
  rt.call("KV_DBCH", {Value(4), Value(35), Value(22), Value(79), Value(""),
                      Value("  Current Contents                Rcrd"), Value(field), Value(ui::entry(rt, 2)),
                      Value(ui::entry(rt, 3)), Value(ui::entry(rt, 6)), Value(ui::entry(rt, 4)), Value(ui::entry(rt, 5)),
                      Value(column), Value("STR(RECNO(),5)"), Value(""), Value(""), Value(40), Value(71)});
  restoreRegion(rt, 4, 8, 23, 79, saved);
  std::string old = filter.isChar() ? filter.str() : std::string();
  if (old.empty()) rt.call("DBCLEARFILTER");
  else rt.call("DBSETFILTER", {rt.eval("{||" + old + "}"), Value(old)});
  rt.call("DBGOTO", {rec});
  setCursorOn(rt, true);
  return Value();
}

}  // namespace vexor
