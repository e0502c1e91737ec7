/*
 * Checks the time-stamp client against responses made by OpenSSL or by the support code. A typical
 * test takes a response from a trusted throwaway authority, parses it into a DER tree, edits it
 * through references into that tree, encodes it again and compares the client's error codes with
 * an expected list. An edit repairs nothing that depends on it: after a change to the time or to a
 * signed attribute, digest and signature stay stale until the test renews them. Several tests let
 * OpenSSL judge the same bytes. The last two talk to a local HTTP server.
 */
#include <ctime>

#include "base/Ticks.h"
#include "tests/support/Files.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"
#include "tests/support/SignedNodes.h"
#include "tests/support/Signer.h"
#include "tests/support/Stores.h"
#include "tests/support/TimeStamps.h"

namespace {

// Stamp and PeerAccepts must use the same bytes, or OpenSSL would refuse a good token for a wrong
// imprint.
const Bytes kDocument = SampleBytes(300);

// A response's token is its second member.
DerNode& SignedDataIn(DerNode& response) {
  // The result refers into the response's own tree, so a change made through it appears in the
  // next Encode().
  return DataOf(response[1]);
}

DerNode& SignerIn(DerNode& response) {
  return SignerOf(response[1]);
}

DerNode& SignedAttrsIn(DerNode& response) {
  return SignerIn(response).Child(kSignedAttrs);
}

Bytes& TstInfoIn(DerNode& response) {
  // These are the encoded octets of the TSTInfo, not a subtree: to change a field, parse them,
  // edit the copy and store its encoding back, as Backdate does.
  return ContentOf(response[1]).content;
}

// Needs a response that carries a token, because tokenCheck is null for a rejection. The
// certificate is copied, so the result stays usable after the record is gone.
Bytes TsaCertOf(const TspResponseInfo& info) {
  return {info->tokenCheck->tsaCert, info->tokenCheck->tsaCert + info->tokenCheck->tsaCertLen};
}

/// Why the response's token is refused; nothing when it passes.
Codes Objections(ByteView response) {
  const TspResponseInfo info = TspResponseOf(response);
  const ZorvErrorInfo* error = info->tokenCheck->error;
  // The flag and the error record must agree for every response that passes through here: ok is
  // set exactly when there is no error. The codes are then copied out before the record is
  // released.
  EXPECT_EQ(info->tokenCheck->ok, error == nullptr);
  return error ? Codes(error->codes, error->codes + error->count) : Codes();
}

struct Authority {
  // The members are initialised before this body runs, so the authority's certificate is already
  // issued when the root becomes trusted and its CRL is installed. Without both steps a genuine
  // token could not serve as the accepted case.
  explicit Authority(KeyKind kind = KeyKind::Rsa) : root(TestCert::Root({.key = kind})) {
    Trust(root);
    InstallCrl(root.Crl());
  }

  // The chain holds extra certificates for the peer to use beside its own. With certReq set, the
  // authority is asked to put its certificate into the token, which the tests then look for there.
  Bytes Stamp(std::vector<TestCert> chain = {}) const {
    return PeerTsa{tsa, std::move(chain)}(TspRequestFor(kDocument, {.hashOid = oid::kSha1, .certReq = true}));
  }

  /// Has the authority's RSA key sign whatever the signed attributes now are.
  void SignAgain(DerNode& response) const {
    // CMS signs the attributes as a plain SET OF in DER order, not under the context tag that they
    // carry inside the SignerInfo. So a separate SET is built and sorted here, and the response
    // keeps its own order.
    DerNode attributes = Set(SignedAttrsIn(response).children);
    SortChildren(attributes);
    // The last member is the signature only while no unsigned attributes follow it. The digest is
    // fixed to SHA-256, so this fits tokens whose SignerInfo names that algorithm. Call it after
    // the last change to the signed attributes.
    SignerIn(response)[-1].content = OpenSsl({"dgst -sha256 -sign", tsa.keyFile, attributes.Encode()});
  }

