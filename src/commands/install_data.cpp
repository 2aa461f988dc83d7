// Registration of the data and output family _KVDOT2.
#include "commands/data.h"
#include "lifecycle/xbase.h"

namespace vexor {

void installData(host::Runtime& rt) { defineProc(rt, "_KVDOT2", _kvdot2); }

}  // namespace vexor
