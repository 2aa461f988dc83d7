// The 250 work areas of a runtime: selection, aliases, opening tables, NETERR and the field resolver.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"
#include "host/rdd/rdd_error.h"
#include "host/rdd/workarea.h"

namespace host::rdd {

constexpr int kAreaCount = 250;

class WorkAreas : public Extension, public DataFields {
 public:
  explicit WorkAreas(Runtime& rt);
  ~WorkAreas() override;

  Runtime& runtime() { return rt_; }
  int current() const { return current_; }
  // Area n (1..250); n out of range is clamped to the current area.
  WorkArea& area(int n);
  WorkArea& cur() { return area(current_); }
  // The current area when a table is open in it; otherwise raises the
  // platform's "work area not in use" error and returns nullptr.
  WorkArea* usedOrRaise(std::string_view op);
  // The first area with no table (SELECT 0); 0 when all are in use.
  int freeArea();
  // Area number for a number, alias text or letter; 0 when none.
  int resolve(const Value& v);

  // USE: opens a table (DBF added when the name has no extension, the memo
  // file alongside when it has memo fields). Every failure raises the open
  // error with the DOS error in osCode; a conflicting use by another user
  // (osCode 32) sets NETERR() first. An error block that returns .T. tries
  // again. False when the table did not open; the selected area is then
  // the one before.
  bool use(std::string_view file, std::string_view alias, bool newArea, bool shared, bool readOnly);
  // Opens a table into area `a` without raising: RddError on any failure.
  void open(WorkArea& a, std::string_view file, std::string_view alias, bool shared, bool readOnly);
  void closeAll();
  void commitAll();
  // Creates an empty table (and its memo file when it has memo fields) and
  // closes it again; returns the host path. RddError on failure.
  std::string createTable(std::string_view name, std::vector<FieldDesc> fields);
  // The structure of a table as DBSTRUCT() gives it.
  static Value structArray(const std::vector<FieldDesc>& fields);
  // Fields from an array of {name, type, len, dec}; RddError on a malformed one.
  static std::vector<FieldDesc> fieldsFromArray(const Value& a);
  void unlockAll();
  bool aliasInUse(std::string_view alias);
  // The area that has the file open as a table (found as USE finds it); 0 when none has.
  int areaHolding(std::string_view file);

  bool netErr = false;

  // Hands a file-layer failure to the error block as the platform's error
  // object. True when the block asked to try the operation again.
  bool raise(const RddError& e, std::string_view op);
  // Raises a driver error that has no file behind it.
  void raiseCode(int gen, int sub, std::string_view op, std::string_view desc, std::string_view subsystem = "DBFNTX");
  Date today();
  // Changes whenever a table opens or closes anywhere.
  void bump(int area) { if (area >= 1 && area <= kAreaCount) ++stamps_[size_t(area)]; }
  // Relations may chain through areas; this bounds the depth of one move.
  int relationDepth = 0;

  // DataFields
  int currentArea() override { return current_; }
  uint64_t areaStamp(int area) override;
  int areaOfAlias(std::string_view alias) override;
  int fieldIndex(int area, std::string_view name) override;
  Value getField(Runtime& rt, int area, int index) override;
  bool peekField(int area, int index, FieldPeek& out) override;
  void putField(Runtime& rt, int area, int index, const Value& v) override;
  int selectArea(int area) override;

 private:
  Runtime& rt_;
  int current_ = 1;
  std::array<std::unique_ptr<WorkArea>, kAreaCount + 1> areas_;
  std::array<uint64_t, kAreaCount + 1> stamps_{};
};

// Makes an area current for the life of the guard.
class AreaGuard {
 public:
  AreaGuard(WorkAreas& w, int area) : w_(w), old_(w.selectArea(area)) {}
  ~AreaGuard() { w_.selectArea(old_); }
  AreaGuard(const AreaGuard&) = delete;
  AreaGuard& operator=(const AreaGuard&) = delete;

 private:
  WorkAreas& w_;
  int old_;
};

// A table opened in a free area for the length of one operation (COPY TO,
// APPEND FROM, SORT ...), closed again when the guard ends.
class ScratchArea {
 public:
  ScratchArea(WorkAreas& w, const std::string& file, bool readOnly);
  ~ScratchArea();
  ScratchArea(const ScratchArea&) = delete;
  ScratchArea& operator=(const ScratchArea&) = delete;
  WorkArea& area() { return *a_; }

 private:
  WorkArea* a_ = nullptr;
  std::unique_ptr<WorkArea::InUse> busy_;
};

// A file name with a default extension added when it has none.
std::string withExtension(std::string_view name, std::string_view ext);
// The alias a file name gives: its base name, upper case.
std::string aliasOf(std::string_view file);
bool validAlias(std::string_view a);

}  // namespace host::rdd
