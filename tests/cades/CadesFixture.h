#pragma once

#include "base/Ticks.h"
#include "tests/cades/MessageNodes.h"
#include "tests/cades/ShiftedClock.h"
#include "tests/support/BothKeys.h"
#include "tests/support/Files.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"
#include "tests/support/TimeStamps.h"
#include "tests/support/Verification.h"

using UpgradeCall = decltype(&UpgradeSignedToAdvanced);

inline constexpr std::chrono::seconds kMonth = 24h * 30;
inline constexpr std::chrono::seconds kYear = 24h * 365;

inline constexpr char kRootName[] = "/CN=Root";
inline constexpr char kCaName[] = "/CN=CA";

/// Its token over the SHA-256 of `data`.
DerNode OwnStamp(const Signer& tsa, ByteView data, FILETIME genTime = ClockTime());

/// Whether the message has a valid advanced signer, dated by a time stamp.
testing::AssertionResult IsValidAdvanced(const Verification& outcome);

/// A signer and a time-stamping authority under two intermediate CAs of one root, with OpenSSL behind all
/// their services. The signer and its CA last a month, the authority a year.
class CadesFixture : public testing::Test {
 protected:
  explicit CadesFixture(KeyKind kind = KeyKind::GostA);
  ~CadesFixture() override { server.Stop(); }

  /// Extension lines that name the services of an issuer: "root" or "ca".
  std::string Pointers(const std::string& issuer) const;
  /// Replaces the responder for the signer.
  void AnswerForSigner(PeerOcsp responder) { server.Handle("/ca.ocsp", Answering(std::move(responder))); }
  void StopResponders();
  /// Puts our own responder behind `tspUrl`; its clock is `skew` ahead.
  void StampWith(const Signer& authority, std::chrono::seconds skew = 0s);
  /// Changes to stores that hold only the root.
  void ForgetAllButRoot() const;

  Bytes Upgrade(ByteView message, UpgradeCall call = UpgradeSignedToAdvanced) const;
  /// The codes of an upgrade that must fail.
  Codes UpgradeErrors(ByteView message, UpgradeCall call = UpgradeSignedToAdvanced, uint32_t index = 0) const;
  /// Raises when it fails. A message is detached when its content is given.
  Bytes Archive(ByteView message, std::optional<ByteView> data = {}, uint32_t index = 0);

  /// With the signer's algorithm.
  Bytes PeerDigest(ByteView data) const;
  /// The content that OpenSSL finds signed; raises when it does not verify.
  Bytes PeerVerified(ByteView message, Command options = {}) const;

  HttpServer server;
  const std::wstring tspUrl = Wide(server.Url("/tsp"));
  const Bytes content = SampleBytes(10240 + 300);

  const TestCert root;
  const TestCert ca =
      root.IssueCa({.subject = kCaName, .extensions = kCaProfile + Pointers("root"), .notAfter = kMonth});
  const TestCert tsaCa = root.IssueCa({.extensions = kCaProfile + Pointers("root")});
  const TestCert rootResponder = root.Issue({.extensions = kOcspProfile});
  const TestCert caResponder = ca.Issue({.extensions = kOcspProfile});
  const TestCert tsa = tsaCa.Issue({.extensions = kTsaProfile});
  const Signer signer{ca, {.cert = {.extensions = kUserProfile + Pointers("ca"), .notAfter = kMonth}}};
  const Bytes rootCrl = root.Crl({.nextUpdate = 10 * kYear});
  const Bytes tsaCaCrl = tsaCa.Crl();

  /// Of the last Archive.
  FILETIME expiry = {};
};

/// With a time-stamping authority of ours as well, directly under the root, whose clock a test can set.
class OwnTsaFixture : public CadesFixture {
 protected:
  OwnTsaFixture() { StampWith(ownTsa); }
  ~OwnTsaFixture() override { server.Stop(); }

  /// Has the tokens name their signer by a key identifier. They pass as stamps, but not as signatures.
  void StampWithoutNamingTheAuthority();

  const Signer ownTsa{root, {.cert = {.extensions = kTsaProfile}}};
};

class CadesFixtureWithKeys : public testing::WithParamInterface<KeyKind>, public CadesFixture {
 protected:
  CadesFixtureWithKeys() : CadesFixture(GetParam()) {}
};
