// The parser: precedence climbing over the lexer's tokens into nodes, with nesting and height limits.
#include <algorithm>

#include "host/expr/compiler.h"
#include "host/expr/lexer.h"
#include "host/expr/nodes.h"

namespace host::expr {

namespace {

// Names count to ten characters: CUSTOMERNAME becomes CUSTOMERNA. The case is left alone, so names
// in a Scope must already have the same form to be found.
std::string key10(const std::string& upper) { return upper.substr(0, 10); }

// Recursive descent with one token of lookahead in tok_. Each parse method starts at its first
// token and leaves tok_ on the first one it did not use. From loosest to tightest the levels are
// assignment, .OR., .AND., .NOT., relations, + and -, * / %, ^, signs, postfix forms, primaries.
// Errors leave as a thrown CompileError, so no method returns a half-built node.
class Parser {
 public:
  // Reads the first token at once, since the parse methods expect one in tok_. The text is only
  // viewed and must outlive the parser.
  Parser(std::string_view text, const Scope* locals) : src_(text), lex_(text), locals_(locals) { advance(); }

  NodePtr parseAll() {
    NodePtr n = parseList(Tok::End);
    // Something like "a b" parses as a and stops at b; without this test the rest would be
    // silently dropped.
    if (tok_.kind != Tok::End) fail("unexpected text");
    return n;
  }

 private:
  [[noreturn]] void fail(const char* what) {
    CompileError e;
    e.pos = tok_.pos;
    e.message = what;
    throw e;
  }
  // Unlike fail(), sets its own genCode and subCode, so a limit can be told from a syntax error.
  [[noreturn]] void tooComplex() {
    CompileError e;
    e.genCode = EG_COMPLEXITY;
    e.subCode = 1450;
    e.pos = tok_.pos;
    e.message = "expression too complex";
    throw e;
  }
  void advance() { tok_ = lex_.next(); }
  void expect(Tok k, const char* what) {
    if (tok_.kind != k) fail(what);
    advance();
  }
  // Limits the height of the finished tree, which nesting_ does not see: 1+1+1+... is built in a
  // loop and grows one level per operator without deeper recursion.
  NodePtr check(NodePtr n) {
    if (n->depth > kMaxTreeDepth) tooComplex();
    return n;
  }

  // Counts the recursion itself, so deeply nested text is refused before it uses up the stack. One
  // pair of parentheses costs three counts, through parseExpr, parseUnary and parsePrimary: the 1
  // in "(1)" is reached at a count of 6.
  struct Nest {
    Parser& p;
    explicit Nest(Parser& parser) : p(parser) {
      if (++p.nesting_ > kMaxNesting) p.tooComplex();
    }
    ~Nest() { --p.nesting_; }
  };

  // e1, e2, ...: one node, a list when there are several.
  NodePtr parseList(Tok end) {
    std::vector<NodePtr> items;
    items.push_back(parseExpr());
    while (tok_.kind == Tok::Comma) {
      advance();
      items.push_back(parseExpr());
    }
    (void)end;
    // A single expression is returned without a wrapper, so parentheses add no height and (x) is
    // still assignable when x is.
    if (items.size() == 1) return std::move(items[0]);
    return check(std::make_unique<ListNode>(std::move(items)));
  }

  NodePtr parseExpr() {
    Nest nest(*this);
    NodePtr lhs = parseOr();
    bool compound = true;
    Op op = Op::Add;
    switch (tok_.kind) {
      case Tok::Assign: compound = false; break;
      case Tok::AddAssign: op = Op::Add; break;
      case Tok::SubAssign: op = Op::Sub; break;
      case Tok::MulAssign: op = Op::Mul; break;
      case Tok::DivAssign: op = Op::Div; break;
      case Tok::ModAssign: op = Op::Mod; break;
      case Tok::PowAssign: op = Op::Pow; break;
      default: return lhs;
    }
    // Tested before the operator is passed, so the error position is that of the assignment
    // operator.
    if (!lhs->assignable()) fail("cannot assign to this");
    advance();
    // Recursing for the right side makes assignment group from the right: a := b := 1 sets b first
    // as the value for a.
    NodePtr rhs = parseExpr();
    return check(std::make_unique<AssignNode>(std::move(lhs), std::move(rhs), compound, op));
  }

