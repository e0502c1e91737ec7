#pragma once

#include <string_view>

#include "base/Bytes.h"

/// True for the DSA key algorithm and for DSA with SHA-1.
bool isDSA(std::string_view algorithm);

/// The provider's form of a DSA signature (20 reversed bytes of r, then of s), from a DER pair of integers of
/// up to 160 bits or from 40 bytes of r and s. Empty for anything else.
Bytes getDSASignData(ByteView signature);
