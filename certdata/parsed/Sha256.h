#pragma once

#include <array>

#include "base/Bytes.h"

using Sha256Value = std::array<uint8_t, 32>;

/// For the identity of objects inside the process; no back end takes part.
Sha256Value Sha256(ByteView data);
