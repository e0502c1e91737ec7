/*
 * Adds a signer made elsewhere to an existing signed message. SeparateDataAndSing picks the hash
 * algorithm from the certificate's key and hashes the content: from its own file when detached, or
 * while copying it out of the message to a scratch file when attached. AddNewSignValue checks the
 * returned signer against that hash and puts it into the detached message, which ConvertContext
 * writes, joined with the content again if it came attached. The calls need this order, as each
 * uses what the one before has stored.
 */
#include "messages/sign/AddSignByHash.h"

#include "certdata/Der.h"
#include "crypto/hashing/HashingFile.h"
#include "messages/cms/SignedMessage.h"
#include "messages/cms/SignerCheck.h"
#include "messages/sign/AttachContent.h"
#include "messages/sign/MessageEditing.h"
#include "runtime/files/InputFile.h"
#include "runtime/files/OutputFile.h"
#include "runtime/files/Paths.h"

AddSignByHash::AddSignByHash(std::wstring signatureFileName, bool detached, const wchar_t* dataFileName)
    : signatureFileName_(std::move(signatureFileName)), detached_(detached) {
  if (dataFileName) dataFileName_ = dataFileName;
}

AddSignByHash::~AddSignByHash() {
  // The flag is set only once ReadAttached has committed the file, so a detached content file is
  // never deleted here.
  if (ownsScratchFile_) Zorv_file::remove(dataFileName_->c_str());
}

bool AddSignByHash::SeparateDataAndSing(ByteView certDer) {
  return GuardStep(__func__, Error::MessageNotSplit, [&] {
    signerCertificate_ = ParsedCert::ParseOrFail(certDer, Error::BadSignerCertData);
    const char* hashOid =
        Common::GetAvailableCryptoprovAlgByCertOpenKey(signerCertificate_->PublicKey(), ALG_CLASS_HASH);
    Require(hashOid, Error::NoSuitableHashAlgorithm);
    hashOid_ = hashOid;

    HashingFile digest;
    Require(digest.InitHashParam(hashOid_), Error::FileHashInitFailed);
    const auto hash = [&](ByteView piece) {
      Require(digest.CryptHashUpdate(piece), Error::FileHashUpdateFailed);
    };
    Require(dataFileName_, Error::FileNameMissing);
    detached_ ? ReadDetached(hash) : ReadAttached(hash);
    contentHash_ = digest.GetHashResult();
    Require(!contentHash_.empty());
  });
}

void AddSignByHash::ReadDetached(const ByteSink& hash) {
  auto signature = LoadFile(signatureFileName_.c_str(), FileForm::Raw);
  // The signature is held whole, while the content only passes through in pieces, so its size does
  // not matter for memory.
  Require(signature && StreamFile(dataFileName_->c_str(), FileForm::Raw, hash));
  detachedMessage_ = std::move(*signature);
}

void AddSignByHash::ReadAttached(const ByteSink& hash) {
  // Otherwise the commit below would put the bare content in place of the caller's signature file.
  Require(!IsSameFile(signatureFileName_.c_str(), dataFileName_->c_str()), Error::BadArgument);
  OutputFile scratch;
  Require(scratch.Open(dataFileName_->c_str()));

  SignedMessageReader reader([](const SignedDataFields& head) { Require(head.hasContent); },
                             [&](ByteView piece) {
                               hash(piece);
                               Require(scratch.Write(piece), Error::DataWriteFailed);
                             });
  Require(StreamFile(signatureFileName_.c_str(), FileForm::Raw, [&](ByteView piece) { reader.Feed(piece); }));
  detachedMessage_ = ToBytes(reader.Finish().Encoding());

  Require(scratch.Commit(), Error::DataWriteFailed);
  ownsScratchFile_ = true;
}

void AddSignByHash::AddNewSignValue(ByteView signerCms) {
  const AutoLogger trace(__func__);
  const auto message = DecodeSignedMessage(detachedMessage_);
  SignedData& data = message->signedData.value;
  Require(!IsSingContainArchivalTimeStamps(data), Error::MessageIsArchived);

  const auto carrier = DecodeSignedMessage(signerCms);
  SignerInfos& offered = carrier->signedData.value.signerInfos;
  Require(!Items(offered).empty() && SignsContentHash(Items(offered).front()));
  Require(ContentTypeCheck(data).Admits(Items(offered).front()));

  FindExisitingDigestOid(data, hashOid_);
  // A signer who has already signed this message may have left the certificate in it.
  if (!HasCertificate(data, *signerCertificate_)) AddCertificate(data, *signerCertificate_);
  AppendItem(data.signerInfos, TakeItem(offered, 0));
  detachedMessage_ = EncodeOrFail(*message);
}

// The order matters: `present` must be checked before the issuer and serial number are read from
// the choice, and the signature is verified only for a signer that names this certificate and this
// hash algorithm. A signer identified in another way is refused.
bool AddSignByHash::SignsContentHash(const SignerInfo& signer) const {
  return signer.sid.present == SignerIdentifier_PR_issuerAndSerialNumber &&
         signerCertificate_->Is(signer.sid.choice.issuerAndSerialNumber) &&
         IsOid(signer.digestAlgorithm.algorithm, hashOid_) &&
         VerifySignerInfo(*signerCertificate_, signer, contentHash_);
}

void AddSignByHash::ConvertContext(const wchar_t* outputFileName) {
  const AutoLogger trace(__func__);
  Require(!IsSameFile(dataFileName_->c_str(), outputFileName), Error::BadArgument);
  if (detached_) return Require(Common::WriteDataToFile(outputFileName, detachedMessage_));
  // The output may replace the only other copy of the content, and the joined signer signed contentHash_.
  ExpectedDigest expected{hashOid_, contentHash_};
  try {
    AttachContentFile(detachedMessage_, dataFileName_->c_str(), outputFileName, &expected);
  } catch (const Failure&) {
    // `differed` is set only when the content was read to its end and had another digest. The file
    // is then no longer the one written here, so the destructor must leave it. After other
    // failures the flag stays and the scratch file is deleted.
    if (expected.differed) ownsScratchFile_ = false;
    throw;
  }
}
