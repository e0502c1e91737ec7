// The facade's EnvelopedData streams.
#include "certdata/Common.h"
#include "crypto/CryptoApi.h"
#include "crypto/contexts/CommonParams.h"
#include "crypto/facade/BackEnd.h"
#include "pkcs11/pkcs11Exp.h"

using pkcs11::pkcs11Exp;

namespace {

/// A context has one stream: the one opened last, if that succeeded.
bool KeepStream(CommonEncryptionParam& envelope, ApiEncryptParamPtr onCsp, Pkcs11EncryptParamPtr onToken) {
  envelope.apiParam = std::move(onCsp);
  envelope.pkcs11Param = std::move(onToken);
  return envelope.apiParam || envelope.pkcs11Param;
}

}  // namespace

bool Common::InitEncrypt(CommonEncryptionParam& envelope, Bytes& output,
                         const EnvelopeRecipients& recipients) {
  if (UsesToken()) {
    return KeepStream(envelope, nullptr, pkcs11Exp::InitEncrypt(output, recipients, envelope.pin.get()));
  }
  return KeepStream(envelope, API::InitEncrypt(output, recipients), nullptr);
}

// A stream stays with the back end that it began on; one begun on a token fails with the token's codes
// once its session is gone.
bool Common::EncryptUpdate(CommonEncryptionParam& envelope, ByteView data, bool last) {
  if (envelope.pkcs11Param) return pkcs11Exp::EncryptUpdate(*envelope.pkcs11Param, data, last);
  return !UsesToken() && envelope.apiParam && API::EncryptUpdate(*envelope.apiParam, data, last);
}

bool Common::InitDecrypt(CommonEncryptionParam& envelope, Bytes& output) {
  if (UsesToken()) return KeepStream(envelope, nullptr, pkcs11Exp::InitDecrypt(output));
  return KeepStream(envelope, API::InitDecrypt(output), nullptr);
}

std::optional<size_t> Common::FindSessionKey(CommonEncryptionParam& envelope,
                                             const RecipientCandidates& candidates) {
  const wchar_t* pin = envelope.pin.get();
  if (envelope.pkcs11Param) return pkcs11Exp::FindSessionKey(*envelope.pkcs11Param, candidates, pin);
  if (UsesToken() || !envelope.apiParam) return std::nullopt;
  return API::FindSessionKey(*envelope.apiParam, candidates, pin);
}

bool Common::DecryptUpdate(CommonEncryptionParam& envelope, ByteView data, bool last) {
  if (envelope.pkcs11Param) return pkcs11Exp::DecryptUpdate(*envelope.pkcs11Param, data, last);
  return !UsesToken() && envelope.apiParam && API::DecryptUpdate(*envelope.apiParam, data, last);
}
