// The inputs of a front end for XML signatures, which no export sets.
#include "base/Oids.h"
#include "messages/cades/VerifyAdvanced.h"
#include "messages/cades/proofs/References.h"
#include "messages/timestamp/TspManagment.h"
#include "tests/cades/CadesFixture.h"

namespace {

// The hash is copied into its own bytes because the TspManagment that gives the TSTInfo is a
// temporary.
Bytes HashIn(const AsnObject<ContentInfo>& token) {
  return ToBytes(BytesOf(TspManagment(*token).GetTSTInfo()->messageImprint.hashedMessage));
}

class XmlForm : public OwnTsaFixture {
 protected:
  /// The signer of `archived` without its message, and with its answers as whole responses.
  SignerData AsXml() const {
    SignerData xml;
    xml.GenerateResult(SignerAt(ReadSignedMessage(archived).Data(), 0), ParsedCert::Parse(signer.der));
    AdvancedAttribStruct& attrs = xml.attrs;
    // Moving the signature value out leaves the usual field empty, so a check has to take it from
    // xades. The imprints come from the tokens themselves and therefore match until a test alters
    // them.
    xml.xades = {std::exchange(xml.signatureValue, {}),
                 HashIn(attrs.attrEscTimeStamp),
                 {HashIn(attrs.attrArchiveTimeStamps.at(0))}};

    attrs.attrRevocationValuesXades = AsnObject<RevocationValuesXADES>::Create();
    for (const BasicOCSPResponse& answer : Items(attrs.attrRevocationValues->ocspVals)) {
      ResponseBytes& bytes =
          Ensure(AppendNew(Ensure(attrs.attrRevocationValuesXades->ocspVals)).responseBytes);
      SetOid(bytes.responseType, oid::kOcspBasicResponse);
      SetBytes(bytes.response, TryEncode(answer));
    }
    // The loop above reads these answers, so they can be dropped only now. From here on they exist
    // just as whole responses.
    attrs.attrRevocationValues.reset();
    return xml;
  }

  // The references are appended, so those already present stay. Without them the check reports
  // 11019 and 11036.
  static void ReferenceWholeResponses(AdvancedAttribStruct& attrs) {
    for (const RevocationProof& proof : ParseProofs(*attrs.attrRevocationValuesXades)) {
      AppendItem(*attrs.attrRevocationRefs, GetRevRef(proof, oid::kSha1));
    }
  }

  static Codes CodesOf(const SignerData& xml) {
    std::optional<FILETIME> time;
    CertChain chain;
    const bool valid = VerifyAdvanced(xml).AdvancedCheckProofs(time, chain);
    const Codes codes = TakeErrors();
    // The result must be true exactly when no code was recorded, which every use of this helper
    // checks as well.
    EXPECT_EQ(valid, codes.empty());
    return codes;
  }

  const Bytes archived = Archive(Upgrade(Sign(signer, content)));
};

TEST_F(XmlForm, PrecomputedInputsTakeThePlaceOfTheMessage) {
  SignerData xml = AsXml();
  EXPECT_EQ(CodesOf(xml), (Codes{11019, 11036}));
  ReferenceWholeResponses(xml.attrs);
  EXPECT_EQ(CodesOf(xml), Codes{});

  // Flipping one bit keeps the length, so each value is well formed but no longer matches.
  xml.xades->signatureValue.back() ^= 1;
  xml.xades->escImprint.back() ^= 1;
  xml.xades->archiveImprints[0].back() ^= 1;
  EXPECT_EQ(CodesOf(xml), (Codes{19000, 19004, 11024, 11025, 11022, 11023}));
  // An empty list while the archive stamp is still among the attributes remains an error: 19004
  // goes, 19000 stays.
  xml.xades->archiveImprints.clear();
  EXPECT_EQ(CodesOf(xml), (Codes{19000, 11024, 11025, 11022, 11023}));
}

}  // namespace
