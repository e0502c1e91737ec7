// The signatures of certificates and CRLs. That a key signed certain bytes never changes, so the CSP's
// positive answers are remembered, in a bounded table; a token is asked every time.
#pragma once

class ParsedCert;
class ParsedCrl;

/// Whether the key of `signer` verifies the signature, and the object names the same algorithm inside and
/// outside its signed part. Says nothing about names, trust or time. Records Error::HashFailed when the
/// thread's back end lacks the algorithm.
bool IsSignedBy(const ParsedCert& cert, const ParsedCert& signer);
bool IsSignedBy(const ParsedCrl& crl, const ParsedCert& signer);

/// Whether `cert` names one signature algorithm inside and outside its signed part, and the thread's back end
/// lacks it: then IsSignedBy cannot tell a good signature from a broken one. Leaves the error record alone.
bool LacksSignatureAlgorithm(const ParsedCert& cert);
