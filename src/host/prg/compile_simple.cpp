// Compiling one-line statements: RETURN, EXIT, LOOP, BREAK, DO, ?, SET PROCEDURE, expressions and commands.
#include "host/expr/compiler.h"
#include "host/prg/compile_impl.h"

namespace host::prg {

using expr::Tok;

namespace {

bool isAssignOp(Tok k) {
  return k == Tok::Assign || k == Tok::AddAssign || k == Tok::SubAssign || k == Tok::MulAssign ||
         k == Tok::DivAssign || k == Tok::ModAssign || k == Tok::PowAssign;
}

// The "=" of "name = value" (also alias->name, name[i], obj:name, &macro):
// at the start of a statement it assigns. t.size() when the line is not of that shape.
size_t assignmentEq(const Tokens& t) {
  size_t i = 0;
  if (t[0].kind == Tok::Macro) {
    i = 1;
  } else if (t[0].kind == Tok::Ident) {
    i = 1;
    if (t[1].kind == Tok::Arrow && t[2].kind == Tok::Ident) i = 3;
  } else {
    return t.size();
  }
  for (;;) {
    if (t[i].kind == Tok::LBracket) {
      size_t close = closing(t, i);
      if (close == t.size()) return t.size();
      i = close + 1;
    } else if (t[i].kind == Tok::Colon && t[i + 1].kind == Tok::Ident) {
      i += 2;
    } else {
      break;
    }
  }
  return t[i].kind == Tok::Eq ? i : t.size();
}

// A line of this shape can only be meant as an expression, so a fault in
// it is a syntax error rather than an unknown command.
bool expressionShape(const Tokens& t) {
  Tok k0 = t[0].kind, k1 = t[1].kind;
  if (k0 == Tok::Inc || k0 == Tok::Dec || k0 == Tok::LParen) return true;
  if (k0 != Tok::Ident && k0 != Tok::Macro) return false;
  if (isAssignOp(k1) || k1 == Tok::Inc || k1 == Tok::Dec || k1 == Tok::LBracket || k1 == Tok::Colon ||
      k1 == Tok::Arrow)
    return true;
  return k0 == Tok::Ident && k1 == Tok::LParen;
}

}  // namespace

ExprPtr Compiler::expr(std::string_view text, int line, const char* what) {
  std::string_view t = trimView(text);
  if (t.empty()) fault(line, std::string(what ? what : "expression") + " expected");
  try {
    expr::CompiledRef c = expr::compile(t, scope());
    // Freshly compiled and held by no cache: the statement takes the tree.
    return std::move(const_cast<expr::Compiled&>(*c).root);
  } catch (const expr::CompileError& e) {
    std::string msg = e.message.empty() ? "syntax error" : e.message;
    fault(line, msg + " in \"" + std::string(t) + "\"");
  }
}

ExprPtr Compiler::assignable(std::string_view text, int line) {
  ExprPtr e = expr(text, line, "variable");
  if (!e->assignable()) fault(line, "\"" + std::string(trimView(text)) + "\" is not a variable");
  return e;
}

StmtPtr Compiler::simple(const SourceLine& l, const Classified& c) {
  std::string_view rest = trimView(std::string_view(l.text).substr(c.rest));
  switch (c.kw) {
    case Kw::Return: {
      auto s = std::make_unique<JumpStmt>(l.line);
      s->flow = Flow::Return;
      if (!rest.empty()) s->value = expr(rest, l.line);
      return s;
    }
    case Kw::Exit: case Kw::Loop: {
      if (loops_ == 0) fault(l.line, std::string(c.kw == Kw::Exit ? "EXIT" : "LOOP") + " outside DO WHILE or FOR");
      auto s = std::make_unique<JumpStmt>(l.line);
      s->flow = c.kw == Kw::Exit ? Flow::Exit : Flow::Loop;
      return s;
    }
    case Kw::Break: {
      auto s = std::make_unique<BreakStmt>(l.line);
      if (!rest.empty()) s->value = expr(rest, l.line);
      return s;
    }
    case Kw::Do: return doStmt(l, c);
    case Kw::SetProc: return setProc(l, c);
    case Kw::Print: {
      // ? and ?? compile to QOUT/QQOUT so that they show locals too.
      bool same = l.text.starts_with("??");
      std::string_view list = trimView(std::string_view(l.text).substr(same ? 2 : 1));
      auto s = std::make_unique<ExprStmt>(l.line);
      s->e = expr(std::string(same ? "QQOUT(" : "QOUT(") + std::string(list) + ")", l.line);
      return s;
    }
    case Kw::Store: {
      // STORE value TO a, b: compiled here, so that locals can be set too.
      Tokens t = tokenize(rest);
      size_t to = findWord(t, "TO");
      std::string chain;
      for (const std::string& target : splitCommas(rest.substr(t[to + 1].pos))) {
        assignable(target, l.line);
        chain += target + " := ";
      }
      auto s = std::make_unique<ExprStmt>(l.line);
      s->e = expr(chain + "(" + std::string(trimView(rest.substr(0, t[to].pos))) + ")", l.line);
      return s;
    }
    default: return expressionOrCommand(l);
  }
}

StmtPtr Compiler::expressionOrCommand(const SourceLine& l) {
  Tokens t = tokenize(l.text);
  size_t eq = assignmentEq(t);
  if (eq != t.size()) {
    auto s = std::make_unique<ExprStmt>(l.line);
    size_t p = t[eq].pos;
    s->e = expr(l.text.substr(0, p) + ":=" + l.text.substr(p + 1), l.line);
    return s;
  }
  // The preprocessor has turned every command it knows into calls: what is
  // left must be an expression. A lone word or a line the expression
  // language cannot read is a command nobody defined.
  bool loneWord = t[0].kind == Tok::Ident && t[1].kind == Tok::End;
  if (loneWord || !expressionShape(t)) {
    try {
      expr::CompiledRef c = expr::compile(l.text, scope());
      if (!loneWord) {
        auto s = std::make_unique<ExprStmt>(l.line);
        s->e = std::move(const_cast<expr::Compiled&>(*c).root);
        return s;
      }
    } catch (const expr::CompileError&) {
    }
    fault(l.line, "unknown command \"" + l.text + "\"");
  }
  auto s = std::make_unique<ExprStmt>(l.line);
  s->e = expr(l.text, l.line);
  return s;
}

StmtPtr Compiler::doStmt(const SourceLine& l, const Classified& c) {
  std::string_view rest = std::string_view(l.text).substr(c.rest);
  Tokens t = tokenize(rest);
  auto s = std::make_unique<DoStmt>(l.line);
  size_t i = 1;
  if (t[0].kind == Tok::Ident) {
    s->name = t[0].text;
    // DO MAIN.PRG names the file.
    if (t[1].kind == Tok::Bad && rest[t[1].pos] == '.' && t[2].kind == Tok::Ident && t[2].text == "PRG") i = 3;
  } else if (t[0].kind == Tok::Macro) {
    s->nameMacro = expr(rest.substr(t[0].pos, t[1].pos - t[0].pos), l.line);
    if (!dynamic_cast<const expr::MacroNode*>(s->nameMacro.get())) fault(l.line, "procedure name expected after DO");
  } else {
    fault(l.line, "procedure name expected after DO");
  }
  if (t[i].kind == Tok::End) return s;
  if (!(t[i].kind == Tok::Ident && t[i].text == "WITH")) fault(l.line, "WITH or the end of the line expected after the procedure's name");
  for (const std::string& a : splitCommas(rest.substr(t[i + 1].pos))) {
    expr::CallArg arg;
    if (a.empty()) {
      s->args.push_back(std::move(arg));
      continue;
    }
    bool at = a.starts_with('@');
    std::string_view text = at ? trimView(std::string_view(a).substr(1)) : std::string_view(a);
    arg.node = expr(text, l.line, "argument");
    // A variable passes by reference; (variable) and other expressions by value.
    arg.byRef = at || (!text.starts_with('(') && arg.node->kind() == expr::Node::Kind::Name);
    s->args.push_back(std::move(arg));
  }
  return s;
}

StmtPtr Compiler::setProc(const SourceLine& l, const Classified& c) {
  std::string_view rest = trimView(std::string_view(l.text).substr(c.rest));
  auto s = std::make_unique<SetProcStmt>(l.line);
  if (rest.starts_with('(') || rest.starts_with('&')) s->fileExpr = expr(rest, l.line, "file name");
  else s->file = std::string(rest);
  return s;
}

}  // namespace host::prg