  // A run of one operator becomes a single node: a .OR. b .OR. c has three items, so long
  // conditions gain no height per operand. next parses the tighter level.
  NodePtr parseLogic(Tok t, Op op, NodePtr (Parser::*next)()) {
    NodePtr first = (this->*next)();
    if (tok_.kind != t) return first;
    std::vector<NodePtr> items;
    items.push_back(std::move(first));
    while (tok_.kind == t) {
      advance();
      items.push_back((this->*next)());
    }
    return check(std::make_unique<LogicNode>(op, std::move(items)));
  }
  NodePtr parseOr() { return parseLogic(Tok::Or, Op::Or, &Parser::parseAnd); }
  NodePtr parseAnd() { return parseLogic(Tok::And, Op::And, &Parser::parseNot); }

  // Sits above the relations, so .NOT. a = b means .NOT. (a = b). It calls itself before any other
  // counted method, hence its own Nest.
  NodePtr parseNot() {
    if (tok_.kind == Tok::Not) {
      Nest nest(*this);
      advance();
      return check(std::make_unique<UnaryNode>(Op::Not, parseNot()));
    }
    return parseRel();
  }

  // Relations share one level and group from the left: a < b = c is (a < b) = c.
  NodePtr parseRel() {
    NodePtr l = parseAdd();
    for (;;) {
      Op op;
      switch (tok_.kind) {
        case Tok::Eq: op = Op::Eq; break;
        case Tok::ExactEq: op = Op::ExactEq; break;
        case Tok::Ne: op = Op::Ne; break;
        case Tok::Lt: op = Op::Lt; break;
        case Tok::Le: op = Op::Le; break;
        case Tok::Gt: op = Op::Gt; break;
        case Tok::Ge: op = Op::Ge; break;
        case Tok::Dollar: op = Op::In; break;
        default: return l;
      }
      advance();
      l = check(std::make_unique<BinaryNode>(op, std::move(l), parseAdd()));
    }
  }

  NodePtr parseAdd() {
    NodePtr l = parseMul();
    while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
      // The operator has to be read before advance() overwrites tok_. The loop groups from the
      // left: 8 - 3 - 2 is (8 - 3) - 2 = 3.
      Op op = tok_.kind == Tok::Plus ? Op::Add : Op::Sub;
      advance();
      l = check(std::make_unique<BinaryNode>(op, std::move(l), parseMul()));
    }
    return l;
  }

  NodePtr parseMul() {
    NodePtr l = parsePow();
    while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash || tok_.kind == Tok::Percent) {
      Op op = tok_.kind == Tok::Star ? Op::Mul : tok_.kind == Tok::Slash ? Op::Div : Op::Mod;
      advance();
      l = check(std::make_unique<BinaryNode>(op, std::move(l), parsePow()));
    }
    return l;
  }

  // ^ groups from the left too, and a sign binds tighter than it: 2^3^2 is 64, and -2^2 is (-2)^2
  // = 4.
  NodePtr parsePow() {
    NodePtr l = parseUnary();
    while (tok_.kind == Tok::Power) {
      advance();
      l = check(std::make_unique<BinaryNode>(Op::Pow, std::move(l), parseUnary()));
    }
    return l;
  }

  NodePtr parseUnary() {
    Nest nest(*this);
    switch (tok_.kind) {
      case Tok::Minus: {
        advance();
        NodePtr x = parseUnary();
        // The sign of a number is folded into its literal, decimals included, so -1.50 is a single
        // node. Other operands, texts among them, get a UnaryNode and meet the type check when it
        // is evaluated.
        if (x->kind() == Node::Kind::Literal) {
          const Value& v = static_cast<const Literal&>(*x).value();
          if (v.isNum()) return std::make_unique<Literal>(Value(Number{-v.num(), 0, v.number().dec}));
        }
        return check(std::make_unique<UnaryNode>(Op::Neg, std::move(x)));
      }
      case Tok::Plus:
        advance();
        return check(std::make_unique<UnaryNode>(Op::Pos, parseUnary()));
      // Here it takes one operand of the unary level, unlike in parseNot(): in x = .NOT. y = z it
      // covers y alone.
      case Tok::Not:
        // "!" or .NOT. right after another operator.
        advance();
        return check(std::make_unique<UnaryNode>(Op::Not, parseUnary()));
      case Tok::Inc: case Tok::Dec: {
        Op op = tok_.kind == Tok::Inc ? Op::Inc : Op::Dec;
        advance();
        NodePtr t = parseUnary();
        // The operand is parsed first and judged afterwards, so an array element or another
        // assignable form passes as well.
        if (!t->assignable()) fail("++ or -- needs a variable");
        return check(std::make_unique<StepNode>(op, true, std::move(t)));
      }
      default: return parsePostfix();
    }
  }

