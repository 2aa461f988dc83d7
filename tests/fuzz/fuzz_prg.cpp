// libFuzzer target: arbitrary program source through the preprocessor (the standard command set and the
// source's own directives) and the statement compiler. Nothing runs: every input must compile or give a
// module with its compile error, never escape.
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "host/prg/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The first #include reads the input again, so directives meet included ones.
  int includes = 0;
  host::prg::IncludeReader include = [&](const std::string&) -> std::optional<std::string> {
    if (includes++ > 0) return std::nullopt;
    return std::string(text);
  };
  host::prg::compileSource(text, "/fuzz/T.PRG", "T.PRG", include);
  return 0;
}
