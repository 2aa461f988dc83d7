// Finding routines in source files: the running file, SET PROCEDURE files, NAME.PRG, files loaded before; reloading changed files.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "dos/fileops.h"
#include "dos/path.h"
#include "host/prg/compiler.h"
#include "host/prg/state.h"
#include "host/prg/words.h"

namespace host::prg {

namespace {

struct Stamp {
  int64_t mtimeNs = 0;
  int64_t size = -1;
};

Stamp stampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, int64_t(st.st_size)};
}

bool plainName(std::string_view s) {
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::string upperBaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : base) c = char(std::toupper(static_cast<unsigned char>(c)));
  return base;
}

// Hands out the module's routines to the runtime.
void publish(const ModuleRef& m) {
  for (auto& p : m->procs) {
    p->routine.name = p->name;
    p->routine.framed = false;  // callProc makes the frame, with the file
    Module* mod = m.get();
    const Proc* proc = p.get();
    p->routine.fn = [mod, proc](Runtime& rt, Args& a) { return callProc(rt, mod->shared_from_this(), *proc, a); };
  }
  if (m->compileError) {
    m->errorRoutine.name = m->fileName;
    ErrorRef e = m->compileError;
    m->errorRoutine.fn = [e](Runtime& rt, Args&) {
      // A fresh object each time: the error block may change the one it gets.
      return rt.raise(std::make_shared<ErrorObject>(*e));
    };
  }
}

// The module compiled from a file, compiled again when the file changed
// (when `check`). nullptr when it cannot be read and was never loaded.
ModuleRef load(Runtime& rt, const std::string& path, bool check) {
  PrgState& st = rt.ext<PrgState>();
  auto it = st.byPath.find(path);
  ModuleRef old = it == st.byPath.end() ? nullptr : it->second;
  if (old && !check) return old;
  Stamp s = stampOf(path);
  if (old && s.mtimeNs == old->mtimeNs && s.size == old->size) return old;
  std::string text;
  if (s.size < 0 || dos::readWhole(path, text) != 0) return old;
  // #include files: beside the source first, then as DO finds files.
  std::string dir = path.substr(0, path.find_last_of('/') + 1);
  IncludeReader include = [&rt, dir](const std::string& name) -> std::optional<std::string> {
    std::string found;
    if (!dos::hasDirectory(name)) {
      // The source's directory is a host path: try the name as written and in either case.
      std::string up = name, low = name;
      for (char& c : up) c = char(std::toupper(static_cast<unsigned char>(c)));
      for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
      for (const std::string& n : {name, up, low})
        if (found.empty() && stampOf(dir + n).size >= 0) found = dir + n;
    }
    if (found.empty()) found = dos::findFile(rt, name);
    std::string body;
    if (found.empty() || dos::readWhole(found, body) != 0) return std::nullopt;
    return body;
  };
  ModuleRef m = compileSource(text, path, upperBaseName(path), include);
  m->mtimeNs = s.mtimeNs;
  m->size = s.size;
  publish(m);
  if (old) {
    st.loaded.erase(std::remove(st.loaded.begin(), st.loaded.end(), old), st.loaded.end());
    st.retired.push_back(old);
  }
  st.byPath[path] = m;
  st.loaded.push_back(m);
  return m;
}

const Routine* publicRoutine(const Module& m, const std::string& key) {
  const Proc* p = m.find(key);
  return p && !p->isStatic ? &p->routine : nullptr;
}

// The routine DO NAME runs from NAME.PRG: the one of that name, else the
// file's first.
const Routine* fromFile(Runtime& rt, std::string_view name, const std::string& key) {
  if (!plainName(name)) return nullptr;
  std::string path = findProgram(rt, name);
  if (path.empty()) return nullptr;
  ModuleRef m = load(rt, path, true);
  if (!m) return nullptr;
  if (m->compileError) return &m->errorRoutine;
  if (const Routine* r = publicRoutine(*m, key)) return r;
  for (const auto& p : m->procs)
    if (!p->isStatic) return &p->routine;
  return nullptr;
}

const Routine* fromLoaded(Runtime& rt, const std::string& key, bool check) {
  PrgState& st = rt.ext<PrgState>();
  for (size_t i = st.loaded.size(); i-- > 0;) {
    ModuleRef m = st.loaded[i];
    if (!publicRoutine(*m, key)) continue;
    if (check) m = load(rt, m->path, true);
    if (!m) return nullptr;
    return publicRoutine(*m, key);
  }
  return nullptr;
}

}  // namespace

std::string findProgram(Runtime& rt, std::string_view name) {
  std::string n(trimView(name));
  if (n.empty()) return {};
  size_t sep = n.find_last_of("\\/:");
  size_t dot = n.rfind('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) n += ".prg";
  std::vector<std::string> tries{n};
  // DOS names have eight characters: DO CUSTOMERS finds CUSTOMER.PRG.
  size_t base = sep == std::string::npos ? 0 : sep + 1;
  size_t ext = n.rfind('.');
  if (ext - base > 8) tries.push_back(n.substr(0, base + 8) + n.substr(ext));
  for (const auto& t : tries) {
    dos::HostName h = dos::resolve(t);
    if (h.exists && !h.isDir) return h.path;
    std::string found = dos::findFile(rt, t);
    if (!found.empty()) return found;
  }
  return {};
}

bool setProcedureFile(Runtime& rt, std::string_view name) {
  PrgState& st = rt.ext<PrgState>();
  if (trimView(name).empty()) {
    st.procFiles.clear();
    return true;
  }
  std::string path = findProgram(rt, name);
  ModuleRef m = path.empty() ? nullptr : load(rt, path, true);
  if (!m) {
    ErrorRef e = makeError(EG_OPEN, 1001, "SET PROCEDURE");
    e->filename = std::string(trimView(name));
    e->canDefault = true;
    rt.raise(e);
    return false;
  }
  if (m->compileError) {
    rt.raise(std::make_shared<ErrorObject>(*m->compileError));
    return false;
  }
  if (std::find(st.procFiles.begin(), st.procFiles.end(), path) == st.procFiles.end()) st.procFiles.push_back(path);
  return true;
}


const Routine* resolveProgram(Runtime& rt, std::string_view name) {
  PrgState& st = rt.ext<PrgState>();
  std::string key = Routines::key(trimView(name));
  bool idle = st.running.empty();
  // Nothing of a replaced file can run once no program runs.
  if (idle) {
    st.retired.clear();
    if (!st.suspects.empty()) sweepFrames(st);
  }
  if (!idle)
    if (const Proc* p = st.running.back().module->find(key)) return &p->routine;
  for (size_t i = 0; i < st.procFiles.size(); ++i) {
    ModuleRef m = load(rt, st.procFiles[i], idle);
    if (m && !m->compileError)
      if (const Routine* r = publicRoutine(*m, key)) return r;
  }
  // From the prompt the file of the name comes first, so that DO NAME runs
  // NAME.PRG as it is on disk now; inside a program, what is loaded.
  std::string_view n = trimView(name);
  if (idle) {
    if (const Routine* r = fromFile(rt, n, key)) return r;
    return fromLoaded(rt, key, true);
  }
  if (const Routine* r = fromLoaded(rt, key, false)) return r;
  return fromFile(rt, n, key);
}

}  // namespace host::prg