  NodePtr parsePostfix() {
    NodePtr n = parsePrimary();
    for (;;) {
      if (tok_.kind == Tok::LBracket) {
        advance();
        for (;;) {
          // a[1, 2] builds the same nodes as a[1][2], each index applied to the result so far.
          n = check(std::make_unique<IndexNode>(std::move(n), parseExpr()));
          if (tok_.kind != Tok::Comma) break;
          advance();
        }
        expect(Tok::RBracket, "] expected");
      } else if (tok_.kind == Tok::Colon) {
        advance();
        if (tok_.kind != Tok::Ident) fail("member name expected");
        std::string name = tok_.text;
        advance();
        // Keeps o:name apart from o:name(), which both have an empty argument list.
        bool call = false;
        std::vector<CallArg> args;
        if (tok_.kind == Tok::LParen) {
          call = true;
          args = parseArgs();
        }
        n = check(std::make_unique<SendNode>(std::move(n), std::move(name), call, std::move(args)));
      } else if (tok_.kind == Tok::Inc || tok_.kind == Tok::Dec) {
        // Leaves ++ or -- unread for the callers; a lone 5++ then ends in "unexpected text" from
        // parseAll().
        if (!n->assignable()) return n;
        Op op = tok_.kind == Tok::Inc ? Op::Inc : Op::Dec;
        advance();
        n = check(std::make_unique<StepNode>(op, false, std::move(n)));
      } else {
        return n;
      }
    }
  }

  // "(" args ")": empty arguments are NIL, "@name" passes by reference.
  std::vector<CallArg> parseArgs() {
    expect(Tok::LParen, "( expected");
    std::vector<CallArg> args;
    // Needed because the loop below adds an argument before it looks for ")": f() has none, while
    // f(,) has two empty ones.
    if (tok_.kind == Tok::RParen) {
      advance();
      return args;
    }
    for (;;) {
      CallArg a;
      if (tok_.kind == Tok::At) {
        advance();
        a.byRef = true;
        // Only a postfix form may follow @, so @a + 1 stops at the + with ") expected".
        a.node = parsePostfix();
      } else if (tok_.kind != Tok::Comma && tok_.kind != Tok::RParen) {
        a.node = parseExpr();
      }
      args.push_back(std::move(a));
      if (tok_.kind == Tok::Comma) {
        advance();
        continue;
      }
      expect(Tok::RParen, ") expected");
      return args;
    }
  }

  NodePtr local(const std::string& name) {
    // Innermost block first, then the routine's locals and the scopes further
    // out. A block without parameters makes no frame of its own at run time,
    // so it adds no level.
    int up = 0;
    // up counts the frames to go out and the index is the place in that frame. In {|x| {|y| x +
    // y}} the inner body finds y at level 0 and x at level 1, and the routine's own locals start
    // at level 2.
    for (size_t i = blocks_.size(); i-- > 0;) {
      auto& names = blocks_[i];
      if (names.empty()) continue;
      auto it = std::find(names.begin(), names.end(), name);
      if (it != names.end()) return std::make_unique<LocalNode>(up, int(it - names.begin()));
      ++up;
    }
    // up runs on from the blocks, and each Scope adds a level even when it has no names. locals_
    // may be null, and then the loop does not run.
    for (const Scope* s = locals_; s; s = s->outer, ++up) {
      auto it = std::find(s->names.begin(), s->names.end(), name);
      if (it != s->names.end()) return std::make_unique<LocalNode>(up, int(it - s->names.begin()));
    }
    return nullptr;
  }

  // A name the routine or its file declared MEMVAR or FIELD.
  NodePtr declared(const std::string& name) const {
    // The nearest scope that declares the name decides; within one scope MEMVAR is looked at
    // before FIELD.
    for (const Scope* s = locals_; s; s = s->outer) {
      if (std::find(s->memvars.begin(), s->memvars.end(), name) != s->memvars.end())
        return std::make_unique<MemvarNode>(name);
      for (const auto& f : s->fields)
        if (f.name == name) return std::make_unique<FieldNode>(f.alias, nullptr, name);
    }
    return nullptr;
  }

