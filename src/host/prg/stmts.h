// The statement kinds a program routine compiles into.
#pragma once

#include <string>
#include <vector>

#include "host/prg/stmt.h"

namespace host::prg {

// An assignment, a call or any other expression evaluated for its effects.
struct ExprStmt : Stmt {
  explicit ExprStmt(int line) : Stmt(line) { expression = true; }
  ExprPtr e;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// The lines of TEXT ... ENDTEXT, shown as they stand; TO PRINTER and TO FILE
// echo them as PRINTER and ALTERNATE would, for the block only.
struct TextStmt : Stmt {
  using Stmt::Stmt;
  std::vector<std::string> lines;
  bool toPrinter = false;
  std::string file;
  ExprPtr fileExpr;  // TO FILE (expr), a quoted name or &macro
  Flow exec(Runtime& rt, Activation& a) const override;
};

struct Branch {
  int line = 0;
  ExprPtr cond;  // nullptr for ELSE / OTHERWISE
  Body body;
};

// IF / ELSEIF / ELSE and DO CASE / CASE / OTHERWISE: the first branch whose
// condition holds.
struct IfStmt : Stmt {
  using Stmt::Stmt;
  std::vector<Branch> branches;
  Flow exec(Runtime& rt, Activation& a) const override;
};

struct WhileStmt : Stmt {
  using Stmt::Stmt;
  ExprPtr cond;
  Body body;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// FOR counter := start TO limit [STEP step]: limit and step are evaluated
// again on every pass, as the platform does.
struct ForStmt : Stmt {
  using Stmt::Stmt;
  ExprPtr counter, start, limit, step;  // step nullptr: 1
  Body body;
  Flow exec(Runtime& rt, Activation& a) const override;
};

struct SequenceStmt : Stmt {
  using Stmt::Stmt;
  Body body;
  bool hasRecover = false;
  ExprPtr recoverInto;  // RECOVER USING target, or nullptr
  Body recover;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// EXIT, LOOP and RETURN [value].
struct JumpStmt : Stmt {
  using Stmt::Stmt;
  Flow flow = Flow::Exit;
  ExprPtr value;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// BREAK [value].
struct BreakStmt : Stmt {
  using Stmt::Stmt;
  ExprPtr value;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// DO name [WITH args]: variables pass by reference.
struct DoStmt : Stmt {
  using Stmt::Stmt;
  std::string name;
  ExprPtr nameMacro;  // DO &name
  std::vector<expr::CallArg> args;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// One name of a PRIVATE, PUBLIC, PARAMETERS, LOCAL or STATIC list.
struct Declarator {
  std::string name;           // upper case, 10 characters
  ExprPtr nameMacro;          // PRIVATE &name
  ExprPtr init;               // := value, or ARRAY(d1, d2) for name[d1, d2]
  ExprPtr target;             // the local or static slot (LOCAL, STATIC)
};

enum class DeclKind : uint8_t { Private, Public, Parameters, Local, Static };

struct DeclStmt : Stmt {
  using Stmt::Stmt;
  DeclKind kind = DeclKind::Private;
  std::vector<Declarator> items;
  // A STATIC's value is set once, the first time the declaration runs.
  mutable bool done = false;
  Flow exec(Runtime& rt, Activation& a) const override;
};

// SET PROCEDURE TO [file]: a file whose routines calls by name also find.
struct SetProcStmt : Stmt {
  using Stmt::Stmt;
  std::string file;
  ExprPtr fileExpr;  // SET PROCEDURE TO (expr) or &macro
  Flow exec(Runtime& rt, Activation& a) const override;
};

}  // namespace host::prg
