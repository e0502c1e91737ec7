// Looking into messages without verifying them.
#include "tests/messages/VerifyingFixture.h"

namespace {

constexpr wchar_t kType[] = L"1.2.3.4";

// Wraps the calls that fill caller-supplied buffers so that tests can compare plain values. The
// helpers drop the return codes: a failed call shows as an empty result, and its codes wait for
// TakeErrors.
class MessageUtilities : public VerifyingFixture {
 protected:
  static std::wstring FileOf(ByteView bytes) { return Wide(ScratchFile(bytes)); }

  static Bytes Extracted(ByteView message) {
    OutBuffer data;
    GetDataFromSignData(message.data(), message.size(), &data.data, &data.size);
    return data.bytes();
  }

  static Bytes WithAttribute(ByteView message, const char* value, bool replace, const wchar_t* type = kType,
                             uint32_t index = 0) {
    OutBuffer result;
    const Bytes element = FromHex(value);
    AddAttrToSign(message.data(), message.size(), index, replace, &result.data, &result.size, type,
                  element.size(), element.data());
    return result.bytes();
  }

  // The list starts zeroed, so a call that leaves it alone yields no values. Each value is freed
  // before the item that points to it, and the array of items last.
  static std::vector<Bytes> ValuesOf(ByteView message, const wchar_t* type = kType, uint32_t index = 0) {
    SignAttrList list = {};
    GetAttrFromSign(message.data(), message.size(), type, index, &list);
    std::vector<Bytes> values;
    for (SignAttrItem* item : std::span(list.items, list.count)) {
      EXPECT_EQ(item->oid, type);
      values.emplace_back(item->value, item->value + item->length);
      FreePtrMemory(item->value);
      FreePtrMemory(item);
    }
    if (list.items) FreePtrMemory(list.items);
    return values;
  }

