// Making signatures through the C interface. Everything here raises when it fails.
#pragma once

#include "tests/support/Results.h"
#include "tests/support/Signer.h"

/// SignData; attached unless the flags say otherwise.
Bytes Sign(const Signer& signer, ByteView content, uint32_t flags = ZORV_SIGN_IN_MEMORY,
           const wchar_t* comment = nullptr);

/// SignHash.
Bytes SignDigest(const Signer& signer, ByteView digest, uint32_t flags = 0);

/// InitCreateEdsWithPin.
void StartSigning(const Signer& signer, uint32_t flags, const wchar_t* outputFile = nullptr);

/// CryptMessageUpdate with chunks of this size, and then an empty last one.
void FeedSigning(ByteView data, size_t chunkSize = 10240);

/// Starts co-signing or counter-signing, and feeds a message and, with ZORV_SIGN_DETACHED, its content.
void StartOnMessage(const Signer& signer, uint32_t flags, ByteView message, ByteView content = {});

/// The attached form of a detached signature.
Bytes Attach(ByteView signature, ByteView content);
