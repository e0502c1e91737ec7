#include "platform/softtoken/Object.h"

#include "asn1/ObjectIdentifier.h"
#include "asn1/ber/Tlv.h"
#include "platform/csp/gost/GostCipherParams.h"

namespace softtoken {
namespace {

constexpr CK_ATTRIBUTE_TYPE kFlags[] = {CKA_TOKEN,   CKA_PRIVATE, CKA_MODIFIABLE, CKA_SENSITIVE,
                                        CKA_SIGN,    CKA_VERIFY,  CKA_ENCRYPT,    CKA_EXTRACTABLE,
                                        CKA_DECRYPT, CKA_WRAP,    CKA_UNWRAP,     CKA_DERIVE};
constexpr CK_ATTRIBUTE_TYPE kNumbers[] = {CKA_CLASS, CKA_KEY_TYPE, CKA_CERTIFICATE_TYPE};

void CheckSize(CK_ATTRIBUTE_TYPE type, const Bytes& value) {
  if (std::ranges::count(kFlags, type)) Demand(value.size() == sizeof(CK_BBOOL), CKR_ATTRIBUTE_VALUE_INVALID);
  if (std::ranges::count(kNumbers, type))
    Demand(value.size() == sizeof(CK_ULONG), CKR_ATTRIBUTE_VALUE_INVALID);
}

bool HoldsSecret(const Object& object) {
  return object.IsOfClass(CKO_PRIVATE_KEY) || object.IsOfClass(CKO_SECRET_KEY);
}

void DemandKind(const Object& key, CK_OBJECT_CLASS objectClass, CK_KEY_TYPE keyType) {
  Demand(key.IsOfClass(objectClass) && key.Has(CKA_KEY_TYPE, Number(keyType)), CKR_KEY_TYPE_INCONSISTENT);
}

template <class T>
T Valid(std::optional<T> value) {
  Demand(value.has_value(), CKR_ATTRIBUTE_VALUE_INVALID);
  return std::move(*value);
}

}  // namespace

std::string DecodeOid(ByteView der) {
  const auto element = ber::ReadElement(der);
  return element && element->tag == ber::kOid ? OidText(element->content) : std::string();
}

Object Object::FromTemplate(const Template& given, const Attributes& fixed) {
  Object object{fixed};
  for (const auto& [type, value] : given) {
    CheckSize(type, value);
    Demand(object.attributes.emplace(type, value).first->second == value, CKR_TEMPLATE_INCONSISTENT);
  }
  Demand(object.attributes.contains(CKA_CLASS), CKR_TEMPLATE_INCOMPLETE);

  const bool secret = HoldsSecret(object);
  object.attributes.insert({{CKA_TOKEN, Flag(false)},
                            {CKA_PRIVATE, Flag(secret)},
                            {CKA_MODIFIABLE, Flag(true)},
                            {CKA_LABEL, Bytes()},
                            {CKA_ID, Bytes()}});
  if (secret) object.attributes.insert({{CKA_SENSITIVE, Flag(true)}, {CKA_EXTRACTABLE, Flag(false)}});
  return object;
}

bool Object::Has(CK_ATTRIBUTE_TYPE type, const Bytes& value) const {
  const auto found = attributes.find(type);
  return found != attributes.end() && found->second == value;
}

const Bytes& Object::Needed(CK_ATTRIBUTE_TYPE type) const {
  Demand(attributes.contains(type), CKR_TEMPLATE_INCOMPLETE);
  return attributes.at(type);
}

bool Object::Hides(CK_ATTRIBUTE_TYPE type) const {
  return type == CKA_VALUE && HoldsSecret(*this) && (Is(CKA_SENSITIVE) || !Is(CKA_EXTRACTABLE));
}

void Object::Change(CK_ATTRIBUTE_TYPE type, const Bytes& value) {
  const bool secretValue = type == CKA_VALUE && IsOfClass(CKO_SECRET_KEY);
  Demand(Is(CKA_MODIFIABLE) && (secretValue || type == CKA_LABEL || type == CKA_ID), CKR_ATTRIBUTE_READ_ONLY);
  Demand(!secretValue || value.size() == kGostKeySize, CKR_ATTRIBUTE_VALUE_INVALID);
  attributes[type] = value;
}

csp::GostCurve Object::Curve() const {
  return Valid(csp::GostCurveByOid(DecodeOid(Needed(CKA_GOSTR3410_PARAMS))));
}

csp::GostPublicKey Object::PublicKey() const {
  DemandKind(*this, CKO_PUBLIC_KEY, CKK_GOSTR3410);
  return Valid(csp::GostPublicKey::FromPoint(Curve(), Needed(CKA_VALUE)));
}

csp::GostPrivateKey Object::PrivateKey() const {
  DemandKind(*this, CKO_PRIVATE_KEY, CKK_GOSTR3410);
  return Valid(csp::GostPrivateKey::FromScalar(Curve(), Needed(CKA_VALUE)));
}

const GostParamSet& Object::CipherParams() const {
  DemandKind(*this, CKO_SECRET_KEY, CKK_GOST28147);
  const GostParamSet* paramSet = csp::FindGostCipherParams(DecodeOid(Needed(CKA_GOST28147_PARAMS)));
  Demand(paramSet, CKR_ATTRIBUTE_VALUE_INVALID);
  return *paramSet;
}

GostKeyView Object::SecretKey() const {
  DemandKind(*this, CKO_SECRET_KEY, CKK_GOST28147);
  const Bytes& value = Needed(CKA_VALUE);
  Demand(value.size() == kGostKeySize, CKR_ATTRIBUTE_VALUE_INVALID);
  return GostKeyView(value);
}

}  // namespace softtoken
