// Who signed an OCSP answer, and whether they may. For live and for stored answers.
#pragma once

#include <optional>

#include "certdata/Common.h"
#include "validation/ocsp/ParsedOcsp.h"

/// Whether the responderID names `cert`: by its subject, or by the SHA-1 of its key.
bool NamesResponder(const ResponderID& id, const ParsedCert& cert);

/// The answer's first certificate; without one, the last of `candidates` that its responderID names; or null.
CertPtr FindOcspOperatorCert(const ParsedOcsp& answer, const CertList& candidates);

struct ResponderRules {
  /// Untrusted certificates that join the issuer search.
  CertList extraCerts = {};
  /// When the responder's path must be valid; without it, now.
  std::optional<FILETIME> time = {};
  /// Refuses a delegated responder without the no-check extension, instead of checking it against CRLs.
  bool requireNoCheck = false;
  /// For a stored answer; see ChainOptions.
  bool fromProofs = false;
};

/// Whether `responder` is the one that the responderID names, signed the answer, has a valid path, and may
/// speak for the issuer that the first CertID names (RFC 6960 4.2.2.2): it is that issuer or else, with the
/// OCSP-signing purpose, is certified by it or is in "ROOT". Records why not. Neither the answer's dates nor
/// which certificate it is about are checked.
bool CheckOcspSignature(const ParsedOcsp& answer, const CertPtr& responder, const ResponderRules& rules);

/// For an answer that has passed CheckOcspSignature and is about a certificate of `issuer`: whether the
/// responder's authority comes from that very key. A CertID hashes a key without its parameters, so another
/// key can have the same hash.
bool SpeaksForIssuer(const ParsedOcsp& answer, const ParsedCert& responder, const ParsedCert& issuer);
