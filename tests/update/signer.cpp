/*
 * Signs data in the tests as the release process does. KeyPair opens the ECDSA P-256 provider and
 * generates a fresh key in its constructor; it keeps both handles as void pointers, and the
 * destructor releases the key before the provider. PublicKey exports the public blob and drops its
 * header, leaving X then Y. SignDer hashes the data with SHA-256, signs the digest, and wraps the
 * two 32-byte halves of the result as DER INTEGERs inside a SEQUENCE. Unhex turns lower-case hex
 * into bytes for fixed test vectors.
 */
#include "signer.h"

#include <windows.h>
#include <bcrypt.h>

namespace signer {

namespace {

std::string Sha256(const std::string& data) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  unsigned char digest[32] = {};
  BCRYPT_HASH_HANDLE hash = nullptr;
  BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0);
  BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(data.data())), static_cast<ULONG>(data.size()), 0);
  BCryptFinishHash(hash, digest, sizeof digest, 0);
  BCryptDestroyHash(hash);
  BCryptCloseAlgorithmProvider(alg, 0);
  return std::string(reinterpret_cast<char*>(digest), sizeof digest);
}

// A 32-byte unsigned big-endian number as a DER INTEGER.
std::string Integer(std::string value) {
  while (value.size() > 1 && value[0] == 0 && !(static_cast<unsigned char>(value[1]) & 0x80)) value.erase(0, 1);
  // A zero is put in front when the top bit is set, so the INTEGER stays positive: a first byte
  // 0x80 becomes 00 80, with a length of 33.
  if (static_cast<unsigned char>(value[0]) & 0x80) value.insert(0, 1, '\0');
  // A single length byte is enough because the value never exceeds 33 bytes.
  return std::string{0x02, static_cast<char>(value.size())} + value;
}

}  // namespace

KeyPair::KeyPair() {
  BCRYPT_ALG_HANDLE alg = nullptr;
  if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0))) return;
  alg_ = alg;
  BCRYPT_KEY_HANDLE key = nullptr;
  if (BCRYPT_SUCCESS(BCryptGenerateKeyPair(alg, &key, 256, 0)) && BCRYPT_SUCCESS(BCryptFinalizeKeyPair(key, 0)))
    key_ = key;
}

KeyPair::~KeyPair() {
  if (key_) BCryptDestroyKey(static_cast<BCRYPT_KEY_HANDLE>(key_));
  if (alg_) BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(alg_), 0);
}

std::string KeyPair::PublicKey() const {
  unsigned char blob[sizeof(BCRYPT_ECCKEY_BLOB) + 64];
  ULONG size = 0;
  if (!BCRYPT_SUCCESS(BCryptExportKey(static_cast<BCRYPT_KEY_HANDLE>(key_), nullptr, BCRYPT_ECCPUBLIC_BLOB,
                                      blob, sizeof blob, &size, 0)))
    return {};
  // Skips the header; the 64 bytes after it are X and then Y, 32 bytes each.
  return std::string(reinterpret_cast<char*>(blob) + sizeof(BCRYPT_ECCKEY_BLOB), 64);
}

std::string KeyPair::SignDer(const std::string& data) const {
  std::string digest = Sha256(data);
  unsigned char raw[64];
  ULONG size = 0;
  if (!BCRYPT_SUCCESS(BCryptSignHash(static_cast<BCRYPT_KEY_HANDLE>(key_), nullptr,
                                     reinterpret_cast<PUCHAR>(digest.data()), 32, raw, sizeof raw, &size, 0)))
    return {};
  std::string body = Integer(std::string(reinterpret_cast<char*>(raw), 32)) +
                     Integer(std::string(reinterpret_cast<char*>(raw) + 32, 32));
  // A short-form length is enough, since two INTEGERs of at most 35 bytes each come to at most 70.
  return std::string{0x30, static_cast<char>(body.size())} + body;
}

std::string Unhex(const std::string& hex) {
  // Only digits and lower-case letters map correctly, and the loop bound drops an odd final
  // character.
  auto value = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(value(hex[i]) * 16 + value(hex[i + 1])));
  return out;
}

}  // namespace signer
