/*
 * Formats a moment as day.month.year hour:minute:second, every field zero-padded to two digits and
 * the year cut to its last two, for a given time or for now.
 */
#include <cstdio>

#include "clock.h"

namespace kit {

std::string Stamp(const DateTime& at) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%02d %02d:%02d:%02d", at.day, at.month,
                at.year % 100, at.hour, at.minute, at.second);
  return buf;
}

std::string Stamp() { return Stamp(Now()); }

}  // namespace kit
