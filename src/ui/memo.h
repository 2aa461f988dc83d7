// KV_MEMO, the memo and text editor, and _K_V_EDIT, which edits a text file through it.
#pragma once

#include "host/core/runtime.h"

namespace vexor {

// KV_MEMO(name, top, left, bottom, right, edit, save, help, frame, frameChar,
// frameColour, textColour, isVariable, protected, heading, wordWrap, line):
// views or edits the text of the memory variable or field named. .T. once an
// edit pass ended other than by Esc; .F. also when the text is too large.
host::Value kv_memo(host::Runtime& rt, host::Args& args);
// _K_V_EDIT(file, line, -, -, reportMissing, noSearch): edits a text file
// (a program source by default) at the line given and writes it back.
host::Value _k_v_edit(host::Runtime& rt, host::Args& args);

void installMemo(host::Runtime& rt);

}  // namespace vexor
