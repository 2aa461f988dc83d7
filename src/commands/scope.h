// The scoped-command convention (FOR, WHILE with the escape probe, NEXT) and the file test of the current directory.
#pragma once

#include <memory>
#include <string_view>

#include "host/core/runtime.h"

namespace vexor {

// While one lives, the escape probe of the scoped operation it brackets
// reads the keyboard and shows the record number at the first record and
// then at every kEvery-th, so that a long loop does not pay for a key read
// and a repaint at each record; Esc still ends it within kEvery records.
// At its end row 1 shows the last record probed, as a probe at every record
// leaves it. Nests.
class EscapeProbeRun {
 public:
  static constexpr unsigned kEvery = 64;
  explicit EscapeProbeRun(host::Runtime& rt);
  ~EscapeProbeRun();
  EscapeProbeRun(const EscapeProbeRun&) = delete;
  EscapeProbeRun& operator=(const EscapeProbeRun&) = delete;

 private:
  host::Runtime& rt_;
  bool outerRunning_;
  unsigned outerCount_;
};

// The host scope arguments built from the clause variables _K_V_EFX,
// _K_V_EWX and _K_V_ENX: FOR block, WHILE block (the condition and the
// escape probe, evaluated at every record), NEXT count, no record, REST .F..
// The probe runs as in an EscapeProbeRun while the arguments live.
struct ScopeArgs {
  host::Value forBlock, whileBlock, next;
  bool everyRecord = false;  // no FOR condition was given
  std::shared_ptr<EscapeProbeRun> probing;
  // The five arguments in the order of the platform's scoped operations.
  std::vector<host::Value> values() const;
};
ScopeArgs scopeFromClauses(host::Runtime& rt);
// DBEVAL of the block over the scope, with the user's SET EXACT.
void evalInScope(host::Runtime& rt, const host::Value& block, const ScopeArgs& scope);

// _K_V_ESCP(): .F. when Esc was pressed; otherwise shows the record number
// and the blinking "ESC = Abort" on row 1, cursor and colour put back, .T..
host::Value _k_v_escp(host::Runtime& rt, host::Args& args);

// _K_V_CDFIL(file): whether the file exists in _K_V_CDIR; .F. for an empty name.
host::Value _k_v_cdfil(host::Runtime& rt, host::Args& args);
bool inCurrentDirectory(host::Runtime& rt, std::string_view file);

}  // namespace vexor
