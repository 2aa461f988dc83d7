// Registration of the routines of the DOS and video service routines.
#include "dos/services/install.h"

#include "dos/services/attrib.h"
#include "dos/services/dirs.h"
#include "dos/services/videoid.h"

namespace vexor {

void installServices(host::Runtime& rt) {
  installDirs(rt);
  installAttrib(rt);
  installVideoId(rt);
}

}  // namespace vexor
