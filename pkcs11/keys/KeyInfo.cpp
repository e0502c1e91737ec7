#include "pkcs11/keys/KeyInfo.h"

#include <string>

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/GostKeyFormat.h"
#include "asn1/ber/Tlv.h"
#include "base/Oids.h"
#include "pkcs11/config/ConfigSections.h"
#include "pkcs11/keys/PublicKeys.h"
#include "runtime/text/Text.h"

namespace pkcs11 {
namespace {

CK_KEY_TYPE KeyTypeOf(HardwareEDS& token, CK_OBJECT_HANDLE key) {
  const auto type = AsNumber(ReadAttribute(token, key, CKA_KEY_TYPE));
  Require(type, Error::TokenAttributeReadFailed);
  return *type;
}

/// Empty when the configuration has no name for it.
std::string SectionOfExistingKey(HardwareEDS& token, const Config& config, CK_OBJECT_HANDLE key) {
  const auto mechanism = AsNumber(AttributeOrEmpty(token, key, CKA_KEY_GEN_MECHANISM));
  // An imported key has the attribute, but no value for it.
  if (mechanism && *mechanism != CK_UNAVAILABLE_INFORMATION) {
    return config.Text(section::AlgorithmInfoByMechanism, *mechanism);
  }
  return config.Text(section::GenKeypairMechanismByKeyType, KeyTypeOf(token, key));
}

AsnObject<AlgorithmIdentifier> GostAlgorithm(HardwareEDS& token, CK_OBJECT_HANDLE key) {
  const Bytes attribute = ReadOptionalAttribute(token, key, CKA_GOSTR3410_PARAMS);
  const auto element = ber::ReadElement(attribute);
  const std::string curve = element && element->tag == ber::kOid ? OidText(element->content) : "";
  Require(attribute.empty() || !curve.empty(), Error::TokenUnknownParameters);
  return MakeGostKeyAlgorithm(NameOfGostCurve(curve));
}

/// The first element of the attribute that the configuration names for the section; empty when it names none.
Bytes ConfiguredParameters(HardwareEDS& token, const Config& config, std::string_view name,
                           CK_OBJECT_HANDLE key) {
  if (config.Text(section::KeyParamByGenAlgorithm, name).empty()) return {};
  const Bytes attribute = ReadAttribute(token, key, config.Number(section::KeyParamByGenAlgorithm, name));
  const auto element = ber::ReadElement(attribute);
  Require(element, Error::DecodeFailed);
  return ToBytes(element->encoding);
}

AsnObject<AlgorithmIdentifier> AlgorithmOf(HardwareEDS& token, const Config& config, std::string_view name,
                                           CK_OBJECT_HANDLE key) {
  if (name == section::gostKeyPairGen) return GostAlgorithm(token, key);
  if (name == section::rsaKeyPairGen) return MakeAlgorithm(oid::kRsa, ber::kNullElement);
  if (name == section::dstuKeyPairGen) return MakeAlgorithm(oid::kDstuPolynomialBasis);

  const std::string algorithm = config.Text(section::OidByKeyType, KeyTypeOf(token, key));
  const Bytes parameters = ConfiguredParameters(token, config, name, key);
  Require(!OidContent(algorithm).empty());
  // A GOST key is of no use without its curve, whatever its section is called.
  if (algorithm == oid::kGostR3410 && parameters.empty()) return GostAlgorithm(token, key);
  return MakeAlgorithm(algorithm, parameters);
}

}  // namespace

AsnObject<SubjectPublicKeyInfo> fillSubjectPublicKeyInfo(HardwareEDS& token, const Config& config,
                                                         const KeyParam& request,
                                                         CK_OBJECT_HANDLE publicKey) {
  const AutoLogger trace(__func__);
  std::string name = request.createNew ? "" : SectionOfExistingKey(token, config, publicKey);
  if (name.empty()) name = ToUtf8(TextOrEmpty(request.keyGenSection));

  auto info = AsnObject<SubjectPublicKeyInfo>::Create();
  MoveInto(info->algorithm, AlgorithmOf(token, config, name, publicKey));
  SetBytes(info->subjectPublicKey,
           IsOid(info->algorithm.algorithm, oid::kRsa)
               ? getRSAPublicKeyValue(token, publicKey)
               : ber::WriteElement(ber::kOctetString, ReadAttribute(token, publicKey, CKA_VALUE)));
  return info;
}

}  // namespace pkcs11
