// Repeated validation of a path with its stored CRLs: what depth and large stores cost.
#include <algorithm>

#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/services/Issuing.h"
#include "tests/support/Chains.h"
#include "tests/support/Stores.h"

namespace {

constexpr uint64_t kDeepPath = 24;
constexpr uint64_t kShallowPath = 6;
constexpr uint64_t kCrlEntries = 100'000;
constexpr uint64_t kUnrelatedCerts = 1'000;

/// Unless equal nodes are merged, the policy tree doubles at each such CA.
const std::string kCrossedPolicies =
    "certificatePolicies=1.2.3.1,1.2.3.2\n"
    "policyMappings=1.2.3.1:1.2.3.1,1.2.3.1:1.2.3.2,1.2.3.2:1.2.3.1,1.2.3.2:1.2.3.2\n";

// The verdict is checked on every call, so a path that fails early cannot pass for a fast one.
double MicrosecondsToValidate(const TestCert& cert, Scale scale) {
  return MicrosecondsPerCall(
      scale, [&] { Check(ChainOf(cert.der, {.checkCrl = true}).valid, "the path is not valid"); });
}

// The path starts with the root, so 24 certificates are the root and 23 CAs, each issued by the
// one before. Times are divided by depth: linear cost gives equal figures, while quadratic cost
// would make the deep one 24 / 6 = 4 times the shallow one, beyond the limit of 2.
Reading Depth(Scale scale, const std::string& extensions) {
  std::vector path{Parties(kGost).root};
  // A small scale must still leave six certificates, because the shallow measurement reads
  // path[5].
  while (path.size() < std::max(scale.Of(kDeepPath), kShallowPath)) {
    path.push_back(path.back().IssueCa({.extensions = kCaProfile + extensions}));
    InstallCert(L"CA", path.back().der);
    InstallCrl(path.back().Crl());
  }
  const auto perCert = [&](size_t depth) { return MicrosecondsToValidate(path[depth - 1], scale) / depth; };
  return {perCert(path.size()), perCert(kShallowPath)};
}

// The empty CRL has to be measured first, since the large one then stays installed. `us` is
// revoked only to show that the large CRL is consulted; the timed certificate, `peer`, is not
// listed and stays valid.
Reading LargeCrl(Scale scale) {
  const Parties parties(kGost);
  const double withEmpty = MicrosecondsToValidate(parties.peer, scale);

  CrlOptions options{.revoked = {{parties.us.serial}}, .number = 2};
  while (options.revoked.size() < scale.Of(kCrlEntries)) {
    // The list already holds one entry, so the added serial numbers run from 20000001 to 20099999
    // at full scale, without duplicates.
    options.revoked.push_back({std::to_string(20'000'000 + options.revoked.size())});
  }
  InstallCrl(parties.root.Crl(options));
  Check(!ChainOf(parties.us.der, {.checkCrl = true}).valid, "the large CRL is not in use");
  return {MicrosecondsToValidate(parties.peer, scale), withEmpty};
}

/// They have one key, and each a name of its own.
void InstallUnrelatedCerts(const Signer& keyOwner, uint64_t count) {
  const KeyParam key{.provName = keyOwner.provider,
                     .containerName = keyOwner.container.c_str(),
                     .keySpec = ZORV_KEY_EXCHANGE};
  // One serial number serves all: each certificate is self-signed under its own name, so issuer
  // and serial number together still differ.
  const uint8_t serial = 1;
  for (; count > 0; --count) {
    // `subject` points into this string, which must therefore live until the request is made.
    std::wstring name = L"Unrelated " + std::to_wstring(count);
    CertRequestParam subject{};
    subject.subject.commonName = name.data();
    const Bytes request = MakeRequest(key, subject);
    const SelfSignCertParam param{
        request.data(), static_cast<uint32_t>(request.size()), &serial, 1, FromNow(-1h), FromNow(1h)};
    InstallCert(L"CA", MustIssue(CreateSelfSignCert, &param));
  }
}

// The user is issued by an intermediate CA, so its issuer has to be found in the store that is
// then filled.
Reading CrowdedStore(Scale scale) {
  const Parties parties(kGost);
  const TestCert ca = parties.root.IssueCa();
  InstallCert(L"CA", ca.der);
  InstallCrl(ca.Crl());
  const TestCert user = ca.Issue();
  const double withNone = MicrosecondsToValidate(user, scale);

  InstallUnrelatedCerts(parties.us, scale.Of(kUnrelatedCerts));
  // Strictly more, because the intermediate CA is in the store too: at full scale at least 1,001.
  Check(StoredCerts(L"CA").size() > scale.Of(kUnrelatedCerts), "certificates are missing from the store");
  return {MicrosecondsToValidate(user, scale), withNone};
}

}  // namespace

Rows ValidationRows() {
  const Target twice{.atMost = 2};
  return {
      {"Path: depth 24", "µs/certificate", "depth 6", twice, [](Scale scale) { return Depth(scale, ""); }},
      {"Path: depth 24, policies mapped at each level", "µs/certificate", "depth 6", twice,
       [](Scale scale) { return Depth(scale, kCrossedPolicies); }},
      {"Path: a CRL of 100,000 entries", "µs", "an empty CRL", twice, LargeCrl},
      {"Path: 1,000 unrelated certificates in \"CA\"", "µs", "none", twice, CrowdedStore},
  };
}
