// The exports of the signing-context cache.
#include "certdata/Common.h"
#include "certdata/Der.h"
#include "crypto/contexts/CachingContainer.h"
#include "runtime/ExportGuard.h"
#include "zorv/providers.h"

namespace {

constexpr ExportProtocol kStartProtocol{Error::ContainerCachingFailed, CachingContainerSlot::Clear};

const CommonSignParam& CacheKeyOf(const uint8_t* certDer, int32_t certLen) {
  Require(certDer && certLen > 0, Error::BadArgument);
  const auto cert =
      DecodeOrFail<Certificate>({certDer, static_cast<size_t>(certLen)}, Error::BadCertificateData);
  auto cell = std::make_unique<CachingContainer>();
  cell->signParam = Common::SignInit(cert->tbsCertificate.subjectPublicKeyInfo, nullptr);
  Require(cell->signParam);
  return *CachingContainerSlot::Put(std::move(cell)).signParam;
}

}  // namespace

int StartCachingContainerByCert(const uint8_t* certDer, int32_t certLen) {
  return GuardExport(__func__, kStartProtocol, [&] { CacheKeyOf(certDer, certLen); });
}

int StartCachingContainerByCertCVK(const uint8_t* certDer, int32_t certLen, char** hashOid, char** keyOid) {
  return GuardExport(__func__, kStartProtocol, [&] {
    Require(hashOid && keyOid, Error::BadArgument);
    const AlgsInfo& algorithms = CacheKeyOf(certDer, certLen).algsInfo;
    BlockPtr<char> hashText(CopyText(algorithms.hashAlgOid));
    *keyOid = CopyText(algorithms.signKeyAlgOid);
    *hashOid = hashText.release();
  });
}

int EndCachingContainer() {
  return GuardExport(__func__, Error::ContainerUncachingFailed,
                     [] { Require(CachingContainerSlot::Take()); });
}
