// One work area: an open table with its memo file, orders, filter, relations, locks and record pointer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"
#include "host/rdd/dbf.h"
#include "host/rdd/dbt.h"
#include "host/rdd/ntx.h"

namespace host::rdd {

class WorkAreas;
class RecordTest;

// The platform's limit of open indexes per work area.
constexpr int kMaxOrders = 15;

struct Order {
  std::unique_ptr<NtxIndex> ntx;
  BlockRef key;
  std::string keyText;
  int size = 0;
  int dec = 0;
  int rawField = -1;  // the key comes from this field's bytes (set by the work area)
};

struct Relation {
  int child = 0;  // work area number
  BlockRef key;
  std::string text;
};

struct OpenOptions {
  std::string alias;  // upper case, valid
  bool shared = false;
  bool readOnly = false;
};

// All methods work on this area whatever area is current; expressions of the
// area (keys, filter, relations) are evaluated with it selected. Failures of
// the files come out as RddError; misuse the platform reports (no lock, read
// only) likewise, with the platform's codes.
class WorkArea {
 public:
  WorkArea(WorkAreas& owner, int number);
  ~WorkArea();

  int number() const { return number_; }
  bool used() const { return table_ != nullptr; }
  const std::string& alias() const { return alias_; }
  DbfTable& table() { return *table_; }
  DbtFile* memo() { return memo_.get(); }
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }

  // A single pass over a table opened read-only for another operation (the
  // source of APPEND FROM): reads run ahead and the count is not re-read
  // from the file at each move, even in shared use; lasts until close().
  void scanOnly();
  // Takes over an opened table (and memo) and goes to the top.
  void attach(std::unique_ptr<DbfTable> t, std::unique_ptr<DbtFile> m, const OpenOptions& o);
  // Writes pending changes, releases locks and closes every file. An area
  // that a running operation works on (a block of DBEVAL, an index key, a
  // filter closing its own table) is not closed: RddError(EG_CLOSE).
  void close();
  // Marks the area as worked on by a running operation for the guard's life.
  class InUse {
   public:
    explicit InUse(WorkArea& a) : a_(a) { ++a_.busy_; }
    ~InUse() { --a_.busy_; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

   private:
    WorkArea& a_;
  };

  // --- record pointer
  uint32_t recno() const { return recno_; }
  bool bof() const { return bof_; }
  bool eof() const { return eof_; }
  bool found() const { return found_; }
  void setFound(bool f) { found_ = f; }
  uint32_t lastRec();
  void goTop();
  void goBottom();
  void goTo(uint32_t recno);
  void skip(long n);
  // SEEK: the key value against the controlling order.
  bool seek(const Value& key, bool soft);
  // Whether the current record passes SET DELETED and the filter.
  bool visible();

  // --- fields and changes
  int fieldCount() const;
  int fieldIndex(std::string_view name) const;
  const FieldDesc& field(int i) const;
  Value getField(int i);
  // Stores a value as REPLACE does; at end of file nothing changes.
  void putField(int i, const Value& v);
  bool deleted() const;
  void setDeleted(bool on);
  // APPEND BLANK; false when the append lock was refused (NETERR).
  bool appendBlank();
  // Takes back a record appended and not yet written (a text line that
  // failed its FOR condition); marks it deleted when others appended since.
  void dropAppended();
  // Writes the pending change of the current record and updates the orders.
  void flush();
  void commit();
  // A long write loop (REPLACE ALL, DBEVAL) in exclusive use: the table
  // gathers the changed records into large writes until the release, which
  // reports a failed write.
  void holdWrites();
  void releaseWrites();
  void pack();
  void zap();
  const char* record() const { return rec_.data(); }
  // Stores raw field bytes into the current record (table copies).
  void putRaw(int i, const char* bytes);

  // --- orders
  int orderCount() const { return int(orders_.size()); }
  int order() const { return order_; }
  void setOrder(int n);
  const Order* orderAt(int n) const;  // 1-based, nullptr when none
  void addIndex(const std::string& hostPath);
  void createIndex(const std::string& hostPath, const std::string& keyText, BlockRef key, bool unique);
  void clearIndexes();
  void reindex();

