// Registration of the routines of the editors and pickers.
#include "ui/install.h"

#include "ui/chrsel.h"
#include "ui/clrsel.h"
#include "ui/dbch.h"
#include "ui/fields.h"
#include "ui/getvar.h"
#include "ui/memo.h"
#include "ui/memoimp.h"
#include "ui/menu.h"
#include "ui/tagfld.h"

namespace vexor {

void installUi(host::Runtime& rt) {
  installGetVar(rt);
  installChrSel(rt);
  installClrSel(rt);
  installMenu(rt);
  installDbch(rt);
  installFields(rt);
  installTagFld(rt);
  installMemo(rt);
  installMemoImp(rt);
}

}  // namespace vexor
