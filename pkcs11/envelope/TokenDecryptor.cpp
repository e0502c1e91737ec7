#include "pkcs11/envelope/TokenDecryptor.h"

#include <utility>

#include "base/Oids.h"
#include "pkcs11/envelope/KeyTransport.h"
#include "pkcs11/keys/PublicKeys.h"

namespace pkcs11 {
namespace {

/// An unwrapped key has parameter set A, and would turn content under any other into garbage.
Bytes ContentIv(const AlgorithmIdentifier& algorithm) {
  Require(IsOid(algorithm.algorithm, oid::kGost28147), Error::TokenUnknownParameters);
  const auto parameters = GostContentParametersOf(algorithm);
  Require(parameters, Error::TokenDecodeFailed);
  Require(parameters->encryptionParamSet == oid::kGostCipherSetA, Error::TokenUnknownParameters);
  return parameters->iv;
}

/// Tries every key transport, whomever it names.
TemporaryObject UnwrapAny(HardwareEDS& token, const RecipientInfos& recipients, CK_OBJECT_HANDLE privateKey) {
  for (const RecipientInfo& recipient : Items(recipients)) {
    if (recipient.present != RecipientInfo_PR_ktri) continue;
    try {
      const auto transport = DecodeGostKeyTransport(BytesOf(recipient.choice.ktri.encryptedKey));
      Require(transport, Error::TokenDecodeFailed);
      return unwrapKey(token, privateKey, *transport);
    } catch (const Failure&) {
      // The reason is recorded; this one may have been for somebody else.
    }
  }
  Fail();
}

}  // namespace

TokenDecryptor::TokenDecryptor(ByteSink output)
    : output_(std::move(output)), reader_([this](ByteView ciphertext) { Append(pending_, ciphertext); }) {}

void TokenDecryptor::Update(HardwareEDS& token, ByteView data, bool last) {
  Require(reader_.Feed(data) && (!last || reader_.IsComplete()), Error::DecodeFailed);
  PartDataProcessing(token);
}

size_t TokenDecryptor::FindSessionKey(HardwareEDS& token, const RecipientCandidates& candidates,
                                      const wchar_t* pin) {
  Require(reader_.Recipients() && !login_);
  // What cannot be decrypted anyway costs no attempt at the PIN.
  if (reader_.ContentEncryption()) ContentIv(*reader_.ContentEncryption());
  login_.emplace(pin ? Login(token, pin) : Login());

  for (size_t position = 0; position < candidates.size(); ++position) {
    const SubjectPublicKeyInfo& publicKey = candidates[position].cert->tbsCertificate.subjectPublicKeyInfo;
    try {
      const CK_OBJECT_HANDLE privateKey = findPrivateKeyBySubjectPublicKeyInfo(token, publicKey);
      Require(IsOid(publicKey.algorithm.algorithm, oid::kGostR3410), Error::TokenUnknownParameters);
      key_ = {UnwrapAny(token, *reader_.Recipients(), privateKey), ContentMechanismFor(Config(), publicKey)};
    } catch (const Failure&) {
      // The reason is recorded; another certificate of the same name may have the key.
      continue;
    }
    PartDataProcessing(token);
    return position;
  }
  Fail();
}

/// Decrypts what is pending, as soon as the key and the cipher's parameters are both known.
void TokenDecryptor::PartDataProcessing(HardwareEDS& token) {
  if (key_ && reader_.ContentEncryption()) {
    const Bytes iv = ContentIv(*reader_.ContentEncryption());
    content_.emplace(token, Direction::Decrypt, *std::exchange(key_, std::nullopt), iv);
  }
  if (!content_) return;
  output_(content_->Update(token, pending_, reader_.IsComplete()));
  pending_.clear();
  if (!reader_.IsComplete()) return;
  content_.reset();
  login_->Keep();
}

}  // namespace pkcs11
