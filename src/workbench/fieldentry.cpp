// Field entries that refuse what does not fit, and hot keys bound for the length of one dialog.
#include "workbench/fieldentry.h"

#include <algorithm>

#include "host/core/memvar.h"
#include "host/interact/get.h"
#include "host/interact/ui.h"
#include "host/term/terminal.h"
#include "lifecycle/xbase.h"

namespace vexor::wb {

namespace {

using host::Value;

constexpr const char* kTooWide = "Value does not fit the field";

struct Refusal {
  bool refused = false;
};

// The set-get block of a field entry: stores go through the field's own
// checks, and a refused store is noted instead of ending the editor.
class FieldBlock : public host::CodeBlock {
 public:
  FieldBlock(int area, int index, std::shared_ptr<Refusal> r) : area_(area), index_(index), refusal_(std::move(r)) {}
  Value eval(host::Runtime& rt, host::Args& args) override {
    host::DataFields* f = rt.fields();
    if (!f) return Value();
    if (args.size() == 0 || args[0].isNil()) return f->getField(rt, area_, index_);
    try {
      host::Runtime::SilentErrors quiet(rt);
      f->putField(rt, area_, index_, args[0]);
    } catch (const host::SilencedError&) {
      refusal_->refused = true;
    }
    return args[0];
  }

 private:
  int area_, index_;
  std::shared_ptr<Refusal> refusal_;
};

// The VALID of a field entry: a refused store keeps the entry with the old value.
class RefusalCheck : public host::CodeBlock {
 public:
  RefusalCheck(std::shared_ptr<Refusal> r, Value inner) : refusal_(std::move(r)), inner_(std::move(inner)) {}
  Value eval(host::Runtime& rt, host::Args& args) override {
    if (refusal_->refused) {
      refusal_->refused = false;
      auto* get = args.size() > 0 && args[0].isObject()
                      ? dynamic_cast<host::interact::GetObject*>(args[0].object().get())
                      : nullptr;
      if (get) get->undo(rt);
      auto& scr = host::term::terminal(rt).screen();
      int col = std::max(0, std::min(host::interact::kScoreCol - 10, scr.maxCol() - int(std::string_view(kTooWide).size())));
      host::interact::scoreMessage(rt, kTooWide, col);
      return Value(false);
    }
    if (inner_.isBlock()) return rt.evalBlock(inner_.block(), {args.size() > 0 ? args[0] : Value()});
    return Value(true);
  }

 private:
  std::shared_ptr<Refusal> refusal_;
  Value inner_;
};

Value newGet(host::Runtime& rt, int row, int col, Value block, const std::string& name, const std::string& picture) {
  return rt.call("GETNEW", {Value(row), Value(col), std::move(block), Value(name),
                            picture.empty() ? Value() : Value(picture), Value()});
}

}  // namespace

Value fieldGet(host::Runtime& rt, int row, int col, const std::string& field, const std::string& picture,
               const Value& valid) {
  host::DataFields* f = rt.fields();
  int area = f ? f->currentArea() : 0;
  int index = f ? f->fieldIndex(area, field) : -1;
  if (index < 0) return varGet(rt, row, col, field, picture, valid);
  auto refusal = std::make_shared<Refusal>();
  Value g = newGet(rt, row, col, Value(host::BlockRef(std::make_shared<FieldBlock>(area, index, refusal))), field,
                   picture);
  if (auto* get = dynamic_cast<host::interact::GetObject*>(g.object().get()))
    get->postBlock = Value(host::BlockRef(std::make_shared<RefusalCheck>(refusal, valid)));
  return g;
}

Value varGet(host::Runtime& rt, int row, int col, const std::string& name, const std::string& picture,
             const Value& valid) {
  Value g = newGet(rt, row, col, Value(), name, picture);
  if (auto* get = dynamic_cast<host::interact::GetObject*>(g.object().get())) get->postBlock = valid;
  return g;
}

void readEntries(host::Runtime& rt, const std::vector<Value>& entries) {
  Value list = Value::array(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) list.arr()->items[i] = entries[i];
  for (const Value& e : entries)
    if (auto* get = dynamic_cast<host::interact::GetObject*>(e.object().get())) get->display(rt);
  setMv(rt, "GETLIST", list);
  rt.call("READMODAL", {list});
  setMv(rt, "GETLIST", Value::array());
}

Value askValue(host::Runtime& rt, int row, int col, const std::string& name, const Value& preset,
               const std::string& picture) {
  declarePrivate(rt, name, preset);
  readEntries(rt, {varGet(rt, row, col, name, picture)});
  return mv(rt, name);
}

void HotKeys::bind(int key, std::string_view routine) {
  auto& kb = host::term::terminal(rt_).keyboard();
  Value block(rt_.compileBlock("{|p, l, v| " + std::string(routine) + "(p, l, v)}"));
  Value old = kb.setKey(key, &block);
  bool known = std::any_of(saved_.begin(), saved_.end(), [key](const auto& s) { return s.first == key; });
  if (!known) saved_.emplace_back(key, old);
}

void HotKeys::release(int key) {
  auto& kb = host::term::terminal(rt_).keyboard();
  for (auto it = saved_.begin(); it != saved_.end(); ++it) {
    if (it->first != key) continue;
    kb.setKey(key, &it->second);
    saved_.erase(it);
    return;
  }
}

void HotKeys::releaseAll() {
  auto& kb = host::term::terminal(rt_).keyboard();
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) kb.setKey(it->first, &it->second);
  saved_.clear();
}

}  // namespace vexor::wb
