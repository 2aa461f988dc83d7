// The hosted language's value: NIL, text, number, date, logical, array, code block, object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

namespace expr {
struct FieldCondition;
}

class Runtime;
class Args;
class Value;

enum class Type : uint8_t { Nil, Char, Num, Date, Logical, Array, Block, Object };

// A number keeps the display width and decimals the platform tracks for it:
// literals keep their decimals, fields their declared size, results of
// division and functions take SET DECIMALS. width 0 means "not fixed": the
// display rules of format.h choose.
struct Number {
  double v = 0;
  uint8_t width = 0;
  uint8_t dec = 0;
};

// A date is its day number (Julian day); 0 is the empty date.
struct Date {
  int32_t jd = 0;
  bool empty() const { return jd == 0; }
};

// Arrays have reference semantics: copies of a Value share the elements.
struct ArrayData {
  std::vector<Value> items;
  // Tears nested arrays down one after another: a nest as deep as memory
  // allows must not overflow the stack on its way out.
  ~ArrayData();
};
using ArrayRef = std::shared_ptr<ArrayData>;

// A compiled code block {|params| e1, e2}. The compiler (host::expr) makes them.
class CodeBlock {
 public:
  virtual ~CodeBlock() = default;
  virtual Value eval(Runtime& rt, Args& args) = 0;
  // Evaluation for its effects alone (DBEVAL's block): nobody reads the result.
  virtual void run(Runtime& rt, Args& args);
  // The truth of the block's result, called without arguments, where finding
  // it runs no code and raises nothing; -1 when the block must be evaluated.
  virtual int peekTruth(Runtime& rt) { return -1; }
  // The block, called without arguments, as a condition over the current
  // area's fields and constants alone; false when it is anything more.
  virtual bool describeFields(Runtime& rt, expr::FieldCondition& out) { return false; }
  // Source text, for DBFILTER() and for listings; empty when unknown.
  virtual std::string text() const { return {}; }
};
using BlockRef = std::shared_ptr<CodeBlock>;

// Objects of the platform's own classes (the error object, GET objects).
// obj:name reads, obj:name := v writes, obj:name(args) calls.
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string className() const = 0;
  // Return false when the object has no such member (the caller raises the
  // platform's "no method" error).
  virtual bool get(std::string_view name, Value& out) = 0;
  virtual bool set(std::string_view name, const Value& v) = 0;
  virtual bool call(Runtime& rt, std::string_view name, Args& args, Value& out);
};
using ObjectRef = std::shared_ptr<Object>;

class Value {
 public:
  Value() = default;
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(double d) : v_(Number{d, 0, 0}) {}
  Value(int i) : v_(Number{double(i), 0, 0}) {}
  Value(long i) : v_(Number{double(i), 0, 0}) {}
  Value(long long i) : v_(Number{double(i), 0, 0}) {}
  Value(Number n) : v_(n) {}
  Value(Date d) : v_(d) {}
  Value(bool b) : v_(b) {}
  Value(ArrayRef a) : v_(std::move(a)) {}
  Value(BlockRef b) : v_(std::move(b)) {}
  Value(ObjectRef o) : v_(std::move(o)) {}

  static Value number(double d, int width, int dec) {
    return Value(Number{d, uint8_t(width < 0 ? 0 : width > 255 ? 255 : width),
                        uint8_t(dec < 0 ? 0 : dec > 255 ? 255 : dec)});
  }
  static Value memo(std::string s) {
    Value v(std::move(s));
    v.memo_ = true;
    return v;
  }
  static Value array(size_t n = 0) {
    auto a = std::make_shared<ArrayData>();
    a->items.resize(n);
    return Value(std::move(a));
  }
  static Value array(std::vector<Value> items) {
    auto a = std::make_shared<ArrayData>();
    a->items = std::move(items);
    return Value(std::move(a));
  }

  Type type() const { return Type(v_.index()); }
  bool isNil() const { return v_.index() == 0; }
  bool isChar() const { return v_.index() == 1; }
  bool isNum() const { return v_.index() == 2; }
  bool isDate() const { return v_.index() == 3; }
  bool isLogical() const { return v_.index() == 4; }
  bool isArray() const { return v_.index() == 5; }
  bool isBlock() const { return v_.index() == 6; }
  bool isObject() const { return v_.index() == 7; }
  // A character value that came from a memo field: TYPE() says "M".
  bool isMemo() const { return memo_ && isChar(); }

  // Accessors assume the type was checked.
  const std::string& str() const { return std::get<1>(v_); }
  std::string& str() { return std::get<1>(v_); }
  double num() const { return std::get<2>(v_).v; }
  const Number& number() const { return std::get<2>(v_); }
  Number& number() { return std::get<2>(v_); }
  Date date() const { return std::get<3>(v_); }
  bool logical() const { return std::get<4>(v_); }
  const ArrayRef& arr() const { return std::get<5>(v_); }
  const BlockRef& block() const { return std::get<6>(v_); }
  const ObjectRef& object() const { return std::get<7>(v_); }

  // "C" "N" "D" "L" "A" "B" "O" "U" ("M" for memo texts), as VALTYPE() gives.
  char typeLetter() const;

 private:
  std::variant<std::monostate, std::string, Number, Date, bool, ArrayRef, BlockRef, ObjectRef> v_;
  bool memo_ = false;
};

// Arguments of a call. Missing arguments read as NIL. An argument passed by
// reference (@name) also exposes the variable it names.
class Args {
 public:
  Args() = default;
  explicit Args(std::vector<Value> vals) : vals_(std::move(vals)) {}
  Args(std::vector<Value> vals, std::vector<Value*> refs) : vals_(std::move(vals)), refs_(std::move(refs)) {}

  size_t size() const { return vals_.size(); }
  const Value& operator[](size_t i) const { return i < vals_.size() ? vals_[i] : nil_; }
  // The variable behind argument i when it was passed by reference, else nullptr.
  Value* ref(size_t i) const { return i < refs_.size() ? refs_[i] : nullptr; }
  // Stores v through the reference of argument i, when there is one.
  void setRef(size_t i, Value v) const {
    if (Value* p = ref(i)) *p = std::move(v);
  }
  std::vector<Value>& values() { return vals_; }
  std::vector<Value*>& refs() { return refs_; }

 private:
  std::vector<Value> vals_;
  std::vector<Value*> refs_;
  static const Value nil_;
};

}  // namespace host
