// Text moved in and out of an edit pass: the clipboard or a file typed in fifteen keys at a time, the marked region to the clipboard or a file.
#include <algorithm>

#include "host/core/memvar.h"
#include "host/core/settings.h"
#include "host/term/terminal.h"
#include "lifecycle/screen.h"
#include "lifecycle/xbase.h"
#include "ui/memo_state.h"
#include "ui/paint.h"

namespace vexor::memo {

namespace {

bool insertOn(host::Runtime& rt) { return rt.sets().flag(host::SET_INSERT); }

void waitForKey(host::Runtime& rt) { host::term::terminal(rt).keyboard().inkey(0); }

// Text becomes the keys that type it: line ends become Enter and soft ends
// vanish; other control characters are left out, since typed as keys they
// would be editor commands (Esc asks to abort, Ctrl-W saves, Ctrl-Y deletes).
std::string keysOf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool lf = i + 1 < text.size() && text[i + 1] == '\n';
    if ((c == '\r' || c == 0x8D) && lf) {
      if (c == '\r') out += '\r';
      ++i;
    } else if (c == '\n') {
      out += '\r';
    } else if (c == '\t' || c >= 32) {
      out += char(c);
    }
  }
  return out;
}

// Marked text: between the first and the second marker, empty when one is missing.
std::string markedText(const std::string& text) {
  size_t a = text.find(kMarker);
  size_t b = a == std::string::npos ? a : text.find(kMarker, a + 1);
  if (b == std::string::npos) return {};
  return text.substr(a + 1, b - a - 1);
}

void writeMarkedToFile(host::Runtime& rt, const std::string& text) {
  std::string w = ui::expl(rt, 16, 5, 23, 75);
  sayAt(rt, 17, 7, "WRITE MARKED TEXT TO FILE");
  sayAt(rt, 19, 7, "Enter Drive/Path/Filename");
  std::string name;
  if (askText(rt, 20, 7, 55, name) && !name.empty()) {
    bool write = true;
    host::Value exists = rt.call("FILE", {host::Value(name)});
    if (exists.isLogical() && exists.logical()) {
      host::term::terminal(rt).bell();
      sayAt(rt, 22, 7, name + " already exists.  OVERWRITE? (Y/N) ");
      write = askYesNo(rt, true);
    }
    host::Value ok = write ? rt.call("MEMOWRIT", {host::Value(name), host::Value(text)}) : host::Value(true);
    if (!(ok.isLogical() && ok.logical())) {
      clearRegion(rt, 22, 7, 22, 73);
      sayAt(rt, 22, 7, "Can't write " + name + "  PRESS ANY KEY");
      waitForKey(rt);
    }
  }
  ui::impl(rt, w);
}

}  // namespace

std::string hardcr(host::Runtime& rt, const std::string& text) {
  host::Value v = rt.call("HARDCR", {host::Value(text)});
  return v.isChar() ? v.str() : text;
}

// Typing a feed inserts, whatever the mode, so that it never overwrites text.
void startFeed(host::Runtime& rt, State& st, std::string text) {
  st.feed = keysOf(text);
  st.point = 0;
  if (st.feed.empty()) return;
  st.feedInsertWas = insertOn(rt);
  rt.sets().set(host::SET_INSERT, host::Value(true));
}

void endFeed(host::Runtime& rt, State& st) {
  if (st.feed.empty()) return;
  st.feed.clear();
  st.point = 0;
  rt.sets().set(host::SET_INSERT, host::Value(st.feedInsertWas));
}

void feedNext(host::Runtime& rt, State& st) {
  if (st.point >= st.feed.size()) {
    endFeed(rt, st);
    return;
  }
  std::string chunk = st.feed.substr(st.point, kChunk);
  st.point += chunk.size();
  keyboard(rt, chunk);
}

// F6: the name of a file whose text is typed in; "" when none is to be read.
bool askFileToRead(host::Runtime& rt, std::string& text) {
  std::string w = ui::expl(rt, 16, 5, 23, 75);
  sayAt(rt, 17, 7, "READ FILE INTO MEMO");
  sayAt(rt, 19, 7, "Enter Drive/Path/Filename");
  std::string name;
  bool found = false;
  if (askText(rt, 20, 7, 55, name) && !name.empty()) {
    host::Value v = rt.call("MEMOREAD", {host::Value(name)});
    host::Value err = rt.call("FERROR");
    found = err.isNum() && err.num() == 0;
    if (found) {
      text = v.isChar() ? v.str() : std::string();
    } else {
      sayAt(rt, 22, 7, name + " not found.  PRESS ANY KEY");
      waitForKey(rt);
    }
  }
  ui::impl(rt, w);
  return found;
}

void takeMarked(host::Runtime& rt, State& st) {
  std::string marked = hardcr(rt, markedText(st.text));
  if (st.toFile) {
    writeMarkedToFile(rt, marked);
  } else {
    declarePublic(rt, "_K_V_CUTM") = host::Value(marked);
  }
  st.text.erase(std::remove(st.text.begin(), st.text.end(), kMarker), st.text.end());
}

}  // namespace vexor::memo
