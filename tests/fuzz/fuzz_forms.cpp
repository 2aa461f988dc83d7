// Fuzzes the readers of report (.FRM) and label (.LBL) form files: any bytes give a form or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "host/report/forms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Forms are of fixed sizes: stretch the input to both so the parsers get past the size test.
  std::string frm(bytes.substr(0, 1990)), lbl(bytes.substr(0, 1034));
  frm.resize(1990, '\0');
  lbl.resize(1034, ' ');
  if (auto f = host::report::parseReportForm(frm))
    for (const auto& c : f->columns) (void)c.heading.size();
  (void)host::report::parseLabelForm(lbl);
  (void)host::report::parseReportForm(bytes);
  return 0;
}
