#include "pkcs11/primitives/TokenCipher.h"

#include "base/Oids.h"
#include "base/ScopeExit.h"

namespace pkcs11 {

Bytes generateRandom(HardwareEDS& token, size_t length) {
  Bytes random(length);
  Check(token.Call(&CK_FUNCTION_LIST::C_GenerateRandom, Input(random), length), Error::TokenRandomFailed);
  return random;
}

Template SessionKeyTemplate() {
  return {{CKA_CLASS, CKO_SECRET_KEY},   {CKA_ENCRYPT, true},
          {CKA_DECRYPT, true},           {CKA_TOKEN, false},
          {CKA_MODIFIABLE, true},        {CKA_EXTRACTABLE, true},
          {CKA_KEY_TYPE, CKK_GOST28147}, {CKA_GOST28147_PARAMS, EncodedOid(oid::kGostCipherSetA)}};
}

TemporaryObject generateSessionKey(HardwareEDS& token) {
  CK_MECHANISM mechanism = MakeMechanism(CKM_GOST28147_KEY_GEN);
  const Template attributes = SessionKeyTemplate();
  CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
  Check(token.Call(&CK_FUNCTION_LIST::C_GenerateKey, &mechanism, attributes.data(), attributes.size(), &key),
        Error::TokenSessionKeyFailed);
  return {token, key};
}

/// The functions and codes of one direction.
struct TokenCipher::Calls {
  CK_C_EncryptInit CK_FUNCTION_LIST::*init;
  CK_C_Encrypt CK_FUNCTION_LIST::*whole;
  CK_C_EncryptUpdate CK_FUNCTION_LIST::*update;
  Operation::Final final;
  Error initFailure;
  Error failure;
  Error finalFailure;
};

const TokenCipher::Calls& TokenCipher::CallsFor(Direction direction) {
  using List = CK_FUNCTION_LIST;
  static constexpr Calls kEncrypt{&List::C_EncryptInit,          &List::C_Encrypt,
                                  &List::C_EncryptUpdate,        &List::C_EncryptFinal,
                                  Error::TokenEncryptInitFailed, Error::TokenEncryptFailed,
                                  Error::TokenEncryptFinalFailed};
  static constexpr Calls kDecrypt{&List::C_DecryptInit,          &List::C_Decrypt,
                                  &List::C_DecryptUpdate,        &List::C_DecryptFinal,
                                  Error::TokenDecryptInitFailed, Error::TokenDecryptFailed,
                                  Error::TokenDecryptFinalFailed};
  return direction == Direction::Encrypt ? kEncrypt : kDecrypt;
}

TokenCipher::TokenCipher(HardwareEDS& token, Direction direction, CK_OBJECT_HANDLE key,
                         CK_MECHANISM_TYPE type, ByteView iv)
    : calls_(CallsFor(direction)), operation_(token, calls_.final, calls_.whole) {
  CK_MECHANISM mechanism = MakeMechanism(type, iv);
  Check(operation_.Call(calls_.initFailure, calls_.init, &mechanism, key), calls_.initFailure);
}

Bytes TokenCipher::MessageUpdate(ByteView data, bool last) {
  ScopeExit abandon([&] { operation_.End(); });
  Bytes output = Fetch(calls_.failure, [&](CK_BYTE* buffer, CK_ULONG* length) {
    return operation_.Call(calls_.failure, calls_.update, Input(data), data.size(), buffer, length);
  });
  abandon.Dismiss();
  if (last) Append(output, operation_.Finish(calls_.finalFailure));
  return output;
}

SecretBytes TokenCipher::Message(ByteView data) {
  const ScopeExit end([&] { operation_.End(); });
  return Fetch<SecretBytes>(calls_.failure, [&](CK_BYTE* buffer, CK_ULONG* length) {
    return operation_.Call(calls_.failure, calls_.whole, Input(data), data.size(), buffer, length);
  });
}

}  // namespace pkcs11
