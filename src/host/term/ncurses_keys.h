// Terminal key codes (curses and escape-prefixed) to INKEY codes.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace host::term {

// curses KEY_* codes and the codes of extended key names (Ctrl-arrows) that
// the terminal description defines, mapped to INKEY codes. Built once curses runs.
std::unordered_map<int, int> cursesKeyTable();

// The key an Esc followed by this character stands for on terminals that
// send no F-keys or Alt: a digit is an F-key (1..9, 0 = F10), a letter Alt
// with it; 0 when the pair means nothing.
int escapePair(int ch);

// The key an Esc followed by a key that already has a code stands for, as
// terminals that send Alt as an Esc prefix do it for F-keys: F1..F10 become
// Alt-F1..Alt-F10; 0 for any other key (the Esc then stands alone).
int escapeKeyPair(int code);

// The key of an ANSI/xterm control sequence that curses did not decode itself
// (ESC "[" or ESC "O", the parameter text, the final character), as terminals
// under screen or tmux send Ctrl-arrows ("1;5C") and Ctrl-PgDn ("6;5~"); 0
// when the sequence is none of the cursor, paging or editing keys.
int csiKey(const std::string& params, int final);

// A typed character (Unicode) as an INKEY code: DEL is Backspace, LF is
// Enter, other text maps to CP437; -1 when the PC has no such character.
int charKey(int ch);

// One character of the terminal's UTF-8 input, starting with the byte
// `lead`; next() gives the following byte, or -1 when none comes soon. A
// byte that starts no valid sequence stands for itself as Latin-1 (8-bit
// terminals send é as 0xE9); bytes read past an invalid sequence are
// handed back in `replay`, in order, to be read again. Never waits for more
// than the bytes one character needs.
struct Utf8Input {
  char32_t ch = 0;
  std::vector<int> replay;
};
Utf8Input decodeUtf8Input(int lead, const std::function<int()>& next);

}  // namespace host::term
