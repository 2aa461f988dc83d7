// The utilities menu: KV_UTIL, the menu _KVUTIL and the protection message _K_V_PROTE.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// The key that lets a protected operation go on at the protection message.
constexpr char kProtectionOverride = '~';

// KV_UTIL(item letter): runs the menu once (the letter chooses at once); .T.
host::Value kv_util(host::Runtime& rt, host::Args& args);
// _KVUTIL(): one operation of the menu, the screen restored afterwards.
host::Value _kvutil(host::Runtime& rt, host::Args& args);
// _K_V_PROTE(): the protection message; the key pressed in _inkey.
host::Value _k_v_prote(host::Runtime& rt, host::Args& args);

void installUtilMenu(host::Runtime& rt);

}  // namespace vexor
