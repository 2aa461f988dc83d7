// Source directives: defined names, conditional lines, #include files, and lines rewritten by user commands.
#include "host/prg/preproc.h"

#include <cctype>

#include "host/prg/words.h"

namespace host::prg {

namespace {

constexpr int kMaxIncludeDepth = 16;
// Rewrites of one line, by defines and rules together, before it counts as endless.
constexpr int kMaxRewrites = 64;

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string lower(std::string_view s) {
  std::string w(s);
  for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
  return w;
}

// The directive's name and the text after it.
std::pair<std::string, std::string_view> directiveWord(std::string_view text) {
  std::string_view rest = trimView(text.substr(1));
  size_t n = 0;
  while (n < rest.size() && identChar(rest[n])) ++n;
  return {lower(rest.substr(0, n)), trimView(rest.substr(n))};
}

// The name at the start of a directive's text, and where it ends.
std::string_view nameOf(std::string_view rest) {
  size_t m = 0;
  while (m < rest.size() && identChar(rest[m])) ++m;
  return rest.substr(0, m);
}

// Text with each defined name replaced, outside quotes; a name with
// parameters only where an argument list follows it.
class DefineExpander {
 public:
  explicit DefineExpander(const std::map<std::string, Directives::Define>& d) : d_(d) {}

  bool expand(std::string& text) const {
    if (d_.empty()) return false;
    std::string out;
    bool changed = false;
    PpTokens t = ppTokenize(text);
    size_t copied = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != PpToken::Word || (i > 0 && t[i - 1].is("&") && !t[i].spaceBefore)) continue;
      auto it = d_.find(t[i].text);
      if (it == d_.end()) continue;
      const Directives::Define& def = it->second;
      size_t end = i + 1;
      std::string replacement = def.body;
      if (def.function) {
        std::vector<std::string> args;
        if (!arguments(text, t, i + 1, args, end) || args.size() != def.params.size()) continue;
        replacement = substitute(def, args);
      }
      out.append(text, copied, t[i].pos - copied);
      out += replacement;
      copied = t[end - 1].end;
      i = end - 1;
      changed = true;
    }
    if (changed) text = out + text.substr(copied);
    return changed;
  }

 private:
  // The arguments of NAME( ... ) with "(" at token `open`; `end` one past ")".
  static bool arguments(const std::string& text, const PpTokens& t, size_t open, std::vector<std::string>& args,
                        size_t& end) {
    if (!t[open].is("(")) return false;
    int depth = 0;
    size_t from = t[open].end;
    for (size_t k = open; k + 1 < t.size(); ++k) {
      if (t[k].is("(") || t[k].is("[") || t[k].is("{")) ++depth;
      if (t[k].is(")") || t[k].is("]") || t[k].is("}")) --depth;
      if ((depth == 1 && t[k].is(",")) || depth == 0) {
        args.emplace_back(trimView(std::string_view(text).substr(from, t[k].pos - from)));
        from = t[k].end;
      }
      if (depth == 0) {
        end = k + 1;
        if (args.size() == 1 && args[0].empty()) args.clear();
        return true;
      }
    }
    return false;
  }

  static std::string substitute(const Directives::Define& def, const std::vector<std::string>& args) {
    std::string out;
    PpTokens b = ppTokenize(def.body);
    size_t copied = 0;
    for (size_t k = 0; k + 1 < b.size(); ++k) {
      if (b[k].kind != PpToken::Word) continue;
      for (size_t p = 0; p < def.params.size(); ++p) {
        if (b[k].text != def.params[p]) continue;
        out.append(def.body, copied, b[k].pos - copied);
        out += args[p];
        copied = b[k].end;
        break;
      }
    }
    return out + def.body.substr(copied);
  }

  const std::map<std::string, Directives::Define>& d_;
};

// A string literal that names variables with "&" is substituted when it
// runs: it becomes a call of the platform's text substitution.
std::string substitutedTexts(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  PpTokens t = ppTokenize(text);
  std::string out;
  size_t copied = 0;
  for (const PpToken& tok : t) {
    if (tok.kind != PpToken::String) continue;
    size_t amp = tok.text.find('&');
    bool names = false;
    while (amp != std::string::npos && !names) {
      names = amp + 1 < tok.text.size() && identStart(tok.text[amp + 1]);
      amp = tok.text.find('&', amp + 1);
    }
    if (!names) continue;
    out.append(text, copied, tok.pos - copied);
    out += "__MACROTEXT(" + tok.text + ")";
    copied = tok.end;
  }
  return copied == 0 ? text : out + text.substr(copied);
}

