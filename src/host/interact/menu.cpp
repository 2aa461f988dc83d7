// @ ... PROMPT and MENU TO: a light-bar menu over the prompts placed since the last MENU TO.
#include <vector>

#include "host/interact/install.h"
#include "host/interact/keys.h"
#include "host/interact/ui.h"
#include "host/term/terminal.h"

namespace host::interact {

namespace {

struct Prompt {
  int row, col;
  std::string text;
  Value message;
};

struct MenuState : Extension {
  explicit MenuState(Runtime&) {}
  std::vector<Prompt> prompts;
};

char upperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; }

char firstLetter(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? 0 : upperChar(s[i]);
}

// The current prompt's MESSAGE on the SET MESSAGE row (centred with SET
// MCENTER); the previous message is wiped first.
void showMessage(Runtime& rt, const Value& msg, std::string& shownMsg, int& shownCol) {
  const Value& rowSet = rt.sets().get(SET_MESSAGE);
  int row = rowSet.isNum() ? int(rowSet.num()) : 0;
  if (row <= 0) return;
  auto& t = term::terminal(rt);
  if (!shownMsg.empty()) t.screen().write(row, shownCol, std::string(shownMsg.size(), ' '), t.standardAttr());
  shownMsg = msg.isChar() ? msg.str() : std::string();
  shownCol = rt.sets().flag(SET_MCENTER) ? std::max(0, (t.screen().cols() - int(shownMsg.size())) / 2) : 0;
  if (!shownMsg.empty()) t.screen().write(row, shownCol, shownMsg, t.standardAttr());
}

// __ATPROMPT(row, col, text, message)
Value fnAtPrompt(Runtime& rt, Args& a) {
  auto& t = term::terminal(rt);
  Prompt p{a[0].isNum() ? int(a[0].num()) : t.screen().row(), a[1].isNum() ? int(a[1].num()) : t.screen().col(),
           a[2].isChar() ? a[2].str() : std::string(), a[3]};
  int end = t.screen().write(p.row, p.col, p.text, t.standardAttr());
  t.screen().setCursor(p.row, end);
  rt.ext<MenuState>().prompts.push_back(std::move(p));
  return Value();
}

// __MENUTO(block, varName): the chosen prompt's number (0 for Esc), also
// stored through the block, which first gives the prompt to start on.
Value fnMenuTo(Runtime& rt, Args& a) {
  std::vector<Prompt> prompts;
  std::swap(prompts, rt.ext<MenuState>().prompts);
  const Value& block = a[0];
  std::string var = a[1].isChar() ? a[1].str() : std::string();
  auto store = [&](int n) {
    if (block.isBlock()) rt.evalBlock(block.block(), {Value(n)});
    return Value(n);
  };
  int n = int(prompts.size());
  if (n == 0) return store(0);
  int cur = 0;
  if (block.isBlock()) {
    // MENU TO may name a variable that does not exist yet: it starts on the first prompt.
    Value start;
    try {
      Runtime::SilentErrors quiet(rt);
      start = rt.evalBlock(block.block(), {});
    } catch (const SilencedError&) {
    }
    if (start.isNum() && start.num() >= 1 && start.num() <= n) cur = int(start.num()) - 1;
  }
  auto& t = term::terminal(rt);
  std::string shownMsg;
  int shownCol = 0;
  bool wrap = rt.sets().flag(SET_WRAP);
  for (;;) {
    for (int i = 0; i < n; ++i)
      t.screen().write(prompts[size_t(i)].row, prompts[size_t(i)].col, prompts[size_t(i)].text,
                       i == cur ? t.enhancedAttr() : t.standardAttr());
    showMessage(rt, prompts[size_t(cur)].message, shownMsg, shownCol);
    t.screen().setCursor(prompts[size_t(cur)].row, prompts[size_t(cur)].col);
    int k = readKey(rt, var);
    switch (k) {
      case key::Up: case key::Left:
        if (cur > 0) --cur;
        else if (wrap) cur = n - 1;
        break;
      case key::Down: case key::Right:
        if (cur + 1 < n) ++cur;
        else if (wrap) cur = 0;
        break;
      case key::Home: cur = 0; break;
      case key::End: cur = n - 1; break;
      case key::Enter: case key::PgUp: case key::PgDn: return store(cur + 1);
      case key::Esc: return store(0);
      default: {
        if (k < 32 || k > 255) break;
        char c = upperChar(char(k));
        for (int step = 1; step <= n; ++step) {
          int i = (cur + step) % n;
          if (firstLetter(prompts[size_t(i)].text) == c) {
            t.screen().write(prompts[size_t(cur)].row, prompts[size_t(cur)].col, prompts[size_t(cur)].text,
                             t.standardAttr());
            t.screen().write(prompts[size_t(i)].row, prompts[size_t(i)].col, prompts[size_t(i)].text,
                             t.enhancedAttr());
            return store(i + 1);
          }
        }
      }
    }
  }
}

}  // namespace

void installMenu(Runtime& rt) {
  rt.routines().add("__ATPROMPT", fnAtPrompt);
  rt.routines().add("__MENUTO", fnMenuTo);
}

}  // namespace host::interact
