// Date patterns, size text, Croatian letter conversions, day names and work-file removal.
#pragma once
#include <string>
#include <string_view>

namespace settings {

// "GGGG", "MM", "DD", "GG" (in that order, case counts) become the date parts of today, or of
// the day the run under way started (kit::RunStart).
std::string DDMMGG(std::string_view text);
// Integer part of a size in kilobytes with " Kb", " Mb", " Gb" or " Tb".
std::string KBMBGB(double kilobytes = 0);
// Code page 852 text in Windows-1250: every character both pages hold, the ten Croatian
// letters among them; one Windows-1250 lacks becomes "?". ASCII passes unchanged.
std::string L2W(std::string_view text);
// The ten Croatian letters of Windows-1250 as numeric character references.
std::string W2HTML(std::string_view text);
// Week-day digits ("1" Sunday .. "7" Saturday) as Croatian day names.
std::string VRATIDANE(std::string_view days);
// True when no file of that name is left.
bool BRISIFILE(const std::string& path);

}  // namespace settings
