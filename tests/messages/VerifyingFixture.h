#pragma once

#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

/// A trusted root with a stored CRL and a signer whose key OpenSSL holds, and tools to take messages apart.
class VerifyingFixture : public testing::Test {
 protected:
  static constexpr uint8_t kOctetString = 0x04, kSequence = 0x30, kSet = 0x31;
  static constexpr uint8_t kSignedAttrs = 0xA0, kUnsignedAttrs = 0xA1, kCertificates = 0xA0;

  explicit VerifyingFixture(KeyKind kind = KeyKind::GostA) : root(TestCert::Root({.key = kind})) {
    Trust(root);
    InstallCrl(root.Crl());
  }

  DerNode Attached(Arg options = "-nodetach") const {
    return DerNode::Parse(PeerSigned(signer, content, std::move(options)));
  }
  static Verification VerifyNode(const DerNode& message) { return Verify(message.Encode()); }

  static DerNode& DataOf(DerNode& message) { return message.At({1, 0}); }
  static DerNode& ContentOf(DerNode& message) { return message.At({1, 0, 2, 1, 0}); }
  static DerNode& SignerOf(DerNode& message) { return message.At({1, 0, -1, 0}); }
  static Bytes& SignatureOf(DerNode& signerInfo) { return signerInfo.Child(kOctetString).content; }

  static DerNode MakeAttribute(const std::string& type, std::vector<DerNode> values) {
    return DerNode::Constructed(kSequence,
                                {DerNode::Oid(type), DerNode::Constructed(kSet, std::move(values))});
  }

  static void AddUnsigned(DerNode& signerInfo, const std::string& type, std::vector<DerNode> values) {
    if (signerInfo[-1].tag != kUnsignedAttrs)
      signerInfo.children.push_back(DerNode::Constructed(kUnsignedAttrs, {}));
    signerInfo[-1].children.push_back(MakeAttribute(type, std::move(values)));
  }

  /// Has `signer` sign the signed attributes as they now are.
  void SignAgain(DerNode& signerInfo) const {
    auto& attributes = signerInfo.Child(kSignedAttrs).children;
    std::ranges::sort(attributes, {}, &DerNode::Encode);
    SignatureOf(signerInfo) = OpenSsl({"dgst -binary", HashOption(), "-sign", signer.keyFile,
                                       DerNode::Constructed(kSet, attributes).Encode()});
  }

  /// A SignerInfo of `signer` over the signature value of `parent`.
  DerNode CounterSignature(DerNode& parent, Arg options = "-nosmimecap") const {
    DerNode message = DerNode::Parse(PeerSigned(signer, SignatureOf(parent), std::move(options)));
    return SignerOf(message);
  }

  DerNode StampOver(const Bytes& data, const TestCert& tsa) const {
    return DerNode::Parse(PeerTsa{tsa}(OpenSsl({"ts -query -cert", HashOption(), "-data", data})))[1];
  }

  TestCert NewTsa() const { return root.Issue({.extensions = kTsaProfile}); }
  const char* HashOption() const { return root.key == KeyKind::Rsa ? "-sha256" : "-md_gost94"; }

  const TestCert root;
  TestCert signer = root.Issue();
  const Bytes content = SampleBytes(300);
};

class VerifyingEachKey : public VerifyingFixture, public testing::WithParamInterface<KeyKind> {
 protected:
  VerifyingEachKey() : VerifyingFixture(GetParam()) {}
};

#define INSTANTIATE_ON_GOST_AND_RSA(Fixture)                                             \
  INSTANTIATE_TEST_SUITE_P(With, Fixture, testing::Values(KeyKind::GostA, KeyKind::Rsa), \
                           [](const auto& test) { return test.param == KeyKind::Rsa ? "Rsa" : "Gost"; })
