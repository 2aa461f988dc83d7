// Reading #command and #translate rules: the match pattern with its markers, and the result pattern.
#include <algorithm>
#include <cctype>

#include "host/prg/pp_rule.h"

namespace host::prg {

namespace {

bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The "=>" that divides pattern from result, outside quotes.
size_t arrowAt(std::string_view s) {
  char quote = 0;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (quote) {
      if (s[i] == quote) quote = 0;
    } else if (s[i] == '"' || s[i] == '\'') {
      quote = s[i];
    } else if (s[i] == '=' && s[i + 1] == '>') {
      return i;
    }
  }
  return std::string_view::npos;
}

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

 protected:
  void skipSpace() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // A name at j, moved past; empty when none stands there.
  std::string nameAt(size_t& j) const {
    while (j < s_.size() && s_[j] == ' ') ++j;
    size_t from = j;
    while (j < s_.size() && wordChar(s_[j])) ++j;
    std::string n = ppUpper(s_.substr(from, j - from));
    while (j < s_.size() && s_[j] == ' ') ++j;
    return n;
  }
  bool at(size_t j, char c) const { return j < s_.size() && s_[j] == c; }

  std::string_view s_;
  size_t i_ = 0;
};

class PatternReader : Reader {
 public:
  using Reader::Reader;
  std::vector<MatchPart> read() { return sequence(false); }
  std::vector<std::string> names;

 private:
  std::vector<MatchPart> sequence(bool inOptional) {
    std::vector<MatchPart> out;
    for (;;) {
      skipSpace();
      if (i_ >= s_.size()) {
        if (inOptional) throw std::string("] missing in the pattern");
        return out;
      }
      char c = s_[i_];
      if (c == ']') {
        if (!inOptional) throw std::string("] without [ in the pattern");
        ++i_;
        if (out.empty()) throw std::string("empty [ ] in the pattern");
        return out;
      }
      if (c == '[') {
        ++i_;
        MatchPart p;
        p.kind = MatchPart::Optional;
        p.parts = sequence(true);
        out.push_back(std::move(p));
      } else if (c == '\\' && i_ + 1 < s_.size()) {
        MatchPart p;
        p.kind = MatchPart::Literal;
        p.literalKind = PpToken::Op;
        p.text = std::string(1, s_[i_ + 1]);
        i_ += 2;
        out.push_back(std::move(p));
      } else if (std::optional<MatchPart> m = c == '<' ? marker() : std::nullopt) {
        out.push_back(std::move(*m));
      } else {
        out.push_back(literal());
      }
    }
  }

  MatchPart literal() {
    PpTokens t = ppTokenize(s_.substr(i_));
    MatchPart p;
    p.kind = MatchPart::Literal;
    p.literalKind = t[0].kind;
    p.text = t[0].kind == PpToken::String ? t[0].text : ppUpper(t[0].text);
    i_ += t[0].end;
    return p;
  }

  std::optional<MatchPart> marker() {
    size_t j = i_ + 1;
    MatchPart p;
    auto close = [&](char c) {
      if (!at(j, c)) return false;
      ++j;
      while (at(j, ' ')) ++j;
      return at(j, '>');
    };
    while (at(j, ' ')) ++j;
    if (at(j, '*') || at(j, '(')) {
      char open = s_[j++];
      p.kind = open == '*' ? MatchPart::Wild : MatchPart::Extended;
      p.text = nameAt(j);
      if (p.text.empty() || !close(open == '*' ? '*' : ')')) return std::nullopt;
    } else {
      p.text = nameAt(j);
      if (p.text.empty()) return std::nullopt;
      if (at(j, ',')) {
        ++j;
        while (at(j, ' ')) ++j;
        if (s_.substr(j, 3) != "...") return std::nullopt;
        j += 3;
        while (at(j, ' ')) ++j;
        p.kind = MatchPart::List;
      } else if (at(j, ':')) {
        size_t end = s_.find('>', j);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view list = s_.substr(j + 1, end - j - 1);
        for (size_t from = 0; from <= list.size();) {
          size_t comma = std::min(list.find(',', from), list.size());
          std::string w = ppUpper(list.substr(from, comma - from));
          w.erase(0, w.find_first_not_of(' '));
          w.erase(w.find_last_not_of(' ') + 1);
          if (!w.empty()) p.words.push_back(w);
          from = comma + 1;
        }
        if (p.words.empty()) throw std::string("<" + p.text + ":> needs its words");
        j = end;
        p.kind = MatchPart::Restricted;
      } else {
        p.kind = MatchPart::Regular;
      }
      if (!at(j, '>')) return std::nullopt;
    }
    i_ = j + 1;
    if (std::find(names.begin(), names.end(), p.text) != names.end())
      throw std::string("marker <" + p.text + "> is named twice");
    names.push_back(p.text);
    return p;
  }
};

