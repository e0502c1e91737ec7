/*
 * Fetches a CRL by LDAP or HTTP and decodes it, trying DER first and Base64 after that. The scheme
 * of the address picks the transport, and both transports end in the same decoder.
 */
#include "validation/crl/CrlDownload.h"

#include "certdata/ParsedCrl.h"
#include "platform/csp/CryptoApi.h"
#include "runtime/http/HttpDownloader.h"
#include "runtime/text/Text.h"
#include "runtime/text/Zorv_base64.h"

namespace {

constexpr uint32_t kLdapTimeoutMs = 1000;

CrlPtr DecodeDer(ByteView data) {
  CrlPtr crl = ParsedCrl::Parse(data);
  if (!crl) RecordError(Error::DecodeFailed);
  return crl;
}

CrlPtr DecodeDerOrBase64(ByteView data) {
  if (CrlPtr crl = DecodeDer(data)) return crl;
  if (!Zorv_base64::IsDataBase64(data, CRYPT_STRING_BASE64_ANY)) return nullptr;
  return DecodeDer(Zorv_base64::ConvertDataFromBase64(data, CRYPT_STRING_BASE64_ANY));
}

CrlPtr GetRemoteCrlByLdap(const std::wstring& url) {
  PCCRL_CONTEXT context = nullptr;
  if (!CryptRetrieveObjectByUrlW(url.c_str(), CONTEXT_OID_CRL, CRYPT_NO_AUTH_RETRIEVAL, kLdapTimeoutMs,
                                 &context)) {
    return nullptr;
  }
  // The encoded bytes belong to the context, so it is held until the decoder has returned.
  const CRL_CONTEXT_ptr owner(context);
  return context ? DecodeDerOrBase64(context->Encoded) : nullptr;
}

}  // namespace

CrlPtr GetRemoteCrlByHttp(const std::wstring& url) {
  Bytes body;
  if (!HttpDownloader(/*post=*/false, url).perform(body)) return nullptr;
  return DecodeDerOrBase64(body);
}

CrlPtr GetRemoteCrlByAddress(const std::wstring& url) {
  const AutoLogger trace(__func__);
  return LowerAscii(ToUtf8(url)).starts_with("ldap://") ? GetRemoteCrlByLdap(url) : GetRemoteCrlByHttp(url);
}
