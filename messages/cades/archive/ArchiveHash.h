#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "asn1/AsnObject.h"
#include "crypto/contexts/CommonParams.h"

/// Signed content that can be read again. Its size is hashed before it, so must be known.
struct ContentSource {
  /// Both raise when the file cannot be opened.
  static ContentSource OfDataFile(const std::wstring& path);
  static ContentSource OfSignatureFile(const std::wstring& path, uint64_t contentSize);

  uint64_t size = 0;
  /// Raises when it cannot pass on everything.
  std::function<void(const ByteSink&)> readTo;
};

/// Computes the imprints of archive time stamps (RFC 5126 6.4.1). They cover the content type, the content,
/// the certificates, the CRLs and one SignerInfo; stored signatures rely on every byte of this.
///
/// Only the SignerInfo differs from stamp to stamp, so all before it is read once and hashed once for each
/// algorithm. A token can neither copy a digest nor run two, and reads the content for each imprint.
class ArchiveHasher {
 public:
  /// `message` has no eContent. `hashOids` are all the algorithms that will be asked for.
  ArchiveHasher(const SignedData& message, ContentSource content, std::set<std::string> hashOids);

  /// Raises.
  Bytes CalculateHashForArchiveTimeStamp(const SignerInfo& signer, const std::string& hashOid);
  /// The same, for a SignerInfo that is already encoded.
  Bytes CalculateHashForArchiveTimeStamp(ByteView signer, const std::string& hashOid);

 private:
  using Digests = std::map<std::string, std::unique_ptr<CommonHashParam>>;

  std::unique_ptr<CommonHashParam> DigestUpToSigner(const std::string& hashOid);
  Digests HashUpToSigner(const std::set<std::string>& hashOids) const;

  const ContentSource content_;
  const std::set<std::string> hashOids_;
  Bytes beforeContent_;
  Bytes afterContent_;
  Digests shared_;
};

/// The SignerInfo in DER, except that its unsigned attributes keep the order of the list rather than DER's.
Bytes EncodeInStoredOrder(const SignerInfo& signer);
