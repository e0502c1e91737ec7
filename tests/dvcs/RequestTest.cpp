// Making requests from each kind of data, and reading them on the server.
#include <sys/resource.h>

#include "tests/dvcs/Exchange.h"

using testing::ElementsAre;

namespace {

/// Descriptions of one signed document, with the bytes and names that they point to.
struct Sources {
  // Both signature forms are moved in and the content is copied, so this object owns all the bytes
  // that its descriptions point to.
  Sources(Bytes attachedForm, Bytes detachedForm, const Bytes& signedContent)
      : attached(std::move(attachedForm)), detached(std::move(detachedForm)), content(signedContent) {}

  // The result borrows pointers to the bytes and file names held here, so this object must outlive
  // each description it gives. A kind other than the three named ones falls through to the last
  // return, the detached signature and its content as two buffers.
  DVCSDataInfo Kind(int32_t kind) const {
    if (kind == ZORV_DVCS_FILE) return {.kind = kind, .path = attachedFile.c_str()};
    if (kind == ZORV_DVCS_BUFFER) return InBuffer(attached);
    if (kind == ZORV_DVCS_DETACHED_FILES)
      return {.kind = kind, .path = detachedFile.c_str(), .contentPath = contentFile.c_str()};
    return {kind, nullptr, detached.data(), SizeOf(detached), nullptr, content.data(), SizeOf(content)};
  }

