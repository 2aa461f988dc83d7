// HELP and the HELP command: choosing the topic, finding its text in KVHELP, the window and the topic list.
#include "tutor/help.h"

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "prompt/kvdo.h"
#include "tutor/tutor.h"
#include "tutor/tutor_actions.h"
#include "ui/paint.h"

namespace vexor {

namespace {

using host::Value;

constexpr int kHelpArea = 101;

// F1 inside the help window would open it again over itself.
struct HelpState : host::Extension {
  explicit HelpState(host::Runtime&) {}
  bool showing = false;
};

class Showing {
 public:
  explicit Showing(HelpState& s) : s_(s) { s_.showing = true; }
  ~Showing() { s_.showing = false; }
  Showing(const Showing&) = delete;
  Showing& operator=(const Showing&) = delete;

 private:
  HelpState& s_;
};

std::string firstWord(std::string_view s) {
  std::string t = alltrim(s);
  size_t end = t.find_first_of(" (");
  return upper(end == std::string::npos ? t : t.substr(0, end));
}

// The line being typed at the prompt, as the line editor shows it on row 24.
std::string promptLine(host::Runtime& rt) {
  std::string row = rt.call("SAVESCREEN", {Value(24), Value(0), Value(24), Value(79)}).str();
  std::string text;
  for (size_t i = 0; i < row.size(); i += 2) text += row[i];
  size_t from = size_t(mvNum(rt, "_K_V_PRCOL")) + 2;
  return from < text.size() ? text.substr(from) : std::string();
}

// F1 reaches HELP from the line editor of the prompt: the MEMOEDIT of _K_V_DOT.
bool atPrompt(host::Runtime& rt, const std::string& proc) {
  if (proc == "_K_V_DOT") return true;
  // Frames from the inside: HELP, MEMOEDIT, then the routine that called the editor.
  host::Frame* caller = rt.stack().at(2);
  return proc == "MEMOEDIT" && caller && upper(caller->procName) == "_K_V_DOT";
}

bool openHelp(host::Runtime& rt) {
  Value n = rt.call("SELECT", {Value("KVHELP")});
  if (n.isNum() && n.num() > 0) {
    rt.call("DBSELECTAREA", {Value("KVHELP")});
    return true;
  }
  std::string dir = mvStr(rt, "_T_HLOC");
  if (dir.empty()) dir = tutorDirectory();
  rt.call("DBSELECTAREA", {Value(kHelpArea)});
  Value ok = rt.call("KV_DBFILE", {Value(dir), Value("KVHELP"), Value(false)});
  if (!ok.isLogical() || !ok.logical()) return false;
  Value idx = rt.call("KV_DBINDEX", {Value(dir), Value("KVHELP"), Value("CMD_FUNCT+COMMAND"), Value(false),
                                     Value(true), Value(false)});
  if (idx.isLogical() && idx.logical()) return true;
  rt.call("DBCLOSEAREA");
  return false;
}

// The list of every topic; Enter shows the chosen one.
void topicList(host::Runtime& rt) {
  std::string under = saveRegion(rt, 2, 8, 22, 72);
  rt.call("DBGOTOP");
  rt.call("KV_DBCH", tutor::chooserArgs(rt, " VEXOR Help Topics ", "  Command/Function                    Kind",
                                        " ENTER = Show help   ESC = Leave", "COMMAND", 15,
                                        "IIF(CMD_FUNCT='C','Command','Function')", 51));
  bool chosen = lastKey(rt) == 13 && !rt.call("EOF").logical();
  restoreRegion(rt, 2, 8, 22, 72, under);
  if (chosen) showHelpRecord(rt);
}

// Shows the topic's text, or the list when it has none.
void helpOn(host::Runtime& rt, const std::string& topic, const std::string& key = {}) {
  HelpState& st = rt.ext<HelpState>();
  if (st.showing) return;
  Showing guard(st);
  int area = int(rt.call("SELECT").num());
  bool exact = rt.sets().exact();
  rt.sets().set(host::SET_EXACT, Value(false));
  if ((!key.empty() && seekHelp(rt, key)) || findTopicHelp(rt, topic))
    showHelpRecord(rt);
  else if (openHelp(rt))
    topicList(rt);
  rt.call("DBSELECTAREA", {Value(area)});
  rt.sets().set(host::SET_EXACT, Value(exact));
}

}  // namespace

bool seekHelp(host::Runtime& rt, const std::string& key) {
  if (!openHelp(rt) || key.empty()) return false;
  rt.call("DBSEEK", {Value(key)});
  return rt.call("FOUND").logical();
}

void showHelpRecord(host::Runtime& rt) {
  declarePrivate(rt, "_t_help", rt.eval("CMD_MEMO"));
  std::string title = " " + rtrim(tutor::text(rt, "COMMAND"));
  ui::ensureColours(rt);
  kvDoCall(rt, "KV_MEMO", {Value("_t_help"), Value(2), Value(5), Value(21), Value(75), Value(false), Value(true),
                           Value(true), Value("D"), Value(0), Value(ui::entry(rt, 10)), Value(ui::entry(rt, 11)),
                           Value(true), Value(true), Value(title)});
}

bool findTopicHelp(host::Runtime& rt, const std::string& topic) {
  std::string word = firstWord(topic);
  if (word.empty()) return false;
  // TYPE( is the function, TYPE the command: a bracket after the word says which.
  std::string rest = ltrim(alltrim(topic).substr(std::min(alltrim(topic).size(), word.size())));
  if (startsWith(rest, "(")) return seekHelp(rt, "F" + word + "(") || seekHelp(rt, "C" + word);
  // A topic of several words (SET ORDER, @ SAY) before its first word alone:
  // "SET ORDER TO 2" tries SET ORDER TO 2, SET ORDER TO, SET ORDER.
  for (std::string words = upper(alltrim(topic)); words.size() > word.size();) {
    if (seekHelp(rt, "C" + words + " ") || seekHelp(rt, "C" + words)) return true;
    size_t cut = words.find_last_of(' ');
    if (cut == std::string::npos) break;
    words = rtrim(words.substr(0, cut));
  }
  return seekHelp(rt, "C" + word) || seekHelp(rt, "F" + word);
}

host::Value help(host::Runtime& rt, host::Args& args) {
  std::string proc = upper(alltrim(argStr(args, 0)));
  std::string var = upper(alltrim(argStr(args, 2)));
  if (atPrompt(rt, proc)) {
    helpOn(rt, promptLine(rt));
  } else if (proc == "HELP_CODE") {
    std::string code = alltrim(mvStr(rt, "HELP_CODE"));
    helpOn(rt, code, code);
  } else {
    helpOn(rt, !var.empty() && var != proc ? var : proc);
  }
  return Value();
}

host::Value _kvhelp(host::Runtime& rt, host::Args&) {
  helpOn(rt, mvStr(rt, "_K_V_UCMD2"));
  return Value();
}

void installHelp(host::Runtime& rt) {
  defineProc(rt, "HELP", help);
  defineProc(rt, "_KVHELP", _kvhelp);
}

}  // namespace vexor
