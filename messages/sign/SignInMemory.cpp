/*
 * Takes one CreateEDS through its whole sequence, with the entire content as the first and last
 * chunk; any failure leaves by raising.
 */
#include "messages/sign/SignInMemory.h"

#include "messages/sign/CreateEDS.h"
#include "runtime/errors/Failure.h"

Bytes SignInMemory(ByteView content, std::string_view eContentType, ByteView certDer, const wchar_t* pin) {
  CreateEDS signing({.inMemory = true});
  Require(signing.InitCreateEdsParam(certDer, pin), Error::SignInitFailed);
  signing.SetSignerInfoParam(nullptr, eContentType);
  signing.DataUpdate(content, true);
  signing.CompliteSign();
  return signing.GetCMSEncode();
}
