/*
 * Offers co-signing and counter-signing of existing messages through GuardExport. AddSigned and
 * CounterSigned finish a CreateEDS operation that waits in the signing slot, while
 * AddSignToSignData does everything in one call, in memory. InitAddSignByHash hands out a hash to
 * be signed elsewhere and keeps its object in a thread slot until AddSignByHashJoinComponents
 * brings the signer back. The finishing calls take the object out of its slot, so an operation can
 * be finished only once, whether that succeeds or not.
 */
#include "asn1/cms/SignedDataReader.h"
#include "messages/sign/AddSignByHash.h"
#include "messages/sign/StreamExports.h"
#include "zorv/signing.h"

namespace {

using ByHashSlot = ThreadSlot<AddSignByHash, tlsAddSignByHashClassIndex>;

// The index has to be reported because the encoder sorts the signers, so the new one need not be
// the last. It is set after HandOut, so a hand-out that raises leaves it unchanged.
void HandOutCoSigned(CreateEDS& signing, uint8_t*& out, uint32_t& outLen, uint32_t& newIndex) {
  const CreateEDS::CoSigned result = signing.AddNewSignature();
  HandOut(result.message, out, outLen);
  newIndex = result.newIndex;
}

// False does not prove that the content is there: input that the reader rejects, or that ends
// before the head is complete, gives false as well.
bool IsDetached(ByteView message) {
  SignedDataReader reader;
  return reader.Feed(message) && reader.HasHead() && !reader.fields().hasContent;
}

}  // namespace

int AddSigned(uint8_t** out, uint32_t* outLen, uint32_t* newIndex) {
  return GuardExport(__func__, Error::AddSignatureFailed, [&] {
    // Taken before the arguments are checked, so a call with a null argument ends the operation
    // too.
    const auto signing = SigningSlot::Take();
    Require(out && outLen && newIndex, Error::BadArgument);
    Require(signing);
    HandOutCoSigned(*signing, *out, *outLen, *newIndex);
  });
}

int AddSignToSignData(const uint8_t* message, uint32_t messageLen, const uint8_t* certDer, uint32_t certLen,
                      const wchar_t* comment, uint32_t flags, uint8_t** out, uint32_t* outLen,
                      uint32_t* newIndex) {
  return GuardExport(__func__, Error::AddSignatureFailed, [&] {
    Require(message && messageLen != 0 && certDer && certLen != 0 && out && outLen && newIndex,
            Error::BadArgument);
    const SignFlags parsed = ParseFlags(flags);
    Require(parsed.coSign);
    // This call has no way to pass detached content.
    Require(!parsed.detached && !IsDetached({message, messageLen}), Error::BadArgument);
    CreateEDS signing(parsed);
    Require(signing.InitCreateEdsParam({certDer, certLen}, nullptr), Error::SignInitFailed);
    signing.SetSignerInfoParam(comment);
    signing.DataUpdate({message, messageLen}, true);
    HandOutCoSigned(signing, *out, *outLen, *newIndex);
  });
}

int CounterSigned(uint32_t index, bool fullAdvanced, const wchar_t* serviceAddress, uint8_t** out,
                  uint32_t* outLen) {
  return GuardExport(__func__, Error::AddSignatureFailed, [&] {
    const auto signing = SigningSlot::Take();
    Require(out && outLen, Error::BadArgument);
    Require(signing);
    HandOut(signing->CoordinateSignature(index, fullAdvanced, serviceAddress), *out, *outLen);
  });
}

int InitAddSignByHash(const wchar_t* signatureFileName, bool detached, const wchar_t* dataFileName,
                      const uint8_t* certDer, uint32_t certLen, uint8_t** hash, uint32_t* hashLen) {
  return GuardExport(__func__, {Error::RemoteSignDataFailed, ByHashSlot::Clear}, [&] {
    // For an attached message a null `dataFileName` passes here and is refused in
    // SeparateDataAndSing.
    Require(signatureFileName && (dataFileName || !detached) && certDer && certLen != 0 && hash && hashLen,
            Error::BadArgument);
    // The replaced operation goes first: it deletes its scratch file, which may have the same name.
    AddSignByHash& signing =
        ByHashSlot::Put(std::make_unique<AddSignByHash>(signatureFileName, detached, dataFileName));
    Require(signing.SeparateDataAndSing({certDer, certLen}));
    HandOut(signing.GetHashResult(), *hash, *hashLen);
  });
}

int AddSignByHashJoinComponents(const uint8_t* signerCms, uint32_t signerCmsLen,
                                const wchar_t* outputFileName) {
  return GuardExport(__func__, Error::JoinComponentsFailed, [&] {
    // Owned here until the end of the call: ConvertContext still reads the scratch file, which the
    // destructor then deletes.
    const auto signing = ByHashSlot::Take();
    Require(signerCms && signerCmsLen != 0 && outputFileName, Error::BadArgument);
    Require(signing);
    signing->AddNewSignValue({signerCms, signerCmsLen});
    signing->ConvertContext(outputFileName);
  });
}