  // --- filter and relations
  void setFilter(BlockRef b, std::string text);
  const std::string& filterText() const { return filterText_; }
  bool hasFilter() const { return filter_ != nullptr; }
  void addRelation(Relation r);
  void clearRelations() { relations_.clear(); }
  const std::vector<Relation>& relations() const { return relations_; }

  // --- locks (shared use)
  bool rlock(uint32_t recno);
  bool flock();
  void unlock();
  bool isLocked(uint32_t recno) const;
  bool fileLocked() const { return flocked_; }
  std::vector<uint32_t> lockList() const { return locks_; }

  // --- a walk that tests the stored records
  // Whether a walk in record order may test records where the table's read
  // window holds them: exclusive use, no order, no filter, no relation.
  bool scansStored() const;
  enum class ScanEnd { End, Stopped, Changed };
  // From the record the area stands on, visits the records (visible under
  // SET DELETED) whose stored bytes pass `test`, made under the SET EXACT in
  // force, loading only those. Ends at the end of the table (End, at
  // end of file), where visit() returns false (Stopped, on that record), or
  // after a visit that changed what the walk relies on: the table, order,
  // filter or relations, the current area, the record the area stands on,
  // or those settings (Changed, where visit() left the area).
  ScanEnd scanStored(const RecordTest& test, const std::function<bool()>& visit, long& visited);

  // LOCATE's condition, kept for CONTINUE.
  BlockRef locateFor, locateWhile;

 private:
  // Brackets the write of one record with beginChange/endChange on every order.
  class ChangeBracket {
   public:
    explicit ChangeBracket(std::vector<Order>& orders);
    ~ChangeBracket();
    ChangeBracket(const ChangeBracket&) = delete;
    ChangeBracket& operator=(const ChangeBracket&) = delete;
    void complete();

   private:
    std::vector<Order>& orders_;
    size_t begun_ = 0;
  };
  void markOrdersChanging();
  void flushOrders();
  void rereadCurrent();
  void rebuild(Order& o);
  void load(uint32_t recno);
  void loadPhantom();
  void afterMove();
  void beginChange();
  std::string keyOf(Order& o);
  // The key of the loaded record into out (o.size bytes).
  void keyInto(Order& o, char* out);
  void noteRawKey(Order& o);
  // The keys of the loaded record for every order, one after another.
  void keysInto(std::string& out);
  bool canWrite();
  void refreshShared();
  void skipNatural(long n);
  void skipOrdered(long n);
  bool syncCursor(Order& o);
  void toVisible(uint32_t r, Order* o, bool forward);
  // Back in the order from r to a visible record; before the first one the
  // area stays on `here` with BOF set (false).
  bool backInOrder(Order& o, uint32_t r, uint32_t here);
  void forwardToVisible(uint32_t r, Order* o);
  void backToVisible(uint32_t r, Order* o);
  void followRelations();
  Value evalHere(const BlockRef& b);
  Date today();

  WorkAreas& owner_;
  int number_;
  std::unique_ptr<DbfTable> table_;
  std::unique_ptr<DbtFile> memo_;
  std::string alias_;
  bool shared_ = false;
  bool readOnly_ = false;
  bool scanOnly_ = false;

  std::vector<char> rec_;
  uint32_t recno_ = 0;
  bool bof_ = false, eof_ = true, found_ = false;
  bool dirty_ = false, appended_ = false;
  std::string oldKeys_, newKeys_;  // keysInto() before the change and at its write

  std::vector<Order> orders_;
  int order_ = 0;
  bool synced_ = false;  // the controlling order's cursor stands on recno_

  BlockRef filter_;
  std::string filterText_;
  std::vector<Relation> relations_;

  std::vector<uint32_t> locks_;
  bool flocked_ = false;
  int busy_ = 0;
};

}  // namespace host::rdd
