/*
 * Wraps the signing calls, in one step or streamed, so that a failure raises and results come back
 * as values. The streamed calls pass no handle: the library keeps the operation's state between
 * them, so StartSigning has to come before FeedSigning.
 */
#include "tests/support/Signing.h"

#include "tests/support/Chunks.h"

Bytes Sign(const Signer& signer, ByteView content, uint32_t flags, const wchar_t* comment) {
  OutBuffer out;
  MustSucceed(SignData(content.data(), content.size(), signer.der.data(), signer.der.size(), signer.Pin(),
                       comment, flags, &out.data, &out.size));
  return out.bytes();
}

Bytes SignDigest(const Signer& signer, ByteView digest, uint32_t flags) {
  OutBuffer out;
  MustSucceed(SignHash(digest.data(), digest.size(), signer.der.data(), signer.der.size(), flags, nullptr,
                       &out.data, &out.size));
  return out.bytes();
}

void StartSigning(const Signer& signer, uint32_t flags, const wchar_t* outputFile) {
  MustSucceed(
      InitCreateEdsWithPin(signer.der.data(), signer.der.size(), outputFile, nullptr, flags, signer.Pin()));
}

void FeedSigning(ByteView data, size_t chunkSize) {
  for (const ByteView chunk : Chunks(data, {chunkSize}))
    MustSucceed(CryptMessageUpdate(chunk.data(), chunk.size(), false));
  // The chunks above are all marked as not final, so this empty one ends the stream.
  MustSucceed(CryptMessageUpdate(nullptr, 0, true));
}

void StartOnMessage(const Signer& signer, uint32_t flags, ByteView message, ByteView content) {
  StartSigning(signer, flags);
  FeedSigning(message);
  // The message's stream has already been ended by its own final chunk; the detached content
  // follows as a second one.
  if (flags & ZORV_SIGN_DETACHED) FeedSigning(content);
}

Bytes Attach(ByteView signature, ByteView content) {
  OutBuffer out;
  // The signature goes in whole at the start, and the content then follows as a single final
  // chunk.
  MustSucceed(InitMsgConvertContext(nullptr, signature.data(), signature.size()));
  MustSucceed(MsgConvertUpdateReturnData(content.data(), content.size(), true, &out.data, &out.size));
  return out.bytes();
}
