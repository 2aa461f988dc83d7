// The runtime: one hosted-language session with its routines, variables, settings, clock and subsystems.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/clock.h"
#include "host/core/error.h"
#include "host/core/settings.h"
#include "host/core/value.h"

namespace host {

class Memvars;
class CallStack;
class DataFields;

using RoutineFn = std::function<Value(Runtime&, Args&)>;

// A routine callable by name from expressions, blocks, DO and call-by-name texts.
struct Routine {
  std::string name;  // upper case, as registered
  RoutineFn fn;
  // A procedure of its own (a system routine or a .PRG procedure): it gets a
  // call frame, so PROCNAME() names it and the privates it creates vanish on
  // return. Built-in functions of the platform have no frame.
  bool framed = false;
};

// Names are case-insensitive and significant to their first 10 characters.
class Routines {
 public:
  void add(std::string_view name, RoutineFn fn, bool framed = false);
  // nullptr when unknown (after asking the resolver).
  const Routine* find(std::string_view name);
  // Only the registered routines, without the resolver. Pointers stay valid
  // for the runtime's life (re-registering a name updates it in place).
  const Routine* findRegistered(std::string_view name) const;
  // Consulted when a name is not registered (programs in .PRG sources).
  std::function<const Routine*(std::string_view name)> resolver;
  // The key a name is stored under: upper case, first 10 characters.
  static std::string key(std::string_view name);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// A field of the current record read without making a Value: a character
// field's stored bytes in place (good until the area moves or the record
// changes), or the number, logical or date it holds.
struct FieldPeek {
  Type type = Type::Nil;
  std::string_view text;
  Number number;
  bool logical = false;
  Date date;
};

// The database driver's face towards the expression evaluator: identifiers
// resolve to fields of a work area before memory variables. Stamps let
// compiled expressions cache a field's position until the area changes.
class DataFields {
 public:
  virtual ~DataFields() = default;
  virtual int currentArea() = 0;
  // Changes whenever a table opens or closes in the area.
  virtual uint64_t areaStamp(int area) = 0;
  // Work area number of an alias (or of "A".."J" / a number text), 0 when none.
  virtual int areaOfAlias(std::string_view alias) = 0;
  // 0-based field position in the area's table, -1 when none.
  virtual int fieldIndex(int area, std::string_view name) = 0;
  virtual Value getField(Runtime& rt, int area, int index) = 0;
  // What getField would give, where reading it needs no file and can raise
  // nothing (not a memo); false otherwise.
  virtual bool peekField(int area, int index, FieldPeek& out) { return false; }
  // Assignment to a field goes through the same path as REPLACE.
  virtual void putField(Runtime& rt, int area, int index, const Value& v) = 0;
  // Makes `area` current; returns the area that was current.
  virtual int selectArea(int area) = 0;
};

// A state object of one subsystem, created on first use by Runtime::ext<T>().
class Extension {
 public:
  virtual ~Extension() = default;
};

class Runtime {
 public:
  explicit Runtime(std::unique_ptr<Clock> clock = nullptr);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  Routines& routines() { return routines_; }
  Memvars& memvars() { return *memvars_; }
  CallStack& stack() { return *stack_; }
  Settings& sets() { return sets_; }
  Clock& clock() { return *clock_; }
  void setClock(std::unique_ptr<Clock> c) { clock_ = std::move(c); }

  DataFields* fields() { return fields_; }
  void setFields(DataFields* f) { fields_ = f; }

  // Calls a routine by name; an unknown name raises the "no function" error.
  Value call(std::string_view name, Args& args);
  Value call(std::string_view name, std::vector<Value> args = {});

  // Macro evaluation of a text (compiled once, cached).
  Value eval(std::string_view text);
  // Assignment by macro: an existing field or variable, else a new private of
  // the running routine.
  void assign(std::string_view name, const Value& v);
  // "{||" + text + "}" style compilation; raises the syntax error on bad text.
  BlockRef compileBlock(std::string_view text);
  // Calls a block with arguments.
  Value evalBlock(const BlockRef& b, std::vector<Value> args = {});
  // A block called without arguments for its effects alone.
  void runBlock(const BlockRef& b);

  // Hands an error object to the error block. Returns the value the failing
  // operation takes (the block's result when it may substitute, the default
  // when the block returns .F. and the error allows a default). A block that
  // breaks throws BreakSignal; with no block installed, UnhandledError.
  // Callers that allow retry test e->canRetry and the result themselves.
  Value raise(ErrorRef e);
  // The same, with the value the operation takes by default (0 for a zero
  // divide) when the block returns .F. on an error that can default.
  Value raise(ErrorRef e, Value dflt);
  const Value& errorBlock() const { return errorBlock_; }
  Value setErrorBlock(Value b);

  // While one lives, raise() throws SilencedError instead of running the block.
  class SilentErrors {
   public:
    explicit SilentErrors(Runtime& rt) : rt_(rt) { ++rt_.silent_; }
    ~SilentErrors() { --rt_.silent_; }
    SilentErrors(const SilentErrors&) = delete;
    SilentErrors& operator=(const SilentErrors&) = delete;

   private:
    Runtime& rt_;
  };

  int errorLevel() const { return errorLevel_; }
  void setErrorLevel(int n) { errorLevel_ = n; }

  // Hot paths of the evaluator ask for their state on every step: the
  // lookup stays a few loads, the first use's creation out of line.
  template <class T>
  T& ext() {
    size_t id = extId<T>();
    if (id < exts_.size() && exts_[id]) [[likely]]
      return static_cast<T&>(*exts_[id]);
    return makeExt<T>(id);
  }
  // The expression evaluator's state, which every step of an expression
  // reaches: one load instead of the lookup by type (nullptr until made).
  Extension* evaluator() const { return evaluator_; }
  void setEvaluator(Extension* e) { evaluator_ = e; }

  template <class T>
  bool hasExt() const {
    size_t id = extId<T>();
    return id < exts_.size() && exts_[id] != nullptr;
  }

 private:
  static size_t nextExtId();
  template <class T>
  [[gnu::noinline]] T& makeExt(size_t id) {
    if (id >= exts_.size()) exts_.resize(id + 1);
    if (!exts_[id]) exts_[id] = std::make_unique<T>(*this);
    return static_cast<T&>(*exts_[id]);
  }
  template <class T>
  static size_t extId() {
    static const size_t id = nextExtId();
    return id;
  }

  Routines routines_;
  std::unique_ptr<Memvars> memvars_;
  std::unique_ptr<CallStack> stack_;
  Settings sets_;
  std::unique_ptr<Clock> clock_;
  DataFields* fields_ = nullptr;
  Extension* evaluator_ = nullptr;
  Value errorBlock_;
  int errorLevel_ = 0;
  int silent_ = 0;
  int raising_ = 0;
  std::vector<std::unique_ptr<Extension>> exts_;
};

// Builds an error object of the BASE subsystem (or another) ready to raise;
// the description is the genCode's text.
ErrorRef makeError(int genCode, int subCode, std::string_view operation,
                   std::string_view subSystem = "BASE");

}  // namespace host
