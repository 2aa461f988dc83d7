// The query builder KV_QUERY and its companions: conditions built from menus, counted, viewed and kept in KVQUERY.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// KV_QUERY(query, description variable, follow filter): the condition after
// X, "" after Esc or with no table open.
host::Value kv_query(host::Runtime& rt, host::Args& args);
// KV_TSTCOND(condition): .T. for an empty condition (the filter is cleared)
// or a logical one; otherwise the invalid-condition box and .F.
host::Value kv_tstcond(host::Runtime& rt, host::Args& args);
// _KVLIKE(text, value): the first LEN(value) characters of text sound like value.
host::Value _kvlike(host::Runtime& rt, host::Args& args);
// _KVOPSGET(field): the comparison code the user picks, "" after Esc.
host::Value _kvopsget(host::Runtime& rt, host::Args& args);
// _KVSAYCON(): the description and the condition in the lower window.
host::Value _kvsaycon(host::Runtime& rt, host::Args& args);
// _KVQCTL(): the counter line for the record; the condition's value for it.
host::Value _kvqctl(host::Runtime& rt, host::Args& args);
// _KVCURRGET(): F2 in a value entry: the values the field holds.
host::Value _kvcurrget(host::Runtime& rt, host::Args& args);

// Steps of the menu, over the builder's private variables.
void buildQuery(host::Runtime& rt);
void countMatches(host::Runtime& rt);
void viewMatches(host::Runtime& rt);
void saveQuery(host::Runtime& rt);
void useOrRemoveQuery(host::Runtime& rt, bool remove);
// A window with lines of text that waits for a key (or `seconds`, when given).
void queryMessage(host::Runtime& rt, int top, int left, int bottom, int right,
                  const std::vector<std::pair<int, std::string>>& rows, double seconds = 0, bool bell = false);

void installQuery(host::Runtime& rt);

}  // namespace vexor
