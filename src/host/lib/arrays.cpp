// Array functions: ARRAY, AADD, ASIZE, ADEL, AINS, ASCAN, AEVAL, ACOPY, ACLONE, ASORT, AFILL, ATAIL.
#include <algorithm>
#include <unordered_map>

#include "host/lib/compare.h"
#include "host/lib/libutil.h"

namespace host::lib {

namespace {

// The platform's limit on the elements of one array.
constexpr long kMaxElements = 4096;
constexpr double kMaxTotal = 4.0 * 1024 * 1024;

Value makeArray(Runtime& rt, const Args& a, size_t dim) {
  long n = toLong(a[dim].num());
  Value v = Value::array(size_t(n));
  if (dim + 1 < a.size())
    for (Value& item : v.arr()->items) item = makeArray(rt, a, dim + 1);
  return v;
}

Value fnArray(Runtime& rt, Args& a) {
  if (a.size() == 0) return argError(rt, a, 1131, "ARRAY");
  double total = 1;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!a[i].isNum()) return argError(rt, a, 1131, "ARRAY");
    double n = a[i].num();
    if (n < 0 || n > kMaxElements)
      return raiseError(rt, a, EG_BOUND, 1131, "ARRAY", "Bound error");
    total *= n;
  }
  // Nested dimensions multiply: refuse what would exhaust memory instead of trying.
  if (total > kMaxTotal) return raiseError(rt, a, EG_MEM, 1131, "ARRAY", "Memory error");
  return makeArray(rt, a, 0);
}

Value fnAadd(Runtime& rt, Args& a) {
  if (!a[0].isArray()) return argError(rt, a, 1123, "AADD");
  a[0].arr()->items.push_back(a[1]);
  return a[1];
}

Value fnAsize(Runtime& rt, Args& a) {
  if (!a[0].isArray() || !a[1].isNum()) return argError(rt, a, 2023, "ASIZE");
  long n = std::clamp(toLong(a[1].num()), 0L, kMaxElements);
  a[0].arr()->items.resize(size_t(n));
  return a[0];
}

Value fnAdel(Runtime&, Args& a) {
  if (!a[0].isArray()) return Value();
  auto& items = a[0].arr()->items;
  long n = numArg(a, 1, 0);
  if (n >= 1 && size_t(n) <= items.size()) {
    items.erase(items.begin() + (n - 1));
    items.emplace_back();
  }
  return a[0];
}

Value fnAins(Runtime&, Args& a) {
  if (!a[0].isArray()) return Value();
  auto& items = a[0].arr()->items;
  long n = numArg(a, 1, 0);
  if (n >= 1 && size_t(n) <= items.size()) {
    // The last element falls off; the rest move up one and NIL takes position n.
    std::move_backward(items.begin() + (n - 1), items.end() - 1, items.end());
    items[size_t(n - 1)] = Value();
  }
  return a[0];
}

// The 0-based range [first, last) of an optional start and count.
struct Range {
  size_t first = 0, last = 0;
};
Range range(const Args& a, size_t startAt, size_t countAt, size_t size) {
  long start = numArg(a, startAt, 1);
  if (start < 1) start = 1;
  Range r{std::min(size_t(start - 1), size), size};
  if (a[countAt].isNum()) {
    long count = std::max(0L, toLong(a[countAt].num()));
    r.last = std::min(size, r.first + size_t(count));
  }
  return r;
}

bool truthy(const Value& v) { return v.isLogical() && v.logical(); }

Value fnAscan(Runtime& rt, Args& a) {
  if (!a[0].isArray()) return intValue(0);
  ArrayRef arr = a[0].arr();  // kept alive even if a block empties the variable
  Range r = range(a, 2, 3, arr->items.size());
  for (size_t i = r.first; i < r.last && i < arr->items.size(); ++i) {
    Value item = arr->items[i];
    bool hit = a[1].isBlock() ? truthy(rt.evalBlock(a[1].block(), {item, intValue(double(i + 1))}))
                              : valuesEqual(rt.sets(), item, a[1]);
    if (hit) return intValue(double(i + 1));
  }
  return intValue(0);
}

