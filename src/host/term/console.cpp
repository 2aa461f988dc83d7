// Console output: the screen at the console position, stdout line mode, printer, alternate and extra files.
#include "host/term/console.h"

#include <algorithm>
#include <cstring>

#include "dos/path.h"
#include "host/core/runtime.h"
#include "host/term/cp437.h"
#include "host/term/display.h"
#include "host/term/terminal.h"

namespace host::term {

struct Console::Files {
  std::FILE* alt = nullptr;
  std::FILE* extra = nullptr;
  std::unique_ptr<PrintSink> printer = makeDefaultPrintSink();
  bool printerOpen = false;

  ~Files() {
    if (alt) std::fclose(alt);
    if (extra) std::fclose(extra);
  }
};

namespace {

// A name without an extension gets the platform's default one.
std::string withExtension(const std::string& name, const char* ext) { return dos::withDefaultExtension(name, ext); }

bool reopen(std::FILE*& f, host::Runtime& rt, const std::string& name, const char* ext, bool additive) {
  if (f) std::fclose(f);
  f = nullptr;
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  if (trimmed.empty()) return true;
  std::string path = dos::createPath(rt, withExtension(trimmed, ext));
  f = std::fopen(path.c_str(), additive ? "ab" : "wb");
  return f != nullptr;
}

void writeFile(std::FILE* f, std::string_view text) {
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

}  // namespace

Console::Console(host::Runtime& rt) : rt_(rt), files_(std::make_unique<Files>()) {}
Console::~Console() { flushStdout(); }

std::string Console::display(const Args& values) {
  std::string s;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) s += ' ';
    s += displayText(rt_, values[i]);
  }
  return s;
}

void Console::qout(const Args& values) {
  if (stdout_) {
    // Line mode: the new line only ends a line already begun, so --eval prints no blank first line.
    if (stdoutPending_) std::fputc('\n', stdout_);
    stdoutPending_ = false;
    std::string text = display(values);
    toPrinterAndFiles(std::string("\r\n") + text);
    toStdout(text);
    stdoutPending_ = true;
    return;
  }
  out("\r\n" + display(values));
}

void Console::qqout(const Args& values) { out(display(values)); }

void Console::newline() { out("\r\n"); }

void Console::out(std::string_view text) {
  if (stdout_) {
    toStdout(text);
  } else if (rt_.sets().flag(SET_CONSOLE)) {
    toScreen(text);
  }
  toPrinterAndFiles(text);
}

void Console::toPrinterAndFiles(std::string_view text) {
  if (rt_.sets().flag(SET_PRINTER)) toPrinter(text);
  if (rt_.sets().flag(SET_ALTERNATE)) writeFile(files_->alt, text);
  if (rt_.sets().flag(SET_EXTRA)) writeFile(files_->extra, text);
}

void Console::toStdout(std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (c == '\r') continue;
    lines += c;
    stdoutPending_ = c != '\n';
  }
  std::string utf8 = cp437ToUtf8Text(lines);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout_);
}

void Console::toScreen(std::string_view text) {
  Terminal& t = terminal(rt_);
  Screen& s = t.screen();
  uint8_t attr = t.standardAttr();
  int r = std::clamp(s.row(), 0, s.maxRow());
  int c = std::max(s.col(), 0);
  auto lineFeed = [&] {
    if (++r > s.maxRow()) {
      s.scroll(0, 0, s.maxRow(), s.maxCol(), 1, attr);
      r = s.maxRow();
    }
  };
  for (char ch : text) {
    switch (uint8_t(ch)) {
      case '\r': c = 0; break;
      case '\n': lineFeed(); break;
      case 8: if (c > 0) --c; break;
      case 7: t.bell(); break;
      default:
        // The wrap is lazy, so a line of exactly 80 characters does not leave an empty line.
        if (c > s.maxCol()) {
          c = 0;
          lineFeed();
        }
        s.put(r, c++, Cell{uint8_t(ch), attr});
    }
  }
  s.setCursor(r, c);
  t.refresh();
}

