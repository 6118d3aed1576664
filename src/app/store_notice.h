// What the settings store has to tell about Backup.ini: once per cause, with the file's
// path, in backup.log and in a box that closes by itself in the modes nobody watches.
#pragma once
#include "settings/store.h"

namespace app {

// A load's or a save's result: a problem is told unless its cause was told already; a
// success makes its kind of problem worth telling again.
void NoticeIniResult(const settings::IniResult& result);
// Protected secrets of the last load that this computer cannot read, each told once.
void NoticeUnreadableSecrets();

}  // namespace app
