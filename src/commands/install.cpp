// Registration of the routines of the command families.
#include "commands/install.h"

#include "commands/data.h"
#include "commands/install_display.h"
#include "commands/navigation.h"
#include "commands/setcmds.h"
#include "commands/watch.h"

namespace vexor {

void installCommands(host::Runtime& rt) {
  installDisplay(rt);
  installNavigation(rt);
  installData(rt);
  installSetCommands(rt);
  installWatch(rt);
}

}  // namespace vexor
