// Keys that an attacker can make from public data alone, and that resemble the DSA key of a CA. Each function
// gives a new PEM file.
#pragma once

#include "tests/support/Pki.h"

/// Has the public value of `ca` under other parameters, and so the same key hash in OCSP.
std::string KeyWithBitsOf(const TestCert& ca);

/// Another key under which the SHA-1 signature of `ca` on `cert` verifies.
std::string KeyThatAlsoSigned(const TestCert& cert, const TestCert& ca);
