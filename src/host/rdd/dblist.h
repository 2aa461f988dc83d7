// __DBLIST, the driver's LIST/DISPLAY of expression columns over a record scope, with the listing output it shares.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace host::rdd {

// Where a listing goes besides the console, for the life of the object: the
// printer (PRINTER on), or `file` through the alternate file, the user's own
// ALTERNATE setting and file put back afterwards. Neither: the console only.
class ListOutput {
 public:
  ListOutput(Runtime& rt, bool toPrinter, const std::string& file);
  ~ListOutput();
  ListOutput(const ListOutput&) = delete;
  ListOutput& operator=(const ListOutput&) = delete;

 private:
  Runtime& rt_;
  bool printer_, file_;
  bool was_ = false;
  std::string oldFile_;
};

// One listing line: the first value on a new line, then a blank and each
// further value as ? shows it.
void listLine(Runtime& rt, const std::vector<Value>& values);

// __DBLIST(lOff, aBlocks, lAll, bFor, bWhile, nNext, nRecord, lRest,
// lToPrint, cToFile): one line per record of the scope in the current
// area (all of them from the top with lAll; with lAll .F. and neither
// scope nor condition, as DISPLAY gives it, the current record), the record
// number first unless lOff, then a blank and each block's value (every field when there are no blocks). Output goes to
// the console, and also to the printer (PRINTER on for the listing) or to
// cToFile (the alternate file for the listing; the user's own ALTERNATE
// setting and file are put back). No table open: nothing.
void installListRoutine(Runtime& rt);

}  // namespace host::rdd
