// Compiling a condition over fields into tests of stored bytes, each answering as the expression's own comparison does.
#include "host/rdd/record_test.h"

#include <cstring>
#include <string>
#include <string_view>

#include "host/expr/field_condition.h"

namespace host::rdd {

namespace {

using expr::FieldCondition;
using expr::Op;
using TestPtr = std::unique_ptr<RecordTest>;

class Constant : public RecordTest {
 public:
  explicit Constant(bool v) : v_(v) {}
  bool holds(const char*) const override { return v_; }

 private:
  bool v_;
};

template <class Holds>
uint32_t findWith(const char* p, uint32_t n, size_t len, bool hideDeleted, const Holds& holds) {
  for (uint32_t i = 0; i < n; ++i, p += len)
    if (holds(p) && !(hideDeleted && *p == '*')) return i;
  return n;
}

template <class T>
T load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The field begins with the text, or (negated) does not: "=" and "<>" with
// EXACT off, and "==" of a text as wide as the field. The common FOR, so a
// text of up to 8 bytes is compared as two words that may overlap.
class StartsWith : public RecordTest {
 public:
  StartsWith(int offset, std::string text, bool want) : offset_(offset), text_(std::move(text)), want_(want) {
    size_t n = text_.size();
    if (n >= 4 && n <= 8) {
      head32_ = load<uint32_t>(text_.data());
      tail32_ = load<uint32_t>(text_.data() + n - 4);
    } else if (n >= 2 && n <= 3) {
      head16_ = load<uint16_t>(text_.data());
      tail16_ = load<uint16_t>(text_.data() + n - 2);
    }
  }
  bool holds(const char* rec) const override { return matches(rec + offset_) == want_; }
  uint32_t find(const char* recs, uint32_t n, size_t len, bool hideDeleted) const override {
    const size_t at = size_t(offset_), size = text_.size();
    const bool want = want_;
    switch (size) {
      case 1: {
        const char c = text_[0];
        return findWith(recs, n, len, hideDeleted, [=](const char* r) { return (r[at] == c) == want; });
      }
      case 2: case 3: {
        const uint16_t head = head16_, tail = tail16_;
        return findWith(recs, n, len, hideDeleted, [=](const char* r) {
          return (load<uint16_t>(r + at) == head && load<uint16_t>(r + at + size - 2) == tail) == want;
        });
      }
      case 4: case 5: case 6: case 7: case 8: {
        const uint32_t head = head32_, tail = tail32_;
        return findWith(recs, n, len, hideDeleted, [=](const char* r) {
          return (load<uint32_t>(r + at) == head && load<uint32_t>(r + at + size - 4) == tail) == want;
        });
      }
      default: return RecordTest::find(recs, n, len, hideDeleted);
    }
  }

 private:
  bool matches(const char* p) const { return std::memcmp(p, text_.data(), text_.size()) == 0; }
  int offset_;
  std::string text_;
  bool want_;
  uint32_t head32_ = 0, tail32_ = 0;
  uint16_t head16_ = 0, tail16_ = 0;
};

// Any other comparison of a character field with a text.
class TextCompare : public RecordTest {
 public:
  TextCompare(const FieldDesc& f, Op op, std::string text, bool exact)
      : offset_(f.offset), len_(size_t(f.len)), op_(op), text_(std::move(text)), exact_(exact) {}
  bool holds(const char* rec) const override {
    return expr::textComparison(op_, std::string_view(rec + offset_, len_), text_, exact_) == 1;
  }

 private:
  int offset_;
  size_t len_;
  Op op_;
  std::string text_;
  bool exact_;
};

// A numeric field's value, decoded as a read of the field decodes it.
class NumberCompare : public RecordTest {
 public:
  NumberCompare(const FieldDesc& f, Op op, double v) : offset_(f.offset), len_(size_t(f.len)), op_(op), v_(v) {}
  bool holds(const char* rec) const override {
    return expr::compareNumbers(op_, parseNumber(std::string_view(rec + offset_, len_)), v_) == 1;
  }

 private:
  int offset_;
  size_t len_;
  Op op_;
  double v_;
};

class Truth : public RecordTest {
 public:
  explicit Truth(int offset) : offset_(offset) {}
  bool holds(const char* rec) const override {
    char c = rec[offset_];
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
  }

 private:
  int offset_;
};

class Not : public RecordTest {
 public:
  explicit Not(TestPtr x) : x_(std::move(x)) {}
  bool holds(const char* rec) const override { return !x_->holds(rec); }

 private:
  TestPtr x_;
};

// .AND. and .OR., deciding at the first operand that can.
class Logic : public RecordTest {
 public:
  Logic(bool isAnd, std::vector<TestPtr> items) : isAnd_(isAnd), items_(std::move(items)) {}
  bool holds(const char* rec) const override {
    for (const TestPtr& t : items_)
      if (t->holds(rec) != isAnd_) return !isAnd_;
    return isAnd_;
  }

 private:
  bool isAnd_;
  std::vector<TestPtr> items_;
};

TestPtr compileText(const FieldDesc& f, Op op, const std::string& text, bool exact) {
  size_t width = size_t(f.len);
  bool equality = op == Op::Eq || op == Op::Ne;
  if (op == Op::ExactEq) {
    if (text.size() != width) return std::make_unique<Constant>(false);
    return std::make_unique<StartsWith>(f.offset, text, true);
  }
  if (equality && !exact) {
    // Only as much of the field as the text has counts; a longer text never matches.
    if (text.size() > width) return std::make_unique<Constant>(op == Op::Ne);
    if (text.empty()) return std::make_unique<Constant>(op == Op::Eq);
    return std::make_unique<StartsWith>(f.offset, text, op == Op::Eq);
  }
  return std::make_unique<TextCompare>(f, op, text, exact);
}

TestPtr compileCompare(const FieldCondition& c, const FieldDesc& f, bool exact) {
  if (f.type == 'C' && c.constant.isChar()) return compileText(f, c.op, c.constant.str(), exact);
  if (f.type == 'N' && c.constant.isNum()) return std::make_unique<NumberCompare>(f, c.op, c.constant.num());
  return nullptr;
}

}  // namespace

uint32_t RecordTest::find(const char* recs, uint32_t n, size_t len, bool hideDeleted) const {
  return findWith(recs, n, len, hideDeleted, [this](const char* p) { return holds(p); });
}

std::unique_ptr<RecordTest> RecordTest::compile(const FieldCondition& c, const std::vector<FieldDesc>& fields,
                                                bool exact) {
  const FieldDesc* f = c.field >= 0 && size_t(c.field) < fields.size() ? &fields[size_t(c.field)] : nullptr;
  switch (c.kind) {
    case FieldCondition::Kind::Compare: return f ? compileCompare(c, *f, exact) : nullptr;
    case FieldCondition::Kind::Truth: return f && f->type == 'L' ? std::make_unique<Truth>(f->offset) : nullptr;
    case FieldCondition::Kind::Not: {
      TestPtr x = c.items.size() == 1 ? compile(c.items[0], fields, exact) : nullptr;
      return x ? std::make_unique<Not>(std::move(x)) : nullptr;
    }
    case FieldCondition::Kind::And:
    case FieldCondition::Kind::Or: {
      std::vector<TestPtr> items;
      for (const FieldCondition& x : c.items) {
        items.push_back(compile(x, fields, exact));
        if (!items.back()) return nullptr;
      }
      return std::make_unique<Logic>(c.kind == FieldCondition::Kind::And, std::move(items));
    }
  }
  return nullptr;
}

}  // namespace host::rdd
