// One HTTP/1.0 GET of the update host into a local file.
#include <windows.h>

#include <cstdio>

#include "kit/dialogs.h"
#include "kit/owned.h"
#include "kit/text.h"
#include "mail/mail.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

namespace {

// The new program file is a few megabytes; a reply that goes on and on is cut here and
// then fails the size check.
constexpr size_t kReplyLimit = 64 * 1024 * 1024;

// The body: after the first empty line, or, in a reply without one, from its fourth
// character on (an empty or short reply gives nothing).
std::string Body(const std::string& raw) {
  size_t end = raw.find("\r\n\r\n");
  if (end != std::string::npos) return raw.substr(end + 4);
  return raw.size() > 3 ? raw.substr(3) : std::string();
}

}  // namespace

void GETFILEFROMINET(const std::string& host, int port, const std::string& path,
                     const std::string& localFile) {
  mail::HttpClient client;
  detail::Watched watched(client);
  if (!client.Connect({host, port})) {
    detail::Status("Spajanje nije uspjelo ...");
    return;
  }
  detail::Status("Spojen");
  detail::Status("Učitavam podatke ... pričekajte ..");
  if (detail::Cancelled()) return;
  std::string body = Body(client.Get(path, kReplyLimit).raw);
  // The window was closed meanwhile: what came is no download.
  if (detail::Cancelled()) return;

  std::wstring file = kit::Wide(localFile);
  DeleteFileW(file.c_str());
  kit::File h(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    char code[16];
    std::snprintf(code, sizeof code, "%10lu", GetLastError());
    kit::MsgStop(std::string("Local file cannot be created:") + code, "Stop!");
    return;
  }
  DWORD written = 0;
  bool ok = WriteFile(h.get(), body.data(), static_cast<DWORD>(body.size()), &written, nullptr) &&
            written == body.size();
  h.Reset();
  // A file that could not be written whole is no download: the checks must not see a part.
  if (!ok) DeleteFileW(file.c_str());
  detail::Status("Zatvaram vezu ...");
  detail::Status(client.Close() ? "Veza uspješno zatvorena ..." : "Error on close connection");
}

}  // namespace update
