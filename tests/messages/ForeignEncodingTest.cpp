// What others have signed stays valid when it is not DER, whatever we do to the message.
#include "tests/messages/VerifyingFixture.h"
#include "tests/services/Issuing.h"
#include "tests/support/Signing.h"

namespace {

using ForeignEncodings = VerifyingEachKey;
INSTANTIATE_WITH_BOTH_KEYS(ForeignEncodings);

// The value 0500 is a DER null. The attribute goes to the first signer, whose signature must still
// hold, so it cannot be among the signed ones.
Bytes WithAttribute(const Bytes& message) {
  const Bytes value = FromHex("0500");
  OutBuffer result;
  MustSucceed(AddAttrToSign(message.data(), message.size(), 0, false, &result.data, &result.size, L"1.2.3",
                            value.size(), value.data()));
  return result.bytes();
}

// The message must carry its content, since none is supplied here and a co-signer has to hash it.
// The result comes without the content, so callers attach it again before verifying.
Bytes CoSigned(const Bytes& message, const Signer& signer) {
  OutBuffer result;
  uint32_t index = 0;
  StartOnMessage(signer, ZORV_SIGN_CO_SIGN, message);
  MustSucceed(AddSigned(&result.data, &result.size, &index));
  return result.bytes();
}

// Counter-signs the first signer. This covers the signature value and not the content, so a
// detached message will do.
Bytes CounterSignedBy(const Bytes& message, const Signer& signer) {
  OutBuffer result;
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN, message);
  MustSucceed(CounterSigned(0, false, nullptr, &result.data, &result.size));
  return result.bytes();
}

TEST_P(ForeignEncodings, SurviveEveryRewriting) {
  // A certificate or CRL whose signed part has a needlessly long length.
  const auto withLongLength = [&](const Bytes& der) {
    DerNode object = DerNode::Parse(der);
    DerNode& algorithm = object[0].Child(0x30);
    Bytes padded = algorithm.Encode();
    // 81 says that one length byte follows, so a short length such as 30 0A turns into 30 81 0A.
    // The value is the same, but DER forbids the form.
    padded.insert(padded.begin() + 1, 0x81);
    algorithm = DerNode::Raw(padded);
    // A bit string begins with the number of unused bits, here zero. The signature is made anew
    // because the signed part has changed.
    object[2].content = {0};
    Append(object[2].content, PeerSignature(root, object[0].Encode()));
    return object.Encode();
  };
  const Bytes cert = withLongLength(signer.der), crl = withLongLength(root.Crl());

  DerNode node = Attached();
  // Put in as raw bytes, because building the certificate from its parts again would restore the
  // short length.
  DataOf(node).Child(kCertificates)[0] = DerNode::Raw(cert);
  // The CRLs follow the certificates, which are field 3 of SignedData.
  DataOf(node).Insert(4, DerNode::Constructed(kCrls, {DerNode::Raw(crl)}));
  auto& attributes = SignerOf(node).Child(kSignedAttrs).children;
  std::ranges::reverse(attributes);
  // Signed attributes are hashed under the tag of a set and not under the one they carry in the
  // message, so they are wrapped as a set for signing.
  SignatureOf(SignerOf(node)) = PeerSignature(signer, Set(attributes).Encode());
  const Bytes original = node.Encode();

  const Signer ours(root);
  const std::pair<const char*, Bytes> messages[] = {
      {"as it came", original},
      {"converted", Attach(original, content)},
      {"with an attribute", WithAttribute(original)},
      {"co-signed", Attach(CoSigned(original, ours), content)},
      {"counter-signed", Attach(CounterSignedBy(original, ours), content)}};
  for (const auto& [name, message] : messages) {
    SCOPED_TRACE(name);
    // The peer goes first and shows that the message is acceptable to others. It is given no CRL
    // besides the one in the message, so that CRL has to survive as well.
    EXPECT_EQ(OpenSsl({"cms -verify -crl_check -binary -inform DER -CAfile", root.certFile, "-in", message}),
              content);
    const Verification outcome = Verify(message);
    EXPECT_TRUE(outcome.AllValid()) << outcome;
  }
}

// Nothing of ours reads them, but whoever checks their signatures needs them as they came.
TEST_P(ForeignEncodings, AttributeCertificatesSurviveEveryRewriting) {
  const Signer authority(root, {.cert = {.extensions = kCaProfile}});
  const CertBlob issuer = authority.Blob();
  const uint8_t serialNumber[] = {0x2A};
  const AttrCertParam param{signer.der.data(),
                            static_cast<uint32_t>(signer.der.size()),
                            serialNumber,
                            1,
                            FromNow(-1h),
                            FromNow(1h),
                            {}};
  DerNode attributeCert = DerNode::Parse(MustIssue(CreateAttributeCert, &issuer, &param));
  // Signed again with a needlessly long length in the signed part, by the root in place of the authority.
  Bytes serial = attributeCert[0][4].Encode();
  // The serial number 02 01 2A becomes 02 81 01 2A, so any decoding and encoding on the way would
  // shorten it and break the signature.
  serial.insert(serial.begin() + 1, 0x81);
  attributeCert[0][4] = DerNode::Raw(serial);
  attributeCert[2].content = {0};
  Append(attributeCert[2].content, PeerSignature(root, attributeCert[0].Encode()));
  // Among the certificates of a message an attribute certificate carries this tag in place of the
  // sequence tag. Its signature covers only the inner part, so it still holds.
  attributeCert.tag = 0xA2;

  DerNode node = DerNode::Parse(PeerSigned(signer, content, "-nosmimecap"));
  DataOf(node).Child(kCertificates).children.push_back(attributeCert);
  const Bytes original = node.Encode();
  // Shows that the verifier accepts the message with the foreign certificate in it before anything
  // is rewritten.
  ASSERT_TRUE(Verify(original, content).AllValid());

  const Signer ours(root);
  const std::pair<const char*, Bytes> messages[] = {{"converted", Attach(original, content)},
                                                    {"with an attribute", WithAttribute(original)},
                                                    {"co-signed", CoSigned(Attach(original, content), ours)},
                                                    {"counter-signed", CounterSignedBy(original, ours)}};
  // The editor would undo the long length, so the bytes are looked for as they are.
  const Bytes carried = attributeCert.Encode();
  for (const auto& [name, message] : messages) {
    EXPECT_FALSE(std::ranges::search(message, carried).empty()) << name;
  }
}

TEST_P(ForeignEncodings, AttributesSignedInDerOrderMayComeInAnother) {
  DerNode message = Attached();
  // Only the order changes, and the signature is not made again. It holds only if the attributes
  // are sorted back into DER order before they are hashed.
  std::ranges::reverse(SignerOf(message).Child(kSignedAttrs).children);
  EXPECT_TRUE(VerifyNode(message).AllValid());
}

TEST_P(ForeignEncodings, IndefiniteLengthsInSignedPartsAreUndone) {
  DerNode message = Attached();
  // The signatures were made over definite lengths and are kept, so verifying must restore those
  // lengths before hashing, in the certificates as well as in the signer.
  DataOf(message).Child(kCertificates).SetIndefinite(true, 2);
  SignerOf(message).SetIndefinite(true, 2);
  EXPECT_TRUE(VerifyNode(message).AllValid());
}

}  // namespace
