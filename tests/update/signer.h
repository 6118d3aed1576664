// A P-256 key pair made for one test run (no private key is kept anywhere), signing as the
// release process does: ECDSA over SHA-256, the signature DER-encoded.
#pragma once
#include <string>

namespace signer {

class KeyPair {
 public:
  KeyPair();
  ~KeyPair();
  KeyPair(const KeyPair&) = delete;
  KeyPair& operator=(const KeyPair&) = delete;
  bool ok() const { return key_ != nullptr; }
  // X then Y, as update::SetPublicKey takes it.
  std::string PublicKey() const;
  std::string SignDer(const std::string& data) const;

 private:
  void* alg_ = nullptr;
  void* key_ = nullptr;
};

// Bytes from lower-case hex.
std::string Unhex(const std::string& hex);

}  // namespace signer
