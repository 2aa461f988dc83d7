// The record browser's state and the steps its screen, keys and menus share.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace vexor::browse {

constexpr int kTopRow = 4, kBottomRow = 16, kRows = kBottomRow - kTopRow + 1;
constexpr int kCellWidth = 12;
constexpr int kCellCols[5] = {4, 18, 32, 46, 60};

// The browser's state. The memory variables of the same names (_KVBROWSE,
// _stcol, _paint, ...) are what its menus, the field tagging and a user
// function see: publish() writes them, adopt() takes back what those changed.
struct Browser {
  host::Runtime& rt;
  host::Value map;  // _KVBROWSE: field number per browse column, 0 after the last
  int stcol = 1, fldcol = 1, parcol = 4, row = kTopRow;
  bool lock = false;
  int lockc = 1;
  long mrec = 0, srec = 0, saverec = 0, ttrec = 0, bbrec = 0;
  bool ttop = false, bbott = true;
  std::array<long, kRows> recs{};
  // _ttrec and _bbrec stay known between full paints while only moves and pans
  // happen and the area, order, filter and record count stay the same.
  bool endsKnown = false;
  std::string endsStamp;
  bool paint = true, repaint = false, pntdown = false, scrlup = false, scrldn = false;
  std::string fld;
  char ftype = ' ';
  std::string fldx, fldc;
  int rrsave = 0, ccsave = 0;
  std::string ffsave;
  std::string code;
  int inkey = 0;
  std::string cond = std::string(200, ' ');
  bool prtct = false;
  std::string udf;
  bool fopen = false;
  bool firstPaint = true;
  bool leaving = false, escaped = false;
  int fieldMove = 0;
  std::vector<char> types;  // the type letter of each field, read at every full paint  // the one-field editor ended with Up (-1) or Down (+1)

  explicit Browser(host::Runtime& r) : rt(r) {}

  int fields();
  // Field number at map index k (1-based); 0 beyond the map or the fields.
  int mapAt(int k);
  // Map index shown in screen column c (0..4): the locked column stays first.
  int columnIndex(int c);
  // The map's length is FCOUNT() + 5, else it is rebuilt as every field in order.
  void checkMap();
  // The field types of the open table, for cells that need not read a memo.
  void readTypes();
  void publish();
  void adopt();
  // _KVSAVEREC: remember the current record, go to the first row's record
  // and ask for a full repaint that keeps the current record highlighted.
  void saveRec();
  bool protectedEdit();
};

// The browser running now (innermost), for its menus; nullptr when none.
Browser* active(host::Runtime& rt);

// Screen (browse_screen.cpp).
void paintFrame(Browser& b);
// The rows: a full paint from the current record, or the scroll of one line;
// false when a waiting key cut the painting short.
bool paintRows(Browser& b);
void highlight(Browser& b);
void menuBar(Browser& b);
// A cell: the first 12 characters of the value as shown, "memo" for a memo field (its text is not read).
std::string cellText(Browser& b, int field);

// Keys (browse_keys.cpp): one key of the display cycle.
void handleKey(Browser& b, int key);

// Menus (browse_menus.cpp): File and Edit, the one-field editor.
void fileMenu(Browser& b);
void editMenu(Browser& b);
void editField(Browser& b);
// The protection box of the utilities; true when the change may go on.
bool mayChange(Browser& b);

// _KVBROW2's menus (browse_print.cpp, browse_search.cpp, browse_maint.cpp).
void printMenu(Browser& b);
void searchMenu(Browser& b);
void maintenanceMenu(Browser& b);

}  // namespace vexor::browse