// A line rewritten by the directives until none applies.
class LineRewriter {
 public:
  LineRewriter(const Directives& d, int line) : d_(d), line_(line) {}

  // `from` is the command rule whose result the text is: it does not match
  // its own result again, so "#command OPEN <x> => Open(<x>)" ends.
  void run(std::string text, int depth, std::vector<std::string>& out, const PpRule* from = nullptr) {
    for (int round = 0;; ++round) {
      if (round + depth > kMaxRewrites)
        throw DirectiveError{line_, "a #define, #command or #translate rewrites \"" + text + "\" without end"};
      bool changed = DefineExpander(d_.defines).expand(text);
      changed |= translate(text);
      const PpRule* rule = nullptr;
      if (std::optional<std::string> r = command(text, from, rule)) {
        for (std::string& s : splitStatementText(*r)) run(std::move(s), depth + round + 1, out, rule);
        return;
      }
      if (!changed) break;
    }
    out.push_back(substitutedTexts(text));
  }

 private:
  static const std::vector<PpRule>* under(const std::unordered_map<std::string, std::vector<PpRule>>& m,
                                          const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? nullptr : &it->second;
  }

  // A statement that assigns to a name or calls through it is not a
  // command, whatever the name: "find := 1" keeps the variable FIND.
  static bool assignsFirstName(const PpTokens& t) {
    if (t[0].kind != PpToken::Word) return false;
    for (std::string_view op : {":=", "+=", "-=", "*=", "/=", "%=", "^=", "++", "--", "->", ":"})
      if (t[1].is(op)) return true;
    return false;
  }

  std::optional<std::string> command(const std::string& text, const PpRule* from, const PpRule*& used) const {
    PpTokens t = ppTokenize(text);
    if (t[0].kind == PpToken::End || assignsFirstName(t)) return std::nullopt;
    for (const auto* rules : {under(d_.commands, ppKey(t[0])), &d_.anyCommands}) {
      if (!rules) continue;
      for (auto r = rules->rbegin(); r != rules->rend(); ++r) {
        if (&*r == from) continue;
        if (std::optional<std::string> res = matchCommand(*r, text, t)) {
          used = &*r;
          return res;
        }
      }
    }
    return std::nullopt;
  }

  bool translate(std::string& text) const {
    if (d_.translates.empty() && d_.anyTranslates.empty()) return false;
    bool changed = false;
    for (int round = 0; round < kMaxRewrites; ++round) {
      if (!translateOnce(text)) return changed;
      changed = true;
    }
    throw DirectiveError{line_, "a #translate rewrites \"" + text + "\" without end"};
  }

  bool translateOnce(std::string& text) const {
    PpTokens t = ppTokenize(text);
    for (size_t at = 0; at + 1 < t.size(); ++at) {
      for (const auto* rules : {under(d_.translates, ppKey(t[at])), &d_.anyTranslates}) {
        if (!rules) continue;
        for (auto r = rules->rbegin(); r != rules->rend(); ++r) {
          if (std::optional<Translation> m = matchTranslate(*r, text, t, at)) {
            text = text.substr(0, t[at].pos) + m->text + text.substr(t[m->end - 1].end);
            return true;
          }
        }
      }
    }
    return false;
  }

  const Directives& d_;
  int line_;
};

class Preprocessor {
 public:
  Preprocessor(const IncludeReader& include, const Directives& base) : include_(include), d_(base) {}

  void run(const std::vector<SourceLine>& lines, int depth, int atLine) {
    for (const auto& l : lines) {
      int line = depth == 0 ? l.line : atLine;
      if (!l.verbatim && l.text.starts_with('#')) {
        directive(l.text, line, depth);
      } else if (active()) {
        if (l.verbatim) {
          out_.push_back(SourceLine{line, l.text, true});
          continue;
        }
        std::vector<std::string> texts;
        LineRewriter(d_, line).run(l.text, 0, texts);
        for (std::string& t : texts) out_.push_back(SourceLine{line, std::move(t), false});
      }
    }
    if (depth == 0 && !conds_.empty()) throw DirectiveError{condLine_, "#endif missing"};
  }
  std::vector<SourceLine> take() { return std::move(out_); }