class ResultReader : Reader {
 public:
  ResultReader(std::string_view s, const std::vector<std::string>& names) : Reader(s), names_(names) {}
  std::vector<ResultPart> read() { return sequence(false); }

 private:
  std::vector<ResultPart> sequence(bool inOptional) {
    std::vector<ResultPart> out;
    std::string text;
    auto flush = [&] {
      if (!text.empty()) out.push_back(ResultPart{ResultPart::Text, std::move(text), {}});
      text.clear();
    };
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ']' && inOptional) {
        ++i_;
        flush();
        return out;
      }
      if (c == '[') {
        ++i_;
        flush();
        out.push_back(ResultPart{ResultPart::Optional, {}, sequence(true)});
      } else if (c == '\\' && i_ + 1 < s_.size()) {
        text += s_[i_ + 1];
        i_ += 2;
      } else if (c == '"' || c == '\'') {
        size_t end = s_.find(c, i_ + 1);
        end = end == std::string_view::npos ? s_.size() : end + 1;
        text.append(s_.substr(i_, end - i_));
        i_ = end;
      } else if (std::optional<ResultPart> m = (c == '<' || c == '#') ? marker() : std::nullopt) {
        flush();
        out.push_back(std::move(*m));
      } else {
        // Blanks of continued lines count as one.
        bool blank = std::isspace(static_cast<unsigned char>(c));
        if (!blank || text.empty() || text.back() != ' ') text += blank ? ' ' : c;
        ++i_;
      }
    }
    if (inOptional) throw std::string("] missing in the result");
    flush();
    return out;
  }

  std::optional<ResultPart> marker() {
    size_t j = i_;
    ResultPart p;
    char close = 0;
    if (s_[j] == '#') {
      if (!at(++j, '<')) return std::nullopt;
      p.kind = ResultPart::Dumb;
    }
    ++j;
    while (at(j, ' ')) ++j;
    if (p.kind != ResultPart::Dumb && j < s_.size()) {
      switch (s_[j]) {
        case '"': p.kind = ResultPart::Normal; close = '"'; break;
        case '(': p.kind = ResultPart::Smart; close = ')'; break;
        case '{': p.kind = ResultPart::Blockify; close = '}'; break;
        case '.': p.kind = ResultPart::Logify; close = '.'; break;
        default: p.kind = ResultPart::Regular;
      }
      if (close) ++j;
    } else {
      p.kind = ResultPart::Dumb;
    }
    p.text = nameAt(j);
    if (close) {
      if (!at(j, close)) return std::nullopt;
      ++j;
      while (at(j, ' ')) ++j;
    }
    if (!at(j, '>') || std::find(names_.begin(), names_.end(), p.text) == names_.end()) return std::nullopt;
    i_ = j + 1;
    return p;
  }

  const std::vector<std::string>& names_;
};

void collectKeywords(const std::vector<MatchPart>& ps, std::vector<std::string>& out) {
  for (const MatchPart& p : ps) {
    if (p.kind == MatchPart::Literal && p.literalKind == PpToken::Word) out.push_back(p.text);
    if (p.kind == MatchPart::Restricted)
      for (const std::string& w : p.words)
        if (w != "&") out.push_back(w);
    if (p.kind == MatchPart::Optional) collectKeywords(p.parts, out);
  }
}

}  // namespace

std::string ppKey(const PpToken& t) {
  return t.kind == PpToken::Word ? ppUpper(std::string_view(t.text).substr(0, 4)) : t.text;
}

PpRule parsePpRule(std::string_view text, bool command, bool exact) {
  size_t arrow = arrowAt(text);
  if (arrow == std::string_view::npos) throw std::string("=> missing");
  PpRule r;
  r.command = command;
  r.exact = exact;
  PatternReader pattern(text.substr(0, arrow));
  r.match = pattern.read();
  if (r.match.empty()) throw std::string("empty pattern");
  r.result = ResultReader(text.substr(arrow + 2), pattern.names).read();
  collectKeywords(r.match, r.keywords);
  const MatchPart& first = r.match.front();
  if (first.kind == MatchPart::Literal)
    r.key = first.literalKind == PpToken::Word ? first.text.substr(0, 4) : first.text;
  return r;
}

}  // namespace host::prg
