/*
 * Writes a message front to back, with the stage telling which operation may come next: the
 * header, then the content unless it is detached, then the signers. Every write goes through Emit,
 * which moves the stage on only when all parts are out. The bytes end up in the named file, in the
 * caller's output or in memory, whichever is set first in that order.
 */
#include "messages/sign/MsgConvertContext.h"

#include <algorithm>

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/ber/Tlv.h"
#include "certdata/Der.h"
#include "messages/cms/SignedMessage.h"
#include "messages/sign/StreamFraming.h"

namespace {

/// End-of-contents octets for three levels: the content and the message both end so.
constexpr uint8_t kThreeEnds[6] = {};

constexpr size_t kVersionSize = 3;
// The fixed header ends with the version: one octet each for tag, length and value. They are cut
// off so that an existing message can supply its own.
constexpr ByteView kEdsHeaderBeforeVersion = ByteView(edsHeader).first(sizeof edsHeader - kVersionSize);

// The tag of the SET is replaced, as these fields are implicitly tagged. An absent set adds no
// octets at all.
template <class Set>
Bytes EncodeOptionalSet(ber::Tag tag, const Set* set) {
  return set ? ber::Retagged(tag, EncodeOrFail(*set)) : Bytes();
}

}  // namespace

MsgConvertContext::MsgConvertContext(const wchar_t* outputFileName) {
  if (outputFileName) outputFileName_ = outputFileName;
}

MsgConvertContext::MsgConvertContext(OutputFile& output) : output_(&output) {}

bool MsgConvertContext::InitConvertParam(std::string_view hashOid, bool detached) {
  const Bytes digestAlgorithms = ber::WriteElement(ber::kSet, TryEncode(*MakeAlgorithm(hashOid)));
  if (!OpenOutput()) return false;
  return detached ? Emit({edsHeader, digestAlgorithms, enContentHeaderDetached}, Stage::Signers)
                  : Emit({edsHeader, digestAlgorithms, enContentHeaderAtached}, Stage::Content);
}

bool MsgConvertContext::InitConvertParam(ByteView signature) {
  return GuardStep(__func__, Error::None, [&] {
    // The copy must outlive this call: FinishConvert takes the certificates, CRLs and signers from
    // it.
    signedContent_ = ReadSignedMessage(signature).Copy();
    const SignedData& data = signedContent_->signedData.value;
    const Bytes version = EncodeOrFail(data.version, asn_DEF_CMSVersion);
    const Bytes digestAlgorithms = EncodeOrFail(data.digestAlgorithms);
    const Bytes eContentType = ber::WriteElement(ber::kOid, BytesOf(data.encapContentInfo.eContentType));
    // Opened only now, when everything is decoded and encoded, so a malformed signature does not
    // truncate an existing file.
    return OpenOutput() && Emit({kEdsHeaderBeforeVersion, version, digestAlgorithms,
                                 ber::WriteIndefiniteHeader(ber::kSequence), eContentType, unKnownLenIdent},
                                Stage::Content);
  });
}

bool MsgConvertContext::UpdateConvertData(ByteView chunk, bool last) {
  if (stage_ != Stage::Content) return false;
  // Five bytes go out as 04 05 and the bytes. An empty chunk writes nothing, but can still be the
  // last one.
  if (!chunk.empty() && !Emit({ber::WriteHeader(ber::kOctetString, chunk.size()), chunk}, Stage::Content))
    return false;
  // These ends close the OCTET STRING, its [0] wrapper and encapContentInfo.
  return !last || Emit({kThreeEnds}, Stage::Signers);
}

bool MsgConvertContext::FinishConvert() {
  return signedContent_ && FinishConvert(*signedContent_);
}

bool MsgConvertContext::FinishConvert(const SignedContent& message) {
  if (stage_ != Stage::Signers) return false;
  return GuardStep(__func__, Error::None, [&] {
    const SignedData& data = message.signedData.value;
    const Bytes certificates = EncodeOptionalSet(ber::Context(0), data.certificates);
    const Bytes crls = EncodeOptionalSet(ber::Context(1), data.crls);
    // Here the ends close SignedData, its [0] wrapper and ContentInfo. The file is closed only
    // after a complete write, and a failure to close it fails the call.
    return Emit({certificates, crls, EncodeOrFail(data.signerInfos), kThreeEnds}, Stage::Nothing) &&
           outputFile_.Close();
  });
}

bool MsgConvertContext::OpenOutput() {
  // The stage check lets the header be written only once. Without a file name there is nothing to
  // open here.
  return stage_ == Stage::Header && (!outputFileName_ || outputFile_.Open(outputFileName_->c_str()));
}

bool MsgConvertContext::Emit(std::initializer_list<ByteView> parts, Stage next) {
  // After a partial write nothing can make the output a message again.
  stage_ = Stage::Nothing;
  if (!std::ranges::all_of(parts, [this](ByteView part) { return Write(part); })) return false;
  stage_ = next;
  return true;
}

bool MsgConvertContext::Write(ByteView bytes) {
  if (outputFileName_) return outputFile_.Write(bytes);
  if (output_) return output_->Write(bytes);
  Append(memoryResult_, bytes);
  return true;
}
