#pragma once

#include <string_view>

#include "base/Bytes.h"

/// The digest that the content file must have, and whether the content read had another.
struct ExpectedDigest {
  std::string_view hashOid;
  ByteView value;
  bool differed = false;
};

/// Writes the streamed attached form of a detached `signature`, with the content file in segments of 10240
/// bytes. The output appears whole or not at all, so it may be the file that the signature came from.
///
/// Raises: Error::BadArgument when the output is the content file; Error::FileNameMissing without a content
/// file; Error::ConvertInitFailed, ConvertFailed or SignatureWriteFailed for the header, the content and the
/// end. With `expected`, the content is hashed as it is read, and content with another digest writes nothing
/// (Error::ConvertFailed).
void AttachContentFile(ByteView signature, const wchar_t* contentFileName, const wchar_t* outputFileName,
                       ExpectedDigest* expected = nullptr);
