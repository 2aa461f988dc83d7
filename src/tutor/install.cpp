// Registration of the routines of the tutor.
#include "tutor/install.h"

#include "lifecycle/xbase.h"
#include "tutor/help.h"
#include "tutor/tutor.h"

namespace vexor {

void installTutor(host::Runtime& rt) {
  defineProc(rt, "_KVTUTOR", _kvtutor);
  installHelp(rt);
}

}  // namespace vexor
