// The running program's own directory, and making a directory with its parents.
#pragma once

#include <string>

namespace dos {

// The host directory holding the running program's file (as DOS 3 gives a
// program its own path); empty when the system cannot tell.
std::string programDirectory();
// Creates a host directory and any missing parents; 0 or a DOS error number.
int makeDirectories(const std::string& hostPath);

}  // namespace dos
