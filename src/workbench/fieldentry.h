// Entry fields on table fields: a GET whose store refuses a value the field cannot hold, and SETKEY bindings by name.
#pragma once

#include <string>
#include <string_view>

#include "host/core/runtime.h"

namespace vexor::wb {

// GETNEW(row, col, block, name, picture) on field `field` of the current area.
// A value that does not fit (a number too wide) is refused with a message at
// the scoreboard; the field keeps its old value and the entry stays open.
// `valid`, when a block, runs after a store that succeeded, as the entry's VALID.
host::Value fieldGet(host::Runtime& rt, int row, int col, const std::string& field, const std::string& picture,
                     const host::Value& valid = {});
// GETNEW on a memory variable (or an array element text such as "_K_V_VIRT[2]").
host::Value varGet(host::Runtime& rt, int row, int col, const std::string& name, const std::string& picture,
                   const host::Value& valid = {});
// READMODAL over the entries; GETLIST holds them meanwhile. The key that ended it is LASTKEY().
void readEntries(host::Runtime& rt, const std::vector<host::Value>& entries);

// One entry on a private variable `name` preset to `preset`, READ at once; the value it holds after.
host::Value askValue(host::Runtime& rt, int row, int col, const std::string& name, const host::Value& preset,
                     const std::string& picture);

// SETKEY(key, {|p, l, v| routine(p, l, v)}) keeping the binding it replaces;
// the destructor puts every replaced binding back.
class HotKeys {
 public:
  explicit HotKeys(host::Runtime& rt) : rt_(rt) {}
  ~HotKeys() { releaseAll(); }
  HotKeys(const HotKeys&) = delete;
  HotKeys& operator=(const HotKeys&) = delete;
  void bind(int key, std::string_view routine);
  // Puts back what one key had before bind().
  void release(int key);
  void releaseAll();

 private:
  host::Runtime& rt_;
  std::vector<std::pair<int, host::Value>> saved_;
};

}  // namespace vexor::wb
