// Secrets in Backup.ini: DPAPI in machine scope, so the service instance reads what the
// user saved, written as Base64.
#include <windows.h>
#include <wincrypt.h>

#include <vector>

#include "kit/owned.h"
#include "settings/store.h"

namespace settings {

namespace {
// A blob DPAPI hands out; its bytes are local memory, freed with the blob.
struct LocalBlob {
  // pbData stays null when the DPAPI call fails.
  DATA_BLOB blob{};
  // Handing pbData to LocalMemory frees DPAPI's buffer when the blob goes out of scope, on every
  // return path.
  ~LocalBlob() { kit::LocalMemory<BYTE> bytes(blob.pbData); }
};
}  // namespace

std::string ProtectSecret(const std::string& plain) {
  // An empty secret is stored as "", and UnprotectSecret refuses "", so an empty value stays empty
  // both ways.
  if (plain.empty()) return {};
  DATA_BLOB in{static_cast<DWORD>(plain.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  LocalBlob out;
  // Machine scope lets any account on this computer decrypt it; UI_FORBIDDEN makes the call fail
  // rather than prompt.
  if (!CryptProtectData(&in, L"Backup", nullptr, nullptr, nullptr,
                        CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
    return {};
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  // The first call only asks for the size, which includes the terminator; the second call writes
  // the text.
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, nullptr, &n)) return {};
  std::string text(n, '\0');
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, text.data(), &n)) return {};
  text.resize(n);
  // Trailing NUL, CR and LF are dropped so the stored value is one clean line.
  while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

bool UnprotectSecret(const std::string& stored, std::string& plain) {
  if (stored.empty()) return false;
  DWORD n = 0;
  // A string that decodes to zero bytes is refused.
  if (!CryptStringToBinaryA(stored.c_str(), static_cast<DWORD>(stored.size()), CRYPT_STRING_BASE64,
                            nullptr, &n, nullptr, nullptr) || n == 0)
    return false;
  std::vector<BYTE> bytes(n);
  if (!CryptStringToBinaryA(stored.c_str(), static_cast<DWORD>(stored.size()), CRYPT_STRING_BASE64,
                            bytes.data(), &n, nullptr, nullptr))
    return false;
  DATA_BLOB in{n, bytes.data()};
  LocalBlob out;
  // On failure false is returned and plain is left untouched.
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.blob))
    return false;
  // The exact byte count is copied, so embedded NULs survive.
  plain.assign(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
  return true;
}

}  // namespace settings
