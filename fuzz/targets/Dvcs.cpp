// Both sides of DVCS, and revocation messages.
#include "base/Oids.h"
#include "base/Ticks.h"
#include "fuzz/harness/Rogue.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/Files.h"
#include "tests/support/PeerMessages.h"

namespace {

// Feeds DVCS requests, DVCS answers and certificate revocation messages to the library as three
// fuzz targets, each made of a name, a function that builds seeds and a function that runs one
// input. An input goes through SignedByRogue before the calls under test. The request runner also
// plays the server: it answers the input and checks that answer against it. The answer runner
// reads a request that DvcsAnswerSeeds stores with Keep, so those seeds must be built before it
// runs.
constexpr uint8_t kSerial[] = {1};

/// Signed by a user of the rogue hierarchy.
Bytes RogueMessage(const Cast& cast, const Bytes& content, const std::string& type) {
  return PeerSigned(cast.rogueUser, content, ("-nodetach -nosmimecap -econtent_type " + type).c_str());
}

// ---- DVCS ----

Bytes RequestFor(ByteView bytes, Zorv_DVCSRequestInfo info, ByteView detachedContent = {}) {
  // The kind follows from whether separate content was given. For the detached seed, bytes is the
  // signature and detachedContent is kDocument, so both buffers are announced; the other callers
  // leave the content empty and get ZORV_DVCS_BUFFER. Empty detached content can't be told from
  // none.
  DVCSDataInfo data = {.kind = detachedContent.empty() ? ZORV_DVCS_BUFFER : ZORV_DVCS_DETACHED_BUFFERS,
                       .path = L"name",
                       .buffer = bytes.data(),
                       .bufferLen = static_cast<uint32_t>(bytes.size()),
                       .content = detachedContent.data(),
                       .contentLen = static_cast<uint32_t>(detachedContent.size())};
  // info is a copy, so it may point to the local data: the pointer is only needed until
  // CreateDVCSRequest returns.
  info.data = &data;
  info.hashOid = oid::kSha256;
  return OutputOf(CreateDVCSRequest, &info);
}

Bytes AnswerTo(ByteView request, const wchar_t* tspUrl = nullptr) {
  return OutputOf(CreateDVCSResponse, request.data(), request.size(), kSerial, sizeof kSerial, L"Server",
                  Wide(oid::kSha256).c_str(), tspUrl);
}

Seeds DvcsRequestSeeds(const Cast& cast) {
  const Bytes document = ToBytes(kDocument);
  const Bytes attached = PeerSigned(cast.rogueUser, document, "-nodetach -nosmimecap");
  const Bytes detached = PeerSigned(cast.onlineUser, document, "-nosmimecap");
  // A distinguished name, then # and the serial number of the rogue user. The last seed borrows
  // its pointer, so the string has to be a named variable that outlives the call.
  const std::wstring authority = L"C=RU, CN=Rogue root#" + Wide(cast.rogueUser.serial);
  // DvcsAnswerSeeds picks requests 0 and 1 by position, so new seeds belong at the end.
  return {RequestFor(kDocument, {.service = ZORV_DVCS_CPD, .userName = L"User", .password = L"Password"}),
          RequestFor(attached, {.service = ZORV_DVCS_VSD}),
          RequestFor(detached, {.service = ZORV_DVCS_VSD, .byHash = true}, kDocument),
          RequestFor(cast.rogueUser.der, {.service = ZORV_DVCS_VPKC}),
          RequestFor(cast.onlineUser.der, {.service = ZORV_DVCS_VPKC}),
          RequestFor(kDocument, {.service = ZORV_DVCS_CCPD}),
          RequestFor(attached, {.service = ZORV_DVCS_VSD_AUTHORITY, .authorityInfo = authority.c_str()})};
}

void Merge(ByteView request, ByteView answer) {
  DVCSResponseItem item = {static_cast<uint32_t>(answer.size()), answer.data()};
  // The same answer twice, so that merging has to cope with duplicates and a count of 2.
  DVCSResponseItem* const items[] = {&item, &item};
  OutputOf(MergeDVCSResponces, request.data(), request.size(), std::size(items), items, kSerial,
           sizeof kSerial, Wide(oid::kSha256).c_str(), nullptr);
}

bool IsReadable(ByteView answer) {
  return Describes(ParseDVCResponse, FreeDVCSResponseInfoStruct, answer);
}

bool RunDvcsRequest(ByteView input) {
  const Bytes request = SignedByRogue(input);
  OutRecord<Zorv_DVCSRequestInfo, FreeDVCSRequestInfo> info;
  // The results of these three calls are ignored: they only have to get through the bytes, and the
  // verdict comes from the answer below.
  GetDVCSRequestInfo(request.data(), request.size(), oid::kSha256, &info.pointer);
  OutputOf(GetSubDVCSReq, request.data(), request.size(), 0);
  OutputOf(DeleteDVCReqUserInfo, request.data(), request.size());

  const Bytes answer = AnswerTo(request);
  if (answer.empty()) return false;
  Expect(IsReadable(answer), "our own answer can be read");
  return CheckDVCIntegrity(request.data(), request.size(), answer.data(), answer.size()) == 1;
}

constexpr char kDvcsRequest[] = "dvcs-request";

Seeds DvcsAnswerSeeds(const Cast& cast) {
  // Has to exist before the first answer is made, as that one names kWideTspUrl for its time
  // stamp.
  const FakeWeb web(cast.RogueServices());
  const Seeds requests = DvcsRequestSeeds(cast);
  // RunDvcsAnswer checks each input against this request, the one with the attached signature. Its
  // own answer is seed 3: two seeds come before the loop, and the loop adds the answers in the
  // order of the requests.
  Keep(kDvcsRequest, requests[1]);
  Seeds answers = {AnswerTo(requests[0], kWideTspUrl),
                   OutputOf(CreateDVCSErrorNotice, 2, L"Why", L"Server", L"7")};
  for (const Bytes& request : requests) answers.push_back(AnswerTo(request));
  answers.push_back(RogueMessage(cast, AnswerTo(requests[0]), "1.2.840.113549.1.9.16.1.8"));
  return answers;
}

/// Empty when it fails.
Bytes SignedContentOf(ByteView message) {
  OutBuffer content;
  // Zeroed, so that the loop below finds null pointers and not garbage if the call fills nothing
  // in.
  SignInfo signer = {};
  VerifyDVCSSignature(message.data(), message.size(), &content.data, &content.size, &signer);
  for (void* part : std::initializer_list<void*>{signer.comment, signer.signerCert, signer.signatureValue}) {
    FreePtrMemory(part);
  }
  return content.bytes();
}

bool RunDvcsAnswer(ByteView input) {
  Bytes answer = SignedByRogue(input);
  // Content that can be taken out of the signature replaces the message for the calls that follow.
  // Otherwise they get the signed bytes as they are, so both forms reach the parsers.
  if (Bytes content = SignedContentOf(answer); !content.empty()) {
    const DVCSDataInfo data = {.kind = ZORV_DVCS_BUFFER,
                               .buffer = kDocument.data(),
                               .bufferLen = static_cast<uint32_t>(kDocument.size())};
    bool corresponds = false;
    // Needs the message with its signature, and so comes before answer is overwritten.
    CheckCorrespondDataDVC(&data, answer.data(), answer.size(), &corresponds);
    answer = std::move(content);
  }
  const Bytes& request = Kept(kDvcsRequest);
  CheckDVCIntegrity(request.data(), request.size(), answer.data(), answer.size());
  OutputOf(ChangeDVCSerial, answer.data(), answer.size(), kSerial, sizeof kSerial);
  Merge(request, answer);
  return IsReadable(answer);
}

// ---- Revocation messages ----

Seeds RevocationSeeds(const Cast& cast) {
  const CertRevokeInfo request = {.certificate = cast.rogueUser.der.data(),
                                  .certificateLength = static_cast<uint32_t>(cast.rogueUser.der.size()),
                                  .invalidityDate = FromUnixSeconds(0),
                                  .reason = 1,
                                  .passphrase = L"Passphrase",
                                  .comment = L"Comment"};
  const Bytes bare = OutputOf(CreateCertRevokeRequest, &request);

  // A named string because Cert_RDN takes a pointer to characters that aren't const, which a
  // literal doesn't give.
  std::wstring name = L"Authority";
  Cert_RDN issuer = {.commonName = name.data()};
  const wchar_t* texts[] = {L"Why"};
  PKIStatusInfoStruct status = {ZORV_STATUS_REJECTION, std::size(texts), texts, 2};
  RevokedCertInfoStruct revoked = {&issuer, kSerial, sizeof kSerial};
  const CertBlob server = ServerBlob();
  const RevokeResponseInfo response = {&status, &revoked, &server};
  // The response comes out of CreateCertRevokeResponse signed. Only its content is kept, so that
  // RogueMessage can sign it anew, as it does with the bare request.
  const Bytes answer = SignedContentOf(OutputOf(CreateCertRevokeResponse, &response));
  return {bare, RogueMessage(cast, bare, oid::kRevokeRequest),
          RogueMessage(cast, answer, oid::kRevokeResponse)};
}

bool RunRevocation(ByteView input) {
  const Bytes message = SignedByRogue(input);
  // Stored first, and tested last in the return, so that both parsers see every input. With the
  // two calls joined directly by ||, a valid request would never reach the response parser.
  const bool isRequest = Describes(ParseCertRevokeRequest, FreeCertRevokeInfo, message);
  return Describes(ParseCertRevokeResponse, FreeRevokeResponseInfo, message) || isRequest;
}

}  // namespace

const Target kDvcsRequestTarget = {"dvcs_request", DvcsRequestSeeds, RunDvcsRequest};
const Target kDvcsAnswerTarget = {"dvcs_answer", DvcsAnswerSeeds, RunDvcsAnswer};
const Target kRevocationTarget = {"revocation", RevocationSeeds, RunRevocation};
