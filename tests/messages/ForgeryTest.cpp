// Nothing here may come out valid.
#include "tests/messages/VerifyingFixture.h"

namespace {

using Forgeries = VerifyingEachKey;
INSTANTIATE_WITH_BOTH_KEYS(Forgeries);

const Bytes kForged = ToBytes(AsBytes("Pay the bearer a million"));

// Applies each tampering to its own copy of one genuine message and expects no signer to be valid,
// first in the plain encoding and then streamed. A case that ends in SignAgain has a signature
// that matches its attributes, so only the rule on those attributes can reject it.
TEST_P(Forgeries, TamperedMessagesAreNeverValid) {
  // Used by the last tampering alone, which attaches a stamp over kForged to an otherwise
  // untouched signer. A stamp for other data must therefore cost the signer its validity.
  const TestCert tsa = NewTsa();
  const auto digestOf = [&](const Bytes& data) { return OpenSsl({"dgst -binary", HashOption(), data}); };
  // An attribute is a sequence of its type at index 0 and the set of its values at index 1, hence
  // the [1].
  const auto digestValues = [](DerNode& m) -> DerNode& {
    return SignerOf(m).WithOid(oid::kMessageDigest)[1];
  };
  const auto attributes = [](DerNode& m) -> DerNode& { return SignerOf(m).Child(kSignedAttrs); };
  // The true digest of kForged under the hash of the current key. With forged content beside it,
  // digest and content agree, and only the signature over the attributes can expose the change.
  const DerNode forgedDigest = DerNode::Primitive(kOctetsTag, digestOf(kForged));

  const std::pair<const char*, std::function<void(DerNode&)>> tamperings[] = {
      {"content", [](DerNode& m) { ContentOf(m).content[7] ^= 1; }},
      {"content emptied", [](DerNode& m) { ContentOf(m).content.clear(); }},
      {"content under another tag", [](DerNode& m) { ContentOf(m).tag = 0x0C; }},
      {"second content",
       [](DerNode& m) {
         DataOf(m).At({2, 1}).Insert(1, DerNode::Primitive(kOctetsTag, kForged));
       }},
      {"decoy content",
       [](DerNode& m) {
         // Places a copy of the genuine content where the digest algorithm has its parameters,
         // ahead of the real content. A verifier that took the first thing resembling content
         // would hash the genuine bytes while the message delivers kForged. The copy has to be
         // taken before the content is overwritten.
         DerNode& algorithm = DataOf(m).At({1, 0});
         algorithm.children = {algorithm[0], DataOf(m)[2]};
         ContentOf(m).content = kForged;
       }},
      {"signature", [](DerNode& m) { SignatureOf(SignerOf(m))[9] ^= 1; }},
      {"signature of zeros", [](DerNode& m) { std::ranges::fill(SignatureOf(SignerOf(m)), 0); }},
      {"signature emptied", [](DerNode& m) { SignatureOf(SignerOf(m)).clear(); }},
      {"messageDigest alone", [&](DerNode& m) { digestValues(m)[0] = forgedDigest; }},
      {"messageDigest with its content",
       [&](DerNode& m) {
         digestValues(m)[0] = forgedDigest;
         ContentOf(m).content = kForged;
       }},
      {"signed without messageDigest",
       [&](DerNode& m) {
         SignerOf(m).RemoveWithOid(oid::kMessageDigest);
         SignAgain(SignerOf(m));
       }},
      {"signed with a messageDigest without value",
       [&](DerNode& m) {
         digestValues(m).children.clear();
         SignAgain(SignerOf(m));
       }},
      {"signed with two messageDigest values",
       [&](DerNode& m) {
         // Both values are the same correct digest, so comparing either one succeeds. What must be
         // refused is the count, as CMS allows this attribute a single value.
         digestValues(m).Insert(1, digestValues(m)[0]);
         SignAgain(SignerOf(m));
       }},
      {"signed with two messageDigest attributes",
       [&](DerNode& m) {
         attributes(m).Insert(0, SignerOf(m).WithOid(oid::kMessageDigest));
         SignAgain(SignerOf(m));
       }},
      {"signing time",
       [](DerNode& m) {
         // Flipping the low bit of an ASCII digit gives another digit, such as '5' (0x35) to '4'
         // (0x34), so the time stays well formed and only the signature can tell.
         SignerOf(m).WithOid(oid::kSigningTime).At({1, 0}).content[1] ^= 1;
       }},
      {"signed attributes removed", [](DerNode& m) { SignerOf(m).Remove(3); }},
      {"signed attributes emptied", [&](DerNode& m) { attributes(m).children.clear(); }},
      {"outer content type", [](DerNode& m) { m[0] = DerNode::Oid(oid::kEnvelopedData); }},
      {"data relabelled as a time stamp",
       [](DerNode& m) {
         DataOf(m).At({2, 0}) = DerNode::Oid(oid::kTstInfo);
       }},
      {"two signers' data relabelled",
       [](DerNode& m) {
         // A time stamp token has exactly one signer, so this case takes the relabelled message
         // past that shape as well.
         DataOf(m)[-1].Insert(0, SignerOf(m));
         DataOf(m).At({2, 0}) = DerNode::Oid(oid::kTstInfo);
       }},
      {"digest algorithm not listed",
       [](DerNode& m) {
         DataOf(m).At({1, 0, 0}) = DerNode::Oid(oid::kSha1);
       }},
      {"another digest algorithm",
       [](DerNode& m) {
         // The list and the signer name the same algorithm here, so unlike the case before, a
         // check that they agree finds nothing wrong.
         DataOf(m).At({1, 0, 0}) = SignerOf(m).At({2, 0}) = DerNode::Oid(oid::kSha1);
       }},
      {"signature algorithm of another key",
       [&](DerNode& m) {
         // Index 4 is the signature algorithm only because the signed attributes occupy index 3.
         SignerOf(m).At({4, 0}) = DerNode::Oid(GetParam() == KeyKind::Rsa ? oid::kGostR3410 : oid::kRsa);
       }},
      {"certificate edited",
       [](DerNode& m) {
         // Index 5 of the certificate body is the subject. Issuer, serial number and public key
         // stay as they were, so the signer still finds this certificate and its signature still
         // fits the key; only the certificate's own signature is broken.
         DataOf(m).Child(kCertificates).At({0, 0, 5}).WithOid(oid::kCommonName)[1].content[0] ^= 1;
       }},
      {"no signers", [](DerNode& m) { DataOf(m)[-1].children.clear(); }},
      {"grafted counter-signature",
       [](DerNode& m) {
         const DerNode genuine = SignerOf(m);
         // A counter-signature covers the signature value of its parent. With the genuine content
         // moved into that value, the genuine signer fits as a counter-signature, and its validity
         // must not pass to the parent or to kForged.
         SignatureOf(SignerOf(m)) = std::exchange(ContentOf(m).content, kForged);
         AddUnsigned(SignerOf(m), oid::kCounterSignature, {genuine});
       }},
      {"transplanted stamp",
       [&](DerNode& m) { AddUnsigned(SignerOf(m), oid::kSignatureTimeStamp, {StampOver(kForged, tsa)}); }},
  };

  const DerNode genuine = Attached();
  // The control for the cases that sign again: an unchanged message put through SignAgain is
  // wholly valid, so their failures come from the edit and not from the new signature.
  DerNode signedAgain = genuine;
  SignAgain(SignerOf(signedAgain));
  ASSERT_TRUE(VerifyNode(signedAgain).AllValid());
  for (const auto& [name, tamper] : tamperings) {
    DerNode message = genuine;
    tamper(message);
    EXPECT_FALSE(VerifyNode(message).AnySignerValid()) << name;
    // Changes the encoding of the tree in place, so the plain check has to come first.
    message.SetIndefinite(true, 4);
    EXPECT_FALSE(VerifyStreamed(7, message.Encode()).AnySignerValid()) << name << ", streamed";
  }
}

TEST_P(Forgeries, NoTruncatedMessageIsExamined) {
  for (const char* form : {"-nodetach", "-nodetach -stream", "-nosmimecap"}) {
    const Bytes message = PeerSigned(signer, content, form);
    // True for "-nodetach -stream" too. The remaining form is detached and needs the content
    // passed beside it.
    const bool attached = std::string_view(form).starts_with("-nodetach");
    for (size_t size = 1; size < message.size(); ++size) {
      const ByteView head = ByteView(message).first(size);
      // The codes are compared exactly, so a cut message must fail as incomplete at every length
      // and not as a bad signature at some.
      ASSERT_EQ((attached ? Verify(head) : Verify(head, content)).codes, (Codes{10005, 10002, 14001}))
          << form << " cut at " << size;
    }
  }
}

using Mismatches = VerifyingFixture;

// Unlike RSA's padding, a GOST signature does not name its hash, so any digest of that size would fit.
TEST_F(Mismatches, AGostKeyVouchesOnlyForAGostDigest) {
  DerNode message = Attached("-nodetach -noattr");
  // Makes hash name, digest and signature agree for the given hash, so the pairing of key and hash
  // is all that can be refused. Each call overwrites the same fields and does not depend on the
  // one before.
  const auto validWith = [&](const char* hashOid, const char* option) {
    DataOf(message).At({1, 0, 0}) = SignerOf(message).At({2, 0}) = DerNode::Oid(hashOid);
    const Bytes digest = OpenSsl({"dgst -binary", option, content});
    SignatureOf(SignerOf(message)) = OpenSsl({"pkeyutl -sign -inkey", signer.keyFile, "-in", digest});
    return VerifyNode(message).AnySignerValid();
  };
  EXPECT_TRUE(validWith(oid::kGostR3411, "-md_gost94"));
  EXPECT_FALSE(validWith(oid::kSha256, "-sha256"));
}

TEST_F(Mismatches, ASignerOfAnotherTypeIsNotCarriedByOneWhoAgrees) {
  DerNode message = Attached("-nodetach -econtent_type 1.2.3"), other = Attached("-econtent_type 1.2.4");
  // Both signers cover the same content but signed different content types, 1.2.3 and 1.2.4. The
  // message carries 1.2.3, so only the first may pass.
  DataOf(message)[-1].Insert(1, SignerOf(other));
  const Verification outcome = VerifyNode(message);
  EXPECT_TRUE(outcome.Signer(0).valid());
  EXPECT_FALSE(outcome.Signer(1).signatureValid);

  // Under id-data neither signed type matches any more, yet both signers are accepted. This
  // tolerance does not extend to a time stamp type, as the relabelling cases above show.
  DataOf(message).At({2, 0}) = DerNode::Oid(oid::kData);
  EXPECT_TRUE(VerifyNode(message).AllValid()) << "as stored messages were re-framed";
}

class SignedEmptiness : public VerifyingFixture {
 protected:
  // RSA only, because OpenSSL's engine has a different GOST hash of empty input.
  SignedEmptiness() : VerifyingFixture(KeyKind::Rsa) {}

  const Bytes detached = PeerSigned(signer, {}, "-nosmimecap");
};

TEST_F(SignedEmptiness, VouchesForNoOtherContent) {
  ASSERT_TRUE(Verify(detached, ByteView()).AllValid());
  EXPECT_FALSE(Verify(detached, kForged).AnySignerValid());
  // Leaving the content out is not the same as passing an empty view: the first must fail although
  // the signature does cover zero bytes.
  EXPECT_FALSE(Verify(detached).AnySignerValid()) << "taken for an attached message";

  // Neither the end of the signature nor what follows it may pass for signed content.
  const ByteView whole = detached;
  EXPECT_FALSE(Verify(whole.first(whole.size() - 20), whole.last(20)).AnySignerValid());
  Bytes followed = detached;
  Append(followed, kForged);
  // Bytes after the end of the message are ignored by the call that gets it whole, but refused
  // when the same bytes are streamed.
  EXPECT_TRUE(Verify(followed, ByteView()).AllValid());
  EXPECT_EQ(VerifyStreamed(followed.size(), followed, ByteView()).codes, (Codes{10001, 14001}));
}

}  // namespace
