/*
 * Describes one installed provider in a heap record: its type, key containers and algorithms. The
 * entry point rejects a missing name, then a small class reads the type, looks the provider up and
 * opens it without keys to fill the lists. The FreeResourse overloads release what such a record
 * owns, so a new owned field needs its release there too.
 */
#include "crypto/info/CryptoProvInfo.h"

#include <algorithm>

#include "crypto/CryptoApi.h"
#include "crypto/csp/InstalledProviders.h"
#include "runtime/errors/Failure.h"

namespace {

// Only the class bits of the identifier count: CALG_SHA1, 0x8004, has the class 0x8000, which is
// ALG_CLASS_HASH, and gives ZORV_ALG_HASH.
uint32_t KindOf(ALG_ID algorithm) {
  switch (GET_ALG_CLASS(algorithm)) {
    case ALG_CLASS_SIGNATURE:
      return ZORV_ALG_SIGNATURE;
    case ALG_CLASS_MSG_ENCRYPT:
    case ALG_CLASS_DATA_ENCRYPT:
      return ZORV_ALG_ENCRYPTION;
    case ALG_CLASS_HASH:
      return ZORV_ALG_HASH;
    case ALG_CLASS_KEY_EXCHANGE:
      return ZORV_ALG_KEY_EXCHANGE;
    default:
      return ZORV_ALG_OTHER;
  }
}

char* CopyName(std::span<const char> field, size_t length) {
  // The reported length is capped at the array's size, so the copy stays inside the field.
  return CopyText(std::string_view(field.data(), std::min(length, field.size())));
}

CPAlgInfo* FormatAlgInfo(const PROV_ENUMALGS_EX& entry) {
  auto info = MakeRecord<CPAlgInfo>();
  // CertAlgIdToOID returns a string that the caller does not own, which is why FreeResourse frees
  // the two names but not this.
  info->oid = CertAlgIdToOID(entry.aiAlgid);
  info->algId = entry.aiAlgid;
  info->kind = KindOf(entry.aiAlgid);
  info->defaultLen = entry.dwDefaultLen;
  info->minLen = entry.dwMinLen;
  info->maxLen = entry.dwMaxLen;
  info->name = CopyName(entry.szName, entry.dwNameLen);
  info->longName = CopyName(entry.szLongName, entry.dwLongNameLen);
  return info.release();
}

/// Describes one provider. A name that none has is no failure: its record has the type -1 and empty lists.
class CryptoProvParamClass {
 public:
  explicit CryptoProvParamClass(const wchar_t* provName) : provName_(provName) {}

  RecordPtr<CryptoProvParam> GetProvParam() const {
    const AutoLogger trace(__func__);
    auto record = MakeRecord<CryptoProvParam>();
    record->provType = GetProvType();
    if (const InstalledProvider* provider = FindProviderOrRecord(provName_)) FillLists(*provider, *record);
    return record;
  }

 private:
  int32_t GetProvType() const { return static_cast<int32_t>(API::GetProvTypeByCSPName(provName_)); }

  static void FillLists(const InstalledProvider& provider, CryptoProvParam& record) {
    const auto context = provider.OpenWithoutKeys();
    // A provider that cannot be opened still gets a record with its type; both lists stay empty.
    if (!context) return;
    // A failed listing skips only the containers. The algorithms come from the provider's own
    // entry, not from this context.
    if (const auto names = ListContainers(context.get())) {
      FillArray(record.containers, record.containerCount, *names,
                [](const auto& name) { return CopyText(name); });
    }
    FillArray(record.algs, record.algCount, provider.algorithms, FormatAlgInfo);
  }

  const wchar_t* provName_;
};

}  // namespace

void FreeResourse(CPAlgInfo& algorithm) {
  FreeAndClear(algorithm.name, algorithm.longName);
}

void FreeResourse(CryptoProvParam& param) {
  FreeArray(param.algs, param.algCount);
  FreeArray(param.containers, param.containerCount);
}

RecordPtr<CryptoProvParam> API::GetProvParam(const wchar_t* provName) {
  // A null or empty name gives no record at all, unlike a name that no provider has.
  if (Common::isStrNullOrEmptyW(provName)) {
    RecordError(Error::BadArgument);
    return nullptr;
  }
  return CryptoProvParamClass(provName).GetProvParam();
}
