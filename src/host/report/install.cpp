// Registration of the report and label engines.
#include "host/report/install.h"

namespace host::report {

void install(Runtime& rt) {
  installReportRoutine(rt);
  installLabelRoutine(rt);
}

}  // namespace host::report
