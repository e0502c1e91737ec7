// Random bytes, and the calls that make and transport keys; the latter need an idle session.
#include "pkcs11/GostDeriveParams.h"
#include "platform/csp/Libcrypto.h"
#include "platform/csp/gost/GostKeyWrap.h"
#include "platform/softtoken/Module.h"

namespace softtoken {
namespace {

void DemandIdle(Token& token, CK_SESSION_HANDLE session) {
  Demand(!token.SessionOf(session).IsBusy(), CKR_OPERATION_ACTIVE);
}

Bytes RandomBytes(size_t size) {
  Bytes bytes(size);
  csp::FillRandom(bytes);
  return bytes;
}

void GenerateRandom(Token& token, CK_SESSION_HANDLE session, CK_BYTE* out, CK_ULONG size) {
  token.SessionOf(session);
  csp::FillRandom({&Given(out), size});
}

Object MakeSecretKey(const Template& given, ByteView value) {
  Object key = Object::FromTemplate(given, {{CKA_CLASS, Number(CKO_SECRET_KEY)},
                                            {CKA_KEY_TYPE, Number(CKK_GOST28147)},
                                            {CKA_VALUE, ToBytes(value)}});
  key.CipherParams();
  return key;
}

void GenerateKey(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_ATTRIBUTE* attributes,
                 CK_ULONG count, CK_OBJECT_HANDLE* handle) {
  DemandIdle(token, session);
  ParameterOf(mechanism, CKM_GOST28147_KEY_GEN, 0);
  CK_OBJECT_HANDLE& key = Given(handle);
  key = token.Add(session, MakeSecretKey(ReadTemplate(attributes, count), RandomBytes(kGostKeySize)));
}

Object MakeHalfOfPair(const Template& given, CK_OBJECT_CLASS objectClass, CK_MECHANISM_TYPE mechanism) {
  Attributes fixed = {{CKA_CLASS, Number(objectClass)}, {CKA_KEY_GEN_MECHANISM, Number(mechanism)}};
  if (mechanism == CKM_GOSTR3410_KEY_PAIR_GEN) fixed[CKA_KEY_TYPE] = Number(CKK_GOSTR3410);
  return Object::FromTemplate(given, fixed);
}

void FillGostPair(Object& publicKey, Object& privateKey) {
  privateKey.attributes.emplace(CKA_GOSTR3410_PARAMS, publicKey.Needed(CKA_GOSTR3410_PARAMS));
  Demand(privateKey.Curve() == publicKey.Curve(), CKR_TEMPLATE_INCONSISTENT);
  const auto key = csp::GostPrivateKey::Generate(publicKey.Curve());
  publicKey.attributes[CKA_VALUE] = ToBytes(key.PublicKey().Point());
  privateKey.attributes[CKA_VALUE] = ToBytes(key.Scalar());
}

void FillForeignKey(const Token& token, Object& key) {
  Demand(token.switches.foreignKeyType.has_value(), CKR_MECHANISM_INVALID);
  key.attributes.emplace(CKA_KEY_TYPE, Number(*token.switches.foreignKeyType));
  key.attributes[CKA_VALUE] = RandomBytes(csp::kGostPointSize);
}

void GenerateKeyPair(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism,
                     CK_ATTRIBUTE* publicAttributes, CK_ULONG publicCount, CK_ATTRIBUTE* privateAttributes,
                     CK_ULONG privateCount, CK_OBJECT_HANDLE* publicHandle, CK_OBJECT_HANDLE* privateHandle) {
  DemandIdle(token, session);
  Demand(publicHandle && privateHandle, CKR_ARGUMENTS_BAD);
  const CK_MECHANISM_TYPE type = Given(mechanism).mechanism;
  Object publicKey = MakeHalfOfPair(ReadTemplate(publicAttributes, publicCount), CKO_PUBLIC_KEY, type);
  Object privateKey = MakeHalfOfPair(ReadTemplate(privateAttributes, privateCount), CKO_PRIVATE_KEY, type);
  if (type == CKM_GOSTR3410_KEY_PAIR_GEN) {
    ParameterOf(mechanism, type, 0);
    FillGostPair(publicKey, privateKey);
  } else {
    FillForeignKey(token, publicKey);
    FillForeignKey(token, privateKey);
  }
  token.DemandAccess(session, privateKey);
  *publicHandle = token.Add(session, publicKey);
  *privateHandle = token.Add(session, privateKey);
}

SecretBytes Agree(const csp::GostPrivateKey& own, const CK_GOSTR3410_DERIVE_PARAMS& parameters) {
  const auto peer =
      csp::GostPublicKey::FromPoint(own.Curve(), Input(parameters.pPublicData, parameters.ulPublicDataLen));
  Demand(peer && parameters.kdf == CKD_NULL, CKR_MECHANISM_PARAM_INVALID);
  const auto agreed = own.AgreeKey(*peer, Input(parameters.pUKM, parameters.ulUKMLen));
  Demand(agreed.has_value(), CKR_MECHANISM_PARAM_INVALID);
  return *agreed;
}

void DeriveKey(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_OBJECT_HANDLE baseKey,
               CK_ATTRIBUTE* attributes, CK_ULONG count, CK_OBJECT_HANDLE* handle) {
  DemandIdle(token, session);
  ParameterOf(mechanism, CKM_GOSTR3410_DERIVE, sizeof(CK_GOSTR3410_DERIVE_PARAMS));
  const SecretBytes agreed = Agree(token.KeyFor(CKA_DERIVE, baseKey).PrivateKey(),
                                   *static_cast<const CK_GOSTR3410_DERIVE_PARAMS*>(mechanism->pParameter));
  CK_OBJECT_HANDLE& key = Given(handle);
  key = token.Add(session, MakeSecretKey(ReadTemplate(attributes, count), agreed));
}

GostBlockView UkmOf(const CK_MECHANISM* mechanism) {
  return GostBlockView(ParameterOf(mechanism, CKM_GOST28147_KEY_WRAP, csp::kGostUkmSize));
}

void WrapKey(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_OBJECT_HANDLE kekHandle,
             CK_OBJECT_HANDLE keyHandle, CK_BYTE* out, CK_ULONG* length) {
  DemandIdle(token, session);
  const Object& kek = token.KeyFor(CKA_WRAP, kekHandle);
  const Object& key = token.ObjectOf(keyHandle, CKR_KEY_HANDLE_INVALID);
  Demand(key.Is(CKA_EXTRACTABLE), CKR_KEY_UNEXTRACTABLE);
  Deliver(csp::WrapGostKey(kek.CipherParams(), kek.SecretKey(), UkmOf(mechanism), key.SecretKey()), out,
          length);
}

void UnwrapKey(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_OBJECT_HANDLE kekHandle,
               CK_BYTE* wrapped, CK_ULONG size, CK_ATTRIBUTE* attributes, CK_ULONG count,
               CK_OBJECT_HANDLE* handle) {
  DemandIdle(token, session);
  const Object& kek = token.KeyFor(CKA_UNWRAP, kekHandle);
  const auto value =
      csp::UnwrapGostKey(kek.CipherParams(), kek.SecretKey(), UkmOf(mechanism), Input(wrapped, size));
  Demand(value.has_value(), CKR_WRAPPED_KEY_INVALID);
  CK_OBJECT_HANDLE& key = Given(handle);
  key = token.Add(session, MakeSecretKey(ReadTemplate(attributes, count), *value));
}

}  // namespace

void AddKeyCalls(CK_FUNCTION_LIST& list) {
  SOFTTOKEN_SERVE(C_GenerateRandom, GenerateRandom);
  SOFTTOKEN_SERVE(C_GenerateKey, GenerateKey);
  SOFTTOKEN_SERVE(C_GenerateKeyPair, GenerateKeyPair);
  SOFTTOKEN_SERVE(C_DeriveKey, DeriveKey);
  SOFTTOKEN_SERVE(C_WrapKey, WrapKey);
  SOFTTOKEN_SERVE(C_UnwrapKey, UnwrapKey);
}

}  // namespace softtoken
