/*
 * Decodes DVCS requests, decides whether their data suits the service, and computes the imprint
 * that ties an answer to that data. DecodeFittingRequest joins the first two steps, so code that
 * starts from it may read the alternative that the service implies. CoversOnlyWhatIsChecked then
 * judges requests by hash with the help of EveryImprintIsChecked. ImprintValue takes the hash as a
 * function and so depends on no particular back end.
 */
#include "services/dvcs/DVCCommon.h"

#include <algorithm>
#include <set>
#include <string>

#include "messages/cms/SignedMessage.h"

namespace {

constexpr int64_t kDefaultVersion = 1;

bool TargetIsCertificate(const DVCSTargetEtcChain& chain) {
  return chain.target.present == DVCSCertEtcToken_PR_certificate;
}

}  // namespace

AsnObject<DVCSRequest> DecodeDVCSRequest(ByteView der) {
  auto request = DecodeOrFail<DVCSRequest>(der);
  // What is echoed or written anew must be DER, which leaves a default out.
  INTEGER_t*& version = request->requestInformation.version;
  if (version && IntegerValue(*version) == kDefaultVersion) ResetMember(version, asn_DEF_INTEGER);
  return request;
}

bool DataFitsService(const DVCSRequest& request) {
  const DVCSData& data = request.data;
  // ReportedService folds both validation services into ZORV_DVCS_VSD, so one case serves the two.
  switch (ReportedService(request.requestInformation.service)) {
    case ZORV_DVCS_CPD:
      return data.present == DVCSData_PR_message;
    case ZORV_DVCS_VSD:
      return data.present == DVCSData_PR_message || data.present == DVCSData_PR_messageInfo;
    case ZORV_DVCS_VPKC:
      // A single target that is not a certificate is enough to refuse the list.
      return data.present == DVCSData_PR_certs &&
             std::ranges::all_of(Items(data.choice.certs), TargetIsCertificate);
    case ZORV_DVCS_CCPD:
      return data.present == DVCSData_PR_messageImprint;
    default:
      return false;
  }
}

bool EveryImprintIsChecked(const DVCSMessageInfo& info, const SignedData& signature) {
  // The algorithms of the signers that no imprint has named yet.
  std::set<std::string> unnamed;
  for (const SignerInfo& signer : Items(signature.signerInfos)) {
    // A malformed identifier has no text, and names no algorithm.
    if (std::string hashOid = OidText(signer.digestAlgorithm.algorithm); !hashOid.empty())
      unnamed.insert(std::move(hashOid));
  }
  return std::ranges::all_of(Items(info.externalData), [&](const MessageImprint& imprint) {
    // Erasing uses the algorithm up. With one SHA-1 signer, the first SHA-1 imprint erases one
    // entry and passes; a second erases none and fails, as does an imprint whose algorithm no
    // signer has.
    return unnamed.erase(OidText(imprint.hashAlgorithm.algorithm)) == 1;
  });
}

bool CoversOnlyWhatIsChecked(const DVCSData& data) {
  if (data.present != DVCSData_PR_messageInfo) return true;
  const DVCSMessageInfo& info = data.choice.messageInfo;
  return GuardStep(__func__, Error::None, [&] {
    const SignedMessage signature = ReadSignedMessage(BytesOf(info.message));
    return !signature.WasAttached() && EveryImprintIsChecked(info, signature.Data());
  });
}

AsnObject<DVCSRequest> DecodeFittingRequest(ByteView der) {
  AsnObject<DVCSRequest> request = DecodeDVCSRequest(der);
  Require(DataFitsService(*request));
  return request;
}

Bytes ImprintValue(const DVCSData& data, const HashFunction& hash) {
  switch (data.present) {
    case DVCSData_PR_message:
      return hash(BytesOf(data.choice.message));
    case DVCSData_PR_messageImprint:
      // The data is already a hash here, so `hash` is not applied a second time.
      return ToBytes(BytesOf(data.choice.messageImprint.hashedMessage));
    case DVCSData_PR_messageInfo:
      // As a SEQUENCE, whereas a list of targets is hashed with the tag of its alternative.
      return hash(EncodeOrFail(data.choice.messageInfo));
    default:
      return hash(EncodeOrFail(data));
  }
}

bool SetImprint(MessageImprint& imprint, std::string_view hashOid, ByteView value) {
  // The value is set before the identifier is tried, so after false the imprint is only half
  // filled and must not be used.
  SetBytes(imprint.hashedMessage, value);
  return Common::SetObjectIdentifier(imprint.hashAlgorithm.algorithm, hashOid);
}

void SetSoleTarget(DVCSData& data, AsnObject<Certificate> cert) {
  data.present = DVCSData_PR_certs;
  DVCSCertEtcToken& target = AppendNew(data.choice.certs).target;
  target.present = DVCSCertEtcToken_PR_certificate;
  MoveInto(target.choice.certificate, std::move(cert));
}
