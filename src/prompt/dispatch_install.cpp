// Registration of the dispatcher, the batch reader and the pop-up windows.
#include "prompt/dispatch_install.h"

#include "prompt/batch.h"
#include "prompt/dispatch.h"
#include "prompt/windows.h"

namespace vexor {

void installDispatch(host::Runtime& rt) {
  installDispatcher(rt);
  installBatch(rt);
  installWindows(rt);
}

}  // namespace vexor