Value fnAeval(Runtime& rt, Args& a) {
  if (!a[0].isArray() || !a[1].isBlock()) return argError(rt, a, 2017, "AEVAL");
  ArrayRef arr = a[0].arr();
  Range r = range(a, 2, 3, arr->items.size());
  // The block may shrink the array; stop at its current end.
  for (size_t i = r.first; i < r.last && i < arr->items.size(); ++i)
    rt.evalBlock(a[1].block(), {arr->items[i], intValue(double(i + 1))});
  return a[0];
}

Value fnAcopy(Runtime&, Args& a) {
  if (!a[0].isArray() || !a[1].isArray()) return Value();
  auto& src = a[0].arr()->items;
  auto& dst = a[1].arr()->items;
  Range r = range(a, 2, 3, src.size());
  long to = numArg(a, 4, 1);
  if (to < 1) to = 1;
  for (size_t i = r.first, j = size_t(to - 1); i < r.last && j < dst.size(); ++i, ++j) dst[j] = src[i];
  return a[1];
}

// Each array of the nest is copied once: one met again (shared, or holding
// itself) becomes the same copy, so the clone keeps the original's shape and
// costs one step per element instead of one per path.
Value cloneArray(const Value& v, int depth, std::unordered_map<const ArrayData*, Value>& done) {
  if (!v.isArray()) return v;
  // Deep nests stop copying past this depth, which keeps the recursion short.
  if (depth > 64) return v;
  auto seen = done.find(v.arr().get());
  if (seen != done.end()) return seen->second;
  Value copy = Value::array(v.arr()->items.size());
  done.emplace(v.arr().get(), copy);
  const auto& from = v.arr()->items;
  for (size_t i = 0; i < from.size(); ++i) copy.arr()->items[i] = cloneArray(from[i], depth + 1, done);
  return copy;
}

Value fnAclone(Runtime&, Args& a) {
  if (!a[0].isArray()) return Value();
  std::unordered_map<const ArrayData*, Value> done;
  return cloneArray(a[0], 0, done);
}

// Merge sort on a copy: a block that orders inconsistently, changes the
// array or breaks out cannot lose or duplicate elements.
template <class Less>
void mergeSort(std::vector<Value>& v, Less less) {
  std::vector<Value> tmp(v.size());
  for (size_t width = 1; width < v.size(); width *= 2) {
    for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
      size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
      size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

Value fnAsort(Runtime& rt, Args& a) {
  if (!a[0].isArray()) return Value();
  ArrayRef arr = a[0].arr();
  Range r = range(a, 1, 2, arr->items.size());
  std::vector<Value> part(arr->items.begin() + long(r.first), arr->items.begin() + long(r.last));
  if (a[3].isBlock()) {
    BlockRef b = a[3].block();
    mergeSort(part, [&](const Value& x, const Value& y) { return truthy(rt.evalBlock(b, {x, y})); });
  } else {
    mergeSort(part, [](const Value& x, const Value& y) { return compareValues(x, y) < 0; });
  }
  // The block may have resized the array meanwhile.
  for (size_t i = 0; i < part.size() && r.first + i < arr->items.size(); ++i)
    arr->items[r.first + i] = std::move(part[i]);
  return a[0];
}

Value fnAfill(Runtime&, Args& a) {
  if (!a[0].isArray()) return Value();
  auto& items = a[0].arr()->items;
  Range r = range(a, 2, 3, items.size());
  for (size_t i = r.first; i < r.last; ++i) items[i] = a[1];
  return a[0];
}

Value fnAtail(Runtime&, Args& a) {
  if (!a[0].isArray() || a[0].arr()->items.empty()) return Value();
  return a[0].arr()->items.back();
}

}  // namespace

void installArrays(Runtime& rt) {
  Routines& r = rt.routines();
  r.add("ARRAY", fnArray);
  r.add("AADD", fnAadd);
  r.add("ASIZE", fnAsize);
  r.add("ADEL", fnAdel);
  r.add("AINS", fnAins);
  r.add("ASCAN", fnAscan);
  r.add("AEVAL", fnAeval);
  r.add("ACOPY", fnAcopy);
  r.add("ACLONE", fnAclone);
  r.add("ASORT", fnAsort);
  r.add("AFILL", fnAfill);
  r.add("ATAIL", fnAtail);
}

}  // namespace host::lib
