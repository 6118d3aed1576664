// Verifying the detached signature of the downloaded program file with the system's
// cryptography (BCrypt): ECDSA P-256 over SHA-256, the signature DER-encoded.
#include <windows.h>
#include <bcrypt.h>

#include <memory>

#include "kit/files.h"
#include "kit/text.h"
#include "update/update.h"
#include "update/winupd.h"

namespace update {

namespace {

// The byte length of one P-256 coordinate, and of r and of s.
constexpr size_t kCoordinate = 32;

struct AlgCloser {
  void operator()(void* h) const { BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(h), 0); }
};
struct KeyCloser {
  void operator()(void* h) const { BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(h)); }
};
using Alg = std::unique_ptr<void, AlgCloser>;
using Key = std::unique_ptr<void, KeyCloser>;

// An empty handle means the provider could not be opened.
Alg Open(const wchar_t* algorithm) {
  BCRYPT_ALG_HANDLE h = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&h, algorithm, nullptr, 0))) return Alg();
  return Alg(h);
}

bool Sha256(const std::string& data, unsigned char (&digest)[32]) {
  Alg alg = Open(BCRYPT_SHA256_ALGORITHM);
  if (!alg) return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (!BCRYPT_SUCCESS(BCryptCreateHash(static_cast<BCRYPT_ALG_HANDLE>(alg.get()), &hash, nullptr, 0,
                                       nullptr, 0, 0)))
    return false;
  bool ok = BCRYPT_SUCCESS(BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())),
                                          static_cast<ULONG>(data.size()), 0)) &&
            BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0));
  // The hash handle is destroyed whether or not hashing succeeded, while the provider closes with
  // alg.
  BCryptDestroyHash(hash);
  return ok;
}

// One DER INTEGER at `at`, as a 32-byte big-endian number; false when it is not one or
// does not fit.
bool ReadInteger(const std::string& der, size_t& at, std::string& out) {
  if (at + 2 > der.size() || der[at] != 0x02) return false;
  // Only a one-byte length is read: any length above 33 is rejected by the next check.
  size_t length = static_cast<unsigned char>(der[at + 1]);
  at += 2;
  if (length == 0 || length > kCoordinate + 1 || at + length > der.size()) return false;
  std::string value = der.substr(at, length);
  at += length;
  if (static_cast<unsigned char>(value[0]) & 0x80) return false;  // negative
  // A 33-byte integer is accepted only with a leading zero byte, as in 02 21 00 followed by 32
  // bytes.
  if (value.size() == kCoordinate + 1) {
    if (value[0] != 0) return false;
    value.erase(0, 1);
  }
  // A shorter integer is left-padded with zeros, so a 31-byte r gains one zero byte.
  out = std::string(kCoordinate - value.size(), '\0') + value;
  return true;
}

// SEQUENCE { INTEGER r, INTEGER s } to r || s, as BCrypt takes it.
bool RawSignature(const std::string& der, std::string& raw) {
  // The length must be in short form and must cover exactly the rest of the buffer.
  if (der.size() < 8 || der[0] != 0x30) return false;
  size_t length = static_cast<unsigned char>(der[1]);
  if (length & 0x80 || length + 2 != der.size()) return false;
  size_t at = 2;
  std::string r, s;
  // Bytes left after s are rejected.
  if (!ReadInteger(der, at, r) || !ReadInteger(der, at, s) || at != der.size()) return false;
  raw = r + s;
  return true;
}

Key Import(BCRYPT_ALG_HANDLE alg, const PublicKey& key) {
  // The key must be X followed by Y, 64 bytes in all.
  if (key.size() != 2 * kCoordinate) return Key();
  std::string blob(sizeof(BCRYPT_ECCKEY_BLOB), '\0');
  BCRYPT_ECCKEY_BLOB head{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, static_cast<ULONG>(kCoordinate)};
  memcpy(blob.data(), &head, sizeof head);
  // BCrypt takes the header followed directly by the two coordinates.
  blob += key;
  BCRYPT_KEY_HANDLE h = nullptr;
  if (!BCRYPT_SUCCESS(BCryptImportKeyPair(alg, nullptr, BCRYPT_ECCPUBLIC_BLOB, &h,
                                          reinterpret_cast<PUCHAR>(blob.data()),
                                          static_cast<ULONG>(blob.size()), 0)))
    return Key();
  return Key(h);
}

}  // namespace

Verdict VerifyBytes(const std::string& data, const std::string& derSignature, const PublicKey& key) {
  // An empty signature and a malformed one are reported apart: NoSignature here, BadSignature for
  // DER that does not parse.
  if (derSignature.empty()) return Verdict::NoSignature;
  std::string raw;
  if (!RawSignature(derSignature, raw)) return Verdict::BadSignature;
  unsigned char digest[32];
  // A failed hash or provider gives Unreadable, while a key that will not import counts as
  // BadSignature.
  if (!Sha256(data, digest)) return Verdict::Unreadable;
  Alg alg = Open(BCRYPT_ECDSA_P256_ALGORITHM);
  if (!alg) return Verdict::Unreadable;
  Key pub = Import(static_cast<BCRYPT_ALG_HANDLE>(alg.get()), key);
  if (!pub) return Verdict::BadSignature;
  NTSTATUS status = BCryptVerifySignature(static_cast<BCRYPT_KEY_HANDLE>(pub.get()), nullptr, digest,
                                          sizeof digest, reinterpret_cast<PUCHAR>(raw.data()),
                                          static_cast<ULONG>(raw.size()), 0);
  return BCRYPT_SUCCESS(status) ? Verdict::Good : Verdict::BadSignature;
}

Verdict VerifyFile(const std::string& file, const std::string& signatureFile, const PublicKey& key) {
  std::string signature, data;
  // An unreadable or empty signature file is NoSignature, checked before the program file is read.
  if (!kit::ReadWholeFile(kit::Wide(signatureFile), signature) || signature.empty())
    return Verdict::NoSignature;
  if (!kit::ReadWholeFile(kit::Wide(file), data)) return Verdict::Unreadable;
  return VerifyBytes(data, signature, key);
}

}  // namespace update
