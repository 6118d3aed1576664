/*
 * Tells backup.log and the user about Backup.ini problems: the file cannot be read or written, a
 * stored password cannot be read on this computer, a value has letters outside Windows-1250, or
 * the archive password is wrong. Every notice goes through Tell, which writes one log line and
 * shows a box that closes itself after ten seconds in the unattended modes or when its caller
 * asks. Static sets remember what was already told, so GETPARAM can call these after every save
 * and load without repeating a notice.
 */
#include "app/store_notice.h"

#include <set>
#include <string>
#include <utility>

#include "app/app.h"
#include "kit/dialogs.h"
#include "reporting/log.h"
#include "reporting/msgt.h"
#include "run/run.h"
#include "settings/ini_text.h"
#include "settings/record.h"

namespace app {

namespace {

constexpr double kBoxSeconds = 10;
constexpr const char* kTitle = "Backup.ini";

// Keyed by problem and error number; only a working file clears it.
std::set<std::pair<int, unsigned long>>& ToldCauses() {
  static std::set<std::pair<int, unsigned long>> told;
  return told;
}

// Keyed by key and stored text, so a new stored value that also cannot be read is told again;
// never cleared.
std::set<std::pair<std::string, std::string>>& ToldSecrets() {
  static std::set<std::pair<std::string, std::string>> told;
  return told;
}

// What a problem of the file is called: the log line (around the path and the error) and
// the box, whose first line keeps the words the program has always shown.
struct ProblemText {
  // The log line is log + path + ", DOS ERROR: " + number + logEnd; the box is box + number, then
  // the path, a blank line and boxEnd.
  settings::IniResult::Problem problem;
  const char* log;
  const char* logEnd;
  const char* box;
  const char* boxEnd;
};
constexpr ProblemText kProblemTexts[] = {
    {settings::IniResult::CannotRead, "Postavke se ne mogu pročitati iz ",
     "; dok se ne pročitaju, u datoteku se ne zapisuje ništa",
     "Error opening a file INI. DOS ERROR: ",
     "Postavke se ne mogu pročitati (datoteku drži drugi program?). Dok se ne pročitaju, "
     "program u datoteku ne zapisuje ništa."},
    {settings::IniResult::CannotWrite, "Postavke nisu spremljene u ",
     "; izmjene ostaju u memoriji", "Error writing a file INI. DOS ERROR: ",
     "Postavke nisu spremljene. Program radi s izmjenama u memoriji i sprema ih čim se "
     "datoteka može pisati."},
};

// timedAlways makes the box timed even when someone watches.
void Tell(const std::string& logLine, const std::string& box, bool timedAlways) {
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", logLine);
  if (timedAlways || settings::State().lUnattended) reporting::MSGT(kBoxSeconds, box, kTitle, "EXCLAMATION");
  else kit::MsgExclamation(box, kTitle);
}

}  // namespace

void NoticeIniResult(const settings::IniResult& result) {
  if (result) {
    // The file works again: a later problem is news.
    ToldCauses().clear();
    return;
  }
  // A repeat is silent: CannotRead with error 32 on two loads tells once, and tells again only
  // after a good save or load.
  if (!ToldCauses().insert({result.problem, result.error}).second) return;
  // A problem without an entry here, such as NotLoaded, is remembered but produces no text.
  for (const ProblemText& t : kProblemTexts) {
    if (t.problem != result.problem) continue;
    std::string path = settings::IniPath();
    std::string number = std::to_string(result.error);
    Tell(t.log + path + ", DOS ERROR: " + number + t.logEnd,
         t.box + number + "\r\n" + path + "\r\n\r\n" + t.boxEnd, false);
  }
}

void NoticeUnreadableSecrets() {
  for (const settings::UnreadableSecret& secret : settings::UnreadableSecrets()) {
    if (!ToldSecrets().insert({secret.key, secret.stored}).second) continue;
    std::string number = std::to_string(secret.error);
    // Only MailPass has a field on Win1; any other key must be retyped in the file itself.
    std::string again = secret.key == "MailPass"
                            ? "Upišite lozinku ponovo na stranici Mail."
                            : "Upišite je ponovo u Backup.ini; program je zaštiti pri spremanju.";
    Tell("Lozinka " + secret.key + " se ne može pročitati, DOS ERROR: " + number +
             "; ne koristi se, a u datoteci ostaje dok se ne upiše nova",
         "Lozinka " + secret.key + " iz " + settings::IniPath() +
             " ne može se pročitati na ovom računalu (DOS ERROR: " + number +
             "): zaštićena je na drugom računalu ili je oštećena.\r\nProgram je ne koristi. " +
             again,
         true);
  }
}

void NoticeForeignLetters() {
  // Once per value, also when it moves to another key (a row of the grid moved up).
  static std::set<std::string> told;
  for (const settings::ForeignLetters& value : settings::ForeignLetterValues()) {
    // Keyed by the shown value only, so a value moved to another key is not told again.
    if (!told.insert(value.shown).second) continue;
    const std::string letters = settings::CodePoints(value.letters);
    Tell("Vrijednost kljuca " + value.key + " ima znakove kojih nema u kodnoj stranici Windows-1250 (" +
             letters + "): program je vidi kao \"" + value.shown + "\", a u datoteci ostaje kako je upisana",
         "Vrijednost ključa " + value.key + " u " + settings::IniPath() +
             " ima znakove kojih nema u kodnoj stranici Windows-1250 (" + letters + ").\r\nProgram je vidi kao \"" +
             value.shown + "\": direktorij ili datoteka tog imena ne postoji. U datoteci ostaje kako je "
             "upisana.\r\n\r\nUpišite je slovima koja Windows-1250 ima.",
         true);
  }
}

void NoticeArchivePassword(bool withPassword, const std::string& password) {
  // Holds the last problem told; a notice comes only when the problem changes.
  static std::string told;
  std::string problem = withPassword ? run::PasswordProblem(password) : std::string();
  if (problem == told) return;
  told = problem;
  // An empty problem (a valid password, or packing with a password off) resets told, so the same
  // problem returning later is told again.
  if (problem.empty()) return;
  const std::string what = "Šifra arhive nije ispravna: " + problem + ".";
  Tell(what + " Backup neće biti napravljen.",
       what + "\r\nBackup neće biti napravljen.\r\n\r\nUpišite ispravnu šifru u "
              "ključ SifraArhive datoteke " + settings::IniPath() +
           " ili isključite pakiranje sa šifrom.",
       false);
}

}  // namespace app
