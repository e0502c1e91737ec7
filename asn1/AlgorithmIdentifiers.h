#pragma once

#include "asn1/AsnObject.h"

/// `parameters` is one encoded element, or empty for none. Raises as SetOid does.
inline AsnObject<AlgorithmIdentifier> MakeAlgorithm(std::string_view dotted, ByteView parameters = {}) {
  auto algorithm = AsnObject<AlgorithmIdentifier>::Create();
  SetOid(algorithm->algorithm, dotted);
  if (!parameters.empty()) SetBytes(Ensure(algorithm->parameters), parameters);
  return algorithm;
}

/// The encoded parameters; empty when they are absent.
inline ByteView ParametersOf(const AlgorithmIdentifier& algorithm) {
  return algorithm.parameters ? BytesOf(*algorithm.parameters) : ByteView();
}
