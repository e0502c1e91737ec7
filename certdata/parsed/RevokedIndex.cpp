#include "certdata/parsed/RevokedIndex.h"

#include <algorithm>

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"

namespace {

constexpr const char* kKnownExtensions[] = {oid::kCrlReason, oid::kCertificateIssuer, oid::kInvalidityDate,
                                            oid::kHoldInstruction};

std::string_view SerialKey(ByteView serial) {
  return AsText(MinimalInteger(serial));
}

/// The issuer that the entry names itself, or null. `unreadable` is set when it names one that is no
/// distinguished name or does not decode.
std::unique_ptr<const ParsedName> CertificateIssuerOf(const RevokedCertificate& entry, bool& unreadable) {
  std::unique_ptr<const ParsedName> issuer;
  for (const Extension& extension : Items(entry.crlEntryExtensions)) {
    if (!IsOid(extension.extnID, oid::kCertificateIssuer)) continue;
    const auto decoded = TryDecode<GeneralNames>(ExtensionValue(extension));
    const auto names = Items(decoded.get());
    // RFC 5280 5.3.3 demands the distinguished name, but not that it comes first.
    const auto name = std::ranges::find(names, GeneralName_PR_directoryName, &GeneralName::present);
    if (name != names.end()) {
      issuer = std::make_unique<const ParsedName>((*name).choice.directoryName);
    } else {
      unreadable = true;
    }
  }
  return issuer;
}

}  // namespace

bool IsUnknownCriticalEntryExtension(const Extension& extension) {
  return IsCritical(extension) && std::ranges::none_of(kKnownExtensions, [&](const char* known) {
           return IsOid(extension.extnID, known);
         });
}

RevokedIndex::RevokedIndex(const TbsCertList& crl) {
  const auto revoked = Items(crl.revokedCertificates);
  entries_.reserve(revoked.size());
  // RFC 5280 5.3.3: an entry belongs to the issuer named last before it, at first the CRL's own.
  issuers_.push_back(std::make_unique<const ParsedName>(crl.issuer));
  for (const RevokedCertificate& entry : revoked) {
    auto named = CertificateIssuerOf(entry, hasUnprocessableEntry_);
    hasUnprocessableEntry_ = hasUnprocessableEntry_ || std::ranges::any_of(Items(entry.crlEntryExtensions),
                                                                           IsUnknownCriticalEntryExtension);
    if (named && !SameBytes(named->Der(), issuers_.back()->Der())) issuers_.push_back(std::move(named));
    entries_.push_back({SerialKey(BytesOf(entry.userCertificate)), issuers_.back().get(), &entry});
  }
  std::ranges::stable_sort(entries_, {}, &Entry::serial);
}

const RevokedCertificate* RevokedIndex::Find(ByteView serial, const ParsedName* issuer) const {
  for (const Entry& entry : std::ranges::equal_range(entries_, SerialKey(serial), {}, &Entry::serial)) {
    if (!issuer || entry.issuer->Matches(*issuer, NameMatch::AllAttributes)) return entry.fields;
  }
  return nullptr;
}