 private:
  bool active() const {
    for (bool c : conds_)
      if (!c) return false;
    return true;
  }

  void directive(const std::string& text, int line, int depth) {
    auto [word, rest] = directiveWord(text);
    std::string name(nameOf(rest));
    if (word == "ifdef" || word == "ifndef") {
      if (name.empty()) throw DirectiveError{line, "#" + word + " needs a name"};
      if (conds_.empty()) condLine_ = line;
      bool defined = d_.defines.count(name) != 0;
      conds_.push_back(word == "ifdef" ? defined : !defined);
    } else if (word == "else") {
      if (conds_.empty()) throw DirectiveError{line, "#else without #ifdef"};
      conds_.back() = !conds_.back();
    } else if (word == "endif") {
      if (conds_.empty()) throw DirectiveError{line, "#endif without #ifdef"};
      conds_.pop_back();
    } else if (!active()) {
      // Directives in dropped lines do not count.
    } else if (word == "include") {
      includeFile(rest, line, depth);
    } else {
      d_.add(text, line);
    }
  }

  void includeFile(std::string_view spec, int line, int depth) {
    if (spec.size() < 2 || !((spec.front() == '"' && spec.back() == '"') || (spec.front() == '<' && spec.back() == '>')))
      throw DirectiveError{line, "#include needs a file name in quotes"};
    std::string name(spec.substr(1, spec.size() - 2));
    if (depth + 1 > kMaxIncludeDepth) throw DirectiveError{line, "#include nested too deeply"};
    std::optional<std::string> text = include_ ? include_(name) : std::nullopt;
    // The standard commands, the SET numbers and the key codes are always in
    // force: their headers need no file of their own.
    std::string upper = ppUpper(name);
    if (!text && (upper == "STD.CH" || upper == "SET.CH" || upper == "INKEY.CH")) return;
    if (!text) throw DirectiveError{line, "cannot open #include file " + name};
    run(splitSource(*text), depth + 1, line);
  }

  const IncludeReader& include_;
  Directives d_;
  std::vector<bool> conds_;
  int condLine_ = 0;
  std::vector<SourceLine> out_;
};

}  // namespace

void Directives::add(std::string_view text, int line) {
  auto [word, rest] = directiveWord(text);
  std::string_view nameView = nameOf(rest);
  std::string name(nameView);
  if (word == "define") {
    if (name.empty() || !identStart(name[0])) throw DirectiveError{line, "#define needs a name"};
    Define d;
    std::string_view after = rest.substr(name.size());
    if (after.starts_with('(')) {
      size_t close = after.find(')');
      if (close == std::string_view::npos) throw DirectiveError{line, "#define " + name + "( needs its )"};
      d.function = true;
      for (const std::string& p : splitCommas(after.substr(1, close - 1))) {
        if (p.empty() || !identStart(p[0]) || nameOf(p).size() != p.size())
          throw DirectiveError{line, "#define " + name + " has a parameter that is not a name"};
        d.params.push_back(p);
      }
      after = after.substr(close + 1);
    }
    d.body = std::string(trimView(after));
    defines[name] = std::move(d);
  } else if (word == "undef") {
    defines.erase(name);
  } else if (word == "command" || word == "xcommand" || word == "translate" || word == "xtranslate") {
    bool isCommand = word.ends_with("command");
    PpRule r;
    try {
      r = parsePpRule(rest, isCommand, word[0] == 'x');
    } catch (const std::string& what) {
      throw DirectiveError{line, "#" + word + ": " + what};
    }
    auto& keyed = isCommand ? commands : translates;
    auto& any = isCommand ? anyCommands : anyTranslates;
    if (r.key.empty()) any.push_back(std::move(r));
    else keyed[r.key].push_back(std::move(r));
  } else {
    throw DirectiveError{line, "#" + word + " is not a directive"};
  }
}

std::vector<SourceLine> preprocess(std::vector<SourceLine> lines, const IncludeReader& include,
                                   const Directives& base) {
  Preprocessor p(include, base);
  p.run(lines, 0, 0);
  return p.take();
}

std::vector<std::string> preprocessLine(const Directives& d, std::string_view line) {
  std::vector<std::string> out;
  LineRewriter(d, 0).run(std::string(line), 0, out);
  return out;
}

}  // namespace host::prg
