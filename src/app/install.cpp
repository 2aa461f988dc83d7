// Registration of every area's routines, lowest layer first.
#include "app/install.h"

#include "dos/install.h"
#include "host/expr/install.h"
#include "host/interact/install.h"
#include "host/lib/install.h"
#include "host/prg/install.h"
#include "host/rdd/install.h"
#include "host/report/install.h"
#include "host/term/install.h"
#include "lifecycle/install.h"

namespace app {

void installAll(host::Runtime& rt) {
  host::expr::install(rt);
  dos::install(rt);
  host::lib::install(rt);
  host::rdd::install(rt);
  host::report::install(rt);
  host::term::install(rt);
  host::interact::install(rt);
  host::prg::install(rt);
  vexor::install(rt);
}

}  // namespace app
