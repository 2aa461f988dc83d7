// The system's screen files removed on every way out of the scope that wrote them.
#include "lifecycle/exit.h"

#include <vector>

#include "dos/fileops.h"

namespace vexor {

namespace {

struct ExitFiles : host::Extension {
  explicit ExitFiles(host::Runtime&) {}
  std::vector<std::string> paths;
};

}  // namespace

void ScratchFile::erase() const {
  if (!hostPath_.empty()) dos::eraseFile(hostPath_);
}

void removeOnExit(host::Runtime& rt, const std::string& hostPath) {
  if (!hostPath.empty()) rt.ext<ExitFiles>().paths.push_back(hostPath);
}

void removeExitFiles(host::Runtime& rt) {
  auto& files = rt.ext<ExitFiles>().paths;
  for (const std::string& p : files) dos::eraseFile(p);
  files.clear();
}

}  // namespace vexor
