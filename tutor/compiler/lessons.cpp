// Reading the lesson sources: header lines, the text and help blocks, and the limits of the page window.
#include "lessons.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

namespace lessons {

namespace {

// Turns lesson files into pages with a line-by-line reader that remembers which block it is in and
// collects that block's lines until the page ends. A page is checked when the next one starts or
// the file ends. Faults are added to the caller's list and reading goes on, so one run can report
// many. The directory pass then joins the files in name order and makes the checks that need more
// than one file.
std::string trimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t')) s.pop_back();
  return s;
}

// On the left only blanks go, while a tab there stays.
std::string trim(const std::string& s) {
  std::string t = trimRight(s);
  size_t b = t.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : t.substr(b);
}

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// Lines joined by CR LF, blank lines at either end dropped.
std::string joinBlock(std::vector<std::string> lines) {
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  size_t first = 0;
  while (first < lines.size() && lines[first].empty()) ++first;
  std::string out;
  for (size_t i = first; i < lines.size(); ++i) {
    if (i > first) out += "\r\n";
    out += lines[i];
  }
  return out;
}

// Takes up to three digits, one more than allowed, so that "123x.txt" yields "123" and is refused
// by the length test instead of passing as group 12.
std::string groupOf(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  size_t n = 0;
  while (n < name.size() && n < 3 && name[n] >= '0' && name[n] <= '9') ++n;
  return name.substr(0, n);
}

// Serves one file: read() moves the pages out at the end. The error list is held by reference and
// must outlive the reader.
class Reader {
 public:
  Reader(std::string path, std::vector<std::string>& errors) : path_(std::move(path)), errors_(errors) {}

  std::vector<Page> read() {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
      fault(0, "cannot be read");
      return {};
    }
    group_ = groupOf(path_);
    if (group_.size() != 2) fault(0, "the file name must begin with a two-digit group number");
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) line(++n, trimRight(raw));
    // No "page:" line follows the last page, so it is closed and checked here.
    finishPage();
    return std::move(pages_);
  }

 private:
  enum class Block { None, Text, Help };

  void fault(int line, const std::string& text) {
    errors_.push_back(path_ + ":" + std::to_string(line) + ": " + text);
  }

  // The order of the tests decides what a line means. "page:", "text:" and "help:" are recognised
  // even inside a block, so no lesson text can hold them as lines of their own. Inside a block
  // everything else is text, including "#" lines, blank lines and would-be headers. Headers must
  // therefore come before the page's first block.
  void line(int n, const std::string& s) {
    if (startsWith(s, "page:")) {
      // Must run before the new page is added, since it works on the last page in the list.
      finishPage();
      pages_.push_back(Page{});
      Page& p = pages_.back();
      p.file = path_;
      p.line = n;
      p.sequence = group_;
      p.page = std::to_string(pages_.size());
      p.command = trim(s.substr(5));
      block_ = Block::None;
      return;
    }
    if (s == "text:" || s == "help:") {
      if (pages_.empty()) return fault(n, "a block before the first page:");
      // A block opened twice on one page goes on adding to the same lines.
      block_ = s == "text:" ? Block::Text : Block::Help;
      (block_ == Block::Text ? sawText_ : sawHelp_) = true;
      return;
    }
    if (block_ != Block::None) {
      // Trailing tabs are already stripped, so only tabs before other characters are reported. The
      // line is kept all the same, so the later width and row checks still see it.
      if (s.find('\t') != std::string::npos) fault(n, "a tab in a text (use blanks)");
      (block_ == Block::Text ? text_ : help_).push_back(s);
      return;
    }
    if (s.empty() || s[0] == '#') return;
    if (pages_.empty()) return fault(n, "a header line before the first page:");
    header(n, s);
  }

  // A line without a colon counts as a word with an empty value, so a bare "run" is reported as an
  // empty run: line.
  void header(int n, const std::string& s) {
    Page& p = pages_.back();
    size_t colon = s.find(':');
    std::string word = colon == std::string::npos ? s : s.substr(0, colon);
    std::string value = colon == std::string::npos ? std::string() : trim(s.substr(colon + 1));
    if (word == "kind") {
      if (value.size() != 1 || std::string("CFEAX").find(value[0]) == std::string::npos)
        return fault(n, "kind: must be one of C F E A X");
      p.kind = value[0];
    } else if (word == "run") {
      if (value.empty()) return fault(n, "an empty run: line");
      // The semicolon is what separates the examples once they are joined for the EXECUTE field.
      if (value.find(';') != std::string::npos) return fault(n, "a run: line holds one command, without \";\"");
      p.examples.push_back(value);
    } else if (word == "also") {
      // For "LOWER(), TRIM()" the comma is at 7, so the first name is "LOWER()" and the search
      // resumes at 8, where trimming drops the blank. Empty names between commas are skipped.
      for (size_t at = 0; at < value.size();) {
        size_t end = value.find(',', at);
        std::string name = trim(value.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (!name.empty()) p.also.push_back(name);
        if (name.size() > kCommandWidth) fault(n, "also: name longer than the COMMAND field");
        at = end == std::string::npos ? value.size() : end + 1;
      }
    } else if (word == "needs") {
      p.needs.push_back(value);
    } else if (word == "keys") {
      // Several keys: lines run together with nothing between them.
      p.keys += value;
    } else {
      fault(n, "unknown header line \"" + word + ":\"");
    }
  }

  // Reports the line of the page's "page:", so the text itself is added to the message to find it
  // by.
  void checkLines(const std::vector<std::string>& lines, size_t width, const char* what) {
    const Page& p = pages_.back();
    for (const std::string& l : lines)
      if (l.size() > width)
        fault(p.line, std::string(what) + " line longer than " + std::to_string(width) + ": " + l);
  }

  // Does nothing before the first page. The checks don't stop at the first fault, and the block
  // state is cleared at the end so that nothing carries over to the next page.
  void finishPage() {
    if (pages_.empty()) return;
    Page& p = pages_.back();
    p.text = joinBlock(text_);
    p.help = joinBlock(help_);
    if (p.command.empty()) fault(p.line, "page: names no topic");
    if (p.command.size() > kCommandWidth) fault(p.line, "topic longer than the COMMAND field");
    if (!sawText_ || p.text.empty()) fault(p.line, "page without text:");
    // Pages of these kinds show the example box, which leaves fewer rows for the text.
    bool box = p.kind == 'C' || p.kind == 'F' || p.kind == 'X';
    if (box && p.examples.empty()) fault(p.line, "a page of kind C, F or X needs run: lines");
    if (!box && !p.examples.empty()) fault(p.line, "run: lines on a page of kind A or E are never shown");
    if (p.execute().size() > kExecuteWidth) fault(p.line, "examples longer than the EXECUTE field");
    checkLines(text_, kTextWidth, "text");
    // Rows are separators plus one: "a", a blank line and "b" have two CR LF pairs and make three
    // rows. Blank lines at the ends were dropped by the join and don't count.
    size_t rows = p.text.empty() ? 0 : 1;
    for (size_t at = p.text.find("\r\n"); at != std::string::npos; at = p.text.find("\r\n", at + 2)) ++rows;
    if (rows > (box ? kExampleRows : kPlainRows))
      fault(p.line, "text has " + std::to_string(rows) + " rows, the window shows " +
                        std::to_string(box ? kExampleRows : kPlainRows));
    checkLines(help_, kHelpWidth, "help");
    if (sawHelp_ && p.kind != 'C' && p.kind != 'F') fault(p.line, "help: belongs to pages of kind C or F");
    if (!p.also.empty() && p.help.empty()) fault(p.line, "also: names topics of the help text, which is missing");
    text_.clear();
    help_.clear();
    sawText_ = sawHelp_ = false;
    block_ = Block::None;
  }

  std::string path_;
  std::vector<std::string>& errors_;
  std::string group_;
  std::vector<Page> pages_;
  Block block_ = Block::None;
  std::vector<std::string> text_, help_;
  bool sawText_ = false, sawHelp_ = false;
};

