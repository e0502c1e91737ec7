// The EnvelopedData operations of pkcs11Exp.
#include <variant>

#include "base/ByteSinks.h"
#include "base/ScopeExit.h"
#include "pkcs11/envelope/TokenDecryptor.h"
#include "pkcs11/envelope/TokenEncryptor.h"
#include "pkcs11/facade/Attempt.h"
#include "pkcs11/pkcs11Exp.h"

/// One message in one direction.
struct Pkcs11EncryptParam {
  pkcs11::SessionRef session;
  std::variant<std::monostate, pkcs11::TokenEncryptor, pkcs11::TokenDecryptor> stream;
};

void Pkcs11ParamDeleter::operator()(Pkcs11EncryptParam* param) const {
  delete param;
}

namespace pkcs11 {
namespace {

template <class Stream, class... Args>
Pkcs11EncryptParamPtr Open(HardwareEDS& token, Args&&... args) {
  Pkcs11EncryptParamPtr param(new Pkcs11EncryptParam{token.weak_from_this()});
  param->stream.emplace<Stream>(std::forward<Args>(args)...);
  return param;
}

/// Runs `step(token, stream)`. A failure ends the stream, so that no output follows a gap and no wrong PIN is
/// tried again; its keys and its login go with it.
template <class Stream, class Step>
bool Continue(const char* name, Error failure, Pkcs11EncryptParam& param, Step&& step) {
  return GuardStep(name, Error::None, [&] {
    const LockedSession token(param.session);
    ScopeExit abandon([&] { param.stream.emplace<std::monostate>(); });
    auto* stream = std::get_if<Stream>(&param.stream);
    Require(stream);
    step(token.Open(failure), *stream);
    abandon.Dismiss();
  });
}

}  // namespace

Pkcs11EncryptParamPtr pkcs11Exp::InitEncrypt(Bytes& output, const EnvelopeRecipients& recipients,
                                             const wchar_t* pin) {
  return AttemptOnToken(__func__, [&](HardwareEDS& token) {
    return Open<TokenEncryptor>(token, token, AppendingTo(output), recipients, pin);
  });
}

bool pkcs11Exp::EncryptUpdate(Pkcs11EncryptParam& param, ByteView data, bool last) {
  return Continue<TokenEncryptor>(
      __func__, Error::TokenEncryptFailed, param,
      [&](HardwareEDS& token, TokenEncryptor& stream) { stream.Update(token, data, last); });
}

Pkcs11EncryptParamPtr pkcs11Exp::InitDecrypt(Bytes& output) {
  return AttemptOnToken(__func__,
                        [&](HardwareEDS& token) { return Open<TokenDecryptor>(token, AppendingTo(output)); });
}

std::optional<size_t> pkcs11Exp::FindSessionKey(Pkcs11EncryptParam& param,
                                                const RecipientCandidates& candidates, const wchar_t* pin) {
  std::optional<size_t> position;
  Continue<TokenDecryptor>(__func__, Error::TokenDecryptFailed, param,
                           [&](HardwareEDS& token, TokenDecryptor& stream) {
                             position = stream.FindSessionKey(token, candidates, pin);
                           });
  return position;
}

bool pkcs11Exp::DecryptUpdate(Pkcs11EncryptParam& param, ByteView data, bool last) {
  return Continue<TokenDecryptor>(
      __func__, Error::TokenDecryptFailed, param,
      [&](HardwareEDS& token, TokenDecryptor& stream) { stream.Update(token, data, last); });
}

}  // namespace pkcs11
