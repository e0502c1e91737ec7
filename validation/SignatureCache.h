// The signatures of certificates and CRLs. That a key signed certain bytes never changes, so the CSP's
// positive answers are remembered, in a bounded table; a token is asked every time.
#pragma once

#include "runtime/errors/Error.h"

class ParsedCert;
class ParsedCrl;

/// Whether the key of `signer` verifies the signature, and the object names the same algorithm inside and
/// outside its signed part. Says nothing about names, trust or time. Records Error::HashFailed when the
/// thread's back end lacks the algorithm.
bool IsSignedBy(const ParsedCert& cert, const ParsedCert& signer);
bool IsSignedBy(const ParsedCrl& crl, const ParsedCert& signer);

/// Why IsSignedBy is false for every signature that `signer` could have made on the object, however it was
/// made: the object names one algorithm inside and outside its signed part, and the thread's back end does
/// not check it with this key (Error::NoSupportedDigest or Error::NoSuitableAlgorithm, as
/// UncheckableSignedBytes has them). Error::None when a false from IsSignedBy means a broken signature.
/// Leaves the error record alone.
Error UncheckableSignature(const ParsedCert& cert, const ParsedCert& signer);
Error UncheckableSignature(const ParsedCrl& crl, const ParsedCert& signer);

/// IsSignedBy, which also records the reason of UncheckableSignature when it is false for that reason.
bool IsSignedByOrSayWhy(const ParsedCert& cert, const ParsedCert& signer);
bool IsSignedByOrSayWhy(const ParsedCrl& crl, const ParsedCert& signer);
