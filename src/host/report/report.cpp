// __REPORTFORM: the report engine over a .FRM form and the records of a scope.
//
// Layout of a page (every line after the left margin, trailing blanks left off):
//   the HEADING clause, centred, when one was given
//   "Page No." + STR(page, 6) and the date (DTOC), unless PLAIN
//   the form's page heading lines, centred on the page width less the margins
//   a blank line, the column heading lines (a column's heading splits at ";"), a blank line
// then the body: "** " + group heading + " " + value when the group changes,
// "* " + subgroup heading + " " + value when the subgroup does, one detail line
// per record (a long text wraps within its column; columns apart by one
// blank), and where a column is totalled "* Subsubtotal *", "** Subtotal **"
// at the end of a subgroup or group and "*** Total ***" at the end, each
// followed by the totals under their columns. SUMMARY leaves out the detail
// lines. A page holds the form's lines per page; PLAIN prints the heading
// once and never breaks pages.
#include <algorithm>
#include <optional>
#include <vector>

#include "host/rdd/routines.h"
#include "host/report/forms.h"
#include "host/report/install.h"
#include "host/report/output.h"

namespace host::report {

namespace {

struct Level {
  BlockRef key;
  std::string heading;
  bool sub;  // the subgroup: "*" where the group has "**"

  std::string value;
  std::vector<double> totals;
};

class ReportRun {
 public:
  // The expressions are compiled here, before any output: a form whose
  // expression does not compile prints nothing.
  ReportRun(Runtime& rt, const ReportForm& f, std::string heading, bool plain, bool summary)
      : rt_(rt), f_(f), heading_(std::move(heading)), plain_(plain || f.plain),
        summary_(summary || f.summary) {
    for (const ReportColumn& c : f_.columns) {
      contents_.push_back(c.contents.empty() ? nullptr : rt_.compileBlock("{||" + c.contents + "}"));
      totalled_ = totalled_ || c.total;
    }
    if (!f_.groupExpr.empty())
      levels_.push_back({rt_.compileBlock("{||" + f_.groupExpr + "}"), f_.groupHeading, false, {}, {}});
    if (!f_.subgroupExpr.empty())
      levels_.push_back({rt_.compileBlock("{||" + f_.subgroupExpr + "}"), f_.subgroupHeading, true, {}, {}});
    grand_.assign(f_.columns.size(), 0.0);
    for (Level& l : levels_) l.totals.assign(f_.columns.size(), 0.0);
  }

  void printTo(FormOutput& out) { out_ = &out; }

  void record() {
    std::vector<std::string> values;
    for (Level& l : levels_) values.push_back(textOf(rt_, rt_.evalBlock(l.key)));
    size_t changed = 0;
    while (changed < levels_.size() && started_ && values[changed] == levels_[changed].value) ++changed;
    if (changed < levels_.size()) {
      closeLevels(changed);
      if (started_ && changed == 0 && f_.ejectAfterGroup && !plain_) newPage();
      for (size_t i = changed; i < levels_.size(); ++i) {
        levels_[i].value = values[i];
        std::fill(levels_[i].totals.begin(), levels_[i].totals.end(), 0.0);
        emit(std::string(levels_[i].sub ? "* " : "** ") + levels_[i].heading + " " + values[i]);
      }
    }
    started_ = true;
    std::vector<std::vector<std::string>> cells;
    size_t height = 1;
    for (size_t c = 0; c < f_.columns.size(); ++c) {
      Value v = contents_[c] ? rt_.evalBlock(contents_[c]) : Value();
      if (f_.columns[c].total && v.isNum()) {
        grand_[c] += v.num();
        for (Level& l : levels_) l.totals[c] += v.num();
      }
      cells.push_back(cellLines(f_.columns[c], v));
      height = std::max(height, cells.back().size());
    }
    if (summary_) return;
    for (size_t r = 0; r < height; ++r) {
      std::string line;
      for (size_t c = 0; c < cells.size(); ++c) {
        if (c) line += ' ';
        line += r < cells[c].size() ? cells[c][r] : std::string(size_t(f_.columns[c].width), ' ');
      }
      emit(line);
    }
    if (f_.doubleSpaced) emit("");
  }

  void finish() {
    if (!pageOpen_) newPage();  // an empty report still has its heading
    closeLevels(0);
    if (totalled_) {
      emit("*** Total ***");
      emit(totalsLine(grand_));
    }
  }

 private:
  // Closes the levels from `from` down, innermost first.
  void closeLevels(size_t from) {
    if (!started_) return;
    for (size_t i = levels_.size(); i-- > from;) {
      if (!totalled_) continue;
      emit(levels_[i].sub ? "* Subsubtotal *" : "** Subtotal **");
      emit(totalsLine(levels_[i].totals));
    }
  }