  TestCert root;
  // Must stay below root, which issues it: members are initialised in the order of their
  // declaration.
  TestCert tsa = root.Issue({.extensions = kTsaProfile});
};

/// A response whose token is an ordinary CMS signature over the TSTInfo of `response`.
Bytes SignedAsDocument(DerNode response, const TestCert& signer, const std::string& options) {
  // The response comes by value, so the caller's tree is untouched and the status in front of the
  // token is kept. The option -nodetach is needed because a token has to contain its TSTInfo.
  response[1] = DerNode::Parse(PeerSigned(signer, TstInfoIn(response), ("-nodetach " + options).c_str()));
  return response.Encode();
}

/// Whether `openssl ts -verify` accepts the response as a stamp of kDocument under the authority's root.
bool PeerAccepts(const Authority& authority, ByteView response) {
  return TryOpenSsl({"ts -verify -in", response, "-data", kDocument, "-CAfile", authority.root.certFile})
      .ok();
}

// Replaces the time and nothing else, so the message digest and the signature no longer fit until
// the caller renews them. The text is not checked, which lets a test put in a value that is no
// time at all.
void Backdate(DerNode& response, std::string_view time = "20010101000000Z") {
  DerNode tstInfo = DerNode::Parse(TstInfoIn(response));
  // genTime is the fifth member, after version, policy, imprint and serial number. The optional
  // members come later, so the index is fixed.
  tstInfo[4].content = ToBytes(AsBytes(time));
  TstInfoIn(response) = tstInfo.Encode();
}

TEST(TimeStampClient, RequestsAreExact) {
  const Bytes nonce = FromHex("0102030405060708");
  // The lengths follow from the parts: 3 octets of version, 35 of imprint and 10 of nonce make 48,
  // which is 0x30. In the second request 3 + 35 + 4 of policy + 3 of certReq make 45, which is
  // 0x2d. The policy 1.2.3 becomes 2a 03, since 1 * 40 + 2 = 42 = 0x2a.
  const std::string imprint = "3021 3009 06052b0e03021a 0500 0414 a9993e364706816aba3e25717850c26c9cd0d89d";
  EXPECT_EQ(TspRequestFor(AsBytes("abc"), {.hashOid = oid::kSha1, .nonce = nonce.data(), .nonceLen = 8}),
            FromHex("3030 020101" + imprint + "0208 0102030405060708"));
  EXPECT_EQ(TspRequestFor(AsBytes("abc"), {.hashOid = oid::kSha1, .certReq = true, .policyOid = "1.2.3"}),
            FromHex("302d 020101" + imprint + "06022a03 0101ff"));
}

TEST(TimeStampClient, BadOptionsMakeNoRequest) {
  // 6013 comes first for each bad option, and a more exact cause may follow: 1006 when no hash is
  // named, 2000 when the hash is unknown.
  const std::pair<TspRequestParams, Codes> cases[] = {{{}, {6013, 1006}},
                                                      {{.hashOid = "1.2.3.4"}, {6013, 2000}},
                                                      {{.hashOid = oid::kSha1, .policyOid = "x"}, {6013}}};
  for (const auto& [params, codes] : cases) {
    OutBuffer request;
    EXPECT_EQ(CreateTspRequest(&params, kDocument.data(), kDocument.size(), &request.data, &request.size), 0);
    EXPECT_THAT(TakeErrors(), StartsWithCodes(codes));
    // A failed call leaves the output pointer null, so the caller has nothing to release.
    EXPECT_EQ(request.data, nullptr);
  }
}

TEST(TimeStampClient, DescribesAPeersStamp) {
  const Authority authority(KeyKind::GostA);
  // Taken before the stamp is made and cut to whole seconds, so it is a true lower bound. The
  // upper bound below allows one second more, because the clock may move on meanwhile.
  const FILETIME before = FromUnixSeconds(time(nullptr));
  const auto info = TspResponseOf(authority.Stamp());
  EXPECT_EQ(info->status->status, 0);
  // -1 means that the response gives no failure information. Zero would not do as the mark, since
  // the field is a set of bits.
  EXPECT_EQ(info->status->failInfo, -1);
  EXPECT_TRUE(info->tokenCheck->ok);
  EXPECT_EQ(TsaCertOf(info), authority.tsa.der);

  const TspTstInfo& claims = *info->tstInfo;
  EXPECT_EQ(claims.version, 1);
  EXPECT_STREQ(claims.policyOid, "1.2.3.4.1");
  EXPECT_EQ(Bytes(claims.serial, claims.serial + claims.serialLen), Bytes{1});
  EXPECT_GE(claims.genTime, before);
  EXPECT_LE(claims.genTime, FromUnixSeconds(time(nullptr) + 1));
  EXPECT_EQ(claims.accuracy, 1'000'000u);
  EXPECT_STREQ(claims.imprint->hashOid, oid::kSha1);
  EXPECT_EQ(Bytes(claims.imprint->hash, claims.imprint->hash + claims.imprint->hashLen),
            OpenSsl({"dgst -sha1 -binary", kDocument}));
}

TEST(TimeStampClient, DescribesARejection) {
  // Status 2, the texts "no" and "нет", badRequest.
  const auto info = TspResponseOf(FromHex("3017 3015 020102 300c 0c026e6f 0c06d0bdd0b5d182 03020520"));
  EXPECT_EQ(info->status->status, 2);
  ASSERT_EQ(info->status->textCount, 2u);
  EXPECT_STREQ(info->status->texts[1], L"нет");
  // The bit string is 05 20: five unused bits, then the octet 0x20. Bits are counted from the top,
  // so 0x80 is bit 0, 0x40 is bit 1 and 0x20 is bit 2. The octet is reported as it stands, not as
  // the bit's number.
  EXPECT_EQ(info->status->failInfo, 0x20);
  // A rejection has no token, so both records are null and a caller must test them before use.
  EXPECT_TRUE(!info->tokenCheck && !info->tstInfo);
  // Here the bit string has its count of unused bits but no octet after it, and it is reported
  // like an absent one.
  EXPECT_EQ(TspResponseOf(FromHex("3008 3006 020102 030100"))->status->failInfo, -1);
}

TEST(TimeStampClient, UnreadableResponsesGiveNoRecord) {
  const Bytes whole = Authority().Stamp();
  DerNode detached = DerNode::Parse(whole);
  // Removes the content and leaves its type, which makes the token a detached signature. Without a
  // TSTInfo inside there is nothing to describe.
  SignedDataIn(detached)[2].Remove(1);
  DerNode otherType = DerNode::Parse(whole);
  // Changes the outer content type, so the token no longer claims to be SignedData although the
  // rest is intact.
  otherType.At({1, 0}) = DerNode::Oid(oid::kData);
  for (const Bytes& response : {Bytes(), Bytes(whole.begin(), whole.end() - 1), FromHex("3005 3003 020100"),
                                detached.Encode(), otherType.Encode()}) {
    TspResponseInfo info;
    // A granted status without a token, 3005 3003 020100, fails here as well, while a rejection
    // without one is described. The call returns 0 and the record stays null.
    EXPECT_EQ(ParseTspResponse(response.data(), response.size(), &info.pointer), 0);
    EXPECT_EQ(info.pointer, nullptr);
  }
}

TEST(TimeStampClient, FindsTheAuthoritysCertificateWhereverItLies) {
  const Authority authority;
  DerNode response = DerNode::Parse(authority.Stamp({authority.root}));
  // Captures the response by reference, so each call encodes the tree as it is after the edits
  // made so far.
  const auto expectFound = [&] {
    const auto info = TspResponseOf(response.Encode());
    EXPECT_TRUE(info->tokenCheck->ok);
    EXPECT_EQ(TsaCertOf(info), authority.tsa.der);
  };
  expectFound();
  // The certificates are outside the signature, so they can be reordered without breaking it. The
  // authority's own must be found by the signer's identifier and not by its place in the list.
  std::ranges::reverse(SignedDataIn(response)[3].children);
  expectFound();

  DerNode values = SignedDataIn(response).Remove(3);
  // With the certificates gone the signer cannot be identified, which gives 6004. The next step
  // puts the same certificates into an unsigned attribute of the signer, and the token passes
  // again without a new signature.
  EXPECT_EQ(Objections(response.Encode()), Codes{6004});
  AddUnsigned(SignerIn(response), oid::kCertificateValues, {Sequence(values.children)});
  expectFound();
}

TEST(TimeStampClient, ForgedTokensNeverPass) {
  const Authority authority;
  const DerNode genuine = DerNode::Parse(authority.Stamp());
  // Gives the list of values inside the message-digest attribute. CMS wants exactly one, so the
  // cases below change it, empty it or add a second.
  const auto digests = [](DerNode & r) -> auto& {
    return SignedAttrsIn(r).WithOid(oid::kMessageDigest)[1].children;
  };
  // Must be called after the TSTInfo was changed, since it digests the current octets. SHA-256
  // matches the digest that SignAgain uses.
  const auto digestOfTstInfo = [](DerNode& r) { return OpenSsl({"dgst -sha256 -binary", TstInfoIn(r)}); };
  const struct {
    const char* name;
    std::function<void(DerNode&)> change;
    // Whether the signature is renewed after the change. With true the signature itself is right,
    // so a refusal comes from the rule under test and not from a broken signature. The unchanged
    // case is signed again too, which shows that renewal alone does no harm.
    bool signedAgain;
    Codes objections;
  } cases[] = {
      {"unchanged", [](DerNode&) {}, true, {}},
      {"signature", [](DerNode& r) { SignerIn(r)[-1].content[9] ^= 1; }, false, {6006}},
      {"time", [](DerNode& r) { Backdate(r); }, false, {6006}},
      {"time and digest",
       [&](DerNode& r) { Backdate(r), digests(r)[0].content = digestOfTstInfo(r); },
       false,
       {6006}},
      {"digest only", [&](DerNode& r) { digests(r)[0].content[0] ^= 1; }, false, {6006}},
      {"no digest", [](DerNode& r) { SignedAttrsIn(r).RemoveWithOid(oid::kMessageDigest); }, true, {6006}},
      {"digest without value", [&](DerNode& r) { digests(r).clear(); }, true, {6006}},
      {"two digests",
       [&](DerNode& r) { digests(r).push_back(DerNode::Primitive(4, Bytes(32, 0xFF))); },
       true,
       {6006}},
      {"no signed type", [](DerNode& r) { SignedAttrsIn(r).RemoveWithOid(oid::kContentType); }, true, {6006}},
      {"signed as data",
       [](DerNode& r) {
         // The signed type now says data while the content is still framed as a TSTInfo. The
         // signature is renewed, so only the disagreement between the two can be the reason for
         // 6006.
         SignedAttrsIn(r).WithOid(oid::kContentType).At({1, 0}) = DerNode::Oid(oid::kData);
       },
       true,
       {6006}},
      {"framed as data",
       [](DerNode& r) {
         // The reverse of the case before: the frame says data and the signed attribute still says
         // TSTInfo. The frame is not covered by the signature, so nothing needs to be signed
         // again.
         SignedDataIn(r).At({2, 0}) = DerNode::Oid(oid::kData);
       },
       false,
       {6006}},
      {"no signer", [](DerNode& r) { SignedDataIn(r)[-1].children.clear(); }, false, {6004}},
      {"no real time",
       [&](DerNode& r) { Backdate(r, "tomorrow"), digests(r)[0].content = digestOfTstInfo(r); },
       true,
       {14001}},
  };
  for (const auto& [name, change, signedAgain, objections] : cases) {
    SCOPED_TRACE(name);
    // A fresh copy for each case keeps one change from leaking into the next.
    DerNode response = genuine;
    change(response);
    // Must follow the change, because it signs the attributes as they then are.
    if (signedAgain) authority.SignAgain(response);
    EXPECT_EQ(Objections(response.Encode()), objections);
  }
}

TEST(TimeStampClient, OnlyATrustedAuthorityStamps) {
  const Authority authority;
  const DerNode genuine = DerNode::Parse(authority.Stamp());
  const char* const asTstInfo = "-econtent_type 1.2.840.113549.1.9.16.1.4";
  // The control for this test: an ordinary CMS signature passes if the content type and the
  // certificate are right. The next two lines spoil one of these each: the type gives 6006, a
  // certificate without the time-stamping profile 6005.
  EXPECT_EQ(Objections(SignedAsDocument(genuine, authority.tsa, asTstInfo)), Codes{});
  EXPECT_EQ(Objections(SignedAsDocument(genuine, authority.tsa, "-md sha256")), Codes{6006});
  EXPECT_EQ(Objections(SignedAsDocument(genuine, authority.root.Issue(), asTstInfo)), Codes{6005});

  DerNode bare = DerNode::Parse(SignedAsDocument(genuine, authority.tsa, "-noattr"));
  // Without signed attributes the signature covers the content but not its type. The token is
  // signed as data and renamed afterwards, so the signature still fits the octets, and yet it must
  // not count as a stamp.
  SignedDataIn(bare).At({2, 0}) = DerNode::Oid(oid::kTstInfo);
  EXPECT_EQ(Objections(bare.Encode()), Codes{6006});

  // DSA is checked only with SHA-1 and a q of 160 bits: a token in another is not checked, nor broken.
  const Bytes dsaParameters =
      OpenSsl({"genpkey -genparam -algorithm DSA -pkeyopt pbits:2048 -pkeyopt qbits:256"});
  const TestCert dsaTsa =
      authority.root.Issue({.key = KeyKind::Dsa,
                            .extensions = kTsaProfile,
                            .keyFile = ScratchFile(OpenSsl({"genpkey -paramfile", dsaParameters}))});
  const Bytes dsaToken = SignedAsDocument(genuine, dsaTsa, std::string(asTstInfo) + " -md sha256");
  // OpenSSL is given the token alone, as its cms command does not read a time-stamp response. The
  // option -purpose any is needed because the command otherwise expects a certificate for e-mail.
  // Its success shows that 1007 below is about the algorithm and not about a bad signature.
  const ProcessResult peer =
      TryOpenSsl({"cms -verify -binary -inform DER -purpose any -CAfile", authority.root.certFile, "-in",
                  DerNode::Parse(dsaToken)[1].Encode()});
  EXPECT_TRUE(peer.ok()) << peer;
  EXPECT_EQ(Objections(dsaToken), Codes{1007});

  // This root was never passed to Trust, so the chain of an otherwise proper authority ends
  // nowhere.
  const TestCert stranger = TestCert::Root().Issue({.extensions = kTsaProfile});
  EXPECT_THAT(Objections(SignedAsDocument(genuine, stranger, asTstInfo)), StartsWithCodes({5005}));
  // Must come last: the newer CRL, number 2 with the authority's serial number in it, would spoil
  // the checks above that expect this authority to pass.
  InstallCrl(authority.root.Crl({.revoked = {{authority.tsa.serial}}, .number = 2, .thisUpdate = -5min}));
  EXPECT_THAT(Objections(genuine.Encode()), StartsWithCodes({5005}));
}

// A time is proved only when it has come, and when the authority's certificate was valid at it.
TEST(TimeStampClient, AuthorityVouchesOnlyForTimesItCouldHaveStamped) {
  const Authority authority;
  const Signer established(authority.root, {.cert = {.extensions = kTsaProfile}});
  // The certificate became valid 30 minutes ago, so the case at -31 minutes lies one minute before
  // it. That margin is also the time the test has to reach the case, because the claimed time is
  // counted from a later now.
  const Signer fresh(authority.root, {.cert = {.extensions = kTsaProfile, .notBefore = -30min}});
  // Ends in two minutes. A time four minutes ahead is still within the clocks' tolerance, as the
  // established authority shows, so 6017 there can come only from the certificate.
  const Signer ending(authority.root, {.cert = {.extensions = kTsaProfile, .notAfter = 2min}});
  const struct {
    const char* name;
    const Signer& tsa;
    std::chrono::seconds genTime;
    Codes objections;
  } cases[] = {
      {"now", established, 0s, {}},
      {"within the clocks' tolerance", established, 4min, {}},
      {"a day ahead", established, 24h, {6016}},
      {"a year ahead", established, 24h * 365, {6016}},
      {"a month before the authority", fresh, -24h * 30, {6017}},
      {"a minute before the authority", fresh, -31min, {6017}},
      {"after the authority", ending, 4min, {6017}},
  };
  const Bytes request = TspRequestFor(kDocument, {.hashOid = oid::kSha1, .certReq = true});
  for (const auto& [name, tsa, genTime, objections] : cases) {
    SCOPED_TRACE(name);
    const FILETIME claimed = FromUnixSeconds(time(nullptr) + genTime.count());
    const Bytes response = OwnTsaResponse(tsa, request, claimed);
    EXPECT_EQ(Objections(response), objections);
    // The claimed time is reported for refused tokens as well, so a caller must look at the check
    // before relying on it.
    EXPECT_EQ(TspResponseOf(response)->tstInfo->genTime, claimed);
  }
}

// RFC 3161 2.4.2: genTime may have a fraction of a second. The certificate's notAfter is a whole second, and
// any time later than it is outside, though the time that is reported drops the fraction.
TEST(TimeStampClient, FractionOfASecondCountsAgainstTheAuthoritysCertificate) {
  const Authority authority;
  const TestCert ending = authority.root.Issue({.extensions = kTsaProfile, .notAfter = 2min});
  // The UTCTime of notAfter, as seconds since 1970.
  std::tm notAfterDate = {};
  // In the certificate's signed part, member 4 is the validity, after version, serial number,
  // algorithm and issuer, and its second member is notAfter. Reading it back avoids guessing which
  // second the offset of two minutes fell on.
  const Bytes notAfterText = DerNode::Parse(ending.der).At({0, 4, 1}).content;
  ASSERT_TRUE(strptime(std::string(notAfterText.begin(), notAfterText.end()).c_str(), "%y%m%d%H%M%SZ",
                       &notAfterDate));
  // The text is in UTC; mktime would read it as local time and shift each case by the zone's
  // offset.
  const time_t notAfter = timegm(&notAfterDate);
  const DerNode genuine = DerNode::Parse(authority.Stamp());
  const struct {
    const char* name;
    int seconds;  ///< From notAfter.
    const char* fraction;
    Codes objections;
  } cases[] = {
      {"a second before", -1, "", {}},
      {"half a second before", -1, ".5", {}},
      {"at notAfter", 0, "", {}},
      {"at notAfter, with zeros", 0, ".000", {}},
      {"a millisecond after", 0, ".001", {6017}},
      {"half a second after", 0, ".5", {6017}},
      {"a second after", 1, "", {6017}},
  };
  for (const auto& [name, seconds, fraction, objections] : cases) {
    SCOPED_TRACE(name);
    const time_t second = notAfter + seconds;
    // Room for 14 digits and the final zero, 15 in all, so strftime must return 14.
    char text[sizeof "YYYYMMDDHHMMSS"];
    ASSERT_EQ(std::strftime(text, sizeof text, "%Y%m%d%H%M%S", std::gmtime(&second)), sizeof text - 1);
    DerNode response = genuine;
    Backdate(response, std::string(text) + fraction + "Z");
    // The new time made the old signature stale, so the ending authority signs the changed TSTInfo
    // afresh. What is left to refuse is the time alone.
    const Bytes token = SignedAsDocument(response, ending, "-econtent_type 1.2.840.113549.1.9.16.1.4");
    EXPECT_EQ(Objections(token), objections);
    // The fraction is dropped even when it decided the outcome: at notAfter with .001 the token
    // gets 6017, although the time reported equals notAfter, which would pass.
    EXPECT_EQ(TspResponseOf(token)->tstInfo->genTime, FromUnixSeconds(second));
  }
}

// RFC 3161 2.4.2 and RFC 5035: the signed attribute names the authority's certificate, and the certificates
// and the signer's identifier are not signed. OpenSSL refuses every one of these that we refuse. (It also
// refuses a right issuerSerial in the first version of the attribute, which RFC 2634 allows.)
TEST(TimeStampClient, TokenIsCheckedWithTheCertificateThatItNames) {
  const Authority authority;
  // Same key and same issuer but another certificate, so a signature by the authority verifies
  // with either. Only the signed attribute can tell them apart.
  const TestCert twin = authority.root.Issue({.extensions = kTsaProfile, .keyFile = authority.tsa.keyFile});
  DerNode tsaCert = DerNode::Parse(authority.tsa.der);
  const DerNode issuer = tsaCert.At({0, 3}), serial = tsaCert.At({0, 1});
  // The issuer is a list of general names, hence the additional SEQUENCE, and 0xA4 is the tag of a
  // directory name in it.
  const auto issuerSerial = [](const DerNode& name, const DerNode& number) {
    return Sequence({Sequence({DerNode::Constructed(0xA4, {name})}), number});
  };
  const struct {
    const char* name;
    std::function<void(DerNode& response, DerNode& certId)> change;
    bool signedAgain;
    Codes objections;
  } cases[] = {
      {"unchanged", [](DerNode&, DerNode&) {}, false, {}},
      {"signed again", [](DerNode&, DerNode&) {}, true, {}},
      {"another certificate for the key",
       [&](DerNode& r, DerNode&) {
         DerNode cert = DerNode::Parse(twin.der);
         SignedDataIn(r).Child(kCertificates).children = {cert};
         // The certificate and the signer's identifier are changed together, so the lookup
         // succeeds and the signature verifies. Neither is signed, which is why 6018 must come
         // from the attribute.
         SignerIn(r)[1] = Sequence({cert.At({0, 3}), cert.At({0, 1})});
       },
       false,
       {6018}},
      {"the hash of another certificate",
       [&](DerNode&, DerNode& id) {
         Bytes& hash = id.Child(kOctetsTag).content;
         // The algorithm is chosen by the length of the hash in place, 20, 32 or otherwise 64
         // octets, because the attribute leaves the algorithm out when it is the default.
         const char* algorithm = hash.size() == 20 ? "-sha1" : hash.size() == 32 ? "-sha256" : "-sha512";
         hash = OpenSsl({"dgst -binary", algorithm, twin.der});
       },
       true,
       {6018}},
      {"issuer and serial number",
       [&](DerNode&, DerNode& id) { id.children.push_back(issuerSerial(issuer, serial)); },
       true,
       {}},
      {"another serial number",
       [&](DerNode&, DerNode& id) {
         id.children.push_back(issuerSerial(issuer, DerNode::Parse(twin.der).At({0, 1})));
       },
       true,
       {6018}},
      {"another issuer",
       [&](DerNode&, DerNode& id) {
         // Member 5 of the certificate's signed part is its subject: a well-formed name, but not
         // that of the issuer.
         id.children.push_back(issuerSerial(tsaCert.At({0, 5}), serial));
       },
       true,
       {6018}},
  };
  for (const char* settings : {"", "ess_cert_id_alg=sha256\n", "ess_cert_id_alg=sha512\n"}) {
    const Bytes genuine = PeerTsa{
        authority.tsa, {}, settings}(TspRequestFor(kDocument, {.hashOid = oid::kSha1, .certReq = true}));
    for (const auto& [name, change, signedAgain, objections] : cases) {
      SCOPED_TRACE(std::string(name) + ", " + settings);
      DerNode response = DerNode::Parse(genuine);
      DerNode& attrs = SignedAttrsIn(response);
      // The settings decide which version of the attribute the peer writes, so both are looked
      // for.
      DerNode& attribute = attrs.HasOid(oid::kSigningCertificate) ? attrs.WithOid(oid::kSigningCertificate)
                                                                  : attrs.WithOid(oid::kSigningCertificateV2);
      // The path runs from the attribute's values through the first value and its list of
      // certificates to the first identifier, which names the signer. It refers into the response,
      // so the change is seen by SignAgain and Encode.
      DerNode& id = attribute.At({1, 0, 0, 0});
      change(response, id);
      if (signedAgain) authority.SignAgain(response);
      EXPECT_EQ(Objections(response.Encode()), objections);
      const bool peerDiffers = *settings == '\0' && std::string_view(name) == "issuer and serial number";
      if (!peerDiffers) {
        // In the remaining cases OpenSSL accepts a token exactly when no objection is expected
        // here.
        EXPECT_EQ(PeerAccepts(authority, response.Encode()), objections.empty());
      }
    }
  }
}

// SHA-224 and SHA3-256 are not computed here: the attribute cannot be checked, which says nothing of another
// certificate. OpenSSL accepts these tokens.
TEST(TimeStampClient, SigningCertificateInAHashThatWeLackIsNotTakenForAnother) {
  const Authority authority;
  for (const char* settings : {"ess_cert_id_alg=sha224\n", "ess_cert_id_alg=sha3-256\n"}) {
    SCOPED_TRACE(settings);
    const Bytes response = PeerTsa{
        authority.tsa, {}, settings}(TspRequestFor(kDocument, {.hashOid = oid::kSha1, .certReq = true}));
    EXPECT_TRUE(PeerAccepts(authority, response));
    // The code must be 1007, for an algorithm that is not supported, and not 6018, which would
    // claim that the token names a different certificate.
    EXPECT_EQ(Objections(response), Codes{1007});
  }
}

// RFC 3161 2.4.2: the token holds the authority's signature and no other.
TEST(TimeStampClient, TokenWithAnotherSignerIsRefused) {
  const Authority authority;
  DerNode genuine = DerNode::Parse(authority.Stamp());
  const TestCert stranger = TestCert::Root({.key = KeyKind::Rsa}).Issue({.extensions = kTsaProfile});
  // The stranger signs the very same TSTInfo, so its SignerInfo stays right for the content when
  // it is moved into the authority's token.
  DerNode foreign =
      DerNode::Parse(SignedAsDocument(genuine, stranger, "-econtent_type 1.2.840.113549.1.9.16.1.4"));
  const DerNode strangerSigner = SignerIn(foreign);
  DerNode zeroed = SignerIn(genuine);
  // This copy still names the authority, so the case covers a second signer that is known but
  // whose signature is worthless.
  std::ranges::fill(SignatureOf(zeroed), 0);
  const auto added = [&](const DerNode& extra, int position) {
    DerNode response = genuine;
    SignedDataIn(response)[-1].Insert(position, extra);
    // The stranger's certificate goes in as well, so that the refusal cannot be blamed on a
    // certificate that is not found.
    SignedDataIn(response).Child(kCertificates).children.push_back(DerNode::Parse(stranger.der));
    return response.Encode();
  };
  const std::pair<const char*, Bytes> cases[] = {
      {"a stranger after the authority", added(strangerSigner, 1)},
      {"a stranger before the authority", added(strangerSigner, 0)},
      {"a signature of zeros", added(zeroed, 1)},
  };
  // The control: OpenSSL accepts the token before a second signer is added.
  EXPECT_TRUE(PeerAccepts(authority, genuine.Encode()));
  for (const auto& [name, response] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Objections(response), Codes{6019});
    EXPECT_FALSE(PeerAccepts(authority, response));
  }
}

