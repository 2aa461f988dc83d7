// Date and time functions: DATE, CTOD, DTOC, DTOS, YEAR, MONTH, DAY, DOW, CDOW, CMONTH, TIME, SECONDS, ELAPTIME.
#include <cmath>
#include <cstdio>

#include "host/core/date.h"
#include "host/lib/fmt.h"
#include "host/lib/libutil.h"

namespace host::lib {

namespace {

constexpr int32_t kUnixEpochDay = 2440588;  // 1970-01-01

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

double secondsOfDay(Runtime& rt) {
  double s = std::fmod(rt.clock().now(), 86400.0);
  if (std::isnan(s)) return 0;  // a clock moved on past any time of day
  return s < 0 ? s + 86400.0 : s;
}

std::string clockText(long secs) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", secs / 3600 % 100, secs / 60 % 60, secs % 60);
  return buf;
}

Value fnDate(Runtime& rt, Args&) {
  return Value(date::dayOf(kUnixEpochDay + std::floor(rt.clock().now() / 86400.0)));
}

Value fnCtod(Runtime& rt, Args& a) {
  if (!a[0].isChar()) return argError(rt, a, 1119, "CTOD");
  return Value(date::ctod(a[0].str(), rt.sets().dateFormat(), rt.sets().epoch()));
}

Value fnDtoc(Runtime& rt, Args& a) {
  if (!a[0].isDate()) return argError(rt, a, 1118, "DTOC");
  return Value(date::dtoc(a[0].date(), rt.sets().dateFormat()));
}

Value fnDtos(Runtime& rt, Args& a) {
  if (!a[0].isDate()) return argError(rt, a, 1120, "DTOS");
  return Value(date::dtos(a[0].date()));
}

// YEAR, MONTH and DAY of the empty date are 0.
template <int Part>
Value datePart(Runtime& rt, Args& a) {
  static const int codes[] = {1112, 1113, 1114};
  static const char* const names[] = {"YEAR", "MONTH", "DAY"};
  static const int widths[] = {5, 3, 3};
  if (!a[0].isDate()) return argError(rt, a, codes[Part], names[Part]);
  int ymd[3] = {0, 0, 0};
  if (!a[0].date().empty()) date::toYmd(a[0].date().jd, ymd[0], ymd[1], ymd[2]);
  return Value::number(ymd[Part], widths[Part], 0);
}

int weekday(Date d) { return date::dow(d.jd) - 1; }  // 0 = Sunday

Value fnDow(Runtime& rt, Args& a) {
  if (!a[0].isDate()) return argError(rt, a, 1115, "DOW");
  return intValue(a[0].date().empty() ? 0 : weekday(a[0].date()) + 1);
}

Value fnCdow(Runtime& rt, Args& a) {
  if (!a[0].isDate()) return argError(rt, a, 1117, "CDOW");
  int wd = weekday(a[0].date());
  return Value(wd < 0 ? "" : kDays[wd]);
}

Value fnCmonth(Runtime& rt, Args& a) {
  if (!a[0].isDate()) return argError(rt, a, 1116, "CMONTH");
  if (a[0].date().empty()) return Value("");
  int y, m, d;
  date::toYmd(a[0].date().jd, y, m, d);
  return Value(kMonths[m - 1]);
}

Value fnTime(Runtime& rt, Args&) { return Value(clockText(long(secondsOfDay(rt)))); }

Value fnSeconds(Runtime& rt, Args&) {
  return Value::number(std::floor(secondsOfDay(rt) * 100) / 100, 0, 2);
}

long clockSeconds(const std::string& t) {
  int h = 0, m = 0, s = 0;
  std::sscanf(t.c_str(), "%d:%d:%d", &h, &m, &s);
  return long(h) * 3600 + m * 60 + s;
}

// ELAPTIME("hh:mm:ss", "hh:mm:ss"): the time between two clock readings, across midnight too.
Value fnElaptime(Runtime& rt, Args& a) {
  if (!a[0].isChar() || !a[1].isChar()) return argError(rt, a, 3103, "ELAPTIME");
  long d = clockSeconds(a[1].str()) - clockSeconds(a[0].str());
  if (d < 0) d += 86400;
  return Value(clockText(d));
}

}  // namespace

void installDates(Runtime& rt) {
  Routines& r = rt.routines();
  r.add("DATE", fnDate);
  r.add("CTOD", fnCtod);
  r.add("DTOC", fnDtoc);
  r.add("DTOS", fnDtos);
  r.add("YEAR", datePart<0>);
  r.add("MONTH", datePart<1>);
  r.add("DAY", datePart<2>);
  r.add("DOW", fnDow);
  r.add("CDOW", fnCdow);
  r.add("CMONTH", fnCmonth);
  r.add("TIME", fnTime);
  r.add("SECONDS", fnSeconds);
  r.add("ELAPTIME", fnElaptime);
}

}  // namespace host::lib
