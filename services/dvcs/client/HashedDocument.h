#pragma once

#include "asn1/AsnObject.h"
#include "messages/verify/ContentDigests.h"
#include "zorv/dvcs.h"

/// What a request by hash sends in place of a signed document.
struct HashedDocument {
  /// Without content.
  AsnObject<SignedContent> signature;
  /// Of the content, under each of the signature's digest algorithms.
  DigestValues digests;
};

/// Reads the document of a usable description once; content in a file is streamed. Raises when it is
/// malformed, has no content, or names an algorithm that nothing computes.
HashedDocument HashDocument(const DVCSDataInfo& data);
