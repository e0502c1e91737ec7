// EnvelopedData on the CSP back end: the provider's message calls build and parse the message.
#include "base/ByteSinks.h"
#include "certdata/Der.h"
#include "crypto/CryptoApi.h"
#include "platform/csp/CryptoApi.h"
#include "platform/csp/api/Messages.h"

using HCRYPTMSG_ptr = HandleHolder<HCRYPTMSG, CryptMsgClose>;

struct ApiEncryptParam {
  HCRYPTMSG_ptr hMsg;
};

namespace {

// A null handle becomes a null stream, which is how a failed open reaches the caller.
ApiEncryptParamPtr StreamOf(HCRYPTMSG_ptr message) {
  return ApiEncryptParamPtr(message ? new ApiEncryptParam{std::move(message)} : nullptr);
}

/// The first recipient's key alone decides the cipher.
const char* ContentCipherFor(const EnvelopeRecipients& recipients) {
  Require(!recipients.empty(), Error::RecipientUndefined);
  const char* cipher = API::GetAvailableCryptoprovAlgByCertOpenKey(
      recipients.front()->tbsCertificate.subjectPublicKeyInfo, ALG_CLASS_DATA_ENCRYPT);
  Require(cipher, Error::NoSuitableHashAlgorithm);
  return cipher;
}

// The CERT_INFO pointers lead into the contexts, so `contexts` must live until the message is
// open. Its growth moves only the holders, not what they point to.
HCRYPTMSG_ptr OpenEncoder(const char* cipher, const EnvelopeRecipients& recipients, Bytes& output) {
  std::vector<CERT_CONTEXT_ptr> contexts;
  std::vector<const CERT_INFO*> infos;
  for (const Certificate* recipient : recipients) {
    const auto& context = contexts.emplace_back(CertCreateCertificateContext(EncodeOrFail(*recipient)));
    Require(context);
    infos.push_back(context->pCertInfo);
  }
  HCRYPTMSG_ptr message(CryptMsgOpenToEncode({cipher, infos}, AppendingTo(output)));
  Require(message, Error::BadMessageHandle);
  return message;
}

}  // namespace

// Defined here because ApiEncryptParam is a complete type only in this file.
void ApiEncryptParamDeleter::operator()(ApiEncryptParam* param) const {
  delete param;
}

// Later updates append to `output` through the sink set up here, so it must outlive the stream. If
// a step fails, the stream stays null.
ApiEncryptParamPtr API::InitEncrypt(Bytes& output, const EnvelopeRecipients& recipients) {
  ApiEncryptParamPtr stream;
  GuardStep("API::InitEncrypt", Error::None,
            [&] { stream = StreamOf(OpenEncoder(ContentCipherFor(recipients), recipients, output)); });
  return stream;
}

bool API::EncryptUpdate(ApiEncryptParam& param, ByteView data, bool last) {
  return CryptMsgUpdate(param.hMsg.get(), data, last);
}

ApiEncryptParamPtr API::InitDecrypt(Bytes& output) {
  return StreamOf(HCRYPTMSG_ptr(CryptMsgOpenToDecode(AppendingTo(output))));
}

// Returns a position in `candidates`, not a recipient's index: with recipients 0 and 3 as
// candidates, success with the second returns 1.
std::optional<size_t> API::FindSessionKey(ApiEncryptParam& param, const RecipientCandidates& candidates,
                                          const wchar_t* pin) {
  for (size_t position = 0; position < candidates.size(); ++position) {
    const auto& [index, cert] = candidates[position];
    const auto container = GetSignParam(cert->tbsCertificate.subjectPublicKeyInfo, pin, /*silent=*/false);
    if (!container) continue;
    // `index` tells the provider which RecipientInfo of the message to open with this key.
    if (CryptMsgControl(param.hMsg.get(), CMSG_CTRL_DECRYPT,
                        {container->hProv.get(), AT_KEYEXCHANGE, index})) {
      return position;
    }
    // The search goes on after a key that fails, and this code stays recorded even if a later
    // candidate succeeds.
    RecordError(Error::KeySetMissingOrWrongPin);
  }
  return std::nullopt;
}

bool API::DecryptUpdate(ApiEncryptParam& param, ByteView data, bool last) {
  return CryptMsgUpdate(param.hMsg.get(), data, last);
}
