// Decoding the terminal's UTF-8 input: valid sequences, stray and cut bytes that never hold up the keys after them.
#include <gtest/gtest.h>

#include <vector>

#include "host/term/ncurses_keys.h"

namespace {

// Each row's first byte goes to the decoder as an argument and the rest through a callback, then
// the character and the bytes handed back are compared. A lead byte that starts no valid sequence
// must come out as the character of the same number, and what was read after it must return in
// order: E2 94 'x' gives U+00E2 and replays 94 and 'x'.
TEST(Utf8Input, EveryByteSequenceGivesOneCharacterAndHandsBackTheRest) {
  struct Case {
    const char* what;
    std::vector<int> bytes;  // lead first; -1 means nothing more came
    char32_t ch;
    std::vector<int> replay;
  } cases[] = {
      {"ASCII", {'a'}, U'a', {}},
      {"two bytes", {0xC3, 0xA9}, U'\u00E9', {}},
      {"three bytes", {0xE2, 0x94, 0x80}, U'\u2500', {}},
      {"four bytes", {0xF0, 0x9F, 0x98, 0x80}, U'\U0001F600', {}},
      {"Latin-1 byte before ASCII", {0xE9, 'a'}, U'\u00E9', {'a'}},
      {"Latin-1 byte at the end", {0xE9, -1}, U'\u00E9', {}},
      {"cut after one continuation", {0xE2, 0x94, 'x'}, U'\u00E2', {0x94, 'x'}},
      {"stray continuation", {0x94}, U'\u0094', {}},
      {"overlong", {0xC0, 0xAF}, U'\u00C0', {}},
      {"overlong three bytes", {0xE0, 0x80, 0x80}, U'\u00E0', {0x80}},
      {"surrogate", {0xED, 0xA0, 0x80}, U'\u00ED', {0xA0}},
      {"past U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, U'\u00F4', {0x90}},
  };
  for (const Case& c : cases) {
    size_t at = 1;
    // Answers -1 however often it is asked once the row is used up.
    auto next = [&] { return at < c.bytes.size() ? c.bytes[at++] : -1; };
    host::term::Utf8Input in = host::term::decodeUtf8Input(c.bytes[0], next);
    EXPECT_EQ(uint32_t(in.ch), uint32_t(c.ch)) << c.what;
    EXPECT_EQ(in.replay, c.replay) << c.what;
  }
}

}  // namespace
