// Running the system on a terminal or headless, as the command line asks.
#pragma once

#include <string>
#include <vector>

namespace app {

struct SessionOptions {
  bool headless = false;
  std::string keys;          // key script (--keys, or the contents of --keys-file)
  bool dumpScreen = false;   // --screen: print the final screen
  double clockStart = 0;     // --clock: where the virtual clock starts (local seconds); 0 = now
  std::vector<std::string> args;  // the entry procedure's arguments
};

// Builds a runtime with every area installed, sets up the real terminal (or
// the virtual screen, key script and virtual clock when headless), runs the
// entry procedure and returns the process exit code.
int runSession(const SessionOptions& opts);

}  // namespace app