  NodePtr parseAlias(std::string alias, NodePtr aliasExpr) {
    // After "->".
    if (tok_.kind == Tok::LParen) {
      // alias->( ... ) may hold a whole list, not just a name.
      advance();
      NodePtr body = parseList(Tok::RParen);
      expect(Tok::RParen, ") expected");
      return check(std::make_unique<AliasExprNode>(std::move(alias), std::move(aliasExpr), std::move(body)));
    }
    if (!aliasExpr && (alias == "FIELD" || alias == "_FIELD") && tok_.kind == Tok::Macro) {
      // FIELD->&name, as REPLACE &name WITH gives it: the macro's name, which finds fields first.
      auto m = std::make_unique<MacroNode>(tok_.text, tok_.suffix, nullptr);
      advance();
      return m;
    }
    if (tok_.kind != Tok::Ident) fail("name expected after ->");
    std::string name = tok_.text;
    advance();
    // M, MEMVAR and FIELD are special only when written as a name; an alias computed in
    // parentheses is never taken for one of them.
    if (!aliasExpr && (alias == "M" || alias == "MEMVAR")) return std::make_unique<MemvarNode>(key10(name));
    if (!aliasExpr && (alias == "FIELD" || alias == "_FIELD")) {
      if (tok_.kind == Tok::Arrow) {
        // FIELD->alias->name
        advance();
        if (tok_.kind != Tok::Ident) fail("name expected after ->");
        std::string field = tok_.text;
        advance();
        return std::make_unique<FieldNode>(std::move(name), nullptr, std::move(field));
      }
      return std::make_unique<FieldNode>(std::string(), nullptr, std::move(name));
    }
    return check(std::make_unique<FieldNode>(std::move(alias), std::move(aliasExpr), std::move(name)));
  }

  NodePtr parseBlock(size_t start) {
    // At the first "|".
    advance();
    std::vector<std::string> params;
    if (tok_.kind != Tok::Bar) {
      for (;;) {
        if (tok_.kind != Tok::Ident) fail("parameter name expected");
        // Cut as parseName() cuts the names it looks up, otherwise a long parameter name would not
        // be found in the body.
        params.push_back(key10(tok_.text));
        advance();
        if (tok_.kind == Tok::Comma) {
          advance();
          continue;
        }
        break;
      }
    }
    expect(Tok::Bar, "| expected");
    auto body = std::make_shared<BlockBody>();
    // The count and the frame flag are taken before params is moved into blocks_.
    body->params = int(params.size());
    // A block without parameters runs in the frame it was made in, so it adds
    // no level for the locals it names.
    bool frame = !params.empty();
    // The parameters must be in place before the body is parsed, since names are resolved as they
    // are read, and gone after it, so that text behind the block does not see them.
    if (frame) blocks_.push_back(std::move(params));
    if (tok_.kind != Tok::RBrace) {
      body->exprs.push_back(parseExpr());
      while (tok_.kind == Tok::Comma) {
        advance();
        body->exprs.push_back(parseExpr());
      }
    }
    if (frame) blocks_.pop_back();
    if (tok_.kind != Tok::RBrace) fail("} expected");
    // Keeps the source from "{" to "}" inclusive: with "{" at 4 and "}" at 10 that is 10 + 1 - 4 =
    // 7 characters. Must run before advance(), while tok_ is still on the brace.
    body->text = std::string(src_.substr(start, tok_.pos + 1 - start));
    advance();
    int d = 1;
    // The height is worked out by hand from the body's expressions, so that nested blocks count
    // toward the limit; an empty body gives 1. It has to happen before body is moved into the
    // node.
    for (auto& e : body->exprs) d = std::max(d, e->depth + 1);
    auto n = std::make_unique<BlockNode>(std::move(body));
    n->depth = d;
    return check(std::move(n));
  }

