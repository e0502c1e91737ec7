// The server side: CRLs, time stamps and OCSP answers, signed with a cached context.
#include "base/Oids.h"
#include "bench/harness/Meters.h"
#include "bench/harness/Parties.h"
#include "bench/subjects/Subjects.h"
#include "tests/services/Issuing.h"
#include "tests/support/TimeStamps.h"

namespace {

constexpr uint64_t kCrlEntries = 100'000;

// Gives the time per entry, so that lists of different lengths can be compared: 0.5 s for 100,000
// entries is 5 µs each.
double MicrosecondsPerCrlEntry(const Signer& authority, uint32_t count, Scale scale) {
  // The entries point into `serials`, and `pointers` into `entries`. All three have their full
  // size from the start, because growing them in the loop would move the elements and leave those
  // pointers dangling.
  std::vector<Bytes> serials(count);
  std::vector<CrlEntryInfo> entries(count);
  std::vector<CrlEntryInfo*> pointers(count);
  for (uint32_t i = 0; i < count; ++i) {
    // The serial is the decimal text of the index, so 12 becomes the bytes 0x31 0x32. That makes
    // every serial distinct, without a leading zero byte or a set sign bit.
    serials[i] = ToBytes(AsBytes(std::to_string(i)));
    entries[i] = {serials[i].data(), static_cast<uint32_t>(serials[i].size()), FromNow(-1h), /*reason=*/1};
    pointers[i] = &entries[i];
  }
  const CrlParam param{FromNow(0s), FromNow(1h), count, pointers.data()};
  const CertBlob issuer = authority.Blob();
  Bytes crl;
  const double seconds = BestSecondsOf(scale, [&] { crl = MustIssue(CreateCRL, &param, &issuer); });

  // Reading the last CRL back shows that all the entries went in, so a short list cannot pass for
  // a fast one.
  OutRecord<CRLInfo, FreeCRLInfo> info;
  MustSucceed(GetCRLInfosByCRLData(crl.data(), crl.size(), &info.pointer));
  Check(info->entryCount == count, "entries are missing from the CRL");
  return 1e6 * seconds / count;
}

Reading CrlIssuing(Scale scale) {
  const Signer authority = NewAuthority(TestCert::Root());
  const CachedContext context(authority);
  // Ten times the entries should cost the same for each entry, a ratio near 1. Quadratic work
  // would bring it near 10; the row allows 2.
  return {MicrosecondsPerCrlEntry(authority, scale.Of(kCrlEntries), scale),
          MicrosecondsPerCrlEntry(authority, scale.Of(kCrlEntries / 10), scale)};
}

template <KeyKind kind>
Reading TimeStamps(Scale scale) {
  const TestCert root = TestCert::Root({.key = kind});
  const Signer authority(root, {.cert = {.extensions = kTsaProfile}});
  const CachedContext context(authority);
  char* hashOid = Text<char>(kind == kRsa ? oid::kSha256 : oid::kGostR3411);
  const Bytes request = TspRequestFor(SmallContent(), {.hashOid = hashOid, .certReq = true});
  const uint8_t serial = 1;
  // The parameters hold pointers to locals, which must outlive the calls below; `&hashOid` serves
  // as an array of one name. The serial and the time are fixed, so each response repeats them and
  // the loop measures issuing alone.
  const TspServerParams params{.serial = &serial,
                               .serialLen = 1,
                               .genTime = FromNow(0s),
                               .hashOidCount = 1,
                               .hashOids = &hashOid,
                               .certDer = authority.der.data(),
                               .certLen = static_cast<uint32_t>(authority.der.size())};
  Bytes response;
  const double rate = CallsPerSecond(
      scale, [&] { response = MustIssue(CreateTimeStampResp, request.data(), request.size(), &params); });
  // Checks the last response against the request and the root, outside the timing.
  OpenSsl({"ts -verify -queryfile", request, "-in", response, "-CAfile", root.certFile});
  return {rate};
}

// Parses the request and answers its first entry as good, so the measured cost covers reading as
// well as signing. The list reaches `entry` and `status` through pointers, so these locals must
// live until `MustIssue` returns.
Bytes AnswerGood(const Signer& responder, ByteView request) {
  OutRecord<OcspRequestInfoStruct, FreeOcspRequestInfo> parsed;
  MustSucceed(ParseOcspRequest(request.data(), request.size(), &parsed.pointer));
  OcspCertStatus status{ZORV_OCSP_GOOD};
  OcspCertStatusEntry entry{parsed->entries[0], &status};
  OcspCertStatusEntry* entries[] = {&entry};
  const OcspCertStatusList list{1, entries};
  const OcspResponderInfo info{responder.der.data(), static_cast<uint32_t>(responder.der.size())};
  return MustIssue(CreateOcspResponse, 0, &info, &list);
}

template <KeyKind kind>
Reading OcspAnswers(Scale scale) {
  const TestCert root = TestCert::Root({.key = kind});
  const Signer responder(root, {.cert = {.extensions = kOcspProfile}});
  const CachedContext context(responder);
  // Made once and without a nonce, so the same request serves every call. It asks about serial 7,
  // which the check below looks for.
  const Bytes request = OpenSsl({"ocsp -no_nonce -reqout - -issuer", root.certFile, "-serial 7"});
  Bytes answer;
  const double rate = CallsPerSecond(scale, [&] { answer = AnswerGood(responder, request); });
  const ProcessResult peer = TryOpenSsl(
      {"ocsp -no_nonce -respin", answer, "-CAfile", root.certFile, "-issuer", root.certFile, "-serial 7"});
  // Both texts are needed: the first shows that the signature was accepted, the second that the
  // answer is about the serial asked for and says "good".
  Check(peer.Says("Response verify OK") && peer.Says("7: good"), "OpenSSL refuses the answer");
  return {rate};
}

}  // namespace

/// Each row keeps pace with the build it is compared with: 90% of its rate, at most 1.1 times its cost.
Rows ServiceRows() {
  // Bounds against a reference build only. Without one, the target and the verdict stay empty;
  // with one at 1000 answers a second, 905 gives 0.905 and meets the bound.
  constexpr Target kKeepsPace{.atLeastOfReference = 0.9};
  return {
      {"Services: issuing a CRL of 100,000 entries",
       "µs/entry",
       "10,000 entries",
       {.atMost = 2, .atMostOfReference = 1.1},
       CrlIssuing},
      {"Services: GOST time stamps", "/s", "", kKeepsPace, TimeStamps<kGost>},
      {"Services: RSA-2048 time stamps", "/s", "", kKeepsPace, TimeStamps<kRsa>},
      {"Services: GOST OCSP answers", "/s", "", kKeepsPace, OcspAnswers<kGost>},
      {"Services: RSA-2048 OCSP answers", "/s", "", kKeepsPace, OcspAnswers<kRsa>},
  };
}
