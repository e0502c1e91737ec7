#pragma once

#include "tests/support/BothKeys.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"
#include "tests/support/SignedNodes.h"
#include "tests/support/Stores.h"
#include "tests/support/Verification.h"

/// A trusted root with a stored CRL and a signer whose key OpenSSL holds, and tools to take messages apart.
class VerifyingFixture : public testing::Test {
 protected:
  explicit VerifyingFixture(KeyKind kind = KeyKind::GostA) : root(TestCert::Root({.key = kind})) {
    Trust(root);
    InstallCrl(root.Crl());
  }

  DerNode Attached(Arg options = "-nodetach") const {
    return DerNode::Parse(PeerSigned(signer, content, std::move(options)));
  }
  static Verification VerifyNode(const DerNode& message) { return Verify(message.Encode()); }

  Bytes PeerSignature(const TestCert& owner, const Bytes& data) const {
    return OpenSsl({"dgst -binary", HashOption(), "-sign", owner.keyFile, data});
  }

  /// Has `signer` sign the signed attributes as they now are.
  void SignAgain(DerNode& signerInfo) const {
    DerNode& attributes = signerInfo.Child(kSignedAttrs);
    SortChildren(attributes);
    SignatureOf(signerInfo) = PeerSignature(signer, Set(attributes.children).Encode());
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
