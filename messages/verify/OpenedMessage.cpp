/*
 * Runs one attached message through a verifier and pairs its content with the record of signer 0.
 */
#include "messages/verify/OpenedMessage.h"

#include "messages/verify/VerifyEDS.h"

OpenedMessage OpenSignedMessage(ByteView ber) {
  VerifyEDS verifier(/*extractContent=*/true, nullptr, /*detached=*/false);
  Require(verifier.VerifyUpdate(ber, true));
  Require(verifier.VerifySignature(), Error::SignatureIntegrityFailed);
  OperationResult& result = verifier.GetSignerResult(0);
  // A broken signature skips this, and its record keeps certificateValid false.
  if (result.SignatureValid()) result.VerifyCertificate();

  OpenedMessage opened{verifier.TakeContent(), MakeRecord<SignInfo>(), result.Signer().certificate};
  result.SetSignInfo(*opened.signer);
  return opened;
}
