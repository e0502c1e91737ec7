/*
 * Calls GetCertificateChain for a test and copies the chain's certificates, codes and messages
 * into plain values, which stay usable after the record is freed.
 */
#include "tests/support/Chains.h"

#include <ctime>

#include "base/Ticks.h"

ChainResult::ChainResult(const CertificateChain& chain)
    : valid(chain.valid), errors(chain.errors, chain.errors + chain.errorCount) {
  for (const ChainElementInfo* element : std::span(chain.elements, chain.count)) {
    certs.emplace_back(element->encoded, element->encoded + element->length);
    codes.push_back(element->code);
  }
}

ChainResult ChainOf(ByteView cert, const ChainQuery& query) {
  OutRecord<CertificateChain, FreeCertChain> chain;
  // The offset is added to the present time, so an `at` of -3600 seconds validates as of an hour
  // ago.
  MustSucceed(GetCertificateChain(cert.data(), static_cast<int>(cert.size()),
                                  FromUnixSeconds(time(nullptr) + query.at.count()), query.checkCrl,
                                  query.policy, &chain.pointer));
  return ChainResult(*chain);
}

std::vector<std::wstring> MessagesOf(const Codes& codes) {
  std::vector<std::wstring> messages;
  for (const uint32_t code : codes) messages.emplace_back(GetZorvTreskErrorString(code));
  return messages;
}
