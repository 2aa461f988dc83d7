// The journal is a text file beside the table, one move a line (finished file, tab, place); it is
// written under a temporary name and renamed, so it is either complete or not there.
#include "dos/swap_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

#include "dos/fileops.h"

namespace dos {

namespace {

std::string journalOf(const std::string& table) { return table + ".$MV"; }

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// The files the moves replace, held open across them and let go on a thread of their own:
// freeing a large file's blocks and cached pages takes long, and nobody waits for that.
class Replaced {
 public:
  Replaced() = default;
  Replaced(const Replaced&) = delete;
  Replaced& operator=(const Replaced&) = delete;
  void hold(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) fds_.push_back(fd);
  }
  ~Replaced() {
    if (fds_.empty()) return;
    try {
      std::thread([fds = fds_] {
        for (int fd : fds) ::close(fd);
      }).detach();
    } catch (...) {
      for (int fd : fds_) ::close(fd);
    }
  }

 private:
  std::vector<int> fds_;
};

}  // namespace

int noteMoves(const std::string& table, const Moves& moves) {
  std::string text;
  for (const auto& [from, to] : moves) text += from + "\t" + to + "\n";
  return writeWhole(journalOf(table), text);
}

int makeMoves(const std::string& table, const Moves& moves, size_t* made) {
  Replaced old;
  if (made) *made = 0;
  for (const auto& [from, to] : moves) {
    old.hold(to);
    if (int e = replaceFile(from, to)) return e;
    if (made) ++*made;
  }
  forgetMoves(table);
  return 0;
}

void forgetMoves(const std::string& table) { ::unlink(journalOf(table).c_str()); }

int finishMoves(const std::string& table) {
  std::string text;
  if (readWhole(journalOf(table), text) != 0) return 0;
  Moves moves;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find('\n', pos), tab = text.find('\t', pos);
    if (end == std::string::npos || tab == std::string::npos || tab > end) return 0;  // not ours: left alone
    moves.emplace_back(text.substr(pos, tab - pos), text.substr(tab + 1, end - tab - 1));
    pos = end + 1;
  }
  Moves left;
  for (const auto& m : moves)
    if (exists(m.first)) left.push_back(m);
  return makeMoves(table, left);
}

}  // namespace dos
