#pragma once

#include "base/Bytes.h"

/// Writes the streamed attached form of a detached `signature`, with the content file in segments of 10240
/// bytes. The output appears whole or not at all, so it may be the file that the signature came from.
///
/// Raises: Error::BadArgument when the output is the content file; Error::FileNameMissing without a content
/// file; Error::ConvertInitFailed, ConvertFailed or SignatureWriteFailed for the header, the content and the
/// end.
void AttachContentFile(ByteView signature, const wchar_t* contentFileName, const wchar_t* outputFileName);
