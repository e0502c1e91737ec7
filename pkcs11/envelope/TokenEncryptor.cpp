#include "pkcs11/envelope/TokenEncryptor.h"

#include "base/Oids.h"
#include "certdata/Der.h"
#include "crypto/primitives/Gost28147.h"
#include "pkcs11/envelope/KeyTransport.h"

namespace pkcs11 {
namespace {

Bytes MakeRecipientInfo(HardwareEDS& token, const Config& config, const TBSCertificate& recipient,
                        CK_OBJECT_HANDLE contentKey) {
  const SubjectPublicKeyInfo& key = recipient.subjectPublicKeyInfo;
  const Bytes ukm = generateRandom(token, kGostBlockSize);
  const GostKeyTransport transport = wrapKey(token, config, key, ukm, contentKey);
  return EncodeKeyTransRecipient(EncodeOrFail(recipient.issuer), BytesOf(recipient.serialNumber),
                                 key.algorithm, EncodeGostKeyTransport(transport, key.algorithm));
}

}  // namespace

TokenEncryptor::TokenEncryptor(HardwareEDS& token, ByteSink output, const EnvelopeRecipients& recipients,
                               const wchar_t* pin)
    : writer_(std::move(output)), login_(token, pin) {
  Require(!recipients.empty(), Error::RecipientUndefined);
  const Config config;
  ContentKey key{generateSessionKey(token),
                 ContentMechanismFor(config, recipients.front()->tbsCertificate.subjectPublicKeyInfo)};
  std::vector<Bytes> recipientInfos;
  for (const Certificate* recipient : recipients) {
    recipientInfos.push_back(MakeRecipientInfo(token, config, recipient->tbsCertificate, key.object.get()));
  }
  const Bytes iv = generateRandom(token, kGostBlockSize);
  content_.emplace(token, Direction::Encrypt, std::move(key), iv);
  writer_.WriteHeader(recipientInfos, *MakeGostContentAlgorithm({iv, oid::kGostCipherSetA}));
}

void TokenEncryptor::Update(HardwareEDS& token, ByteView data, bool last) {
  Require(content_, Error::TokenEncryptFailed);
  writer_.WriteContent(content_->Update(token, data, last));
  if (!last) return;
  writer_.WriteTrailer();
  content_.reset();
  login_.Keep();
}

}  // namespace pkcs11
