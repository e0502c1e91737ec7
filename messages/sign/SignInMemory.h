#pragma once

#include <string_view>

#include "base/Bytes.h"

/// The DER of an attached SignedData over `content`, with the signer's certificate and the usual signed
/// attributes. An empty `eContentType` is id-data; `pin` may be null.
///
/// Raises; a certificate that does not decode, or whose key does not open, ends in Error::SignInitFailed.
Bytes SignInMemory(ByteView content, std::string_view eContentType, ByteView certDer, const wchar_t* pin);
