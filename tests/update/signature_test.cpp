// The signature check of the downloaded program file.
#include <windows.h>
#include <bcrypt.h>

#include <gtest/gtest.h>

#include "signer.h"
#include "update/update.h"

namespace {

using update::Verdict;

// Made once with "openssl dgst -sha256 -sign" (the release tool) from a key pair of which
// only the public half was kept.
const std::string kOpensslKey = signer::Unhex(
    "9fbe8606451c020adf78e987cac3ec297abf893f640f6a1d50172a25986b6b55"
    "9de7d6e0d11af6b2014223da3ffe2d091e19984820fb8664f65aa2e18b816f53");
// These are the exact signed bytes, trailing newline included, so one extra byte changes the
// digest.
const std::string kOpensslData = "backup.exe 1.84\n";
const std::string kOpensslSignature = signer::Unhex(
    "3046022100ed6c86edeca1ecdd210ddabad4e8ea149dfc2bb2f86e0bc1eda6b8fd6e5498ee"
    "022100e8b48596d077473344abc3bad742d967d82825e003a4b34cf258b7e544bb266b");

// A constant that is no point of the curve would refuse every release.
TEST(Signature, TheShippedKeyIsAKeyOfTheCurve) {
  BCRYPT_ALG_HANDLE alg = nullptr;
  // The P-256 ECDSA provider takes a public key as a BCRYPT_ECCKEY_BLOB header followed by X and
  // Y.
  ASSERT_TRUE(BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&alg, BCRYPT_ECDSA_P256_ALGORITHM, nullptr, 0)));
  // The magic marks a public P-256 key, and 32 is the byte length of each coordinate, so
  // ShippedKey must supply exactly 64 bytes.
  BCRYPT_ECCKEY_BLOB head{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, 32};
  std::string blob(reinterpret_cast<const char*>(&head), sizeof head);
  blob += update::ShippedKey();
  BCRYPT_KEY_HANDLE key = nullptr;
  // Import fails when the bytes are not a point on the curve, which is the case this test exists
  // to catch.
  EXPECT_TRUE(BCRYPT_SUCCESS(BCryptImportKeyPair(alg, nullptr, BCRYPT_ECCPUBLIC_BLOB, &key,
                                                 reinterpret_cast<PUCHAR>(blob.data()),
                                                 static_cast<ULONG>(blob.size()), 0)));
  if (key) BCryptDestroyKey(key);
  BCryptCloseAlgorithmProvider(alg, 0);
}

TEST(Signature, AReleaseToolSignatureVerifies) {
  EXPECT_EQ(update::VerifyBytes(kOpensslData, kOpensslSignature, kOpensslKey), Verdict::Good);
}

TEST(Signature, AnythingButTheSignedBytesAndTheirKeyIsRefused) {
  signer::KeyPair other;
  ASSERT_TRUE(other.ok());
  std::string flipped = kOpensslSignature;
  // Flips the lowest bit of one byte inside the encoding.
  flipped[10] ^= 1;
  // A complete DER sequence followed by a single zero byte must still be refused, so trailing data
  // is not ignored.
  std::string trailing = kOpensslSignature + '\0';
  // Sixty-four bytes cut from the DER, the length of a raw r and s pair, show that this form is
  // not taken in place of DER.
  std::string raw = kOpensslSignature.substr(5, 32) + kOpensslSignature.substr(40, 32);
  struct Case {
    const char* name;
    std::string data, signature, key;
    // Only the empty signature is expected to give NoSignature; every other wrong input gives
    // BadSignature.
    Verdict verdict;
  } cases[] = {
      {"other bytes", kOpensslData + " ", kOpensslSignature, kOpensslKey, Verdict::BadSignature},
      {"a bit of the signature", kOpensslData, flipped, kOpensslKey, Verdict::BadSignature},
      {"another key", kOpensslData, kOpensslSignature, other.PublicKey(), Verdict::BadSignature},
      {"the shipped key", kOpensslData, kOpensslSignature, update::ShippedKey(), Verdict::BadSignature},
      {"another key's signature", kOpensslData, other.SignDer(kOpensslData), kOpensslKey, Verdict::BadSignature},
      {"a byte after the DER", kOpensslData, trailing, kOpensslKey, Verdict::BadSignature},
      {"raw r and s instead of DER", kOpensslData, raw, kOpensslKey, Verdict::BadSignature},
      {"cut short", kOpensslData, kOpensslSignature.substr(0, 40), kOpensslKey, Verdict::BadSignature},
      {"an HTML page", kOpensslData, "<html>404</html>", kOpensslKey, Verdict::BadSignature},
      {"a key of the wrong length", kOpensslData, kOpensslSignature, kOpensslKey.substr(1), Verdict::BadSignature},
      {"no signature", kOpensslData, "", kOpensslKey, Verdict::NoSignature},
  };
  for (const Case& c : cases) {
    // Each case name goes into the trace, so a wrong verdict names its case.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(update::VerifyBytes(c.data, c.signature, c.key), c.verdict);
  }
}

TEST(Signature, ATestKeyPairSignsLikeTheReleaseTool) {
  signer::KeyPair pair;
  ASSERT_TRUE(pair.ok());
  // Many signatures, so that r or s with a high bit (a leading zero in DER) and short
  // values come up.
  for (int i = 0; i < 20; ++i) {
    // Different data in each round gives each signature its own digest.
    std::string data = "program " + std::to_string(i);
    // The round number is streamed so that a failure names which signature was refused.
    EXPECT_EQ(update::VerifyBytes(data, pair.SignDer(data), pair.PublicKey()), Verdict::Good) << i;
  }
}

}  // namespace
