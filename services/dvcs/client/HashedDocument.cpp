#include "services/dvcs/client/HashedDocument.h"

#include <map>
#include <string>

#include "messages/cms/SignedMessage.h"
#include "runtime/files/InputFile.h"
#include "services/dvcs/DVCHash.h"
#include "services/dvcs/client/DataSource.h"

namespace {

/// One hash for each algorithm, however often a message lists it.
class Hashes {
 public:
  void Start(const DigestAlgorithmIdentifiers& algorithms) {
    for (const AlgorithmIdentifier& algorithm : Items(algorithms)) {
      const std::string hashOid = OidText(algorithm.algorithm);
      running_.try_emplace(hashOid, hashOid);
    }
  }

  ByteSink Sink() {
    return [this](ByteView piece) {
      for (auto& [hashOid, hash] : running_) hash.UpdateData(piece);
    };
  }

  DigestValues Finish() {
    DigestValues values;
    for (auto& [hashOid, hash] : running_) values.emplace(hashOid, hash.GetResult());
    return values;
  }

 private:
  std::map<std::string, DVCHash> running_;
};

AsnObject<SignedContent> HashAttached(const DVCSDataInfo& data, Hashes& hashes) {
  const auto onHead = [&](const SignedDataFields& head) {
    Require(head.hasContent);
    hashes.Start(*DecodeOrFail<DigestAlgorithmIdentifiers>(head.digestAlgorithms));
  };
  SignedMessageReader reader(onHead, hashes.Sink());
  if (data.kind == ZORV_DVCS_BUFFER) {
    reader.Feed(ReadMainPart(data, ZORV_DVCS_VSD));
    return reader.Finish().Copy();
  }
  Require(StreamFile(data.path, FileForm::DerOrBase64, [&](ByteView piece) { reader.Feed(piece); }));
  const SignedMessage message = reader.Finish();
  // The request carries the whole message.
  Require(!message.LostUnsignedAttributes(), Error::DecodeFailed);
  // The imprints of stored answers about a file cover this form.
  return message.CopyForHashing();
}

AsnObject<SignedContent> HashDetached(const DVCSDataInfo& data, Hashes& hashes) {
  const SignedMessage signature = ReadSignedMessage(ReadMainPart(data, ZORV_DVCS_VSD));
  hashes.Start(signature.Data().digestAlgorithms);
  if (data.kind == ZORV_DVCS_DETACHED_FILES) {
    Require(StreamFile(data.contentPath, FileForm::Raw, hashes.Sink()));
  } else {
    hashes.Sink()({data.content, data.contentLen});
  }
  return signature.Copy();
}

}  // namespace

HashedDocument HashDocument(const DVCSDataInfo& data) {
  const AutoLogger trace(__func__);
  Hashes hashes;
  HashedDocument document;
  document.signature = IsDetached(data) ? HashDetached(data, hashes) : HashAttached(data, hashes);
  document.digests = hashes.Finish();
  return document;
}
