// INKEY codes of the keys the interactive services act on.
#pragma once

namespace host::interact::key {

constexpr int Up = 5, Down = 24, Left = 19, Right = 4;
constexpr int Home = 1, End = 6, PgUp = 18, PgDn = 3;
constexpr int CtrlLeft = 26, CtrlRight = 2, CtrlHome = 29, CtrlEnd = 23;
constexpr int CtrlPgUp = 31, CtrlPgDn = 30;
constexpr int Ins = 22, Del = 7, Enter = 13, Esc = 27, Bs = 8, Tab = 9, ShiftTab = 271;
constexpr int CtrlA = 1, CtrlB = 2, CtrlC = 3, CtrlD = 4, CtrlE = 5, CtrlF = 6, CtrlG = 7;
constexpr int CtrlL = 12, CtrlN = 14, CtrlQ = 17, CtrlS = 19, CtrlT = 20, CtrlU = 21, CtrlV = 22;
constexpr int CtrlW = 23, CtrlX = 24, CtrlY = 25, CtrlZ = 26;
constexpr int CtrlEnter = 10;
constexpr int F1 = 28;

}  // namespace host::interact::key