std::string upperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

}  // namespace

// The name must be longer than the brackets alone. "LOWER()" is filed under F even on a page of
// kind C, while a plain name takes the page's kind.
char Page::kindOf(const std::string& topic) const {
  return topic.size() > 2 && topic.compare(topic.size() - 2, 2, "()") == 0 ? 'F' : kind;
}

// Each joint adds four characters to the length checked against the EXECUTE field.
std::string Page::execute() const {
  std::string out;
  for (size_t i = 0; i < examples.size(); ++i) {
    if (i) out += ";   ";
    out += examples[i];
  }
  return out;
}

std::vector<Page> readFile(const std::string& path, std::vector<std::string>& errors) {
  return Reader(path, errors).read();
}

std::vector<Page> readDirectory(const std::string& dir, std::vector<std::string>& errors) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt") files.push_back(e.path().string());
  if (ec) errors.push_back(dir + ": " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of the pages, and also which of two
  // clashing files is blamed as the second.
  std::sort(files.begin(), files.end());
  std::vector<Page> all;
  std::map<std::string, std::string> groups;
  for (const std::string& f : files) {
    std::vector<Page> pages = readFile(f, errors);
    if (!pages.empty()) {
      // emplace keeps the entry already there, so the message names the first file with that
      // number.
      auto [it, fresh] = groups.emplace(pages.front().sequence, f);
      if (!fresh) errors.push_back(f + ":0: group number already used by " + it->second);
    }
    all.insert(all.end(), pages.begin(), pages.end());
  }
  // Each command or function has one help text, and each that has a page has one.
  std::map<std::string, int> helps;
  // The pointers lead into the joined list, which must not grow or move from here on.
  std::map<std::string, const Page*> topics;
  for (const Page& p : all) {
    if (p.kind != 'C' && p.kind != 'F') continue;
    std::string key = std::string(1, p.kind) + upperAscii(p.command);
    topics.emplace(key, &p);
    // A page without help never reaches the count, so no entry is made that the last check would
    // take for a text. Comparing with 2 reports a topic once, even when a third text turns up.
    if (!p.help.empty() && ++helps[key] == 2)
      errors.push_back(p.file + ":" + std::to_string(p.line) + ": a second help text for " + p.command);
    for (const std::string& name : p.also)
      if (++helps[std::string(1, p.kindOf(name)) + upperAscii(name)] == 2)
        errors.push_back(p.file + ":" + std::to_string(p.line) + ": a second help text for " + name);
  }
  // Only topics with a page of their own are looked up; a name found just in an also: line needs
  // no page.
  for (const auto& [key, p] : topics)
    if (!helps.count(key))
      errors.push_back(p->file + ":" + std::to_string(p->line) + ": no help text for " + p->command);
  return all;
}

}  // namespace lessons
