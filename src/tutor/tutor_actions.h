// The tutor's answers to its keys and menu letters, over the tutor table selected in area 100.
#pragma once

#include <string>
#include <vector>

#include "host/core/runtime.h"

namespace vexor::tutor {

// The tutor table's field of the current record, as text (numbers as their value).
std::string text(host::Runtime& rt, const char* field);
// FIELDPUT by name.
void put(host::Runtime& rt, const char* field, host::Value v);
void selectTutor(host::Runtime& rt);
// RECNO() and GO n of the current area.
long recno(host::Runtime& rt);
void go(host::Runtime& rt, long rec);

// The arguments of the record chooser KV_DBCH on rows 3-20, columns 10-70,
// in the colour slots 2, 3, 6, 4 and 5, with two columns of fields.
std::vector<host::Value> chooserArgs(host::Runtime& rt, const std::string& title, const std::string& heading,
                                     const std::string& bar, const std::string& first, int firstCol,
                                     const std::string& second, int secondCol);

void runExamples(host::Runtime& rt);   // ENTER: TUTOR.KVB for the prompt
void deletePage(host::Runtime& rt);    // D
void browsePages(host::Runtime& rt);   // B
void editPage(host::Runtime& rt, bool add);  // E and A
void editExamples(host::Runtime& rt);  // S
void editText(host::Runtime& rt);      // V
void pageHelp(host::Runtime& rt);      // H
void findTopic(host::Runtime& rt);     // F
void locateText(host::Runtime& rt, bool again);  // L and C

}  // namespace vexor::tutor