void Console::toPrinter(std::string_view text) {
  int margin = std::max(0, int(rt_.sets().get(SET_MARGIN).isNum() ? rt_.sets().get(SET_MARGIN).num() : 0));
  std::string buf;
  for (char ch : text) {
    switch (ch) {
      case '\r': pcol_ = 0; buf += ch; break;
      case '\n': ++prow_; buf += ch; break;
      case '\f': prow_ = 0; pcol_ = 0; buf += ch; break;
      default:
        if (pcol_ == 0 && margin > 0) buf.append(size_t(margin), ' ');
        buf += ch;
        ++pcol_;
    }
  }
  files_->printer->write(buf);
}

void Console::devPos(int row, int col) {
  if (!printerDevice()) {
    terminal(rt_).screen().setCursor(row, col);
    return;
  }
  // The page only moves forward: going up ejects first.
  std::string moves;
  if (row < prow_) {
    toPrinter("\f");
  }
  while (prow_ < row) toPrinter("\r\n");
  if (col < pcol_) toPrinter("\r");
  if (col > pcol_) toPrinter(std::string(size_t(col - pcol_), ' '));
}

bool Console::printerDevice() const {
  const Value& d = rt_.sets().get(SET_DEVICE);
  return d.isChar() && d.str().rfind("PRIN", 0) == 0;
}

void Console::devOut(const Value& v, const Value& colour) {
  std::string text = sayText(rt_, v);
  if (printerDevice()) {
    toPrinter(text);
    return;
  }
  Terminal& t = terminal(rt_);
  uint8_t attr = t.standardAttr();
  if (colour.isChar())
    if (auto a = parseColour(colour.str())) attr = *a;
  Screen& s = t.screen();
  int end = s.write(s.row(), s.col(), text, attr);
  s.setCursor(s.row(), std::min(end, s.cols()));
  t.refresh();
}

void Console::devOutPict(const Value& v, const Value& picture, const Value& colour) {
  Value text = picture.isChar() ? rt_.call("TRANSFORM", {v, picture}) : v;
  devOut(text, colour);
}

void Console::eject() {
  // The form feed always goes to the printer, as the platform's EJECT does.
  files_->printer->write("\f");
  prow_ = pcol_ = 0;
}

bool Console::printerReady() { return files_->printer->ready(); }

void Console::setPrintSink(std::unique_ptr<PrintSink> sink) {
  if (sink) files_->printer = std::move(sink);
}

bool Console::openAlternate(const std::string& name, bool additive) {
  return reopen(files_->alt, rt_, name, ".TXT", additive);
}

bool Console::openExtra(const std::string& name, bool additive) {
  return reopen(files_->extra, rt_, name, ".TXT", additive);
}

bool Console::openPrinter(const std::string& name, bool additive) {
  std::string trimmed = name;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  files_->printer->close();
  prow_ = pcol_ = 0;
  // The DOS device names mean the default destination.
  std::string up;
  for (char c : trimmed) up += char(std::toupper(uint8_t(c)));
  if (trimmed.empty() || up == "PRN" || up.rfind("LPT", 0) == 0) return files_->printer->open("", true);
  return files_->printer->open(dos::createPath(rt_, withExtension(trimmed, ".PRN")), additive);
}

void Console::typeFile(const std::string& name, bool toPrinterToo) {
  std::string path = dos::findFile(rt_, name);
  std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
  if (!f) {
    auto e = makeError(host::EG_OPEN, 2011, "TYPE");
    e->filename = name;
    e->description = "Open error";
    e->canDefault = true;
    rt_.raise(e);
    return;
  }
  char buf[8192];
  size_t n;
  bool printerWasOn = rt_.sets().flag(SET_PRINTER);
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    std::string_view chunk(buf, n);
    out(chunk);
    if (toPrinterToo && !printerWasOn) toPrinter(chunk);
  }
  std::fclose(f);
}

void Console::useStdout(std::FILE* f) {
  flushStdout();
  stdout_ = f;
  stdoutPending_ = false;
}

void Console::flushStdout() {
  if (stdout_ && stdoutPending_) std::fputc('\n', stdout_);
  stdoutPending_ = false;
  if (stdout_) std::fflush(stdout_);
}

}  // namespace host::term
