// Looking into a signed message, and adding to it, without verifying it.
#include "messages/cms/Attributes.h"
#include "messages/verify/SignAnalyseClass.h"
#include "messages/verify/VerifyEDS.h"
#include "runtime/ExportGuard.h"
#include "runtime/text/Text.h"
#include "runtime/text/Zorv_base64.h"
#include "zorv/verification.h"

// Found by FreeRecord through its argument, so it cannot be in the anonymous namespace.
static void FreeResourse(SignAttrItem& item) {
  // oid is the caller's own pointer, stored without a copy by DescribeAttribute, so only value is
  // freed here.
  FreeAndClear(item.value);
}

namespace {

constexpr int kNoAnswer = -1;

RecordPtr<SignAttrItem> DescribeAttribute(const Attribute& attribute, const wchar_t* oid) {
  const ByteView value = FirstValue(attribute);
  // An attribute without a value fails the call rather than yielding an empty item.
  Require(!value.empty());
  auto item = MakeRecord<SignAttrItem>();
  // The string is borrowed: the caller must keep oid alive for as long as the list is in use.
  item->oid = oid;
  HandOut(value, item->value, item->length);
  return item;
}

// True only when bytes hold one whole element and nothing else: 05 00 passes, 05 00 05 00 fails
// because the element measures 2 of 4 bytes, and 00 00 fails as an end-of-contents mark, which
// would cut short an enclosing indefinite-length value.
bool IsOneElement(ByteView bytes) {
  const ber::Extent extent = ber::MeasureElement(bytes);
  return extent.status == ber::Status::Complete && extent.size == bytes.size() &&
         !ber::ReadHeader(bytes).IsEndOfContents();
}

}  // namespace

int IsDataSigned(const uint8_t* data, uint32_t length) {
  return GuardExport(__func__, {.failureResult = kNoAnswer}, [&] {
    Require(data && length > 0, Error::BadArgument);
    // The answer is 1 or -1 and never 0, so "not signed" and a failed call look alike in the
    // result.
    return SignAnalyseClass::IsDataSigned({data, length}) ? 1 : kNoAnswer;
  });
}

int IsSignDetached(const uint8_t* data, uint32_t length, bool* detached) {
  return GuardExport(__func__, Error::SignatureTypeCheckFailed, [&] {
    Require(data && length > 0 && detached, Error::BadArgument);
    *detached = SignAnalyseClass::IsSignDetached({data, length});
  });
}

int IsSignDetachedByFileName(const wchar_t* fileName, bool* detached) {
  return GuardExport(__func__, Error::SignatureTypeCheckFailed, [&] {
    // Cleared before the arguments are checked, so a null fileName still leaves a defined answer
    // of false.
    if (detached) *detached = false;
    Require(fileName && detached, Error::BadArgument);
    *detached = SignAnalyseClass::IsSignDetachedByFileName(fileName);
  });
}

int GetEncodedFileType(const wchar_t* fileName) {
  return GuardExport(__func__, {.failure = Error::FileTypeCheckFailed, .failureResult = kNoAnswer}, [&] {
    Require(fileName, Error::BadArgument);
    return SignAnalyseClass::GetEncodedFileType(fileName);
  });
}

int GetDataFromSignData(const uint8_t* data, uint32_t length, uint8_t** content, uint32_t* contentLength) {
  // A detached signature is the one failure without the generic code.
  return GuardExport(__func__, Error::None, [&] {
    // ReadSignedMessage fills this through the callback; it is handed out only after the whole
    // read has succeeded, so a failure midway gives the caller no partial content.
    Bytes extracted;
    const SignedMessage message = FailingWith(Error::ContentUnavailable, [&] {
      Require(data && length > 0 && content && contentLength, Error::BadArgument);
      const DerInput input({data, length});
      return ReadSignedMessage(input.View(), [&](ByteView piece) { Append(extracted, piece); });
    });
    Require(message.WasAttached(), Error::SignatureIsDetached);
    HandOut(extracted, *content, *contentLength);
  });
}

int GetDataFromSignFile(const wchar_t* signatureFile, const wchar_t* outputFile) {
  return GuardExport(__func__, Error::ContentUnavailable,
                     [&] { Require(VerifyEDS::GetDataFromSignFile(signatureFile, outputFile)); });
}

int GetAttrFromSign(const uint8_t* message, uint32_t length, const wchar_t* oid, uint32_t signerIndex,
                    SignAttrList* list) {
  return GuardExport(__func__, Error::GetAttributeFailed, [&] {
    Require(message && oid && list, Error::BadArgument);
    const SignedMessage decoded = ReadSignedMessage({message, length});
    const SignerInfo& signer = SignerAt(decoded.Data(), signerIndex);
    // Attributes that did not decode are not there to be listed, but they are not absent either.
    Require(!decoded.LostUnsignedAttributes(signerIndex), Error::DecodeFailed);
    // A signer with no unsigned attributes gives success and an empty list, whereas one that has
    // some but not this type fails with AttributeMissing.
    if (!signer.unsignedAttrs) {
      *list = {};
      return;
    }
    const auto found = FindAttributes(signer.unsignedAttrs, ToAsciiExactly(AsciiSet::Ia5, oid).value_or(""));
    Require(!found.empty(), Error::AttributeMissing);
    // One item for each attribute of the type, holding its first value only.
    HandOutRecords(list->items, list->count, found,
                   [&](const Attribute* attribute) { return DescribeAttribute(*attribute, oid); });
  });
}

int AddAttrToSign(const uint8_t* message, uint32_t length, uint32_t signerIndex, bool replaceExisting,
                  uint8_t** result, uint32_t* resultLength, const wchar_t* oid, uint32_t valueLength,
                  const uint8_t* value) {
  // A malformed identifier is the one failure without the generic code.
  return GuardExport(__func__, Error::None, [&] {
    AsnObject<SignedContent> decoded;
    // signer points into decoded, which is therefore declared outside the lambda and must outlive
    // each use of the pointer.
    SignerInfo* signer = FailingWith(Error::AddAttributeFailed, [&] {
      Require(message && oid && value && result && resultLength, Error::BadArgument);
      Require(IsOneElement({value, valueLength}), Error::BadArgument);
      decoded = DecodeSignedMessage({message, length});
      return &SignerAt(decoded->signedData.value, signerIndex);
    });
    // No look-alike digit (U+FF14, U+2074) may stand in for a "4".
    const auto dotted = ToAsciiExactly(AsciiSet::Ia5, oid);
    const std::string type = dotted ? OidText(OidContent(*dotted)) : std::string();
    Require(!type.empty(), Error::BadObjectIdentifier);

    // Reached only once the arguments, the message and the type have passed. Without
    // replaceExisting the new attribute joins those of its type. Unsigned attributes lie outside
    // what the signature covers, so changing them does not break it.
    if (replaceExisting) RemoveAttributes(signer->unsignedAttrs, type);
    AddAttrToAttrSet(signer->unsignedAttrs, type, {value, valueLength});
    HandOut(EncodeOrFail(*decoded, Error::AddAttributeFailed), *result, *resultLength);
  });
}
