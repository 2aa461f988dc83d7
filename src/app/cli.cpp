// Command-line parsing, --help, --version and --eval.
#include "app/cli.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/headless.h"
#include "host/core/date.h"
#include "host/core/format.h"
#include "host/term/keyscript.h"

namespace app {

namespace {

const char* kUsage =
    "Usage: vexor [argument ...]\n"
    "       vexor --headless [--keys TEXT | --keys-file FILE] [--screen]\n"
    "                        [--clock \"YYYY-MM-DD HH:MM:SS\"] [-- argument ...]\n"
    "       vexor --eval TEXT [TEXT ...]\n"
    "       vexor --help | --version\n"
    "\n"
    "Without options the workbench starts on the terminal. --headless runs it on a\n"
    "virtual screen fed by a key script; --screen prints the final screen. Its\n"
    "virtual clock starts at the current date and time, or where --clock sets it.\n"
    "--eval evaluates each expression in turn, on the real clock, and prints its\n"
    "value as ? does.\n";

const char* kVersion = "vexor 0.1\n";

void show(host::Runtime& rt, const host::Value& v) {
  if (rt.routines().find("QOUT")) {
    rt.call("QOUT", {v});
    return;
  }
  std::string t = host::displayText(v, rt.sets());
  std::fwrite(t.data(), 1, t.size(), stdout);
  std::fputc('\n', stdout);
}

// Evaluates one text and shows its value. False when the run must stop;
// `code` is then the exit status.
bool evalOne(host::Runtime& rt, const std::string& text, int& code, std::string& report) {
  try {
    host::Value v = rt.eval(text);
    show(rt, v);
    return true;
  } catch (const host::QuitSignal& q) {
    code = q.code;
  } catch (const host::UnhandledError& e) {
    if (e.error) report = host::errorReport(*e.error);
    code = 1;
  } catch (const host::BreakSignal&) {
    code = 0;  // BREAK with no sequence to leave ends the run quietly
  } catch (const host::term::ScriptEnded&) {
    // --eval has no keyboard: a wait for a key cannot be answered, and the
    // texts after it never ran, so the run did not succeed.
    report = "vexor: the evaluation waited for a key, but --eval has no keyboard";
    code = 1;
  } catch (const std::exception& e) {
    report = std::string("vexor: ") + e.what();
    code = 1;
  }
  return false;
}

// "YYYY-MM-DD HH:MM:SS" (or a date alone) as local seconds since 1970; 0 when malformed.
double parseClock(const std::string& text) {
  int y, mo, d, h = 0, mi = 0, s = 0, used = 0;
  int n = std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used);
  if (n == 3) {
    used = 0;
    std::sscanf(text.c_str(), "%*4d-%*2d-%*2d%n", &used);
  } else if (n != 6) {
    return 0;
  }
  if (size_t(used) != text.size() || !host::date::valid(y, mo, d) || h > 23 || mi > 59 || s > 59) return 0;
  if (h < 0 || mi < 0 || s < 0) return 0;
  double days = double(host::date::fromYmd(y, mo, d) - host::date::fromYmd(1970, 1, 1));
  double t = days * 86400 + h * 3600 + mi * 60 + s;
  return t > 0 ? t : 0;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      cl.mode = CommandLine::Mode::Help;
      return cl;
    }
    if (a == "--version") {
      cl.mode = CommandLine::Mode::Version;
      return cl;
    }
    if (a == "--eval") {
      if (cl.session.clockStart != 0) {
        cl.mode = CommandLine::Mode::Bad;
        cl.error = "--eval runs on the real clock: --clock needs --headless";
        return cl;
      }
      cl.mode = CommandLine::Mode::Eval;
      cl.texts.assign(args.begin() + long(i) + 1, args.end());
      if (cl.texts.empty()) {
        cl.mode = CommandLine::Mode::Bad;
        cl.error = "--eval needs at least one expression";
      }
      return cl;
    }
    if (a == "--headless") {
      cl.session.headless = true;
    } else if (a == "--screen") {
      cl.session.dumpScreen = true;
    } else if (a == "--clock") {
      cl.session.clockStart = i + 1 < args.size() ? parseClock(args[++i]) : 0;
      if (cl.session.clockStart == 0) {
        cl.mode = CommandLine::Mode::Bad;
        cl.error = "--clock needs a date and time as \"YYYY-MM-DD HH:MM:SS\"";
        return cl;
      }
    } else if (a == "--keys" || a == "--keys-file") {
      if (i + 1 >= args.size()) {
        cl.mode = CommandLine::Mode::Bad;
        cl.error = a + " needs a value";
        return cl;
      }
      if (a == "--keys") cl.session.keys = args[++i];
      else cl.keysFile = args[++i];
    } else if (a == "--") {
      cl.session.args.insert(cl.session.args.end(), args.begin() + long(i) + 1, args.end());
      break;
    } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
      cl.mode = CommandLine::Mode::Bad;
      cl.error = "unknown option " + a;
      return cl;
    } else {
      cl.session.args.push_back(a);
    }
  }
  if (!cl.session.headless && (cl.session.dumpScreen || !cl.session.keys.empty() || !cl.keysFile.empty() ||
                                cl.session.clockStart != 0)) {
    cl.mode = CommandLine::Mode::Bad;
    cl.error = "--keys, --keys-file, --screen and --clock need --headless";
  }
  return cl;
}

int runEval(const std::vector<std::string>& texts) {
  int code = 0;
  {
    std::unique_ptr<host::Runtime> rt = makeRealClockRuntime();
    prepareEvalConsole(*rt);
    std::string report;
    for (const std::string& t : texts)
      if (!evalOne(*rt, t, code, report)) break;
    std::fflush(stdout);
    if (!report.empty()) std::fprintf(stderr, "%s\n", report.c_str());
  }
  std::fflush(stdout);
  return code;
}

int runCommandLine(const std::vector<std::string>& args) {
  CommandLine cl = parseCommandLine(args);
  switch (cl.mode) {
    case CommandLine::Mode::Help: std::fputs(kUsage, stdout); return 0;
    case CommandLine::Mode::Version: std::fputs(kVersion, stdout); return 0;
    case CommandLine::Mode::Bad:
      std::fprintf(stderr, "vexor: %s\n%s", cl.error.c_str(), kUsage);
      return 2;
    case CommandLine::Mode::Eval: return runEval(cl.texts);
    case CommandLine::Mode::Session: break;
  }
  if (!cl.keysFile.empty()) {
    std::ifstream in(cl.keysFile, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "vexor: cannot read %s\n", cl.keysFile.c_str());
      return 2;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    cl.session.keys = ss.str();
  }
  return runSession(cl.session);
}

}  // namespace app
