// The browser's index options _K_V_FCIND: controlling order, reindex, open or create an index, the builder on F2.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// _K_V_FCIND(): the index options window of the browser's File menu.
host::Value _k_v_fcind(host::Runtime& rt, host::Args& args);
// _KVBROW2_I(): F2 in the new-index form: the key builder run on _indexkey.
host::Value _kvbrow2_i(host::Runtime& rt, host::Args& args);

void installIndexOptions(host::Runtime& rt);

}  // namespace vexor