TEST(TimeStampClient, AsksAServiceOnLoopback) {
  for (const KeyKind kind : {KeyKind::GostA, KeyKind::Rsa}) {
    const Authority authority(kind);
    HttpServer server;
    const auto url = Wide(server.Handle("/tsp", Answering(PeerTsa{authority.tsa, {authority.root}})));
    bool works = false;
    OutBuffer cert;
    ASSERT_TRUE(Succeeded(TestTSP(url.c_str(), &works, &cert.data, &cert.size)));
    EXPECT_TRUE(works);
    EXPECT_EQ(cert.bytes(), authority.tsa.der);
    // The request has no nonce, so its octets are the same at each run and can be compared whole.
    EXPECT_EQ(server.Requests().at(0).body,
              TspRequestFor(AsBytes("Hello TSP!!!"), {.hashOid = oid::kSha1, .certReq = true}));
  }
}

TEST(TimeStampClient, RefusesWhatDoesNotAnswerItsRequest) {
  const Authority authority;
  DerNode forged = DerNode::Parse(authority.Stamp());
  Backdate(forged);
  // An answer that is granted but has no token fails without a code, so a caller has to look at
  // the result and not just at the errors. The last two stamps cover kDocument and not the text
  // that was sent, which gives 6003; the backdated one also has a stale digest.
  const std::pair<HttpResponse, Codes> cases[] = {{{.status = 500}, {5003}},
                                                  {{kDocument}, {14001}},
                                                  {{FromHex("3005 3003 020102")}, {6002}},
                                                  {{FromHex("3005 3003 020100")}, {}},
                                                  {{forged.Encode()}, {6003, 6006}},
                                                  {{authority.Stamp()}, {6003}}};
  // Declared after the cases, so it is destroyed first, and its handlers do not outlive the
  // answers they refer to.
  HttpServer server;
  for (const auto& test : cases) {
    const auto url = Wide(server.Handle("/tsp", [&](const HttpRequest&) { return test.first; }));
    // Starts as true, so the check below proves that the call resets it on failure.
    bool works = true;
    OutBuffer cert;
    EXPECT_EQ(TestTSP(url.c_str(), &works, &cert.data, &cert.size), 0);
    EXPECT_EQ(TakeErrors(), test.second);
    EXPECT_TRUE(!works && !cert.data);
  }
}

}  // namespace
