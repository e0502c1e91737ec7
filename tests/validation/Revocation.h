// What the tests of revocation share.
#pragma once

#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/PeerServices.h"
#include "tests/support/Stores.h"

inline TestCert TrustedRoot(CertOptions options = {}) {
  const TestCert root = TestCert::Root(std::move(options));
  Trust(root);
  return root;
}

/// Puts the certificate into "CA".
inline TestCert Stored(const TestCert& cert) {
  InstallCert(L"CA", cert.der);
  return cert;
}

inline std::string CrlAt(const std::string& url) {
  return "crlDistributionPoints=URI:" + url + "\n";
}

inline std::string OcspAt(const std::string& url) {
  return "authorityInfoAccess=OCSP;URI:" + url + "\n";
}

/// The CRL extension for a scope of these lines; it must come last.
inline std::string Scope(const std::string& lines) {
  return "issuingDistributionPoint=critical,@scope\n[scope]\n" + lines + "\n";
}

inline std::string DeltaOn(uint8_t baseNumber) {
  return "2.5.29.27=critical,DER:0201" + ToHex({&baseNumber, 1}) + "\n";
}

/// A certificate, a CRL or a basic OCSP response after an edit, with a new signature by a GOST key.
inline Bytes SignedAgain(DerNode object, const TestCert& signer) {
  object[2].content = {0};
  Append(object[2].content, OpenSsl({"dgst -md_gost94 -sign", signer.keyFile, object[0].Encode()}));
  return object.Encode();
}

/// The octets of the BasicOCSPResponse in an OCSPResponse.
inline Bytes& BasicOf(DerNode& response) {
  return response.At({1, 0, 1}).content;
}

inline DerNode TimeFromNow(std::chrono::seconds offset) {
  constexpr uint8_t kGeneralizedTime = 0x18;
  return DerNode::Primitive(kGeneralizedTime, AsBytes(TimeText(offset)));
}

/// What CheckCertRevokeByCRL gives.
struct CrlCheck {
  explicit CrlCheck(const TestCert& cert) {
    CRLInfo** infos = nullptr;
    uint32_t count = 0;
    reason = CheckCertRevokeByCRL(cert.der.data(), cert.der.size(), &isSelfRoot, &infos, &count);
    errors = TakeErrors();
    for (CRLInfo*& info : std::span(infos, count)) {
      crls.emplace_back(info->encoded, info->encoded + info->encodedLength);
      FreeCRLInfo(&info);
    }
    FreePtrMemory(infos);
  }

  int32_t reason = 0;
  uint8_t isSelfRoot = 2;
  std::vector<Bytes> crls;
  Codes errors;
};

inline constexpr int32_t kUndecided = -2;
inline constexpr int32_t kGood = -1;
inline constexpr int32_t kKeyCompromise = 1;
inline constexpr int32_t kOnHold = 6;
