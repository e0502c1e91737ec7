/*
 * Turns a test certificate into the CertPtr that internal calls take.
 */
#pragma once

#include "certdata/ParsedCert.h"
#include "tests/support/Pki.h"

inline CertPtr Parsed(const TestCert& cert) {
  return ParsedCert::Parse(cert.der);
}
