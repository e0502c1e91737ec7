// An envelope decryption under valgrind's memcheck, with the recipient's private key marked undefined. Every
// value computed from the key is then undefined too, and memcheck reports each memory access at an address,
// and each branch, that depends on one: a table look-up in a cipher round shows as a use of an uninitialised
// value. Suppressions.supp names the branches that may depend on it: whether the wrapped key's MAC is right,
// and nettle's assertions.
//
//   valgrind --error-exitcode=1 --suppressions=Suppressions.supp csp_constant_time_test
#include <gtest/gtest.h>
#include <valgrind/memcheck.h>

#include <iostream>

#include "base/ByteSinks.h"
#include "base/Oids.h"
#include "crypto/primitives/GostKernels.h"
#include "platform/csp/CryptoApi.h"
#include "platform/csp/envelope/EnvelopeDecoder.h"
#include "platform/csp/keys/GostProviderKey.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

using namespace csp;

/// A certificate of `key`'s public key, issued by OpenSSL.
Bytes CertificateFor(const PrivateKey& key) {
  const std::string issuerKey = NewKeyFile(KeyKind::GostA);
  const Bytes publicKey = OpenSsl({"pkey -pubin -inform DER -in", key.EncodePublicKey()});
  return OpenSsl({"x509 -new -outform DER -subj /CN=Recipient -key", issuerKey, "-force_pubkey", publicKey});
}

std::optional<Bytes> Encrypt(const Bytes& certificate, ByteView content) {
  const CERT_CONTEXT_ptr context(CertCreateCertificateContext(certificate));
  if (!context) return std::nullopt;
  const CERT_INFO* const recipients[] = {context->pCertInfo};
  Bytes envelope;
  const HCRYPTMSG_ptr encoder(CryptMsgOpenToEncode({oid::kGost28147, recipients}, AppendingTo(envelope)));
  if (!encoder || !CryptMsgUpdate(encoder.get(), content, true)) return std::nullopt;
  return envelope;
}

TEST(ConstantTime, EnvelopeDecryptionTouchesNoAddressThatDependsOnTheKey) {
  ASSERT_TRUE(RUNNING_ON_VALGRIND) << "run under valgrind (scripts/test constant_time)";
  ASSERT_NE(ActiveGostKernels().path, GostPath::Scalar) << "the scalar rounds look the key up in tables";
  RecordProperty("path", GostPathName(ActiveGostKernels().path));
  std::cout << "GOST rounds: " << GostPathName(ActiveGostKernels().path) << " path\n";
  // The curve whose arithmetic is made for secrets.
  const auto key = std::make_shared<GostContainerKey>(GostPrivateKey::Generate(GostCurve::XchA));
  // Past a key meshing, and not in whole blocks.
  const Bytes content = SampleBytes(3001);
  const auto envelope = Encrypt(CertificateFor(*key), content);
  ASSERT_TRUE(envelope);

  const ByteView scalar = key->Key().Scalar();
  VALGRIND_MAKE_MEM_UNDEFINED(scalar.data(), scalar.size());
  Bytes decrypted;
  EnvelopeDecoder decoder(AppendingTo(decrypted));
  const bool updated = decoder.Update(*envelope, false);
  const bool opened = decoder.Decrypt(0, *key);
  const bool finished = decoder.Update({}, true);
  // The content is the answer, and is as secret as the key was.
  VALGRIND_MAKE_MEM_DEFINED(decrypted.data(), decrypted.size());
  VALGRIND_MAKE_MEM_DEFINED(scalar.data(), scalar.size());
  EXPECT_TRUE(updated && opened && finished);
  EXPECT_TRUE(decrypted == content);
}

}  // namespace
