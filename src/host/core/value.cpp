// Type letters and the defaults of the value types.
#include "host/core/value.h"

namespace host {

void CodeBlock::run(Runtime& rt, Args& args) { eval(rt, args); }

const Value Args::nil_;

ArrayData::~ArrayData() {
  // Arrays held only here are taken out and emptied in a loop, so each one
  // dies with no nested array left to destroy by recursion. Shared ones only
  // lose a reference; their last holder tears them down the same way.
  std::vector<ArrayRef> pending;
  auto takeArrays = [&pending](std::vector<Value>& from) {
    for (Value& v : from) {
      if (v.isArray() && v.arr().use_count() == 1) {
        pending.push_back(v.arr());
        v = Value();
      }
    }
  };
  takeArrays(items);
  while (!pending.empty()) {
    ArrayRef a = std::move(pending.back());
    pending.pop_back();
    std::vector<Value> inner = std::move(a->items);
    a->items.clear();
    a.reset();
    takeArrays(inner);
  }
}

bool Object::call(Runtime&, std::string_view, Args&, Value&) { return false; }

char Value::typeLetter() const {
  switch (type()) {
    case Type::Nil: return 'U';
    case Type::Char: return memo_ ? 'M' : 'C';
    case Type::Num: return 'N';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
  }
  return 'U';
}

}  // namespace host
