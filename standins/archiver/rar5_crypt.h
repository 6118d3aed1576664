// File data encryption as RAR 5 does it, through the system's cryptography API (BCrypt):
// AES-256 in CBC mode, the key from PBKDF2-HMAC-SHA256 over the UTF-8 password with the
// record's salt and 2^lg2Count iterations; the password check value is the same PBKDF2 run
// 32 iterations further, folded to 8 bytes by XOR, followed by 4 bytes of its SHA-256.
#pragma once
#include <windows.h>
#include <bcrypt.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace archiver {

// The iteration count archives are written with: 2^15 = 32768.
constexpr uint8_t kKdfLg2Count = 15;

bool RandomBytes(uint8_t* out, size_t n);

struct Rar5Key {
  uint8_t key[32] = {};
  uint8_t check[12] = {};  // the encryption record's check value
};

// False with the failing call's status when the system cannot derive the key.
bool DeriveRar5Key(std::string_view passwordUtf8, const uint8_t salt[16], uint8_t lg2Count,
                   Rar5Key* out, NTSTATUS* status);

// Encrypts a data area block by block; the chain carries on from one call to the next.
class CbcEncryptor {
 public:
  CbcEncryptor() = default;
  ~CbcEncryptor();
  CbcEncryptor(const CbcEncryptor&) = delete;
  CbcEncryptor& operator=(const CbcEncryptor&) = delete;

  bool Start(const uint8_t key[32], const uint8_t iv[16], NTSTATUS* status);
  // In place; size is a multiple of 16.
  bool Encrypt(uint8_t* data, size_t size, NTSTATUS* status);

 private:
  BCRYPT_ALG_HANDLE alg_ = nullptr;
  BCRYPT_KEY_HANDLE key_ = nullptr;
  uint8_t chain_[16] = {};
};

}  // namespace archiver
