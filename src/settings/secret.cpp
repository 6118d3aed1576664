// Secrets in Backup.ini: DPAPI in machine scope, so the service instance reads what the
// user saved, written as Base64.
#include <windows.h>
#include <wincrypt.h>

#include <algorithm>
#include <vector>

#include "kit/owned.h"
#include "settings/store.h"

namespace settings {

namespace {
// A blob DPAPI hands out; its bytes are local memory, freed with the blob.
struct LocalBlob {
  DATA_BLOB blob{};
  ~LocalBlob() { kit::LocalMemory<BYTE> bytes(blob.pbData); }
};

// A protected block begins with its format version (1) and the GUID of the provider that
// made it; Windows' own provider is {df9d8cd0-1501-11d1-8c7a-00c04fc297eb}.
constexpr size_t kHeaderSize = 20;
constexpr BYTE kWindowsHeader[kHeaderSize] = {0x01, 0x00, 0x00, 0x00, 0xD0, 0x8C, 0x9D,
                                              0xDF, 0x01, 0x15, 0xD1, 0x11, 0x8C, 0x7A,
                                              0x00, 0xC0, 0x4F, 0xC2, 0x97, 0xEB};

bool ProtectBytes(const std::string& plain, LocalBlob& out) {
  DATA_BLOB in{static_cast<DWORD>(plain.size()),
               reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
  return CryptProtectData(&in, L"Backup", nullptr, nullptr, nullptr,
                          CRYPTPROTECT_LOCAL_MACHINE | CRYPTPROTECT_UI_FORBIDDEN, &out.blob);
}

// The header this system's protection writes (Wine's provider is not Windows'), learnt
// once from a block of its own.
const std::vector<BYTE>& LocalHeader() {
  static const std::vector<BYTE> header = [] {
    LocalBlob probe;
    if (!ProtectBytes("probe", probe) || probe.blob.cbData < kHeaderSize) return std::vector<BYTE>();
    return std::vector<BYTE>(probe.blob.pbData, probe.blob.pbData + kHeaderSize);
  }();
  return header;
}

bool IsProtectedBlock(const std::vector<BYTE>& bytes) {
  if (bytes.size() <= kHeaderSize) return false;
  if (std::equal(kWindowsHeader, kWindowsHeader + kHeaderSize, bytes.begin())) return true;
  const std::vector<BYTE>& local = LocalHeader();
  return !local.empty() && std::equal(local.begin(), local.end(), bytes.begin());
}

bool DecodeBase64(const std::string& text, std::vector<BYTE>& bytes) {
  DWORD n = 0;
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            nullptr, &n, nullptr, nullptr) || n == 0)
    return false;
  bytes.resize(n);
  if (!CryptStringToBinaryA(text.c_str(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64,
                            bytes.data(), &n, nullptr, nullptr))
    return false;
  bytes.resize(n);
  return true;
}

}  // namespace

std::string ProtectSecret(const std::string& plain) {
  if (plain.empty()) return {};
  LocalBlob out;
  if (!ProtectBytes(plain, out)) return {};
  DWORD n = 0;
  const DWORD flags = CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF;
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, nullptr, &n)) return {};
  std::string text(n, '\0');
  if (!CryptBinaryToStringA(out.blob.pbData, out.blob.cbData, flags, text.data(), &n)) return {};
  text.resize(n);
  while (!text.empty() && (text.back() == '\0' || text.back() == '\r' || text.back() == '\n'))
    text.pop_back();
  return text;
}

SecretText UnprotectSecret(const std::string& stored, std::string& plain, unsigned long* error) {
  std::vector<BYTE> bytes;
  if (stored.empty() || !DecodeBase64(stored, bytes) || !IsProtectedBlock(bytes))
    return SecretText::Plain;
  DATA_BLOB in{static_cast<DWORD>(bytes.size()), bytes.data()};
  LocalBlob out;
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN,
                          &out.blob)) {
    if (error) *error = GetLastError();
    return SecretText::Unreadable;
  }
  plain.assign(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
  return SecretText::Protected;
}

}  // namespace settings
