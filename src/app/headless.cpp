// Headless runtimes and running an entry routine to its end, whatever way it ends.
#include "app/headless.h"

#include "app/install.h"
#include "host/term/headless.h"
#include "host/term/terminal.h"

namespace app {

void builtinPrompt(host::Runtime& rt);  // session.cpp

namespace {

std::unique_ptr<host::Runtime> headlessOn(std::unique_ptr<host::Clock> clock, std::string_view keys) {
  auto rt = std::make_unique<host::Runtime>(std::move(clock));
  installAll(*rt);
  host::term::terminal(*rt).setBackend(host::term::makeHeadless(keys, &rt->clock()));
  return rt;
}

}  // namespace

std::unique_ptr<host::Runtime> makeHeadlessRuntime(std::string_view keys, double start, bool realWaitsForOthers) {
  return headlessOn(std::make_unique<host::VirtualClock>(start, realWaitsForOthers), keys);
}

std::unique_ptr<host::Runtime> makeRealClockRuntime() { return headlessOn(host::makeRealClock(), ""); }

namespace {

template <class F>
int guarded(host::Runtime& rt, std::string* errors, F&& body) {
  try {
    body();
    return 0;
  } catch (const host::term::ScriptEnded&) {
    return 0;
  } catch (const host::QuitSignal& q) {
    return q.code;
  } catch (const host::BreakSignal&) {
    return 0;  // a BREAK with no recovery point ends the program quietly
  } catch (const host::UnhandledError& e) {
    if (errors && e.error) *errors = host::errorReport(*e.error);
    return 1;
  }
}

}  // namespace

int runEntry(host::Runtime& rt, const std::vector<std::string>& args, std::string* errors) {
  return guarded(rt, errors, [&] {
    if (rt.routines().find("VEXOR")) {
      std::vector<host::Value> vals(args.begin(), args.end());
      rt.call("VEXOR", std::move(vals));
    } else {
      builtinPrompt(rt);
    }
  });
}

int runRoutine(host::Runtime& rt, std::string_view name, std::vector<host::Value> args, std::string* errors) {
  return guarded(rt, errors, [&] { rt.call(name, std::move(args)); });
}

}  // namespace app
