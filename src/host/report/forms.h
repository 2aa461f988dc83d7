// The report form (.FRM) and label form (.LBL) files as the engines see them, and their readers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/runtime.h"

namespace host::report {

// One column of a report: its width, whether it is totalled, the decimals
// of its total, the expression of its contents and its heading lines.
struct ReportColumn {
  int width = 0;
  bool total = false;
  int decimals = 0;
  std::string contents;
  std::vector<std::string> heading;
};

struct ReportForm {
  std::vector<std::string> pageHeading;  // centred lines
  std::string groupExpr, subgroupExpr;   // empty: no groups
  std::string groupHeading, subgroupHeading;
  int pageWidth = 80, linesPerPage = 58, leftMargin = 0, rightMargin = 0;
  std::vector<ReportColumn> columns;
  bool doubleSpaced = false, summary = false, ejectAfterGroup = false;
  bool ejectBefore = false, ejectAfter = false, plain = false;
};

struct LabelForm {
  std::string remarks;
  int height = 1, width = 1, leftMargin = 0, linesBetween = 0, spacesBetween = 0, across = 1;
  std::vector<std::string> lines;  // `height` expressions, trimmed; empty for none
};

// Reads a form file in its fixed layout. A missing file raises the open
// error, one of the wrong size or with values out of range the read error,
// both with the file name; nothing comes back then.
std::optional<ReportForm> readReportForm(Runtime& rt, std::string_view name);
std::optional<LabelForm> readLabelForm(Runtime& rt, std::string_view name);

// The same over bytes already in memory (the fuzz and unit tests); nullopt
// when they are not a well-formed form.
std::optional<ReportForm> parseReportForm(std::string_view bytes);
std::optional<LabelForm> parseLabelForm(std::string_view bytes);

// Text at the semicolons of a heading, one line each.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace host::report
