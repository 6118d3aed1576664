// Time-stamped log lines (backup.log, Snimanje.log), opened and closed on every line.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

namespace reporting {

// Logs roll over to "OLD" + name in the same folder once they are larger than this.
constexpr long long kLogLimit = 25000;
constexpr const char* kRolloverNote = "Stari logovi se nalaze u OLDSNIMANJE.LOG";

// Appends "dd.mm.yy hh:mm:ss : " + every field followed by TAB + CR LF. Never fails loudly.
void LOGFILE(const std::string& file, const std::vector<std::string>& fields);
inline void LOGFILE(const std::string& file, const std::string& field) {
  LOGFILE(file, std::vector<std::string>{field});
}

}  // namespace reporting
