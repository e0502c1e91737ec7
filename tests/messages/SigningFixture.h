#pragma once

#include "tests/support/BothKeys.h"
#include "tests/support/Files.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/SignedNodes.h"
#include "tests/support/Signing.h"

/// A root, one signer of ours, and OpenSSL as the judge of what is written.
class SigningFixture : public testing::Test {
 protected:
  explicit SigningFixture(KeyKind kind = KeyKind::GostA) : root(TestCert::Root({.key = kind})) {}

  /// Whether OpenSSL verifies every signer of an attached message, and finds `expected` in it.
  testing::AssertionResult PeerAccepts(ByteView message, ByteView expected, Command options = {}) const {
    options.insert(options.begin(),
                   {"cms -verify -binary -inform DER -CAfile", root.certFile, "-in", message});
    const ProcessResult result = TryOpenSsl(options);
    if (!result.ok()) return testing::AssertionFailure() << result.errors;
    if (result.output != AsText(expected)) return testing::AssertionFailure() << "other content";
    return testing::AssertionSuccess();
  }

  testing::AssertionResult PeerAcceptsDetached(ByteView message, ByteView expected) const {
    if (HasContent(message)) return testing::AssertionFailure() << "not detached";
    return PeerAccepts(message, expected, {"-content", expected});
  }

  /// With the hash algorithm of `signer`.
  Bytes PeerDigest(ByteView data) const {
    return OpenSsl({"dgst -binary", signer.key == KeyKind::Rsa ? "-sha256" : "-md_gost94", data});
  }

  /// A new signer's message over `content`, with a CRL and a content type other than id-data.
  Bytes PeerMessage(const char* options) const {
    const std::string typed = "-econtent_type " + kOtherType + " " + options;
    DerNode message = DerNode::Parse(PeerSigned(root.Issue(), content, typed.c_str()));
    DerNode& data = DataOf(message);
    data.Insert(static_cast<int>(data.children.size()) - 1,
                DerNode::Constructed(kCrls, {DerNode::Parse(crl)}));
    return message.Encode();
  }

  /// That `message` still has the version, content type and CRL of PeerMessage.
  void ExpectPeerFieldsKept(ByteView message) const {
    DerNode data = SignedDataNode(message);
    EXPECT_EQ(data[0].content, Bytes{3});
    EXPECT_EQ(data.At({2, 0}), DerNode::Oid(kOtherType));
    EXPECT_EQ(data.Child(kCrls)[0].Encode(), crl);
  }

  static DerNode SignedDataNode(ByteView message) { return DerNode::Parse(message).At({1, 0}); }
  static DerNode SignersNode(ByteView message) { return SignedDataNode(message)[-1]; }
  static bool HasContent(ByteView message) { return SignedDataNode(message)[2].children.size() == 2; }

  /// Gives the first signer an archive time stamp in name.
  static Bytes Archived(ByteView message) {
    DerNode node = DerNode::Parse(message);
    AddUnsigned(SignerOf(node), oid::kArchiveTimeStamp, {Sequence({})});
    return node.Encode();
  }

  /// That a call failed with exactly these codes, newest first.
  static testing::AssertionResult Refused(int result, const Codes& expected) {
    const Codes codes = TakeErrors();
    if (result == 0 && codes == expected) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "result " << result << ", codes " << testing::PrintToString(codes);
  }

  const std::string kOtherType = "1.3.6.1.5.5.7.7.17";
  const TestCert root;
  const Signer signer{root};
  const Bytes crl = root.Crl();
  const Bytes content = SampleBytes(10240 + 300);
};

/// Runs once with GOST keys and once with RSA keys, after `INSTANTIATE_WITH_BOTH_KEYS(Fixture);`.
class SigningFixtureWithKeys : public testing::WithParamInterface<KeyKind>, public SigningFixture {
 protected:
  SigningFixtureWithKeys() : SigningFixture(GetParam()) {}
};