  NodePtr parsePrimary() {
    Nest nest(*this);
    switch (tok_.kind) {
      case Tok::Number: {
        // Decimals are held in one byte, so a longer count is capped at 255 rather than wrapping
        // round.
        auto n = std::make_unique<Literal>(Value(Number{tok_.num, 0, uint8_t(std::min(tok_.dec, 255))}));
        advance();
        return n;
      }
      case Tok::String: {
        auto n = std::make_unique<Literal>(Value(std::move(tok_.text)));
        advance();
        return n;
      }
      case Tok::Logical: {
        auto n = std::make_unique<Literal>(Value(tok_.logical));
        advance();
        return n;
      }
      case Tok::Ident: return parseName();
      case Tok::Macro: {
        auto m = std::make_unique<MacroNode>(tok_.text, tok_.suffix, nullptr);
        advance();
        return macroTail(std::move(m));
      }
      case Tok::MacroParen: {
        advance();
        NodePtr e = parseExpr();
        expect(Tok::RParen, ") expected");
        return macroTail(std::make_unique<MacroNode>(std::string(), std::string(), std::move(e)));
      }
      case Tok::LParen: {
        advance();
        NodePtr e = parseList(Tok::RParen);
        expect(Tok::RParen, ") expected");
        // Only the "->" after the closing parenthesis shows that the expression was a computed
        // alias, as in (expr)->name.
        if (tok_.kind == Tok::Arrow) {
          advance();
          return parseAlias(std::string(), std::move(e));
        }
        return e;
      }
      case Tok::LBrace: {
        size_t start = tok_.pos;
        advance();
        // "{" opens a block or an array, and the next token decides. start is the position of the
        // brace, because the block's text includes it.
        if (tok_.kind == Tok::Bar) return parseBlock(start);
        std::vector<NodePtr> items;
        if (tok_.kind == Tok::RBrace) {
          advance();
          return std::make_unique<ArrayNode>(std::move(items));
        }
        for (;;) {
          // A gap becomes a null item: {1,,3} has three items, and {1,} has two with the last one
          // null. The empty {} was handled above, or it would get one item.
          if (tok_.kind == Tok::Comma || tok_.kind == Tok::RBrace) items.push_back(nullptr);
          else items.push_back(parseExpr());
          if (tok_.kind == Tok::Comma) {
            advance();
            continue;
          }
          expect(Tok::RBrace, "} expected");
          return check(std::make_unique<ArrayNode>(std::move(items)));
        }
      }
      case Tok::End: fail("expression expected");
      default: fail("unexpected symbol");
    }
  }

  // A "(" right after a macro makes it a call whose function name the macro supplies.
  NodePtr macroTail(std::unique_ptr<MacroNode> m) {
    if (tok_.kind == Tok::LParen) {
      std::vector<CallArg> args = parseArgs();
      return check(std::make_unique<CallNode>(std::string(), std::move(args), std::move(m)));
    }
    return m;
  }

  NodePtr parseName() {
    std::string name = tok_.text;
    advance();
    if (tok_.kind == Tok::LParen) {
      std::vector<CallArg> args = parseArgs();
      std::string k = key10(name);
      // Handled before ordinary calls, so IIF and IF always get their own node. The condition must
      // be given; an empty second or third argument becomes NIL.
      if (k == "IIF" || k == "IF") {
        if (args.size() != 3 || !args[0].node || args[0].byRef) fail("IIF() takes three arguments");
        auto orNil = [](NodePtr& n) { return n ? std::move(n) : std::make_unique<Literal>(Value()); };
        return check(std::make_unique<IifNode>(std::move(args[0].node), orNil(args[1].node), orNil(args[2].node)));
      }
      return check(std::make_unique<CallNode>(std::move(k), std::move(args)));
    }
    if (tok_.kind == Tok::Arrow) {
      advance();
      return parseAlias(std::move(name), nullptr);
    }
    // Tested before the lookups, so no variable called NIL can hide the constant.
    if (name == "NIL") return std::make_unique<Literal>(Value());
    // Locals and block parameters come first, then declared names; what neither lookup knows is
    // left to NameNode.
    if (NodePtr l = local(key10(name))) return l;
    if (NodePtr d = declared(key10(name))) return d;
    return std::make_unique<NameNode>(key10(name));
  }

  std::string_view src_;
  Lexer lex_;
  Token tok_;
  const Scope* locals_;
  // Parameter names of the blocks now being parsed, innermost last; blocks without parameters are
  // not entered.
  std::vector<std::vector<std::string>> blocks_;
  int nesting_ = 0;
};

}  // namespace

// The parser reads the copy held by the result, so its views do not depend on the caller's text. A
// CompileError passes straight through to the caller, and the unfinished result is released.
CompiledRef compile(std::string_view text, const Scope* locals) {
  auto c = std::make_shared<Compiled>();
  c->text = std::string(text);
  Parser p(c->text, locals);
  c->root = p.parseAll();
  return c;
}

}  // namespace host::expr