  std::string totalsLine(const std::vector<double>& totals) {
    std::string line;
    for (size_t c = 0; c < f_.columns.size(); ++c) {
      const ReportColumn& col = f_.columns[c];
      if (c) line += ' ';
      if (!col.total) {
        line += std::string(size_t(col.width), ' ');
        continue;
      }
      Value s = rt_.call("STR", {Value(totals[c]), Value(col.width), Value(col.decimals)});
      line += s.isChar() ? s.str() : std::string();
    }
    return line;
  }

  std::vector<std::string> cellLines(const ReportColumn& col, const Value& v) {
    size_t w = size_t(col.width);
    if (v.isNum()) {
      Value s = rt_.call("STR", {v, Value(col.width), Value(col.decimals)});
      return {s.isChar() ? s.str() : std::string(w, ' ')};
    }
    std::string text = textOf(rt_, v);
    std::vector<std::string> lines;
    // Long texts wrap at the last blank that fits, else at the width.
    while (text.size() > w) {
      size_t cut = text.rfind(' ', w);
      if (cut == std::string::npos || cut == 0) cut = w;
      lines.push_back(text.substr(0, cut));
      text = text.substr(cut < text.size() && text[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(text);
    for (std::string& l : lines) l.resize(w, ' ');
    return lines;
  }

  std::string centred(const std::string& text) const {
    int room = f_.pageWidth - f_.leftMargin - f_.rightMargin;
    int pad = std::max(0, (room - int(text.size())) / 2);
    return std::string(size_t(pad), ' ') + text;
  }

  void printLine(const std::string& text) {
    out_->line(std::string(size_t(f_.leftMargin), ' ') + text);
    ++onPage_;
  }

  void newPage() {
    if (pageOpen_ && plain_) return;
    if (pageOpen_) out_->eject();
    pageOpen_ = true;
    ++page_;
    onPage_ = 0;
    if (!heading_.empty()) printLine(centred(heading_));
    if (!plain_) {
      Value n = rt_.call("STR", {Value(page_), Value(6)});
      printLine("Page No." + (n.isChar() ? n.str() : std::string()));
      printLine(textOf(rt_, rt_.call("DATE")));
    }
    for (const std::string& h : f_.pageHeading) printLine(centred(h));
    printLine("");
    size_t rows = 0;
    for (const ReportColumn& c : f_.columns) rows = std::max(rows, c.heading.size());
    for (size_t r = 0; r < rows; ++r) {
      std::string line;
      for (size_t c = 0; c < f_.columns.size(); ++c) {
        const ReportColumn& col = f_.columns[c];
        std::string cell = r < col.heading.size() ? col.heading[r] : std::string();
        cell.resize(size_t(col.width), ' ');
        line += (c ? " " : "") + cell;
      }
      printLine(line);
    }
    if (rows) printLine("");
    headerLines_ = onPage_;
  }

  // A body line: on a new page when this one is full (a page always takes
  // at least one body line, however short the form makes it).
  void emit(const std::string& text) {
    if (!pageOpen_ || (!plain_ && onPage_ >= f_.linesPerPage && onPage_ > headerLines_)) newPage();
    printLine(text);
  }

  Runtime& rt_;
  const ReportForm& f_;
  FormOutput* out_ = nullptr;
  std::string heading_;
  bool plain_, summary_;
  std::vector<BlockRef> contents_;
  bool totalled_ = false;
  std::vector<Level> levels_;
  std::vector<double> grand_;
  bool started_ = false, pageOpen_ = false;
  long page_ = 0;
  int onPage_ = 0, headerLines_ = 0;
};

// __REPORTFORM(file, printer, toFile, noConsole, for, while, next, record,
// rest, plain, heading, noEject, summary)
Value reportForm(rdd::WorkAreas& w, rdd::WorkArea& area, Args& a) {
  Runtime& rt = w.runtime();
  FormArgs args = FormArgs::fromArgs(a);
  std::optional<ReportForm> form = readReportForm(rt, args.form);
  if (!form) return Value();
  bool plain = rdd::argFlag(a, 9, false), noEject = rdd::argFlag(a, 11, false);
  bool summary = rdd::argFlag(a, 12, false);
  ReportRun run(rt, *form, rdd::argText(a, 10), plain, summary);
  FormOutput out(rt, args);
  run.printTo(out);
  if (form->ejectBefore && !noEject) out.eject();
  rdd::eachRecord(w, area, args.scope, [&] {
    run.record();
    return true;
  });
  run.finish();
  if (form->ejectAfter) out.eject();
  return Value();
}

}  // namespace

void installReportRoutine(Runtime& rt) { rdd::addCommand(rt, "__REPORTFORM", reportForm); }

}  // namespace host::report
