// Who makes the seeds.
#pragma once

#include "fuzz/harness/Network.h"
#include "tests/support/Signer.h"

inline constexpr char kTspUrl[] = "http://rogue.test/tsp";
inline constexpr wchar_t kWideTspUrl[] = L"http://rogue.test/tsp";
inline constexpr char kOcspUrl[] = "http://rogue.test/ocsp";
inline constexpr char kCrlUrl[] = "http://rogue.test/crl";

/// What every seed signs or encrypts.
inline const ByteView kDocument = AsBytes("The one document that the honest signers ever sign.");

/// The names under which Kept has the cast's certificates, and the CRL of the rogue root.
inline constexpr char kGostUser[] = "gost-user", kRsaUser[] = "rsa-user", kServer[] = "server",
                      kOnlineUser[] = "online-user", kRogueCrl[] = "rogue-crl";

/// Two trusted hierarchies, installed with their CRLs. No target signs with a key of the users of the first,
/// so whatever else verifies under their certificates is a forgery. All of the second share the key of
/// Rogue.h.
struct Cast {
  Cast();

  /// A certificate of the rogue hierarchy.
  static TestCert Rogue(const TestCert& issuer, const std::string& name, const std::string& extensions);

  /// OpenSSL's time-stamp service and OCSP responder for the rogue hierarchy.
  FakeWeb::Services RogueServices() const;

  const TestCert root;
  /// Their keys are in the provider, and they are in "MY".
  const Signer gostUser;
  const Signer rsaUser;
  /// Signs the answers of the library's own services.
  const Signer server;

  const TestCert rogueRoot;
  const TestCert rogueTsa;
  const TestCert rogueUser;
  /// No CRL of this authority is stored: its user is checked at kOcspUrl or kCrlUrl.
  const TestCert onlineCa;
  const TestCert responder;
  const TestCert onlineUser;
};

CertBlob ServerBlob();

/// What the library's own time-stamp service answers; it signs as the server.
Bytes OwnTspResponse(ByteView request);
