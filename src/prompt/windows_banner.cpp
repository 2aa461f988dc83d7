// The start-up banner, drawn in an exploding window that stays on the screen until the prompt scrolls it away.
#include <string>
#include <string_view>

#include "lifecycle/screen.h"
#include "prompt/windows.h"

namespace vexor {

host::Value _kvbanner_window(host::Runtime& rt, host::Args&) {
  static const char* const kLines[] = {
      "A workbench for the xBase language",
      "",
      "Type commands and expressions at the dot prompt.",
      "TUTOR starts the lessons, F1 gives help;",
      "QUIT ends the session.",
  };
  constexpr int kTop = 8, kLeft = 12, kBottom = 15, kRight = 67;
  std::string colour = currentColour(rt);
  // The slide starts from the middle of the screen, not from the cursor's corner.
  setPos(rt, 12, 40);
  expl(rt, kTop, kLeft, kBottom, kRight, " VEXOR Tutor ");
  int row = kTop + 2;
  for (const char* line : kLines) {
    int len = int(std::string_view(line).size());
    sayAt(rt, row++, kLeft + (kRight - kLeft + 1 - len) / 2, line);
  }
  setColour(rt, colour);
  setPos(rt, 24, 0);
  return host::Value();
}

}  // namespace vexor
