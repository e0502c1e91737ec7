// Chains from the C interface, as values.
#pragma once

#include <chrono>
#include <string>

#include "tests/support/Results.h"

struct ChainQuery {
  /// The validation time, counted from now.
  std::chrono::seconds at{0};
  bool checkCrl = false;
  const CheckPolicyParam* policy = nullptr;
};

struct ChainResult {
  explicit ChainResult(const CertificateChain& chain);

  bool valid;
  /// Both begin with the end certificate.
  std::vector<Bytes> certs;
  Codes codes;
  std::vector<std::wstring> errors;
};

/// GetCertificateChain; raises when that fails.
ChainResult ChainOf(ByteView cert, const ChainQuery& query = {});

/// The messages of these codes.
std::vector<std::wstring> MessagesOf(const Codes& codes);
