// __LABELFORM: the label engine over a .LBL form and the records of a scope.
//
// Labels are printed in rows of `across`, each row as `height` lines: the
// left margin, then each label's line cut or padded to the label width,
// labels apart by the blanks between them; the blank lines between labels
// follow each row. A line expression is a list of expressions apart by
// commas, printed trimmed and one blank apart; a line that comes out blank
// is dropped and the lines under it move up (the label keeps its height).
// SAMPLE first prints rows of asterisks shaped like the labels for as long
// as the user answers Y to "Do you want more samples? (Y/N)".
#include <optional>
#include <vector>

#include "host/rdd/routines.h"
#include "host/report/forms.h"
#include "host/report/install.h"
#include "host/report/output.h"

namespace host::report {

namespace {

std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The expressions of one line text, split at the commas outside quotes and brackets.
std::vector<std::string> lineItems(const std::string& text) {
  std::vector<std::string> items;
  std::string cur;
  int depth = 0;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote || (quote == '[' && c == ']')) quote = 0;
    } else if (c == '"' || c == '\'' || c == '[') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  items.push_back(cur);
  return items;
}

class LabelRun {
 public:
  // The expressions are compiled here, before any output.
  LabelRun(Runtime& rt, const LabelForm& f) : rt_(rt), f_(f) {
    for (const std::string& text : f_.lines) {
      std::vector<BlockRef> blocks;
      if (!text.empty())
        for (const std::string& item : lineItems(text)) blocks.push_back(rt_.compileBlock("{||" + item + "}"));
      lines_.push_back(std::move(blocks));
    }
  }

  void printTo(FormOutput& out) { out_ = &out; }

  void record() {
    std::vector<std::string> label;
    for (const auto& blocks : lines_) {
      std::string line;
      for (const BlockRef& b : blocks) {
        std::string piece = trimmed(textOf(rt_, rt_.evalBlock(b)));
        if (piece.empty()) continue;
        line += (line.empty() ? "" : " ") + piece;
      }
      if (!line.empty()) label.push_back(line);
    }
    label.resize(size_t(f_.height));
    row_.push_back(std::move(label));
    if (int(row_.size()) == f_.across) flush();
  }

  // Rows of asterisks while the answer is Y.
  void samples() {
    for (;;) {
      for (int k = 0; k < f_.across; ++k)
        row_.push_back(std::vector<std::string>(size_t(f_.height), std::string(size_t(f_.width), '*')));
      flush();
      out_->line("Do you want more samples? (Y/N)");
      Value key = rt_.call("INKEY", {Value(0)});
      int code = key.isNum() ? int(key.num()) : 0;
      if (code != 'Y' && code != 'y') return;
    }
  }

  void flush() {
    if (row_.empty()) return;
    for (int r = 0; r < f_.height; ++r) {
      std::string line(size_t(f_.leftMargin), ' ');
      for (size_t k = 0; k < row_.size(); ++k) {
        if (k) line += std::string(size_t(f_.spacesBetween), ' ');
        std::string cell = row_[k][size_t(r)];
        cell.resize(size_t(f_.width), ' ');
        line += cell;
      }
      out_->line(line);
    }
    for (int i = 0; i < f_.linesBetween; ++i) out_->line("");
    row_.clear();
  }

 private:
  Runtime& rt_;
  const LabelForm& f_;
  FormOutput* out_ = nullptr;
  std::vector<std::vector<BlockRef>> lines_;
  std::vector<std::vector<std::string>> row_;
};

// __LABELFORM(file, printer, toFile, noConsole, for, while, next, record, rest, sample)
Value labelForm(rdd::WorkAreas& w, rdd::WorkArea& area, Args& a) {
  Runtime& rt = w.runtime();
  FormArgs args = FormArgs::fromArgs(a);
  std::optional<LabelForm> form = readLabelForm(rt, args.form);
  if (!form) return Value();
  LabelRun run(rt, *form);
  FormOutput out(rt, args);
  run.printTo(out);
  if (rdd::argFlag(a, 9, false)) run.samples();
  rdd::eachRecord(w, area, args.scope, [&] {
    run.record();
    return true;
  });
  run.flush();
  return Value();
}

}  // namespace

void installLabelRoutine(Runtime& rt) { rdd::addCommand(rt, "__LABELFORM", labelForm); }

}  // namespace host::report
