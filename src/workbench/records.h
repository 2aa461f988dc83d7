// Record-level driver steps of the editors and the browser: position, moves, fields, the deleted mark.
#pragma once

#include <string>

#include "host/core/runtime.h"

namespace vexor::wb {

long recno(host::Runtime& rt);
long lastRec(host::Runtime& rt);
bool atEof(host::Runtime& rt);
bool atBof(host::Runtime& rt);
void goTo(host::Runtime& rt, long rec);
void skip(host::Runtime& rt, long n);
void goTop(host::Runtime& rt);
void goBottom(host::Runtime& rt);
int fieldCount(host::Runtime& rt);
std::string fieldName(host::Runtime& rt, int n);
// The field's type letter: C N D L M ("U" when there is no such field).
char fieldType(host::Runtime& rt, int n);
host::Value fieldValue(host::Runtime& rt, int n);
// FIELDPUT; a value the field refuses raises the driver's error.
void putField(host::Runtime& rt, int n, const host::Value& v);
bool isDeleted(host::Runtime& rt);
// DELETE or RECALL of the current record (the caller holds the lock).
void toggleDeleted(host::Runtime& rt);
// KV_RECLOCK(seconds) / KV_FILOCK(seconds): the lock routines with their box.
bool recLock(host::Runtime& rt, double seconds);
bool fileLock(host::Runtime& rt, double seconds);
void unlock(host::Runtime& rt);
// The empty value of a field of that type.
host::Value emptyValue(host::Runtime& rt, char type);

}  // namespace vexor::wb
