// Installing and removing the service with the outside tools instsrv.exe and srvany.exe,
// through the two batch files of the program folder.
#include <windows.h>

#include <string>

#include "kit/batch.h"
#include "kit/dialogs.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "reporting/reporting.h"
#include "service/service.h"
#include "settings/settings.h"

namespace service {

namespace {

// instsrv.exe only registers a service; it never takes long. A tool that hangs must not
// hold the dialog for ever: the outcome is then whatever the service manager shows.
constexpr int64_t kToolLimitMs = 30000;

constexpr const wchar_t* kServicesKey = L"SYSTEM\\CurrentControlSet\\Services\\";

// `error`: the system's last error of the open, taken before the manager's handle closes
// (on Windows CloseServiceHandle may reset it).
kit::ServiceHandle OpenNamedService(DWORD access, DWORD* error = nullptr) {
  kit::ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) {
    if (error) *error = GetLastError();
    return {};
  }
  const std::wstring name = kit::Wide(kServiceName);
  SC_HANDLE service = OpenServiceW(manager.get(), name.c_str(), access);
  if (error) *error = service ? ERROR_SUCCESS : GetLastError();
  return kit::ServiceHandle(service);
}

bool Registered() { return static_cast<bool>(OpenNamedService(SERVICE_QUERY_STATUS)); }

// Gone, or marked for deletion: a running service is removed once it stops.
bool Removed() {
  DWORD error = ERROR_SUCCESS;
  kit::ServiceHandle service = OpenNamedService(SERVICE_CHANGE_CONFIG, &error);
  if (!service) return error == ERROR_SERVICE_DOES_NOT_EXIST;
  if (ChangeServiceConfigW(service.get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                           nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr))
    return false;
  return GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A path that would make a batch line do something else is refused before anything is
// written; the box says which character and where.
bool FolderFitsBatch(const std::string& folder, const char* notDone) {
  std::string bad = kit::BatchUnsafeChar(folder);
  if (bad.empty()) return true;
  kit::MsgStop("Putanja programa sadrži znak koji batch datoteka ne može ispravno prenijeti: " +
                   (static_cast<unsigned char>(bad[0]) < 0x20 ? std::string("(kontrolni znak)") : bad) +
                   "\r\n\r\n" + folder + "\r\n\r\n" + notDone,
               "Stop");
  return false;
}

void Log(const std::string& text) {
  reporting::LOGFILE(settings::ProgramFolder() + "\\backup.log", text);
}

// Writes the batch and runs it to its end (bounded); false with a box when it could not
// be written or started.
bool RunBatch(const std::string& file, const std::string& line) {
  const std::string folder = settings::ProgramFolder();
  const std::string path = folder + "\\" + file;
  if (!kit::WriteBatch(path, {line})) {
    kit::MsgStop("Ne mogu zapisati datoteku " + path, "Stop");
    return false;
  }
  kit::BatchStart how;
  how.folder = folder;  // minimised: the tool's lines can be looked at
  kit::BatchProcess run = kit::StartBatch(path, how);
  if (!run.started()) {
    kit::MsgStop("Ne mogu pokrenuti " + path + "\r\nGreška: " + std::to_string(run.error()), "Stop");
    return false;
  }
  if (!run.Wait(kToolLimitMs)) Log(file + " nije završio u " + std::to_string(kToolLimitMs / 1000) + " s");
  return true;
}

// The service host's command line. False (after the box) when the key cannot be made.
bool WriteApplication(const std::string& folder) {
  std::wstring key = std::wstring(kServicesKey) + kit::Wide(kServiceName) + L"\\Parameters";
  LONG rc;
  {
    kit::RegKey h;
    rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_SET_VALUE, nullptr, h.Receive(), nullptr);
    if (rc == ERROR_SUCCESS) {
      std::wstring value = kit::Wide(ApplicationValue(folder));
      rc = RegSetValueExW(h.get(), L"Application", 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
  }
  if (rc == ERROR_SUCCESS) return true;
  kit::MsgStop("Ne mogu upisati vrijednost Application u registry:\r\nHKEY_LOCAL_MACHINE\\" +
                   kit::Narrow(key) + "\r\nGreška: " + std::to_string(rc),
               "Stop");
  return false;
}

}  // namespace

std::string ApplicationValue(const std::string& programFolder) {
  // Quoted: unquoted, "C:\Program Files\..." would let the service host start C:\Program.exe.
  return Quoted(programFolder + "\\backup.exe") + " hide";
}

void NAPRAVISERVIS() {
  const std::string folder = settings::ProgramFolder();
  if (!FolderFitsBatch(folder, "Servis nije instaliran.")) return;
  if (!kit::MsgYesNo("Želite instalirati 'KDX Backup' servis?")) return;
  std::string line = Quoted(folder + "\\instsrv.exe") + " " + Quoted(kServiceName) + " " +
                     Quoted(folder + "\\srvany.exe");
  if (!RunBatch("backupsrvinst.bat", line)) return;
  if (!Registered()) {
    Log("Instalacija servisa KDX Backup nije uspjela");
    kit::MsgStop("Servis 'KDX Backup' nije instaliran.\r\n\r\n"
                 " Provjerite imate li administratorska prava.",
                 "Stop");
    return;
  }
  if (!WriteApplication(folder)) return;
  Log("Instaliran servis KDX Backup");
  kit::MsgInfo("Instalacija završena ...\r\n\r\n Pokreni 'KDX Backup' servis u Service manageru");
}

void BRISISERVIS() {
  const std::string folder = settings::ProgramFolder();
  if (!FolderFitsBatch(folder, "Servis nije obrisan.")) return;
  if (!kit::MsgYesNo("Želite obrisati 'KDX Backup' servis?")) return;
  std::string line = Quoted(folder + "\\instsrv.exe") + " " + Quoted(kServiceName) + " REMOVE";
  if (!RunBatch("backupsrvrem.bat", line)) return;
  if (!Removed()) {
    Log("Brisanje servisa KDX Backup nije uspjelo");
    kit::MsgStop("Servis 'KDX Backup' nije obrisan.\r\n\r\n"
                 " Provjerite imate li administratorska prava.",
                 "Stop");
    return;
  }
  Log("Obrisan servis KDX Backup");
  kit::MsgInfo("Servis 'KDX Backup' je obrisan ...");
}

}  // namespace service
