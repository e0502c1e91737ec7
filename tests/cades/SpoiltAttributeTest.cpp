// Unsigned attributes are not signed, so anyone can spoil them. That may fail the proof they hold, but never
// the signature beside them, nor the rest of the message.
#include "tests/cades/CadesFixture.h"

namespace {

using testing::ElementsAre;

struct Spoiling {
  const char* name;
  std::function<void(DerNode& signer)> spoil;
  /// Of the signer's certificate verdict, newest first; empty for a proof that is not hurt.
  Codes codes;
};

class SpoiltAttributes : public CadesFixture {
 protected:
  /// A signature that OpenSSL made, then upgraded: first with a signature time stamp, then to X Long.
  const Bytes peerSigned = PeerSigned(root.Issue(), content, "-cades -nodetach");
  // Both upgrades start from the same peer signature, so this message differs from the advanced
  // one in having a stamp but no embedded proofs.
  const Bytes stamped = Upgrade(peerSigned, AddSignatureTimeStamp);
  const Bytes advanced = Upgrade(peerSigned);
  const Bytes ours = Upgrade(Sign(signer, content));
};

bool HasUnsigned(DerNode& signer, const char* type) {
  // The unsigned attributes are an optional last field of a signer. Without the tag check, a
  // signer that has none would have some other field searched for attributes.
  return signer[-1].tag == kUnsignedAttrs &&
         std::ranges::any_of(signer[-1].children,
                             [&](DerNode& attribute) { return attribute[0] == DerNode::Oid(type); });
}

// Seven spoilings run on three genuine messages. OpenSSL must still accept the result, and the
// library must still call the signature itself valid, whatever happens to the certificate verdict.
TEST_F(SpoiltAttributes, FailOnlyTheirOwnProof) {
  const Codes kUnreadable = {11000, 14001};
  // The value of the signer's first attribute of the type, or of a new one.
  const auto replace = [](const char* type, std::function<DerNode(const DerNode& value)> change) {
    // The captures are copies because the closure is kept in the table after this call has
    // returned.
    return [type, change](DerNode& signer) {
      // The message that is only time-stamped has no certificate or revocation values yet. There
      // the bad value arrives in a new attribute, made by calling the change with an empty node.
      if (!HasUnsigned(signer, type)) return AddUnsigned(signer, type, {change({})});
      DerNode& value = ValueOf(signer, type);
      value = change(value);
    };
  };
  // The genuine token survives byte for byte inside the wrapper, so what is wrong is the type of
  // the value and not the stamp.
  const auto wrapped = [](const DerNode& token) { return DerNode::Primitive(kOctetsTag, token.Encode()); };
  const auto garbage = [](const DerNode&) { return DerNode::Primitive(kOctetsTag, SampleBytes(40)); };
  const auto integers = [](const DerNode&) { return Sequence({DerNode::Primitive(0x02, FromHex("05"))}); };
  const Spoiling spoilings[] = {
      {"stamp in an OCTET STRING", replace(oid::kSignatureTimeStamp, wrapped), kUnreadable},
      {"stamp that is garbage", replace(oid::kSignatureTimeStamp, garbage), kUnreadable},
      {"certificate values of integers", replace(oid::kCertificateValues, integers), kUnreadable},
      {"revocation values that are garbage", replace(oid::kRevocationValues, garbage), kUnreadable},
      {"ES-C stamp that is garbage", replace(oid::kEscTimeStamp, garbage), kUnreadable},
      {"archive stamp that is garbage",
       [&](DerNode& signer) { AddUnsigned(signer, oid::kArchiveTimeStamp, {garbage({})}); }, kUnreadable},
      {"unknown attribute of garbage",
       [&](DerNode& signer) { AddUnsigned(signer, "1.2.3.4", {garbage({})}); },
       {}},
  };

  for (const Bytes& genuine : {stamped, advanced, ours}) {
    // Messages are told apart by comparing their bytes, since the loop runs over copies in a
    // temporary list.
    const bool isAdvanced = genuine != stamped;
    const Verification intact = Verify(genuine);
    ASSERT_TRUE(intact.AnySignerValid() && intact.Signer().timeFromTimeStamp) << intact;
    for (const auto& [name, spoil, codes] : spoilings) {
      SCOPED_TRACE(std::string(name) + (isAdvanced ? ", X Long" : ", time-stamped") +
                   (genuine == ours ? ", ours" : ""));
      DerNode message = DerNode::Parse(genuine);
      spoil(SignerOf(message));
      const Bytes spoilt = message.Encode();
      EXPECT_EQ(PeerVerified(spoilt), content);

      const Verification outcome = Verify(spoilt);
      ASSERT_TRUE(outcome.completed) << outcome;
      const SignerResult& result = outcome.Signer();
      EXPECT_TRUE(result.signatureValid);
      EXPECT_EQ(result.codes, codes);
      // No codes means that the proof has to survive in full: the time still comes from the stamp,
      // and the message is exactly as advanced as it was before.
      if (codes.empty()) {
        EXPECT_TRUE(result.valid() && result.timeFromTimeStamp && result.isAdvanced == isAdvanced);
      } else {
        // An unreadable proof is not skipped as if it were absent. It costs the signer the
        // certificate verdict and the stamped time, while the signature stays valid.
        EXPECT_FALSE(result.certificateValid || result.timeFromTimeStamp);
      }
    }
  }
}

TEST_F(SpoiltAttributes, CounterSignatureThatIsNoSignerInfoFailsAlone) {
  // One without a value spoils the set it is in (AStructureThatDoesNotDecodeFailsOnlyItsSigner).
  const std::pair<const char*, std::vector<DerNode>> values[] = {
      {"integers", {Sequence({DerNode::Primitive(0x02, FromHex("01"))})}},
      {"garbage", {DerNode::Primitive(kOctetsTag, SampleBytes(40))}},
  };
  for (const auto& [name, value] : values) {
    SCOPED_TRACE(name);
    DerNode message = DerNode::Parse(advanced);
    AddUnsigned(SignerOf(message), oid::kCounterSignature, value);
    const Bytes spoilt = message.Encode();
    EXPECT_EQ(PeerVerified(spoilt), content);

    const Verification outcome = Verify(spoilt);
    // The unreadable counter-signature still gets a result of its own, listed ahead of the signer
    // it belongs to. The signer keeps its advanced verdict, as the bad value is well-formed DER in
    // a set that still decodes.
    ASSERT_EQ(outcome.results.size(), 2u) << outcome;
    EXPECT_TRUE(IsValidAdvanced(outcome));
    const SignerResult& counterSigner = outcome.results.front();
    EXPECT_TRUE(counterSigner.isCounterSign && !counterSigner.signatureValid &&
                !counterSigner.certificateValid);
    EXPECT_THAT(counterSigner.codes, ElementsAre(14001));
  }
}

// The structure around the attributes is not signed either: a set that does not decode spoils only the
// unsigned attributes of its own signer, beside a second signer whose counter-signer is left alone.
TEST_F(SpoiltAttributes, AStructureThatDoesNotDecodeFailsOnlyItsSigner) {
  StartOnMessage(signer, ZORV_SIGN_COUNTER_SIGN | ZORV_SIGN_NO_SIGNING_TIME, ours);
  OutBuffer counterSigned;
  ASSERT_TRUE(Succeeded(CounterSigned(0, false, tspUrl.c_str(), &counterSigned.data, &counterSigned.size)));
  const DerNode genuine = DerNode::Parse(counterSigned.bytes());

  const auto garbage = DerNode::Primitive(kOctetsTag, SampleBytes(40));
  const auto withoutValues = [](const char* type) {
    // An empty value set breaks the decoding of the whole attribute set, so even the unknown type
    // fails here, though it did no harm with a garbage value in FailOnlyTheirOwnProof.
    return [type](DerNode& attrs) { attrs.children.push_back(Sequence({DerNode::Oid(type), Set({})})); };
  };
  const std::pair<const char*, std::function<void(DerNode & unsignedAttrs)>> spoilings[] = {
      {"a stamp without values", withoutValues(oid::kSignatureTimeStamp)},
      {"an archive stamp without values", withoutValues(oid::kArchiveTimeStamp)},
      {"certificate values without values", withoutValues(oid::kCertificateValues)},
      {"an unknown attribute without values", withoutValues("1.2.3.4")},
      {"a counter-signature without values", withoutValues(oid::kCounterSignature)},
      {"an attribute without a value set",
       [](DerNode& attrs) { attrs.children.push_back(Sequence({DerNode::Oid(oid::kSignatureTimeStamp)})); }},
      {"values that are no set",
       [&](DerNode& attrs) {
         attrs.children.push_back(Sequence({DerNode::Oid("1.2.3.4"), garbage}));
       }},
      {"an integer among the attributes",
       [](DerNode& attrs) {
         attrs.children.insert(attrs.children.begin(), DerNode::Primitive(0x02, FromHex("05")));
       }},
      {"a type that is no identifier",
       [&](DerNode& attrs) {
         attrs.children.push_back(Sequence({garbage, Set({garbage})}));
       }},
      {"a primitive set", [&](DerNode& attrs) { attrs = DerNode::Primitive(0x81, garbage.content); }},
  };
  for (const auto& [name, spoil] : spoilings) {
    SCOPED_TRACE(name);
    // A fresh copy for each case, so that spoilings do not add up.
    DerNode message = genuine;
    DerNode victim = SignerOf(message);
    // Removed so that the message has one counter-signer, under the second signer. It has to go
    // before the spoiling, because the last case replaces the node that is looked up here by its
    // tag.
    victim.Child(kUnsignedAttrs).RemoveWithOid(oid::kCounterSignature);
    spoil(victim.Child(kUnsignedAttrs));
    // The spoilt copy goes first and the genuine signer stays behind it. The three results are
    // then the spoilt signer, the counter-signer of the other one, and that other signer.
    DataOf(message)[-1].Insert(0, victim);

    const Bytes bytes = message.Encode();
    SignAttrList list = {};
    // Zero is a failure here. The type asked for may be missing from the set, but a set that
    // cannot be read must give an error and not an empty list.
    EXPECT_EQ(GetAttrFromSign(bytes.data(), bytes.size(), L"1.2.840.113549.1.9.16.2.14", 0, &list), 0)
        << "the attributes that did not decode are not absent";
    EXPECT_EQ(TakeErrors(), (Codes{11029, 14001}));

    const Verification outcome = Verify(bytes, content);
    ASSERT_EQ(outcome.results.size(), 3u) << outcome;
    const SignerResult& spoilt = outcome.Signer(0);
    EXPECT_TRUE(spoilt.signatureValid);
    EXPECT_FALSE(spoilt.certificateValid || spoilt.timeFromTimeStamp);
    EXPECT_EQ(spoilt.codes, (Codes{11000, 14001}));
    const SignerResult& counterSigner = outcome.results[1];
    EXPECT_TRUE(counterSigner.isCounterSign && counterSigner.valid() && counterSigner.timeFromTimeStamp)
        << outcome;
    const SignerResult& other = outcome.Signer(1);
    EXPECT_TRUE(other.valid() && other.isAdvanced && other.timeFromTimeStamp) << outcome;
  }

  // So does a set of a counter-signer's.
  DerNode message = genuine;
  // The damage is now one level down, in the unsigned attributes of the counter-signer. It must
  // not climb: the counter-signer loses its certificate verdict, while the signer that holds it
  // stays valid and advanced.
  ValueOf(SignerOf(message), oid::kCounterSignature)
      .Child(kUnsignedAttrs)
      .children.push_back(DerNode::Primitive(0x02, FromHex("05")));
  const Verification outcome = Verify(message.Encode(), content);
  ASSERT_EQ(outcome.results.size(), 2u) << outcome;
  const SignerResult& counterSigner = outcome.results[0];
  EXPECT_TRUE(counterSigner.isCounterSign && counterSigner.signatureValid);
  EXPECT_FALSE(counterSigner.certificateValid || counterSigner.timeFromTimeStamp);
  EXPECT_EQ(counterSigner.codes, (Codes{11000, 14001}));
  EXPECT_TRUE(IsValidAdvanced(outcome));
}

// The archive stamps of another signer cover none of the spoilt set.
TEST_F(SpoiltAttributes, ASpoiltSetLeavesTheArchiveStampsOfAnotherSigner) {
  // As ArchiveInput shows, an archive stamp covers the certificates, the CRLs and its own signer,
  // but no other signer. A second one can therefore be inserted without changing what the genuine
  // stamp was made over.
  DerNode message = DerNode::Parse(Archive(ours, content));
  DerNode victim = SignerOf(message);
  // The copy has the archive stamp too, but its set no longer decodes, so it fails with the same
  // codes as a spoilt signer without one.
  victim.Child(kUnsignedAttrs).children.push_back(DerNode::Primitive(0x02, FromHex("05")));
  DataOf(message)[-1].Insert(0, victim);

  const Verification outcome = VerifyFromFiles(message.Encode(), content);
  ASSERT_EQ(outcome.results.size(), 2u) << outcome;
  EXPECT_EQ(outcome.Signer(0).codes, (Codes{11000, 14001}));
  EXPECT_TRUE(outcome.Signer(0).signatureValid);
  EXPECT_TRUE(outcome.Signer(1).valid() && outcome.Signer(1).isAdvanced) << outcome;
}

}  // namespace
