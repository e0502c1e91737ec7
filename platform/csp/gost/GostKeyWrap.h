// The steps that carry a GOST 28147-89 key under an agreed key-encryption key (KEK). The key wrap of
// RFC 4357 6.3, which CMS uses, is `DiversifyKek` followed by `WrapGostKey`.
#pragma once

#include <optional>

#include "crypto/primitives/Gost28147.h"

namespace csp {

/// The encrypted key, then its MAC.
using WrappedGostKey = std::array<uint8_t, kGostKeySize + kGostMacSize>;

/// RFC 4357 6.5. The result has 32 bytes.
SecretBytes DiversifyKek(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm);

/// RFC 4357 6.1.
WrappedGostKey WrapGostKey(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm, GostKeyView key);

/// RFC 4357 6.2. Nothing unless `wrapped` is a `WrappedGostKey` whose MAC is right.
std::optional<SecretBytes> UnwrapGostKey(const GostParamSet& paramSet, GostKeyView kek, GostBlockView ukm,
                                         ByteView wrapped);

}  // namespace csp
