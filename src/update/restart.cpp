// The start after an update: what updbck.bat did, in backup.log.
#include "kit/files.h"
#include "kit/text.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

void AtStartUp() {
  // The batch has done its work by this start.
  detail::Delete(detail::InFolder(kBatchFile));
  const std::string file = detail::InFolder(kBatchResultFile);
  std::string text;
  // With no result file, nothing is logged.
  if (!kit::ReadWholeFile(kit::Wide(file), text)) return;
  // Deleted so that the next start does not log it again.
  detail::Delete(file);
  const std::string word = kit::Trim(text, " \t\r\n");
  if (word == kBatchInstalled) {
    detail::Log("updbck.bat je instalirao novu verziju");
  } else if (word == kBatchNoFile) {
    detail::Log("nova verzija nije instalirana: updbck.bat nije nasao BACKUP.NEW");
  } else if (word == kBatchNotSwapped) {
    detail::Log("nova verzija nije instalirana: updbck.bat nije mogao zamijeniti backup.exe "
                "(BACKUP.NEW je ostao u direktoriju programa)");
  } else {
    // An unknown word is logged, cut to 80 characters.
    detail::Log("updbck.bat je javio: " + word.substr(0, 80));
  }
}

}  // namespace update
