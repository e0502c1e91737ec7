#pragma once

#include "certdata/Common.h"
#include "messages/verify/OperationResult.h"

/// The content of a signed protocol message, and the verdict on its first signer: never on a counter-signer,
/// who has not signed the content.
struct OpenedMessage {
  /// Empty when the message carries none. It is genuine only if `signer` says so.
  Bytes content;
  RecordPtr<SignInfo> signer;
  /// Null when it was not found.
  CertPtr signerCert;
};

/// Verifies an attached message in memory; the certificate is judged only when the signature holds. Raises
/// when that cannot be done, as for a message without signers. The reasons of a negative verdict stay in the
/// error record.
OpenedMessage OpenSignedMessage(ByteView ber);
