// The orderly way out: the system's screen files never outlive the run, or the DO, that wrote them.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor {

// A file of the system's own (_KVSCRN.MEM during DO), removed when the scope
// that owns it is left in any way: a return, QUIT, CANCEL, the error
// screen's Q or BREAK, the end of a headless script.
class ScratchFile {
 public:
  explicit ScratchFile(std::string hostPath) : hostPath_(std::move(hostPath)) {}
  ~ScratchFile() { erase(); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  void erase() const;

 private:
  std::string hostPath_;
};

// Files that live as long as the system runs (KVSCRN.MEM), by host path.
void removeOnExit(host::Runtime& rt, const std::string& hostPath);
// Removes them: VEXOR does it however the program ends (RETURN, EXIT, QUIT,
// CANCEL, the error screen's Q, the end of a headless script, a signal that
// ends the program through QUIT's way).
void removeExitFiles(host::Runtime& rt);

}  // namespace vexor
