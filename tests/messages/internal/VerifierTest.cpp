// What the library's own callers use of the verifier.
#include "messages/verify/VerifyEDS.h"
#include "tests/messages/VerifyingFixture.h"

namespace {

class Verifier : public VerifyingFixture {
 protected:
  // Raw digest bytes from OpenSSL under the hash that suits the root's key, which is -md_gost94
  // here because the fixture's default key is GostA.
  Bytes DigestOf(const Bytes& data) const { return OpenSsl({"dgst -binary", HashOption(), data}); }
};

TEST_F(Verifier, ASignersResultIsNeverThatOfItsCounterSigner) {
  DerNode message = Attached();
  const DerNode genuine = SignerOf(message);
  // The old content becomes the outer signer's signature value. A counter-signature is made over
  // exactly that value of its parent, so `genuine`, hung below, is a valid counter-signature under
  // a signer that is itself invalid.
  SignatureOf(SignerOf(message)) = std::exchange(ContentOf(message).content, SampleBytes(5));
  AddUnsigned(SignerOf(message), oid::kCounterSignature, {genuine});

  VerifyEDS verifier(false, nullptr, false);
  ASSERT_TRUE(verifier.VerifyUpdate(message.Encode(), true) && verifier.VerifySignature());
  // GetResult counts counter-signers too, and here index 0 is the counter-signer. GetSignerResult
  // counts signers alone, so its index 0 is the broken outer signer and index 1 throws.
  EXPECT_TRUE(verifier.GetResult(0).SignatureValid());
  EXPECT_FALSE(verifier.GetSignerResult(0).SignatureValid());
  EXPECT_THROW(verifier.GetSignerResult(1), Failure);
  EXPECT_EQ(verifier.GetResult(0).Signer().message, verifier.GetResult(1).Signer().message);
}

TEST_F(Verifier, SignersShareTheCertificateThatTheyName) {
  DerNode message = Attached();
  // The same SignerInfo stands twice in signerInfos, the last child of SignedData, so both entries
  // name one certificate.
  DataOf(message)[-1].Insert(0, SignerOf(message));
  VerifyEDS verifier(false, nullptr, false);
  ASSERT_TRUE(verifier.VerifyUpdate(message.Encode(), true) && verifier.VerifySignature());
  EXPECT_EQ(verifier.GetResult(0).Signer().certificate, verifier.GetResult(1).Signer().certificate);

  // Child 2 of SignedData is encapContentInfo and its child 1 the content, so what GetSignedEncode
  // returns is the received message without its content.
  DataOf(message)[2].Remove(1);
  EXPECT_EQ(verifier.GetSignedEncode(), message.Encode());
}

TEST_F(Verifier, ChecksADetachedSignatureAgainstImprints) {
  const Bytes message = PeerSigned(signer, content, "-nosmimecap");
  const auto validWith = [&](const char* hashOid, const Bytes& digest) {
    const auto imprint = AsnObject<MessageImprint>::Create();
    SetOid(imprint->hashAlgorithm.algorithm, hashOid);
    SetBytes(imprint->hashedMessage, digest);
    VerifyEDS verifier(false, nullptr, true);
    EXPECT_TRUE(verifier.VerifyUpdate(message, true) &&
                verifier.VerifyDetachedSignatureByHashSet({imprint.get()}));
    return verifier.GetSignerResult(0).SignatureValid();
  };
  EXPECT_TRUE(validWith(oid::kGostR3411, DigestOf(content)));
  EXPECT_FALSE(validWith(oid::kGostR3411, DigestOf(message)));
  // Both hashes give 32 bytes, so the length cannot reveal the mismatch. The imprint has to be
  // refused for its algorithm.
  EXPECT_FALSE(validWith(oid::kSha256, DigestOf(content)));
}

TEST_F(Verifier, ChecksADetachedSignatureWithAGivenCertificate) {
  const Bytes message = PeerSigned(signer, content, "-nocerts");
  EXPECT_EQ(VerifyEDS::VerifyDetachedSign(message, content, signer.der), true);
  EXPECT_EQ(VerifyEDS::VerifyDetachedSign(message, message, signer.der), false);
  EXPECT_EQ(VerifyEDS::VerifyDetachedSign(message, content, root.der), false);
  // Without content there is no verdict at all, which differs from the `false` of a signature that
  // does not match.
  EXPECT_EQ(VerifyEDS::VerifyDetachedSign(message, {}, signer.der), std::nullopt);

  // The right certificate now travels in an unsigned attribute. The call must still judge by the
  // one it was given, here the root's, and so fail.
  DerNode carrying = DerNode::Parse(message);
  AddUnsigned(SignerOf(carrying), oid::kCertificateValues, {Sequence({DerNode::Parse(signer.der)})});
  EXPECT_EQ(VerifyEDS::VerifyDetachedSign(carrying.Encode(), content, root.der), false);
}

TEST_F(Verifier, OnlyTheHashedFormOfAnAttachedMessageLosesItsType) {
  DerNode message = Attached("-nodetach -econtent_type 1.2.3.4");
  const SignedMessage attached = ReadSignedMessage(message.Encode());
  // With the content gone, `message` is what a plain copy of the attached message encodes to, its
  // type kept. A message that was read without content keeps its type in the hashed form too.
  DataOf(message)[2].Remove(1);
  EXPECT_EQ(TryEncode(*attached.Copy()), message.Encode());
  EXPECT_EQ(TryEncode(*ReadSignedMessage(message.Encode()).CopyForHashing()), message.Encode());

  // CMS gives version 3 to a SignedData whose content type is not id-data. Once the type is reset
  // to id-data, the version has to be 1 as well.
  DataOf(message)[0].content = {1};
  DataOf(message).At({2, 0}) = DerNode::Oid(oid::kData);
  EXPECT_EQ(TryEncode(*attached.CopyForHashing()), message.Encode());
}

TEST_F(Verifier, NamesTheTypeOfSignature) {
  DerNode message = Attached();
  AddUnsigned(SignerOf(message), oid::kSignatureTimeStamp,
              {StampOver(SignatureOf(SignerOf(message)), NewTsa())});
  VerifyEDS verifier(false, nullptr, false);
  ASSERT_TRUE(verifier.VerifyUpdate(message.Encode(), true) && verifier.VerifySignature());
  OperationResult& result = verifier.GetSignerResult(0);
  EXPECT_EQ(result.GetSignType(), L"Тип подписи: Усиленная");
  // `result` is a reference to the verifier's own record, and the stamp shows in its type after
  // this call, not before.
  result.VerifyCertificate();
  EXPECT_EQ(result.GetSignType(), L"Тип подписи: Усиленная, содержащая штамп времени на значение ЭП.");
}

}  // namespace
