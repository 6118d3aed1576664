// What the settings store has to tell about Backup.ini: once per cause, with the file's
// path, in backup.log and in a box that closes by itself in the modes nobody watches.
#pragma once
#include <string>

#include "settings/store.h"

namespace app {

// A load's or a save's result: a problem is told unless its cause was told already; a
// success makes its kind of problem worth telling again.
void NoticeIniResult(const settings::IniResult& result);
// Protected secrets of the last load that this computer cannot read, each told once.
void NoticeUnreadableSecrets();
// Values of the last load with letters Windows-1250 lacks, each told once.
void NoticeForeignLetters();
// An archive password that a run packing with it will refuse (`withPassword`: an archive-
// mode run would pack with it): told when its cause is new, that is at the first load of every start and
// again only after the cause changed or went away; never the password itself.
void NoticeArchivePassword(bool withPassword, const std::string& password);

}  // namespace app
