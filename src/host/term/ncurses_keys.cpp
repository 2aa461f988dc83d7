// Terminal input to INKEY codes: the curses key table, Esc-prefixed fallbacks, typed characters.
#include "host/term/ncurses_keys.h"

#include <cctype>
#include <string>
#include <curses.h>
#include <term.h>

#include "host/term/cp437.h"
#include "host/term/keys.h"

namespace host::term {

namespace {

// The extended key names of xterm-like terminals: modifier 5 is Ctrl, 3 Alt, 2 Shift.
struct NamedKey {
  const char* cap;
  int code;
};
constexpr NamedKey kNamed[] = {
    {"kLFT5", K_CTRL_LEFT}, {"kRIT5", K_CTRL_RIGHT}, {"kHOM5", K_CTRL_HOME}, {"kEND5", K_CTRL_END},
    {"kPRV5", K_CTRL_PGUP}, {"kNXT5", K_CTRL_PGDN}, {"kUP5", K_UP}, {"kDN5", K_DOWN},
};

void addNamed(std::unordered_map<int, int>& m, const char* cap, int code) {
  char* seq = tigetstr(const_cast<char*>(cap));
  if (seq == nullptr || seq == reinterpret_cast<char*>(-1)) return;
  int k = key_defined(seq);
  if (k > 0) m[k] = code;
}

}  // namespace

std::unordered_map<int, int> cursesKeyTable() {
  std::unordered_map<int, int> m = {
      {KEY_UP, K_UP}, {KEY_DOWN, K_DOWN}, {KEY_LEFT, K_LEFT}, {KEY_RIGHT, K_RIGHT},
      {KEY_HOME, K_HOME}, {KEY_END, K_END}, {KEY_A1, K_HOME}, {KEY_C1, K_END},
      {KEY_FIND, K_HOME}, {KEY_SELECT, K_END}, {KEY_PPAGE, K_PGUP}, {KEY_NPAGE, K_PGDN},
      {KEY_A3, K_PGUP}, {KEY_C3, K_PGDN}, {KEY_IC, K_INS}, {KEY_DC, K_DEL},
      {KEY_BACKSPACE, K_BS}, {KEY_ENTER, K_ENTER}, {KEY_BTAB, K_SH_TAB},
      {KEY_SLEFT, K_LEFT}, {KEY_SRIGHT, K_RIGHT}, {KEY_SHOME, K_HOME}, {KEY_SEND, K_END},
  };
  // xterm numbers Shift-F1 as F13, Ctrl-F1 as F25 and Alt-F1 as F49.
  for (int n = 1; n <= 10; ++n) {
    m[KEY_F(n)] = fKey(n);
    m[KEY_F(n + 12)] = shiftFKey(n);
    m[KEY_F(n + 24)] = ctrlFKey(n);
    m[KEY_F(n + 48)] = altFKey(n);
  }
  for (const NamedKey& k : kNamed) addNamed(m, k.cap, k.code);
  // Alt-F-keys under their extended names too, where terminfo has them.
  for (int n = 1; n <= 10; ++n) {
    std::string cap = "kf" + std::to_string(n + 48);
    addNamed(m, cap.c_str(), altFKey(n));
  }
  return m;
}

int escapePair(int ch) {
  if (ch >= '1' && ch <= '9') return fKey(ch - '0');
  if (ch == '0') return fKey(10);
  if (ch < 128 && std::isalpha(ch)) return altKey(char(ch));
  return 0;
}

int escapeKeyPair(int code) {
  for (int n = 1; n <= 10; ++n)
    if (code == fKey(n)) return altFKey(n);
  return 0;
}

int csiKey(const std::string& params, int final) {
  // "1;5C": the key's number, then the modifier (5 Ctrl; 2 Shift and 3 Alt keep the plain key).
  size_t semi = params.find(';');
  std::string first = params.substr(0, semi);
  bool ctrl = semi != std::string::npos && params.substr(semi + 1) == "5";
  switch (final) {
    case 'A': return K_UP;
    case 'B': return K_DOWN;
    case 'C': return ctrl ? K_CTRL_RIGHT : K_RIGHT;
    case 'D': return ctrl ? K_CTRL_LEFT : K_LEFT;
    case 'H': return ctrl ? K_CTRL_HOME : K_HOME;
    case 'F': return ctrl ? K_CTRL_END : K_END;
    case '~':
      if (first == "1" || first == "7") return ctrl ? K_CTRL_HOME : K_HOME;
      if (first == "4" || first == "8") return ctrl ? K_CTRL_END : K_END;
      if (first == "5") return ctrl ? K_CTRL_PGUP : K_PGUP;
      if (first == "6") return ctrl ? K_CTRL_PGDN : K_PGDN;
      if (first == "2") return K_INS;
      if (first == "3") return K_DEL;
      return 0;
    default: return 0;
  }
}

int charKey(int ch) {
  if (ch == 127) return K_BS;
  if (ch == '\n') return K_ENTER;
  if (ch < 32) return ch;
  return unicodeToCp437(char32_t(ch));
}

Utf8Input decodeUtf8Input(int lead, const std::function<int()>& next) {
  Utf8Input r;
  r.ch = char32_t(lead);
  int need = 0;
  int lo = 0x80, hi = 0xBF;  // the range of the first continuation byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 2;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 3;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  }
  if (need == 0) return r;
  char32_t cp = char32_t(lead) & (need == 1 ? 0x1F : need == 2 ? 0x0F : 0x07);
  std::vector<int> taken;
  for (int i = 0; i < need; ++i) {
    int b = next();
    bool ok = b >= (i == 0 ? lo : 0x80) && b <= (i == 0 ? hi : 0xBF);
    if (!ok) {
      // Not UTF-8 after all: the lead byte is a character of its own.
      r.replay = taken;
      if (b >= 0) r.replay.push_back(b);
      return r;
    }
    taken.push_back(b);
    cp = (cp << 6) | char32_t(b & 0x3F);
  }
  r.ch = cp;
  return r;
}

}  // namespace host::term