  // These must stay above the file names: members are initialised in the order of declaration, and
  // each initialiser below writes one of these buffers to its file.
  Bytes attached, detached, content;
  std::wstring attachedFile = Wide(ScratchFile(attached));
  std::wstring detachedFile = Wide(ScratchFile(detached));
  std::wstring contentFile = Wide(ScratchFile(content));
};

Bytes Base64Of(const Bytes& data) {
  return OpenSsl({"base64 -in", data});
}

// The parameter is a copy, so the caller's message keeps its content. The path leads through the
// ContentInfo and the SignedData to the encapsulated content. Removing child 1 there leaves the
// content type alone, which is how CMS writes a detached signature.
Bytes WithoutContent(DerNode message) {
  message.At({1, 0, 2}).Remove(1);
  return message.Encode();
}

// A request is a sequence of its information, its data and optional fields, so child 1 is the data
// for each service.
DerNode DataOfRequest(ByteView request) {
  return DerNode::Parse(request)[1];
}

// The description is taken by value and the request information points to that copy, which lives
// until the call has returned its codes.
Codes AskingFailure(int32_t service, DVCSDataInfo data, bool byHash = false, const char* hashOid = nullptr) {
  const Zorv_DVCSRequestInfo info{.service = service, .data = &data, .hashOid = hashOid, .byHash = byHash};
  return FailureOf(CreateDVCSRequest, &info);
}

TEST_F(Dvcs, EveryKindAndFormOfADocumentGivesTheSameData) {
  const DerNode message = Attached();
  const Bytes detached = WithoutContent(message);
  DerNode streamed = message;
  // BER allows a string in segments and lengths left open, where DER has one form. The streamed
  // copy is therefore the same message in different bytes.
  ContentOf(streamed).Segment(7);
  streamed.SetIndefinite(true, 5);
  const DerNode imprint = Sequence(
      {Sequence({DerNode::Oid(oid::kGostR3411)}), DerNode::Primitive(kOctetsTag, PeerHash(content))});
  // What a request by hash carries under tag [1]: the signature with its content taken out, then a
  // set with one imprint for each digest algorithm, here one.
  const DerNode messageInfo =
      DerNode::Constructed(0xA1, {DerNode::Primitive(kOctetsTag, detached), Set({imprint})});

  const Sources binary(message.Encode(), detached, content);
  const Sources text(Base64Of(message.Encode()), Base64Of(detached), content);
  // The detached slot holds the complete message here, so the kinds that use it describe a
  // signature with its content still inside as well as the content itself. By hash, the embedded
  // content has to be dropped to give the common data.
  const Sources segmented(streamed.Encode(), message.Encode(), content);
  for (int32_t kind = 1; kind <= 4; ++kind) {
    SCOPED_TRACE(kind);
    // Sent whole, each kind ends as the same DER message: Base64 is decoded, and a detached
    // signature gets its content put back.
    for (const Sources* form : {&binary, &text})
      EXPECT_EQ(DataOfRequest(Ask(2, form->Kind(kind))).content, message.Encode());
    for (const Sources* form : {&binary, &text, &segmented})
      EXPECT_EQ(DataOfRequest(Ask(2, form->Kind(kind), {.byHash = true})), messageInfo);

    const Bytes request = Ask(2, binary.Kind(kind), {.byHash = true});
    const Bytes answer = Answer(request);
    EXPECT_EQ(Outcome(answer), "granted");
    EXPECT_EQ(Mismatch(request, answer), Codes{});
    // The check takes a signed answer. With -nodetach the answer stays inside the signature, where
    // the check can find it.
    const Bytes sealed = PeerSigned(signer, answer, "-nodetach");
    const DVCSDataInfo data = binary.Kind(kind);
    bool corresponds = false;
    EXPECT_TRUE(Succeeded(CheckCorrespondDataDVC(&data, sealed.data(), SizeOf(sealed), &corresponds)));
    EXPECT_TRUE(corresponds);
    EXPECT_TRUE(Parse(answer)->okInfo->reqInfo->byHash);
    const RequestInfo info = ReadRequest(request);
    EXPECT_TRUE(info->byHash);
    // The hash of the data covers the two children as a plain SEQUENCE. Hashing the node as it
    // stands in the request, under its 0xA1 tag, would give another value.
    EXPECT_EQ(ToBytes({info->dataHash, info->dataHashLen}),
              PeerHash(Sequence(messageInfo.children).Encode()));
  }
  // Service 5 sends the same data by hash, but its request does not carry the by-hash identifier
  // that service 2 can be recognised by.
  DerNode withAuthority = DerNode::Parse(Ask(5, binary.Kind(4), {.byHash = true}));
  EXPECT_EQ(withAuthority[1], messageInfo);
  EXPECT_FALSE(withAuthority.HasOid(oid::kDvcsByHash));
}

TEST_F(Dvcs, HashingFollowsTheStructureAndEveryAlgorithm) {
  // The parameters of an algorithm imitate the content type and the content that come after them.
  DerNode message = Attached();
  // The decoy is a copy of the encapsulated content with 20 other bytes in it, placed as the
  // parameters of SHA-1. Since it comes before the real content, code that searched for the
  // content type instead of walking the structure would hash the wrong bytes.
  DerNode decoy = DataOf(message)[2];
  decoy.At({1, 0}).content = SampleBytes(20, 2);
  DataOf(message)[1].children.push_back(Sequence({DerNode::Oid(oid::kSha1), decoy}));
  DataOf(message)[1].children.push_back(Sequence({DerNode::Oid(oid::kStb1176Hash)}));
  DataOf(message)[0].content = {3};
  const Sources sources(message.Encode(), {}, content);

  for (const int32_t kind : {ZORV_DVCS_FILE, ZORV_DVCS_BUFFER}) {
    DerNode data = DataOfRequest(Ask(2, sources.Kind(kind), {.byHash = true}));
    // There is one imprint for each listed algorithm, but not in the order of the list: SHA-1 was
    // appended second and comes out first.
    ASSERT_EQ(data[1].children.size(), 3u);
    EXPECT_EQ(data.At({1, 0, 1}).content, PeerHash(content, "-sha1"));
    EXPECT_EQ(data.At({1, 1, 1}).content, PeerHash(content));
    EXPECT_EQ(data.At({1, 2, 1}).content.size(), 32u);
    // The signature's version depends on the kind: the buffer's request keeps the 3 set above,
    // while the file's request has 1.
    EXPECT_EQ(DerNode::Parse(data[0].content).At({1, 0, 0}).content,
              Bytes{kind == ZORV_DVCS_FILE ? uint8_t{1} : uint8_t{3}});
  }

  // With an algorithm that cannot be computed the whole request fails; the imprints of the other
  // three are not sent without it. The same holds for a message with no content to hash and for
  // one cut short by a byte.
  DataOf(message)[1].children.push_back(Sequence({DerNode::Oid("1.2.3.4")}));
  const Bytes document = Document();
  for (const Bytes& bad :
       {message.Encode(), WithoutContent(Attached()), Bytes(document.begin(), document.end() - 1)}) {
    const Sources badSources(bad, {}, content);
    for (const int32_t kind : {ZORV_DVCS_FILE, ZORV_DVCS_BUFFER})
      EXPECT_THAT(AskingFailure(2, badSources.Kind(kind), true), StartsWithCodes({15000}));
  }
}

class DvcsOnRsa : public Dvcs {
 protected:
  DvcsOnRsa() : Dvcs(KeyKind::Rsa) {}
};

// On Linux ru_maxrss is the highest resident size so far, in kibibytes. It does not fall when
// memory is freed, so a difference of two readings shows only growth beyond the earlier peak.
long PeakKibibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST_F(DvcsOnRsa, HashingAFileStreamsIt) {
  constexpr long kContentKibibytes = 48 * 1024;
  const std::string large = ScratchFile({}), attached = ScratchPath(), detached = ScratchPath();
  // Growing the file fills it with zeros without passing 48 MiB through this process, which would
  // raise the peak before the measurement.
  std::filesystem::resize_file(large, kContentKibibytes * 1024);
  // Without -nodetach, openssl leaves the content out. The second option is there to fill the
  // place, and its file becomes the detached signature.
  for (const auto& [file, option] : {std::pair{attached, "-nodetach"}, {detached, "-nosmimecap"}})
    OpenSsl({"cms -sign -binary -outform DER -in", large, "-signer", signer.certFile, "-inkey",
             signer.keyFile, option, "-out", file});
  // The descriptions below keep pointers into these strings, so the strings are held in an array
  // that outlives the loop.
  const std::wstring paths[] = {Wide(attached), Wide(detached), Wide(large)};
  // A small exchange by hash comes first, so that memory taken once by the first request and
  // answer is already part of the peak.
  Answer(Ask(2, Document(), {.byHash = true}));

  [[maybe_unused]] const long before = PeakKibibytes();
  for (const DVCSDataInfo& data :
       {DVCSDataInfo{.kind = ZORV_DVCS_FILE, .path = paths[0].c_str()},
        DVCSDataInfo{
            .kind = ZORV_DVCS_DETACHED_FILES, .path = paths[1].c_str(), .contentPath = paths[2].c_str()}})
    EXPECT_EQ(Outcome(Answer(Ask(2, data, {.byHash = true}))), "granted");
#ifndef __SANITIZE_ADDRESS__  // It holds freed memory back.
  // The limit is 48 MiB / 4 = 12 MiB for both files together; reading either one whole would
  // exceed it.
  EXPECT_LT(PeakKibibytes() - before, kContentKibibytes / 4);
#endif
}

TEST_F(Dvcs, TextIsDecodedOnlyWhereItStandsForASignatureOrCertificate) {
  const Bytes text = Base64Of(content);
  // Services 1 and 4 take the text as the data itself: one sends it unchanged, the other hashes
  // the Base64 characters and not what they encode.
  EXPECT_EQ(DataOfRequest(Ask(1, text)).content, text);
  EXPECT_EQ(DataOfRequest(Ask(4, text, {.hashOid = oid::kSha1}))[1].content, PeerHash(text, "-sha1"));

  const std::wstring pemFile = Wide(signer.certFile);
  // Service 3 expects a certificate, so PEM from a buffer or from a file must give the same data
  // as the DER.
  const DerNode expected = DataOfRequest(Ask(3, signer.der));
  EXPECT_EQ(DataOfRequest(Ask(3, ReadFile(signer.certFile))), expected);
  EXPECT_EQ(DataOfRequest(Ask(3, {.kind = ZORV_DVCS_FILE, .path = pemFile.c_str()})), expected);
}

TEST_F(Dvcs, AddedCertificatesReachTheServer) {
  const Bytes bare = Attached("-nodetach -nocerts").Encode();
  const Bytes request = Ask(2, bare);
  RequestInfo info;
  // The request can be made without the signer's certificate, but reading its information then
  // fails.
  EXPECT_EQ(GetDVCSRequestInfo(request.data(), SizeOf(request), oid::kSha1, &info.pointer), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({15011, 10010}));

  // The first item holds bytes that are no certificate. The grant shows that it neither fails the
  // request nor hides the real certificate after it.
  DVCSCertItem noCert{nullptr, content.data(), SizeOf(content)},
      cert{nullptr, signer.der.data(), SizeOf(signer.der)};
  DVCSCertItem* certs[] = {&noCert, &cert};
  for (const bool byHash : {false, true})
    EXPECT_EQ(Outcome(Answer(Ask(2, bare, {.byHash = byHash, .certCount = 2, .certs = certs}))), "granted");
}

TEST_F(Dvcs, BadDescriptionsAreRefused) {
  const Sources sources(Document(), WithoutContent(Attached()), content);
  const std::wstring empty = Wide(ScratchFile({}));
  const Codes badArgument{15000, 1006};
  EXPECT_EQ(FailureOf(CreateDVCSRequest, nullptr), badArgument);
  EXPECT_EQ(FailureOf(GetDVCSRequestHashValue, nullptr), Codes{1006});
  EXPECT_EQ(AskingFailure(0, sources.Kind(2)), badArgument);
  // A detached signature with its content makes no sense for service 1. Service 5 below refuses
  // kind 3, although it takes kind 4 in the first test.
  EXPECT_EQ(AskingFailure(1, sources.Kind(4)), badArgument);
  for (const bool byHash : {false, true}) {
    EXPECT_EQ(AskingFailure(5, sources.Kind(3), byHash), badArgument);
    for (int32_t kind = 1; kind <= 4; ++kind)
      EXPECT_EQ(AskingFailure(2, {.kind = kind}, byHash), badArgument);
    // Starting from a complete description leaves the number 5 as the only thing wrong with it.
    DVCSDataInfo unknown = sources.Kind(3);
    unknown.kind = 5;
    EXPECT_EQ(AskingFailure(2, unknown, byHash), badArgument);
  }
  EXPECT_THAT(AskingFailure(6, sources.Kind(2)), ElementsAre(15000, 15002));
  // The full-width U+FF19 in UTF-8, which would go into the requester's name as it is.
  for (const char* hashOid : {"1.2.643.2.2.\xEF\xBC\x99", "sha1", ""})
    EXPECT_EQ(AskingFailure(1, sources.Kind(2), false, hashOid), badArgument) << hashOid;
  EXPECT_THAT(AskingFailure(3, InBuffer(content)), StartsWithCodes({15000, 15001}));
  EXPECT_THAT(AskingFailure(4, InBuffer(content)), StartsWithCodes({15000, 2000}));
  // A file that is empty and one that does not exist both fail with 15000 alone, without a second
  // code to tell them apart.
  EXPECT_EQ(AskingFailure(1, {.kind = ZORV_DVCS_FILE, .path = empty.c_str()}), Codes{15000});
  EXPECT_EQ(AskingFailure(1, {.kind = ZORV_DVCS_FILE, .path = L"missing"}), Codes{15000});
}

TEST_F(Dvcs, ARequestersPathIsNeverOpenedOnTheServer) {
  const Sources sources(Document(), {}, content);
  const RequestInfo info =
      ReadRequest(Ask(2, sources.Kind(ZORV_DVCS_FILE), {.hashOid = oid::kSha1, .byHash = true}));
  // The requester's path comes back as a name only. Kind 0 keeps the description from being used
  // as a file, so hashing it is refused as a bad argument.
  EXPECT_EQ(info->data->kind, 0);
  EXPECT_EQ(info->data->path, sources.attachedFile);
  EXPECT_EQ(FailureOf(GetDVCSRequestHashValue, info.pointer), Codes{1006});
}

TEST_F(Dvcs, ARequestersHashAlgorithmIsReadExactly) {
  EXPECT_STREQ(ReadRequest(Ask(1, content, {.hashOid = "1.2.643.2.2.9"}))->hashOid, "1.2.643.2.2.9");
  // The full-width U+FF19 in UTF-8, put there by another client: code page 1252 would read a "9".
  Bytes request = Ask(1, content, {.hashOid = "1.2.643.2.2.999"});
  // The replacement has the same 15 bytes, 12 for "1.2.643.2.2." and 3 for U+FF19, so the lengths
  // in the DER around it still hold.
  const std::string_view asked = "1.2.643.2.2.999";
  const auto at = std::ranges::search(request, asked).begin();
  // This must stop the test when nothing was found, because the copy would otherwise write past
  // the end of the request.
  ASSERT_NE(at, request.end());
  std::ranges::copy(std::string_view("1.2.643.2.2.\xEF\xBC\x99"), at);
  EXPECT_EQ(ReadRequest(request)->hashOid, nullptr);
}

TEST_F(Dvcs, EachRequestIsItsOwnTransaction) {
  const Bytes request = Ask(1, content);
  EXPECT_EQ(DerNode::Parse(request)[0].children.size(), 2u) << "only the service and the time";
  EXPECT_STRNE(ReadRequest(request)->transactionId, ReadRequest(Ask(1, content))->transactionId);
  // Only the service number is changed, so the notice that refuses the request must repeat the
  // identifier the request came with.
  EXPECT_STREQ(Parse(Answer(WithService(request, 9)))->errorInfo->transactionId,
               ReadRequest(request)->transactionId);
}

TEST_F(Dvcs, SignatureAlgorithmsAreListed) {
  const Bytes document = Base64Of(DocumentWith(root.Issue({.key = KeyKind::Rsa})));
  uint32_t count = 0;
  char** algorithms = nullptr;
  ASSERT_TRUE(Succeeded(GetSignedAlgsBySignData(document.data(), SizeOf(document), &count, &algorithms)));
  EXPECT_THAT(std::vector<std::string>(algorithms, algorithms + count),
              testing::UnorderedElementsAre(oid::kGostR3410, oid::kRsa));
  // The caller owns each string and the array. The strings go first, as their addresses are in the
  // array.
  for (char* text : std::span(algorithms, count)) FreePtrMemory(text);
  FreePtrMemory(algorithms);

  EXPECT_EQ(GetSignedAlgsBySignData(content.data(), SizeOf(content), &count, &algorithms), 0);
  EXPECT_THAT(TakeErrors(), StartsWithCodes({15014}));
}

}  // namespace
