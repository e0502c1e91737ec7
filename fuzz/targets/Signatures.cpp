// Signed messages: verifying them, looking into them and adding to them.
#include <future>

#include "base/Oids.h"
#include "fuzz/harness/Rogue.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/Envelopes.h"
#include "tests/support/Files.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/Signing.h"
#include "tests/support/Verification.h"

namespace {

// Verifies, reads and extends signed messages in three fuzz targets. RunSignature verifies an
// input whole and in chunks and compares the outcomes, RunAdvanced verifies one from a file and a
// stream, and RunEditing adds attributes, signers and time stamps. The library keeps the state of
// a verification or signing per thread, between calls, so the order of calls matters: start,
// stream the data, read the results, then free. Seeds that need a time stamp are built while a
// FakeWeb is in scope.
constexpr char kMessageFile[] = "message.p7s";
constexpr wchar_t kWideMessageFile[] = L"message.p7s";
constexpr wchar_t kContentFile[] = L"content.bin";

// ---- Seeds ----

Bytes WithSecondSigner(const Signer& signer, uint32_t flags, ByteView message) {
  // Sets up the signing state that AddSigned and CounterSigned work on; neither is given the
  // message itself.
  StartOnMessage(signer, flags, message);
  OutBuffer out;
  uint32_t index = 0;
  MustSucceed(flags == ZORV_SIGN_CO_SIGN ? AddSigned(&out.data, &out.size, &index)
                                         : CounterSigned(0, false, nullptr, &out.data, &out.size));
  return Attach(out.bytes(), kDocument);
}

// The parameter has the exact type of UpgradeSignedToAdvanced, so AddSignatureTimeStamp and
// UpgradeSignedToAdvanced13 fit only as long as their signatures are identical to it.
Bytes Upgraded(decltype(&UpgradeSignedToAdvanced) upgrade, ByteView message) {
  OutBuffer out;
  MustSucceed(upgrade(message.data(), message.size(), 0, kWideTspUrl, &out.data, &out.size));
  return out.bytes();
}

Bytes Archived(ByteView message) {
  WriteFile(kMessageFile, message);
  // Input and output are the same file, so the stamped message replaces the one just written and
  // is read back from there. Calling Archived on its own result adds a second archive stamp.
  const ArchiveTsParams params = {.signatureFile = kWideMessageFile,
                                  .contentFile = kContentFile,
                                  .serviceUrl = kWideTspUrl,
                                  .outputFile = kWideMessageFile};
  FILETIME expiry = {};
  MustSucceed(TimeStampingForArchiveOfSignature(&params, &expiry));
  return ReadFile(kMessageFile);
}

Seeds SignatureSeeds(const Cast& cast) {
  const Bytes document = ToBytes(kDocument);
  const Bytes rsa = Sign(cast.rsaUser, kDocument, ZORV_SIGN_IN_MEMORY, L"Comment");
  const FakeWeb web(cast.RogueServices());
  // The last seed has no signed attributes, so its signature covers the content directly and not a
  // set of attributes that holds the content's digest.
  return {rsa,
          Sign(cast.gostUser, kDocument),
          Sign(cast.rsaUser, kDocument, ZORV_SIGN_DETACHED),
          WithSecondSigner(cast.gostUser, ZORV_SIGN_CO_SIGN, rsa),
          WithSecondSigner(cast.rsaUser, ZORV_SIGN_COUNTER_SIGN, rsa),
          Upgraded(AddSignatureTimeStamp, rsa),
          PeerSigned(cast.rogueUser, document, "-nodetach -stream -cades"),
          PeerSigned(cast.rogueUser, document, "-nodetach -noattr -md sha1")};
}

Seeds AdvancedSeeds(const Cast& cast) {
  const Bytes document = ToBytes(kDocument);
  const FakeWeb web(cast.RogueServices());
  // The two messages differ only in their signer: the rogue user here, the online user below.
  const Bytes byCrl = PeerSigned(cast.rogueUser, document, "-nodetach -cades -nosmimecap");
  const Bytes byOcsp = PeerSigned(cast.onlineUser, document, "-nodetach -cades -nosmimecap");
  const Bytes advanced = Upgraded(UpgradeSignedToAdvanced, byCrl);
  return {byCrl, Upgraded(AddSignatureTimeStamp, byCrl), advanced,
          Upgraded(UpgradeSignedToAdvanced13, byOcsp), Archived(Archived(advanced))};
}

Seeds EditingSeeds(const Cast& cast) {
  const FakeWeb web(cast.RogueServices());
  const Bytes plain = PeerSigned(cast.rogueUser, ToBytes(kDocument), "-nodetach -cades -stream");
  return {plain, Sign(cast.rsaUser, kDocument, ZORV_SIGN_DETACHED), Upgraded(UpgradeSignedToAdvanced, plain),
          WithSecondSigner(cast.rsaUser, ZORV_SIGN_COUNTER_SIGN, plain)};
}

// ---- Verifying ----

std::optional<ByteView> ContentFor(ByteView message) {
  // Starts as false, so a message is treated as attached if the call can't tell and writes
  // nothing.
  bool detached = false;
  IsSignDetached(message.data(), message.size(), &detached);
  return detached ? std::optional(kDocument) : std::nullopt;
}

void ReadProofs(uint32_t n, ByteView cert, uint32_t slots) {
  const int size = static_cast<int>(cert.size());
  OutRecord<CertProofInfo, FreeCertProofInfo> proofs;
  OutRecord<CertificateChain, FreeCertChain> chain;
  GetCertProofInfo(cert.data(), size, n, &proofs.pointer);
  GetCertificateChainWithAdvancedData(cert.data(), size, {}, static_cast<int>(n), &chain.pointer);
  // Each time stamp of signer n is asked for its own proofs and chain: with 2 slots, these are
  // slots 0 and 1.
  for (uint32_t slot = 0; slot < slots; ++slot) {
    OutRecord<CertProofInfo, FreeCertProofInfo> stampProofs;
    OutRecord<CertificateChain, FreeCertChain> stampChain;
    GetTspCertProofInfo(cert.data(), size, n, slot, &stampProofs.pointer);
    GetTSPCertificateChainWithAdvancedData(cert.data(), size, {}, static_cast<int>(n), slot,
                                           &stampChain.pointer);
  }
}

/// Calls the remaining accessors of the thread's verification, and ends it.
void ReadDetails(const Verification& outcome) {
  for (uint32_t n = 0; n < outcome.results.size(); ++n) {
    OutRecord<CertificateChain, FreeCertChain> chain;
    OutRecord<SignTspInfo, FreeSignTspInfo> stamps;
    GetSignerCertChain(n, &chain.pointer);
    GetSignatureTspInfo(n, &stamps.pointer);
    // Without stamp information there are no slots to visit, and only the signer's own proofs are
    // read.
    ReadProofs(n, outcome.results[n].cert, stamps.pointer ? stamps->count : 0);
  }
  // Has to come last: the accessors above read the verification that this call ends.
  VerifyEdsFreeResource();
}

bool SameVerdict(const SignerResult& a, const SignerResult& b) {
  // Other differences between two results, in fields not named here, don't count as a change of
  // verdict.
  return a.signatureValid == b.signatureValid && a.certificateValid == b.certificateValid && a.cert == b.cert;
}

void ExpectNoForgery(const Verification& outcome) {
  for (const SignerResult& result : outcome.results) {
    const bool honest = result.cert == Kept(kGostUser) || result.cert == Kept(kRsaUser);
    // Fails only if all of this holds: the signer is one of the two honest users, it is no
    // countersignature, the signature is valid, and the content isn't the document.
    // Countersignatures are exempt because they sign another signature, not the content.
    Expect(!honest || result.isCounterSign || !result.signatureValid || SameBytes(outcome.content, kDocument),
           "an honest signer has signed only the document");
  }
}

bool RunSignature(ByteView input) {
  const std::optional<ByteView> content = ContentFor(input);
  const Verification chunked = VerifyStreamed(ChunkSizeFor(input), input, content);
  // Comes after the chunked run because ReadDetails works on the thread's latest verification, and
  // is given the results of this one.
  const Verification whole = Verify(input, content);
  ReadDetails(whole);
  const Bytes extracted = OutputOf(GetDataFromSignData, input.data(), input.size());
  // Outcomes are compared if either run finds all signatures valid, or if both complete. If the
  // chunks verify and the whole message doesn't, all three conditions aren't met, so the function
  // goes on and the check below reports the difference. Two failed runs may differ in how far they
  // got.
  if (!whole.AllSignaturesValid() && !chunked.AllSignaturesValid() &&
      !(whole.completed && chunked.completed)) {
    return false;
  }

  Expect(std::ranges::equal(whole.results, chunked.results, SameVerdict) && whole.content == chunked.content,
         "chunks do not change the outcome");
  // For a detached message the content was supplied by ContentFor, so there is nothing extracted
  // to compare.
  if (!content) {
    Expect(extracted == whole.content, "the content that is extracted is the one that was verified");
    ExpectNoForgery(whole);
  }
  return whole.AllValid();
}

bool RunAdvanced(ByteView input) {
  const Bytes message = SignedByRogue(input);
  WriteFile(kMessageFile, message);
  MustSucceed(InitVerifyEds(false, nullptr, false));
  // The file has to hold the same message that is streamed below, and its name is set after
  // InitVerifyEds and before any data.
  SetFileNameForATSVerify(kWideMessageFile, false);
  uint32_t count = 0;
  if (!Stream(CryptMsgVerifyUpdate, message) || !VerifyEdsSignature(&count)) return false;

  Verification outcome;
  // Results are copied out before ReadDetails, which frees the verification they come from.
  for (uint32_t n = 0; n < count; ++n) outcome.results.push_back(ResultAt(n));
  ReadDetails(outcome);
  return outcome.AllValid();
}

// ---- Editing ----

void ListStamps(ByteView message) {
  const std::wstring type = Wide(oid::kSignatureTimeStamp);
  // If the call fails and leaves this zeroed, the loop runs over nothing.
  SignAttrList list = {};
  GetAttrFromSign(message.data(), message.size(), type.c_str(), 0, &list);
  for (SignAttrItem* item : std::span(list.items, list.count)) {
    // The value goes before the item that points to it, and the array goes after all its items.
    FreePtrMemory(item->value);
    FreePtrMemory(item);
  }
  FreePtrMemory(list.items);
}

bool AddAttribute(ByteView message) {
  // The shortest complete DER value: tag 05, length 0.
  const uint8_t null[] = {0x05, 0x00};
  OutBuffer out;
  return AddAttrToSign(message.data(), message.size(), 0, true, &out.data, &out.size, L"1.2.3", sizeof null,
                       null) == 1;
}

void AddSigner(ByteView message, uint32_t flags) {
  const CertBlob server = ServerBlob();
  const std::optional<ByteView> content = ContentFor(message);
  // The new signature has to be of the same kind as the message, so the detached flag follows from
  // the input and isn't left to the caller.
  MustSucceed(InitCreateEds(server.certDer, server.certLen, nullptr, nullptr,
                            flags | (content ? ZORV_SIGN_DETACHED : 0)));
  if (!Stream(CryptMessageUpdate, message, ChunkSizeFor(message))) return;
  // A detached message is followed by its content, in that order.
  if (content && !Stream(CryptMessageUpdate, *content)) return;
  OutBuffer out;
  uint32_t index = 0;
  // The result is ignored, unlike in WithSecondSigner: an altered message may well be refused.
  flags == ZORV_SIGN_CO_SIGN ? AddSigned(&out.data, &out.size, &index)
                             : CounterSigned(0, false, nullptr, &out.data, &out.size);
}

void AttachDocument(ByteView message) {
  if (InitMsgConvertContext(nullptr, message.data(), message.size()) != 1) return;
  OutputOf(MsgConvertUpdateReturnData, kDocument.data(), kDocument.size(), true);
}

bool RunEditing(ByteView input) {
  ListStamps(input);
  AttachDocument(input);
  // The size picks the kind of signature, so that an input always takes the same path when it is
  // run again: 2000 bytes are co-signed, 2001 are countersigned.
  AddSigner(input, input.size() % 2 == 0 ? ZORV_SIGN_CO_SIGN : ZORV_SIGN_COUNTER_SIGN);
  // On a thread of its own, as it would be on another machine: the calls of one thread don't nest.
  const FakeWeb web({{kTspUrl, [](ByteView request) {
                        // Waiting for the result also keeps request valid, since the other thread
                        // only gets a view of it.
                        return std::async(std::launch::async, OwnTspResponse, request).get();
                      }}});
  // The upgrade is tried only for inputs that accept the attribute.
  return AddAttribute(input) &&
         !OutputOf(UpgradeSignedToAdvanced, input.data(), input.size(), 0, kWideTspUrl).empty();
}

}  // namespace

const Target kSignatureTarget = {"signature", SignatureSeeds, RunSignature};
const Target kAdvancedTarget = {"advanced", AdvancedSeeds, RunAdvanced};
const Target kEditingTarget = {"editing", EditingSeeds, RunEditing};
