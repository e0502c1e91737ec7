// What path validation offers the other layers beyond the C interface.
#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"
#include "tests/validation/internal/Parsed.h"
#include "validation/path/CertChain.h"

namespace {

// Extra certificates may fill gaps in a path, but trust comes only from the stores: the root is
// brought along from the start, yet the path is untrusted until Trust installs it.
TEST(PathServices, ExtraCertificatesCompleteAPathButAreNotTrusted) {
  const TestCert root = TestCert::Root();
  const TestCert ca = root.IssueCa();
  const CertPtr user = Parsed(ca.Issue());
  ChainOptions options{.extraCerts = {Parsed(root), Parsed(ca)}};
  EXPECT_EQ(Common::GetCertificateChain(user, options).trustStatus, kTrustUntrustedRoot);

  Trust(root);
  EXPECT_EQ(Common::RequireValidChain(user, options, Error::SignerChainMalformed).elements.size(), 3u);
  // The leaf is an ordinary certificate without the right to sign CRLs, so the same path that just
  // passed now fails at its first element.
  options.requireCrlSignOnLeaf = true;
  EXPECT_EQ(Common::GetCertificateChain(user, options).elements.front().code, Error::CaLacksCrlSign);
  EXPECT_THROW(Common::RequireValidChain(user, options, Error::SignerChainMalformed), Failure);
  // Only RequireValidChain leaves errors behind: the untrusted root found by the first call is not
  // in the queue.
  EXPECT_EQ(TakeErrors(), (Codes{5004, 16003}));
}

// The upper authority has two certificates. The path is valid with the one that the caller brings, but the
// stores, from which a CRL signer's path is built, offer only the revoked one.
TEST(PathServices, CrlSignerDoesNotProfitFromExtraCertificates) {
  const TestCert root = TestCert::Root();
  const TestCert stored = root.IssueCa({.subject = "/CN=CA"});
  // The same name and key as the stored certificate, so whatever that one signed also verifies
  // with this one. They differ in serial number, by which the root's CRL revokes just the stored
  // one.
  const TestCert brought = root.IssueCa({.subject = "/CN=CA", .keyFile = stored.keyFile});
  const TestCert lower = stored.IssueCa();
  Trust(root);
  for (const TestCert* ca : {&stored, &lower}) {
    InstallCert(L"CA", ca->der);
    InstallCrl(ca->Crl());
  }
  InstallCrl(root.Crl({.revoked = {{stored.serial}}}));

  // The elements are the user at 0, the lower authority at 1, the brought certificate at 2 and the
  // root at 3.
  const CertChain chain =
      Common::GetCertificateChain(Parsed(lower.Issue()), {.extraCerts = {Parsed(brought)}, .checkCrl = true});
  EXPECT_EQ(chain.elements.at(2).code, Error::None);
  // The user's status depends on a CRL signed by the lower authority. The path for that signer
  // leads through the revoked certificate in the store, so the CRL does not count and the status
  // stays open.
  EXPECT_EQ(chain.elements.at(0).code, Error::RevocationUndetermined);
}

// With all bits set, each known one gives its code once. The order is not numeric: 16008 and 1007
// come between 16003 and 16002.
TEST(PathServices, TrustBitsAreRecordedInAFixedOrder) {
  Common::SetCertChainError(UINT32_MAX);
  EXPECT_EQ(TakeErrors(), (Codes{16012, 16011, 16010, 16009, 16006, 16005, 16004, 16003, 16008, 1007, 16002,
                                 16001, 16000}));
}

TEST(PathServices, SignerIsFoundAmongTheMessagesCertificatesOrItsCertificateValues) {
  const TestCert root = TestCert::Root();
  const TestCert signer = root.Issue();
  // A decoy with the signer's serial number but another issuer; a search by number alone could
  // return it.
  const TestCert sameNumber = TestCert::Root({.serial = signer.serial});
  // Path {1, 0} steps from the outer ContentInfo into the SignedData.
  const auto sign = [&](const char* option) {
    return DerNode::Parse(OpenSsl({"cms -sign -binary -outform DER", option, "-in", SampleBytes(10),
                                   "-signer", signer.certFile, "-inkey", signer.keyFile, "-certfile",
                                   BundleFile({root, sameNumber})}))
        .At({1, 0});
  };
  const auto found = [](const DerNode& message) {
    const auto signedData = TryDecode<SignedData>(message.Encode());
    const CertPtr cert = Common::GetSignerCertSignData(*signedData, Items(signedData->signerInfos).front());
    return cert ? ToBytes(cert->Der()) : Bytes();
  };
  EXPECT_EQ(found(sign("-nodetach")), signer.der);
  // A signer named by its key identifier is not found, even though its certificate is in the
  // message.
  EXPECT_EQ(found(sign("-keyid")), Bytes());

  DerNode message = sign("-nocerts");
  EXPECT_EQ(found(message), Bytes());
  // The decoy stands first, so taking the first value would give the wrong certificate.
  const DerNode values = DerNode::Constructed(0x30, {DerNode::Raw(sameNumber.der), DerNode::Raw(signer.der)});
  const DerNode attribute = DerNode::Constructed(
      0x30, {DerNode::Oid(oid::kCertificateValues), DerNode::Constructed(0x31, {values})});
  // The last child of the SignedData is the set of signers. The unsigned attributes go to the end
  // of the first signer, where the signature does not cover them.
  message.At({-1, 0}).children.push_back(DerNode::Constructed(0xA1, {attribute}));
  EXPECT_EQ(found(message), signer.der);
}

}  // namespace
