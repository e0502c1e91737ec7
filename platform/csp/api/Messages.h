// Streamed envelopes: CMS EnvelopedData with key transport (RFC 5652 6).
//
// The content is ciphered with GOST 28147-89 (RFC 4490) or AES-CBC; Triple-DES is only read. Its key travels
// under GOST R 34.10-2001 or RSA PKCS #1 v1.5. An envelope does not protect its content against changes.
// A message handle belongs to one thread at a time.
#pragma once

#include "platform/csp/api/Certificates.h"

namespace csp {
class Message;
}  // namespace csp

using HCRYPTMSG = csp::Message*;

struct CMSG_ENVELOPED_ENCODE_INFO {
  const char* pszContentEncryptionOid;
  std::span<const CERT_INFO* const> rgpRecipients;
};

/// Opens an encoder, which passes the envelope to `output` during the updates. Null without recipients, for
/// another cipher, and for a recipient whose key cannot carry the content key. `info` is not kept.
HCRYPTMSG CryptMsgOpenToEncode(const CMSG_ENVELOPED_ENCODE_INFO& info, ByteSink output);

/// Opens a decoder, which passes the content to `output` once CryptMsgControl has given it a key. Until then
/// it holds the ciphertext in memory.
HCRYPTMSG CryptMsgOpenToDecode(ByteSink output);

/// Takes the next piece of the content or of the envelope, cut anywhere. A decoder fails on malformed input,
/// on a cipher or parameter set that it does not know, on bad padding, and when the `last` piece leaves the
/// envelope incomplete; it does not fail for lack of a key. After a failure, or after the `last` piece,
/// updates fail. What `output` raises passes through and counts as a failure.
bool CryptMsgUpdate(HCRYPTMSG message, ByteView data, bool last);

inline constexpr uint32_t CMSG_CTRL_DECRYPT = 2;

struct CMSG_CTRL_DECRYPT_PARA {
  HCRYPTPROV hCryptProv;
  uint32_t dwKeySpec;
  uint32_t dwRecipientIndex;  ///< The position in the message, counting recipients of every kind.
};

/// CMSG_CTRL_DECRYPT: opens a recipient's content key with a container's private key, and delivers the
/// content received so far. Possible once the whole list of recipients has arrived, also after the last
/// update. A refused key changes nothing, so another may be tried. The provider handle is not kept.
bool CryptMsgControl(HCRYPTMSG message, uint32_t control, const CMSG_CTRL_DECRYPT_PARA& parameters);

void CryptMsgClose(HCRYPTMSG message);
