// The statement compiler's working state, shared by its files (structure, declarations, simple statements).
#pragma once

#include <string>
#include <vector>

#include "host/prg/module.h"
#include "host/prg/source.h"
#include "host/prg/stmts.h"
#include "host/prg/words.h"

namespace host::prg {

// A fault in the source: where, and what.
struct Syntax {
  int line = 0;
  std::string what;
};

// What a statement line opens with.
enum class Kw : uint8_t {
  None, Procedure, Function, Parameters, Private, Public, Local, Static, Memvar, Field, Ignore,
  Return, If, ElseIf, Else, EndIf, While, EndDo, Exit, Loop, For, Next, DoCase, Case,
  Otherwise, EndCase, Begin, Recover, End, Do, Break, SetProc, Print, Store, Text, EndText,
};

struct Classified {
  Kw kw = Kw::None;
  bool isStatic = false;  // STATIC PROCEDURE / STATIC FUNCTION
  size_t rest = 0;        // offset of the text after the keyword(s)
};

class Compiler {
 public:
  Compiler(const std::vector<SourceLine>& lines, Module& m, std::string defaultName)
      : lines_(lines), m_(m), defaultName_(std::move(defaultName)) {}
  // Throws Syntax.
  void run();

 private:
  // compile.cpp: the file's layout and the nesting of statements.
  static Classified classify(const std::string& text);
  Proc& beginProc(std::string name, int line, bool isStatic);
  void header(const SourceLine& l, const Classified& c);
  // Statements up to one of the closing keywords `ends` (not consumed) or
  // the end of the routine; reports a closing keyword that fits no construct.
  Body block(std::initializer_list<Kw> ends, const char* opener, int openLine);
  // The body of DO WHILE or FOR, its closing line consumed.
  Body loopBody(std::initializer_list<Kw> ends, const char* opener, int line);
  StmtPtr statement(const SourceLine& l, const Classified& c);
  StmtPtr ifStmt(const SourceLine& l, const Classified& c);
  StmtPtr caseStmt(const SourceLine& l);
  StmtPtr whileStmt(const SourceLine& l, const Classified& c);
  StmtPtr forStmt(const SourceLine& l, const Classified& c);
  StmtPtr sequenceStmt(const SourceLine& l, const Classified& c);
  StmtPtr textStmt(const SourceLine& l, const Classified& c);
  Kw peek() const;

  // compile_decl.cpp: PRIVATE, PUBLIC, PARAMETERS, LOCAL, STATIC, MEMVAR, FIELD.
  StmtPtr declaration(const SourceLine& l, const Classified& c);
  void fileStatic(const SourceLine& l, const Classified& c);

  // compile_simple.cpp: expressions, commands, DO, RETURN, BREAK, ?, SET PROCEDURE.
  StmtPtr simple(const SourceLine& l, const Classified& c);
  StmtPtr doStmt(const SourceLine& l, const Classified& c);
  StmtPtr setProc(const SourceLine& l, const Classified& c);
  StmtPtr expressionOrCommand(const SourceLine& l);

  // Compiles an expression against the scope of the routine being compiled
  // (or of the file's statics); a fault names the line.
  ExprPtr expr(std::string_view text, int line, const char* what = nullptr);
  ExprPtr assignable(std::string_view text, int line);
  const expr::Scope* scope() const { return proc_ ? &proc_->locals : &m_.fileStatics; }

  const std::vector<SourceLine>& lines_;
  size_t at_ = 0;
  Module& m_;
  std::string defaultName_;
  Proc* proc_ = nullptr;
  int loops_ = 0;  // open DO WHILE and FOR, for EXIT and LOOP
  int nesting_ = 0;  // open control statements, bounded by kMaxNesting
};

// Control statements inside one another at most, so that neither compiling
// nor running a hostile source exhausts the stack.
constexpr int kMaxNesting = 150;

[[noreturn]] void fault(int line, std::string what);

}  // namespace host::prg
