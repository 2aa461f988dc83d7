// The statement compiler: the file's layout into routines, and the nesting of control statements.
#include <cctype>

#include "host/prg/compile_impl.h"
#include "host/prg/compiler.h"

namespace host::prg {

using expr::Tok;

void fault(int line, std::string what) { throw Syntax{line, std::move(what)}; }

namespace {

std::string upperWord(const expr::Token& t) { return t.kind == Tok::Ident ? t.text : std::string(); }

// Words that start a declaration only when a name follows them (a variable
// may be called LOCAL; FIELD->NAME is an alias expression).
bool nameFollows(const Tokens& t) {
  return t.size() > 1 && (t[1].kind == Tok::Ident || t[1].kind == Tok::Macro);
}

const char* kwText(Kw k) {
  switch (k) {
    case Kw::ElseIf: return "ELSEIF";
    case Kw::Else: return "ELSE";
    case Kw::EndIf: return "ENDIF";
    case Kw::EndDo: return "ENDDO";
    case Kw::Next: return "NEXT";
    case Kw::Case: return "CASE";
    case Kw::Otherwise: return "OTHERWISE";
    case Kw::EndCase: return "ENDCASE";
    case Kw::Recover: return "RECOVER";
    case Kw::End: return "END";
    case Kw::EndText: return "ENDTEXT";
    default: return "";
  }
}

bool isCloser(Kw k) { return *kwText(k) != '\0'; }

bool startsOperand(Tok k) {
  switch (k) {
    case Tok::Number: case Tok::String: case Tok::Ident: case Tok::Logical: case Tok::Macro: case Tok::MacroParen:
    case Tok::LParen: case Tok::LBrace:
      return true;
    default: return false;
  }
}

}  // namespace

Classified Compiler::classify(const std::string& text) {
  Classified c;
  if (text.starts_with('?')) {
    c.kw = Kw::Print;
    return c;
  }
  Tokens t = tokenize(text);
  std::string w = upperWord(t[0]);
  if (w.empty()) return c;
  auto after = [&](size_t i) { return i < t.size() ? t[i].pos : text.size(); };
  auto set = [&](Kw k, size_t restTok) {
    c.kw = k;
    c.rest = after(restTok);
    return c;
  };
  std::string w2 = t.size() > 1 ? upperWord(t[1]) : std::string();
  bool endsAfterWord = t[1].kind == Tok::End;
  // Assignments and calls to variables or functions that share a keyword's
  // name are expressions, not statements; but ++ and -- before an operand
  // belong to it (RETURN ++n, IF --n == 0).
  Tok k1 = t[1].kind;
  bool stepsWord = (k1 == Tok::Inc || k1 == Tok::Dec) && !startsOperand(t[2].kind);
  bool exprShape = k1 == Tok::Assign || k1 == Tok::AddAssign || k1 == Tok::SubAssign ||
                   k1 == Tok::MulAssign || k1 == Tok::DivAssign || stepsWord ||
                   k1 == Tok::Arrow || k1 == Tok::Colon || k1 == Tok::LBracket;
  if (isKeyword(w, "STORE") && k1 != Tok::Assign && findWord(t, "TO", 1) != t.size()) return set(Kw::Store, 1);
  if (exprShape) return c;

  if (isKeyword(w, "PROCEDURE")) return set(Kw::Procedure, 1);
  if (isKeyword(w, "FUNCTION")) return set(Kw::Function, 1);
  if (w == "STATIC" && (isKeyword(w2, "PROCEDURE") || isKeyword(w2, "FUNCTION"))) {
    c.isStatic = true;
    return set(isKeyword(w2, "PROCEDURE") ? Kw::Procedure : Kw::Function, 2);
  }
  if (isKeyword(w, "PARAMETERS") && nameFollows(t)) return set(Kw::Parameters, 1);
  if ((isKeyword(w, "PRIVATE") || isKeyword(w, "DECLARE")) && nameFollows(t)) return set(Kw::Private, 1);
  if (isKeyword(w, "PUBLIC") && nameFollows(t)) return set(Kw::Public, 1);
  if (w == "LOCAL" && nameFollows(t)) return set(Kw::Local, 1);
  if (w == "STATIC" && nameFollows(t)) return set(Kw::Static, 1);
  if (w == "MEMVAR" && nameFollows(t)) return set(Kw::Memvar, 1);
  if (w == "FIELD" && nameFollows(t)) return set(Kw::Field, 1);
  if ((isKeyword(w, "EXTERNAL") || w == "REQUEST" || w == "ANNOUNCE") && nameFollows(t)) return set(Kw::Ignore, 1);
  if (isKeyword(w, "RETURN")) return set(Kw::Return, 1);
  if (w == "IF") return set(Kw::If, 1);
  if (w == "ELSEIF") return set(Kw::ElseIf, 1);
  if (w == "ELSE") return set(Kw::Else, 1);
  if (isKeyword(w, "ENDIF")) return set(Kw::EndIf, 1);
  if (isKeyword(w, "WHILE")) return set(Kw::While, 1);
  if (isKeyword(w, "ENDDO")) return set(Kw::EndDo, 1);
  if (w == "EXIT" && endsAfterWord) return set(Kw::Exit, 1);
  if (w == "LOOP" && endsAfterWord) return set(Kw::Loop, 1);
  if (w == "FOR") return set(Kw::For, 1);
  if (w == "NEXT" || w == "ENDFOR") return set(Kw::Next, 1);
  if (w == "CASE") return set(Kw::Case, 1);
  if (isKeyword(w, "OTHERWISE")) return set(Kw::Otherwise, 1);
  if (isKeyword(w, "ENDCASE")) return set(Kw::EndCase, 1);
  if (isKeyword(w, "BEGIN") && isKeyword(w2, "SEQUENCE")) return set(Kw::Begin, 2);
  if (isKeyword(w, "RECOVER")) return set(Kw::Recover, 1);
  if (w == "END") return set(Kw::End, 1);
  if (w == "DO") {
    if (isKeyword(w2, "WHILE")) return set(Kw::While, 2);
    if (w2 == "CASE") return set(Kw::DoCase, 2);
    return set(Kw::Do, 1);
  }
  if (w == "BREAK") return set(Kw::Break, 1);
  if (w == "SET" && isKeyword(w2, "PROCEDURE") && t.size() > 2 && upperWord(t[2]) == "TO") return set(Kw::SetProc, 3);
  if (w == "TEXT" && (endsAfterWord || w2 == "TO")) return set(Kw::Text, 1);
  if (w == "ENDTEXT") return set(Kw::EndText, 1);
  return c;
}

Kw Compiler::peek() const { return at_ < lines_.size() ? classify(lines_[at_].text).kw : Kw::None; }

Proc& Compiler::beginProc(std::string name, int line, bool isStatic) {
  std::string key = Routines::key(name);
  if (m_.find(key)) fault(line, name + " is defined twice");
  auto p = std::make_unique<Proc>();
  p->name = key;
  p->line = line;
  p->isStatic = isStatic;
  p->locals.outer = &p->statics;
  p->statics.outer = &m_.fileStatics;
  m_.index.emplace(key, p.get());
  m_.procs.push_back(std::move(p));
  proc_ = m_.procs.back().get();
  return *proc_;
}

void Compiler::header(const SourceLine& l, const Classified& c) {
  std::string_view rest = std::string_view(l.text).substr(c.rest);
  Tokens t = tokenize(rest);
  if (t[0].kind != Tok::Ident) fault(l.line, "routine name expected");
  Proc& p = beginProc(t[0].text, l.line, c.isStatic);
  size_t i = 1;
  if (t[i].kind == Tok::LParen) {
    ++i;
    while (t[i].kind == Tok::Ident) {
      std::string name = Routines::key(t[i].text);
      for (const auto& n : p.locals.names)
        if (n == name) fault(l.line, "parameter " + name + " is named twice");
      p.locals.names.push_back(name);
      ++i;
      if (t[i].kind != Tok::Comma) break;
      ++i;
    }
    if (t[i].kind != Tok::RParen) fault(l.line, ") expected after the parameters");
    ++i;
  }
  if (t[i].kind != Tok::End) fault(l.line, "unexpected text after the routine's name");
  p.declaredParams = int(p.locals.names.size());
}

void Compiler::run() {
  bool headers = false;
  for (const auto& l : lines_) {
    if (l.verbatim) continue;
    Kw k = classify(l.text).kw;
    if (k == Kw::Procedure || k == Kw::Function) headers = true;
  }
  if (!headers) {
    beginProc(defaultName_, 1, false);
    proc_->body = block({}, nullptr, 0);
    return;
  }
  // Before the first header: the file's statics and declarations; any other
  // statement starts a procedure named after the file.
  while (at_ < lines_.size()) {
    const SourceLine& l = lines_[at_];
    Classified c = classify(l.text);
    if (c.kw == Kw::Procedure || c.kw == Kw::Function) break;
    if (c.kw == Kw::Static) {
      fileStatic(l, c);
      ++at_;
    } else if (c.kw == Kw::Memvar || c.kw == Kw::Field || c.kw == Kw::Ignore) {
      declaration(l, c);
      ++at_;
    } else {
      beginProc(defaultName_, l.line, false);
      proc_->body = block({}, nullptr, 0);
    }
  }
  while (at_ < lines_.size()) {
    const SourceLine& l = lines_[at_++];
    header(l, classify(l.text));
    proc_->body = block({}, nullptr, 0);
  }
}

Body Compiler::block(std::initializer_list<Kw> ends, const char* opener, int openLine) {
  struct Depth {
    int& n;
    ~Depth() { --n; }
  } depth{++nesting_};
  if (nesting_ > kMaxNesting) fault(openLine, "statements nested too deeply");
  Body body;
  while (at_ < lines_.size()) {
    const SourceLine& l = lines_[at_];
    Classified c = l.verbatim ? Classified{} : classify(l.text);
    for (Kw e : ends)
      if (c.kw == e) return body;
    if (c.kw == Kw::Procedure || c.kw == Kw::Function) break;
    if (isCloser(c.kw)) {
      if (opener) fault(l.line, std::string(kwText(c.kw)) + " does not close the " + opener + " of line " + std::to_string(openLine));
      fault(l.line, std::string(kwText(c.kw)) + " without a statement it closes");
    }
    ++at_;
    if (StmtPtr s = statement(l, c)) body.push_back(std::move(s));
  }
  if (opener) fault(openLine, std::string(opener) + " is not closed");
  return body;
}

StmtPtr Compiler::statement(const SourceLine& l, const Classified& c) {
  switch (c.kw) {
    case Kw::If: return ifStmt(l, c);
    case Kw::DoCase: return caseStmt(l);
    case Kw::While: return whileStmt(l, c);
    case Kw::For: return forStmt(l, c);
    case Kw::Begin: return sequenceStmt(l, c);
    case Kw::Text: return textStmt(l, c);
    case Kw::Parameters: case Kw::Private: case Kw::Public: case Kw::Local: case Kw::Static:
    case Kw::Memvar: case Kw::Field: case Kw::Ignore:
      return declaration(l, c);
    default: return simple(l, c);
  }
}

StmtPtr Compiler::ifStmt(const SourceLine& l, const Classified& c) {
  auto s = std::make_unique<IfStmt>(l.line);
  Branch b;
  b.line = l.line;
  b.cond = expr(std::string_view(l.text).substr(c.rest), l.line, "condition");
  for (;;) {
    b.body = block({Kw::ElseIf, Kw::Else, Kw::EndIf, Kw::End}, "IF", l.line);
    s->branches.push_back(std::move(b));
    const SourceLine& at = lines_[at_++];
    Classified next = classify(at.text);
    if (next.kw == Kw::EndIf || next.kw == Kw::End) return s;
    if (!s->branches.back().cond) fault(at.line, std::string(kwText(next.kw)) + " after ELSE");
    b = Branch{};
    b.line = at.line;
    if (next.kw == Kw::ElseIf) b.cond = expr(std::string_view(at.text).substr(next.rest), at.line, "condition");
  }
}

StmtPtr Compiler::caseStmt(const SourceLine& l) {
  auto s = std::make_unique<IfStmt>(l.line);
  // Nothing but comments may stand between DO CASE and the first CASE.
  Body before = block({Kw::Case, Kw::Otherwise, Kw::EndCase, Kw::End}, "DO CASE", l.line);
  if (!before.empty()) fault(before.front()->line, "CASE expected");
  for (;;) {
    const SourceLine& at = lines_[at_++];
    Classified next = classify(at.text);
    if (next.kw == Kw::EndCase || next.kw == Kw::End) return s;
    if (!s->branches.empty() && !s->branches.back().cond) fault(at.line, std::string(kwText(next.kw)) + " after OTHERWISE");
    Branch b;
    b.line = at.line;
    if (next.kw == Kw::Case) b.cond = expr(std::string_view(at.text).substr(next.rest), at.line, "condition");
    b.body = block({Kw::Case, Kw::Otherwise, Kw::EndCase, Kw::End}, "DO CASE", l.line);
    s->branches.push_back(std::move(b));
  }
}

Body Compiler::loopBody(std::initializer_list<Kw> ends, const char* opener, int line) {
  ++loops_;
  Body body = block(ends, opener, line);
  --loops_;
  ++at_;  // the closing ENDDO or NEXT
  return body;
}

StmtPtr Compiler::whileStmt(const SourceLine& l, const Classified& c) {
  auto s = std::make_unique<WhileStmt>(l.line);
  s->cond = expr(std::string_view(l.text).substr(c.rest), l.line, "condition");
  s->body = loopBody({Kw::EndDo, Kw::End}, "DO WHILE", l.line);
  return s;
}

StmtPtr Compiler::forStmt(const SourceLine& l, const Classified& c) {
  std::string_view rest = std::string_view(l.text).substr(c.rest);
  Tokens t = tokenize(rest);
  size_t eq = findTok(t, Tok::Assign);
  if (eq == t.size()) eq = findTok(t, Tok::Eq);
  size_t to = findWord(t, "TO", eq);
  if (eq == t.size() || to == t.size()) fault(l.line, "FOR needs counter := start TO limit");
  size_t step = findWord(t, "STEP", to);
  auto piece = [&](size_t from, size_t upto) { return rest.substr(t[from].pos, t[upto].pos - t[from].pos); };
  auto s = std::make_unique<ForStmt>(l.line);
  s->counter = assignable(piece(0, eq), l.line);
  s->start = expr(piece(eq + 1, to), l.line, "start value");
  s->limit = expr(piece(to + 1, step == t.size() ? t.size() - 1 : step), l.line, "limit");
  if (step != t.size()) s->step = expr(piece(step + 1, t.size() - 1), l.line, "step");
  s->body = loopBody({Kw::Next, Kw::End}, "FOR", l.line);
  return s;
}

StmtPtr Compiler::sequenceStmt(const SourceLine& l, const Classified& c) {
  auto s = std::make_unique<SequenceStmt>(l.line);
  if (!trimView(std::string_view(l.text).substr(c.rest)).empty()) fault(l.line, "unexpected text after BEGIN SEQUENCE");
  // EXIT and LOOP may leave a sequence for a loop around it.
  s->body = block({Kw::Recover, Kw::End}, "BEGIN SEQUENCE", l.line);
  const SourceLine& at = lines_[at_++];
  Classified next = classify(at.text);
  if (next.kw == Kw::Recover) {
    s->hasRecover = true;
    std::string_view rest = trimView(std::string_view(at.text).substr(next.rest));
    if (!rest.empty()) {
      Tokens t = tokenize(rest);
      if (!(t[0].kind == Tok::Ident && isKeyword(t[0].text, "USING")))
        fault(at.line, "RECOVER takes USING and a variable");
      s->recoverInto = assignable(rest.substr(t[1].pos), at.line);
    }
    s->recover = block({Kw::End}, "BEGIN SEQUENCE", l.line);
    ++at_;
  }
  return s;
}

StmtPtr Compiler::textStmt(const SourceLine& l, const Classified& c) {
  auto s = std::make_unique<TextStmt>(l.line);
  std::string_view rest = std::string_view(l.text).substr(c.rest);
  Tokens t = tokenize(rest);
  for (size_t i = 0; t[i].kind != Tok::End;) {
    bool to = t[i].kind == Tok::Ident && t[i].text == "TO";
    std::string what = to ? upperWord(t[i + 1]) : std::string();
    if (isKeyword(what, "PRINTER")) {
      s->toPrinter = true;
      i += 2;
    } else if (what == "FILE" && t[i + 2].kind != Tok::End) {
      size_t next = findWord(t, "TO", i + 2);
      size_t end = next < t.size() ? t[next].pos : rest.size();
      std::string_view name = trimView(rest.substr(t[i + 2].pos, end - t[i + 2].pos));
      if (name.starts_with('(') || name.starts_with('&') || name.starts_with('"') || name.starts_with('\''))
        s->fileExpr = expr(name, l.line, "file name");
      else
        s->file = std::string(name);
      i = next < t.size() ? next : t.size() - 1;
    } else {
      fault(l.line, "TEXT takes TO PRINTER and TO FILE <file>");
    }
  }
  while (at_ < lines_.size() && lines_[at_].verbatim) s->lines.push_back(lines_[at_++].text);
  if (at_ >= lines_.size()) fault(l.line, "TEXT is not closed");
  ++at_;  // ENDTEXT
  return s;
}

ModuleRef compileSource(std::string_view text, std::string_view path, std::string_view fileName,
                        const IncludeReader& include) {
  auto m = std::make_shared<Module>();
  m->path = std::string(path);
  m->fileName = std::string(fileName);
  std::string base = m->fileName.substr(0, m->fileName.rfind('.'));
  try {
    std::vector<SourceLine> lines;
    try {
      lines = preprocess(splitSource(text), include);
    } catch (const DirectiveError& d) {
      fault(d.line, d.what);
    }
    Compiler c(lines, *m, base);
    c.run();
  } catch (const Syntax& s) {
    m->procs.clear();
    m->index.clear();
    m->fileInit.clear();
    ErrorRef e = makeError(EG_SYNTAX, 1449, "line " + std::to_string(s.line) + ": " + s.what);
    e->filename = m->fileName;
    e->cargo = Value(s.line);
    e->canDefault = true;
    m->compileError = e;
    return m;
  }
  m->fileEnv = std::make_shared<expr::Env>();
  m->fileEnv->slots.resize(m->fileStatics.names.size());
  for (auto& p : m->procs) {
    p->staticEnv = std::make_shared<expr::Env>();
    p->staticEnv->slots.resize(p->statics.names.size());
    p->staticEnv->parent = m->fileEnv;
  }
  return m;
}

}  // namespace host::prg
