// Registration of the routines of the database workbench.
#include "workbench/install.h"

#include "workbench/browse_install.h"
#include "workbench/condition.h"
#include "workbench/create.h"
#include "workbench/dbfile.h"
#include "workbench/dbindex.h"
#include "workbench/editcmd.h"
#include "workbench/file_dialogs.h"
#include "workbench/index_builder.h"
#include "workbench/index_options.h"
#include "workbench/locks.h"
#include "workbench/modstru.h"
#include "workbench/query.h"
#include "workbench/recedit.h"
#include "workbench/search.h"
#include "workbench/structure_edit.h"
#include "workbench/structure_names.h"
#include "workbench/structure_table.h"
#include "workbench/structure_view.h"
#include "workbench/table_tools.h"
#include "workbench/tstfile.h"
#include "workbench/util_menu.h"
#include "workbench/virtrec.h"
#include "workbench/workarea.h"

namespace vexor {

void installWorkbench(host::Runtime& rt) {
  installWorkArea(rt);
  installDbFile(rt);
  installDbIndex(rt);
  installLocks(rt);
  installTstFile(rt);
  installRecordEditor(rt);
  installVirtualRecord(rt);
  installEditCommands(rt);
  installQuery(rt);
  installBrowser(rt);
  installBrowserMenus(rt);
  installStructureView(rt);
  wb::installStructureTable(rt);
  installStructureNames(rt);
  installStructureEdit(rt);
  installCreate(rt);
  installModStru(rt);
  installIndexBuilder(rt);
  installFileDialogs(rt);
  installIndexOptions(rt);
  installTableTools(rt);
  installCondition(rt);
  installUtilMenu(rt);
  installSearch(rt);
}

}  // namespace vexor
