// The history ring's pointer rules and its history files.
#include "prompt/history.h"

#include <cmath>

#include "dos/file.h"
#include "dos/path.h"
#include "host/core/memvar.h"
#include "host/lib/memfile.h"
#include "lifecycle/xbase.h"

namespace vexor {

namespace {

host::Value* at(const host::Value& ring, int slot) {
  if (!ring.isArray() || slot < 1 || size_t(slot) > ring.arr()->items.size()) return nullptr;
  return &ring.arr()->items[size_t(slot - 1)];
}

std::string varName(int slot) { return "_K_V__" + std::to_string(slot); }

}  // namespace

host::Value newRing() {
  host::Value ring = host::Value::array(kRingSize);
  for (auto& v : ring.arr()->items) v = host::Value("");
  setRingPtr(ring, kCurrent, 1);
  setRingPtr(ring, kNext, 2);
  setRingPtr(ring, kPrevious, kRingLines);
  setRingPtr(ring, kTop, 1);
  return ring;
}

int ringSucc(int slot) { return slot >= kRingLines ? 1 : slot + 1; }
int ringPred(int slot) { return slot <= 1 ? kRingLines : slot - 1; }

std::string ringLine(const host::Value& ring, int slot) {
  host::Value* v = at(ring, slot);
  return v && v->isChar() ? v->str() : std::string();
}

void setRingLine(host::Value& ring, int slot, std::string text) {
  if (host::Value* v = at(ring, slot)) *v = host::Value(std::move(text));
}

int ringPtr(const host::Value& ring, RingPointer p) {
  host::Value* v = at(ring, p);
  if (!v || !v->isNum() || !std::isfinite(v->num())) return 1;
  int n = int(v->num());
  return n < 1 || n > kRingLines ? 1 : n;
}

void setRingPtr(host::Value& ring, RingPointer p, int slot) {
  if (host::Value* v = at(ring, p)) *v = host::Value(slot);
}

void ringAdvance(host::Value& ring) {
  int cur = ringPtr(ring, kCurrent), top = ringPtr(ring, kTop);
  setRingPtr(ring, kNext, ringSucc(cur));
  setRingPtr(ring, kPrevious, ringPred(cur));
  if (top < cur || top == kRingLines) top = ringSucc(top);
  setRingPtr(ring, kTop, top);
  setRingLine(ring, top, "");
}

void ringAfterKey(host::Value& ring, int key) {
  int cur = ringPtr(ring, kCurrent);
  int next = ringPtr(ring, kNext), prev = ringPtr(ring, kPrevious);
  switch (key) {
    case 5:  // Up
      if (!ringLine(ring, prev).empty()) cur = prev;
      break;
    case 27:  // Esc erases the slot
      setRingLine(ring, cur, "");
      break;
    case 3:  // PgDn: a fresh line
      cur = ringPtr(ring, kTop);
      break;
    case 18: {  // PgUp: the oldest line of the unbroken run before this one
      int c = ringPred(cur);
      for (int guard = 0; guard < kRingLines && !ringLine(ring, c).empty(); ++guard) c = ringPred(c);
      cur = ringSucc(c);
      break;
    }
    default:
      if (!ringLine(ring, cur).empty()) cur = next;
  }
  setRingPtr(ring, kCurrent, cur);
}

bool loadHistory(host::Runtime& rt, const std::string& base, host::Value& ring) {
  std::string file = host::lib::memFileName(base);
  if (dos::findFile(rt, file).empty()) return false;
  try {
    host::lib::restoreMemory(rt, file, true);
  } catch (const host::UnhandledError&) {
    return false;
  } catch (const host::BreakSignal&) {
    return false;
  }
  std::vector<host::Value> got;
  bool complete = true;
  for (int slot = 1; slot <= kRingSize; ++slot) {
    host::Value* v = rt.memvars().find(varName(slot));
    bool pointer = slot >= kCurrent && slot <= kTop;
    bool ok = v && (pointer ? v->isNum() : v->isChar());
    if (!ok) complete = false;
    got.push_back(ok ? *v : host::Value());
  }
  rt.memvars().releaseAll("_K_V__*", true);
  if (!complete) return false;
  ring.arr()->items = got;
  return true;
}

void saveHistory(host::Runtime& rt, const std::string& base, const host::Value& ring) {
  std::string batch;
  for (int slot = 1; slot <= kRingSize; ++slot) {
    host::Value* v = at(ring, slot);
    setMv(rt, varName(slot), v ? *v : host::Value(""));
    if (slot > kRingLines) continue;
    std::string line = ringLine(ring, slot);
    if (!line.empty() && !startsWithCi(line, "QUIT")) batch += line + "\r\n";
  }
  dos::File f = dos::File::create(dos::createPath(rt, base + ".kvb"));
  if (f.isOpen()) f.writeAt(0, batch.data(), batch.size());
  f.close();
  host::lib::saveMemory(rt, base, "_K_V__*", true);
}

}  // namespace vexor
