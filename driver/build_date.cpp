// The build date comes from the compiler's clock when this one file is
// compiled, not from the configure step, so a new date rebuilds nothing
// else and an unchanged tree rebuilds nothing at all.
#include "driver/build_date.h"

#include <cstdio>
#include <cstring>
#include <ctime>

const char *build_date_text() {
  static char text[64];
  if (text[0]) return text;
  static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
  char month[4] = "";
  struct tm t = {};
  sscanf(__DATE__, "%3s %d %d", month, &t.tm_mday, &t.tm_year);
  sscanf(__TIME__, "%d:%d:%d", &t.tm_hour, &t.tm_min, &t.tm_sec);
  const char *at = strstr(months, month);
  t.tm_mon = at ? static_cast<int>(at - months) / 3 : 0;
  t.tm_year -= 1900;
  t.tm_isdst = -1;
  // The compiler's clock is local time: mktime adds the weekday and the
  // name of the local zone, which is the build's own on the machine that
  // built the translator.
  mktime(&t);
  strftime(text, sizeof text, "%a %b %e %H:%M:%S %Z %Y", &t);
  return text;
}
