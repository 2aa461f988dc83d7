// The program directory from the running executable, and directory creation with parents.
#include "dos/progdir.h"

#include <filesystem>
#include <system_error>

#include "dos/file.h"

namespace dos {

std::string programDirectory() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {};
  return exe.parent_path().string();
}

int makeDirectories(const std::string& hostPath) {
  std::error_code ec;
  std::filesystem::create_directories(hostPath, ec);
  if (ec) return dosError(ec.value());
  return 0;
}

}  // namespace dos