  // Must stay declared before truncated, base64 and pem, which are built from it during
  // construction.
  const Bytes attached = Attached("-nodetach -stream").Encode();
  const Bytes detached = PeerSigned(signer, content, "-nosmimecap");
  // Content and signer are nearly all there; only the last two bytes are missing.
  const Bytes truncated{attached.begin(), attached.end() - 2};
  const Bytes base64 = OpenSsl({"base64 -in", attached});
  const Bytes pem = OpenSsl({"cms -cmsout -inform DER -outform PEM -in", attached});
};

TEST_F(MessageUtilities, TellsKindsOfMessageApart) {
  DerNode relabelled = DerNode::Parse(attached), longHead = relabelled;
  relabelled[0] = DerNode::Oid(oid::kData);
  // Puts 2000 bytes into the digest algorithms, so whether content is present can only be told by
  // getting past them.
  DataOf(longHead).At({1, 0}).children = {DerNode::Oid("1.2.3"),
                                          DerNode::Primitive(kOctetsTag, SampleBytes(2000))};
  const struct {
    const char* name;
    Bytes bytes;
    int fileType;
    bool isDetached = false;
  } cases[] = {
      {"attached", attached, ZORV_FILE_SIGNED},
      {"detached", detached, ZORV_FILE_SIGNED, true},
      {"Base64", base64, ZORV_FILE_SIGNED},
      {"cut short", {attached.begin(), attached.begin() + 100}, ZORV_FILE_SIGNED},
      {"content far from the start", longHead.Encode(), ZORV_FILE_SIGNED},
      {"envelope", OpenSsl({"cms -encrypt -binary -gost89 -outform DER -in", content, signer.certFile}),
       ZORV_FILE_ENVELOPED},
      {"another content type", relabelled.Encode(), ZORV_FILE_OTHER},
      {"certificate", signer.der, -1},
  };
  for (const auto& [name, bytes, fileType, isDetached] : cases) {
    SCOPED_TRACE(name);
    const bool isSigned = fileType == ZORV_FILE_SIGNED;
    EXPECT_EQ(GetEncodedFileType(FileOf(bytes).c_str()), fileType);
    EXPECT_EQ(IsDataSigned(bytes.data(), bytes.size()), isSigned ? 1 : -1);
    // A negative answer is not an error. The certificate gives -1 with no code, while the missing
    // file below gives -1 and leaves 10003.
    EXPECT_EQ(TakeErrors(), Codes{});
    // The two start with opposite values, so in every row at least one of them must really be
    // written. For unsigned input that means false is stored even though the call itself reports
    // failure.
    bool inMemory = false, inFile = true;
    EXPECT_EQ(IsSignDetached(bytes.data(), bytes.size(), &inMemory), isSigned);
    EXPECT_EQ(IsSignDetachedByFileName(FileOf(bytes).c_str(), &inFile), isSigned);
    EXPECT_EQ(inMemory, isDetached);
    EXPECT_EQ(inFile, isDetached);
  }
  EXPECT_EQ(GetEncodedFileType(FileOf(pem).c_str()), ZORV_FILE_SIGNED);
  EXPECT_EQ(GetEncodedFileType(L"missing"), -1);
  EXPECT_EQ(TakeErrors(), Codes{10003});
}

TEST_F(MessageUtilities, ExtractsTheRealContent) {
  DerNode decoyed = Attached();
  DerNode decoy = DataOf(decoyed)[2];
  decoy.At({1, 0}).content = SampleBytes(9);
  // The decoy sits before the real content and has the same structure with other bytes, so a
  // search for the first match would extract it.
  DataOf(decoyed).At({1, 0}).children = {DerNode::Oid(oid::kGostR3411), decoy};
  for (const Bytes& message : {attached, base64, pem, decoyed.Encode()}) {
    const std::string output = ScratchPath();
    EXPECT_TRUE(Succeeded(GetDataFromSignFile(FileOf(message).c_str(), Wide(output).c_str())));
    EXPECT_EQ(ReadFile(output), content);
    // PEM is checked through files only; for it the left side is true and the call in memory is
    // not made.
    EXPECT_TRUE(message == pem || Extracted(message) == content);
  }
}

TEST_F(MessageUtilities, AFailedExtractionHarmsNoFile) {
  // Nothing may be handed out from an incomplete message, even though its content could already
  // have been read.
  EXPECT_EQ(Extracted(truncated), Bytes());
  EXPECT_EQ(TakeErrors(), (Codes{10006, 14001}));
  EXPECT_EQ(Extracted(detached), Bytes());
  EXPECT_EQ(TakeErrors(), Codes{10007});

  // The output already exists with known text, so the check at the end shows that no failing case
  // truncated, replaced or deleted it. The input is checked as well, because one case names it as
  // its own output.
  const std::wstring input = FileOf(attached), output = FileOf(AsBytes("old"));
  std::filesystem::create_directory("folder");
  const std::tuple<std::wstring, const wchar_t*, Codes> cases[] = {
      {FileOf(truncated), output.c_str(), {10006, 14001}},
      {FileOf(detached), output.c_str(), {10006, 10007}},
      {L"missing", output.c_str(), {10006, 19001}},
      {L"folder", output.c_str(), {10006, 19001}},
      {input, L"folder", {10006, 8003}},
      {input, input.c_str(), {10006, 1006}},
      {input, L"/dev/full", {10006, 8003}},
      {input, nullptr, {10006, 14003}},
      {L"", output.c_str(), {10006, 14003}},
      {input, L"", {10006, 14003}},
  };
  for (const auto& [from, to, codes] : cases) {
    EXPECT_EQ(GetDataFromSignFile(from.c_str(), to), 0);
    EXPECT_EQ(TakeErrors(), codes);
  }
  EXPECT_EQ(ReadFile(Narrow(input)), attached);
  EXPECT_EQ(ReadText(Narrow(output)), "old");
}

TEST_F(MessageUtilities, AddsAndReadsUnsignedAttributes) {
  // A message without unsigned attributes gives an empty list and no error. Once it has some,
  // asking for a type that is not among them is an error, as the check on other shows.
  EXPECT_TRUE(ValuesOf(attached).empty());
  EXPECT_EQ(TakeErrors(), Codes{});

  const Bytes other = WithAttribute(attached, "0500", false, L"1.2.3");
  const Bytes two = WithAttribute(WithAttribute(other, "020101", false), "020102", false);
  EXPECT_EQ(ValuesOf(two), (std::vector{FromHex("020101"), FromHex("020102")}));
  // Replacing removes every attribute of the type, not just one: the two values 1 and 2 give way
  // to the single 3, while type 1.2.3 keeps its own.
  const Bytes replaced = WithAttribute(two, "020103", true);
  EXPECT_EQ(ValuesOf(replaced), std::vector<Bytes>{FromHex("020103")});
  EXPECT_EQ(ValuesOf(replaced, L"1.2.3").size(), 1u);
  // Unsigned attributes lie outside what the signature covers, so OpenSSL must still accept the
  // edited message.
  EXPECT_EQ(OpenSsl({"cms -verify -binary -inform DER -CAfile", root.certFile, "-in", replaced}), content);

  ValuesOf(other);
  EXPECT_EQ(TakeErrors(), (Codes{11029, 11030}));
  ValuesOf(two, L"1.2.3.4\xDC00");
  EXPECT_EQ(TakeErrors(), (Codes{11029, 11030})) << "no unit of the type is dropped";
  ValuesOf(two, kType, 1);
  EXPECT_EQ(TakeErrors(), (Codes{11029, 15013}));
  DerNode valueless = Attached();
  // An attribute that is present with an empty set of values counts as malformed, not as absent.
  AddUnsigned(SignerOf(valueless), Narrow(kType), {});
  ValuesOf(valueless.Encode());
  EXPECT_EQ(TakeErrors(), (Codes{11029, 14001}));
}

TEST_F(MessageUtilities, AddsNoAttributeThatWouldSpoilTheMessage) {
  // Reports codes only when nothing was returned. A call that wrongly succeeds gives an empty
  // list, which matches none of the expectations.
  const auto refusal = [](const Bytes& result) { return result.empty() ? TakeErrors() : Codes{}; };
  // The value has to be exactly one complete element: 0205ff declares five bytes and has one,
  // 050005 has a byte left over, 05000500 is two elements, 0000 is an end marker, and 3003020501
  // is sound outside but holds an integer that runs past its end.
  for (const char* value : {"0205ff", "050005", "05000500", "0000", "3003020501"})
    EXPECT_EQ(refusal(WithAttribute(attached, value, false)), (Codes{11031, 1006})) << value;
  EXPECT_EQ(refusal(WithAttribute(truncated, "0500", false)), (Codes{11031, 14001}));
  EXPECT_EQ(refusal(WithAttribute(attached, "0500", false, kType, 1)), (Codes{11031, 15013}));
  // A type that cannot be read fails with its own code alone, without the 11031 that accompanies
  // the refusals above.
  EXPECT_EQ(refusal(WithAttribute(attached, "0500", false, L"one.two")), Codes{14002});
  // A look-alike digit is no "4": the type would be 1.2.3.4.
  for (const wchar_t* lookAlike : {L"1.2.3.\uFF14", L"1.2.3.\u2074", L"1.2.3.\u0664"})
    EXPECT_EQ(refusal(WithAttribute(attached, "0500", false, lookAlike)), Codes{14002});
}

}  // namespace
