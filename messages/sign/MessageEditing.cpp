/*
 * Edits a decoded SignedData in place for one more signer, and answers the questions that decide
 * whether an edit is needed or allowed.
 */
#include "messages/sign/MessageEditing.h"

#include <algorithm>

#include "asn1/AlgorithmIdentifiers.h"
#include "base/Oids.h"
#include "messages/cms/Attributes.h"

void FindExisitingDigestOid(SignedData& data, std::string_view hashOid) {
  const auto isWanted = [&](const AlgorithmIdentifier& listed) { return IsOid(listed.algorithm, hashOid); };
  if (std::ranges::none_of(Items(data.digestAlgorithms), isWanted))
    AppendItem(data.digestAlgorithms, MakeAlgorithm(hashOid));
}

// Compares whole encodings, so another certificate with the same issuer and serial number does not
// count as present.
bool HasCertificate(const SignedData& data, const ParsedCert& cert) {
  const Bytes wanted = TryEncode(cert.Value());
  return std::ranges::any_of(Items(data.certificates),
                             [&](const CertificateChoices& choice) { return TryEncode(choice) == wanted; });
}

// Decodes the certificate anew from its DER, so the message shares nothing with `cert`; the
// optional set is created when absent.
void AddCertificate(SignedData& data, const ParsedCert& cert) {
  AppendItem(Ensure(data.certificates), TryDecode<CertificateChoices>(cert.Der()));
}

bool IsSingContainArchivalTimeStamps(const SignedData& data) {
  // An attribute of this type with no value holds no stamp.
  const auto hasValue = [](const Attribute* attribute) { return !Items(attribute->attrValues).empty(); };
  return std::ranges::any_of(Items(data.signerInfos), [&](const SignerInfo& signer) {
    return std::ranges::any_of(FindAttributes(signer.unsignedAttrs, oid::kArchiveTimeStamp), hasValue);
  });
}
