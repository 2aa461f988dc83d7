// The standard command set (std.ch, built into the binary) read into directives once.
#include "host/prg/preproc.h"

namespace host::prg {

extern const char* const kStandardCommands;

const Directives& standardDirectives() {
  static const Directives d = [] {
    Directives std;
    for (const SourceLine& l : splitSource(kStandardCommands)) std.add(l.text, l.line);
    return std;
  }();
  return d;
}

}  // namespace host::prg
