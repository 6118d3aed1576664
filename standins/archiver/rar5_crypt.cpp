/*
 * Wraps the BCrypt calls the archive encryption needs: random bytes, the key and password check
 * from PBKDF2-HMAC-SHA256, and AES-256-CBC over file data. DeriveRar5Key opens its own HMAC
 * provider on each call. A CbcEncryptor owns its provider and key handles from Start until it is
 * destroyed, and must be started before Encrypt. Failures report the NTSTATUS of the call that
 * failed.
 */
#include "rar5_crypt.h"

#include <cstring>

namespace archiver {

namespace {

// Owns one algorithm provider handle and closes it on scope exit; a null handle after construction
// is the failure signal callers test.
class Algorithm {
 public:
  Algorithm(const wchar_t* id, ULONG flags, NTSTATUS* status) {
    *status = BCryptOpenAlgorithmProvider(&h_, id, nullptr, flags);
    if (!BCRYPT_SUCCESS(*status)) h_ = nullptr;
  }
  ~Algorithm() {
    if (h_) BCryptCloseAlgorithmProvider(h_, 0);
  }
  Algorithm(const Algorithm&) = delete;
  Algorithm& operator=(const Algorithm&) = delete;
  BCRYPT_ALG_HANDLE get() const { return h_; }

 private:
  BCRYPT_ALG_HANDLE h_ = nullptr;
};

bool Pbkdf2(BCRYPT_ALG_HANDLE hmac, std::string_view password, const uint8_t salt[16],
            ULONGLONG iterations, uint8_t out[32], NTSTATUS* status) {
  *status = BCryptDeriveKeyPBKDF2(
      hmac, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())),
      static_cast<ULONG>(password.size()), const_cast<PUCHAR>(salt), 16, iterations, out, 32, 0);
  return BCRYPT_SUCCESS(*status);
}

bool Sha256(const uint8_t* data, size_t size, uint8_t out[32], NTSTATUS* status) {
  // A fresh provider per call; only the 8-byte check is hashed, so the cost is small next to
  // PBKDF2.
  Algorithm sha(BCRYPT_SHA256_ALGORITHM, 0, status);
  if (!sha.get()) return false;
  BCRYPT_HASH_HANDLE h = nullptr;
  *status = BCryptCreateHash(sha.get(), &h, nullptr, 0, nullptr, 0, 0);
  if (!BCRYPT_SUCCESS(*status)) return false;
  *status = BCryptHashData(h, const_cast<PUCHAR>(data), static_cast<ULONG>(size), 0);
  if (BCRYPT_SUCCESS(*status)) *status = BCryptFinishHash(h, out, 32, 0);
  // The hash object is destroyed whether hashing succeeded or failed.
  BCryptDestroyHash(h);
  return BCRYPT_SUCCESS(*status);
}

}  // namespace

bool RandomBytes(uint8_t* out, size_t n) {
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, out, static_cast<ULONG>(n),
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
}

bool DeriveRar5Key(std::string_view passwordUtf8, const uint8_t salt[16], uint8_t lg2Count,
                   Rar5Key* out, NTSTATUS* status) {
  Algorithm hmac(BCRYPT_SHA256_ALGORITHM, BCRYPT_ALG_HANDLE_HMAC_FLAG, status);
  if (!hmac.get()) return false;
  // With kKdfLg2Count at 15 this is 32768 iterations for the key and 32800 for the check value.
  const ULONGLONG iterations = 1ull << lg2Count;
  // One PBKDF2 block is the XOR of every iteration's HMAC, so running it 32 iterations
  // longer gives exactly the value the format continues to for the password check.
  uint8_t checkValue[32];
  if (!Pbkdf2(hmac.get(), passwordUtf8, salt, iterations, out->key, status) ||
      !Pbkdf2(hmac.get(), passwordUtf8, salt, iterations + 32, checkValue, status))
    return false;
  memset(out->check, 0, sizeof out->check);
  // Byte i goes to check[i % 8], so check[0] is the XOR of bytes 0, 8, 16 and 24.
  for (int i = 0; i < 32; ++i) out->check[i % 8] ^= checkValue[i];
  uint8_t digest[32];
  if (!Sha256(out->check, 8, digest, status)) return false;
  // Only the first 4 digest bytes are kept, filling check[8] to check[11].
  memcpy(out->check + 8, digest, 4);
  SecureZeroMemory(checkValue, sizeof checkValue);
  return true;
}

CbcEncryptor::~CbcEncryptor() {
  if (key_) BCryptDestroyKey(key_);
  if (alg_) BCryptCloseAlgorithmProvider(alg_, 0);
}

// A failure after the provider opens leaves alg_ set for the destructor to release.
bool CbcEncryptor::Start(const uint8_t key[32], const uint8_t iv[16], NTSTATUS* status) {
  *status = BCryptOpenAlgorithmProvider(&alg_, BCRYPT_AES_ALGORITHM, nullptr, 0);
  if (!BCRYPT_SUCCESS(*status)) {
    alg_ = nullptr;
    return false;
  }
  *status = BCryptSetProperty(alg_, BCRYPT_CHAINING_MODE,
                              reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_CBC)),
                              sizeof(BCRYPT_CHAIN_MODE_CBC), 0);
  if (!BCRYPT_SUCCESS(*status)) return false;
  *status = BCryptGenerateSymmetricKey(alg_, &key_, nullptr, 0, const_cast<PUCHAR>(key), 32, 0);
  if (!BCRYPT_SUCCESS(*status)) {
    key_ = nullptr;
    return false;
  }
  memcpy(chain_, iv, 16);
  return true;
}

bool CbcEncryptor::Encrypt(uint8_t* data, size_t size, NTSTATUS* status) {
  // An empty call returns at once and leaves the chain as it was.
  if (size == 0) return true;
  uint8_t iv[16];
  memcpy(iv, chain_, 16);
  ULONG done = 0;
  *status = BCryptEncrypt(key_, data, static_cast<ULONG>(size), nullptr, iv, 16, data,
                          static_cast<ULONG>(size), &done, 0);
  if (!BCRYPT_SUCCESS(*status) || done != size) return false;
  // The last cipher block chains into the next call, whatever the API did with its copy.
  memcpy(chain_, data + size - 16, 16);
  return true;
}

}  // namespace archiver
