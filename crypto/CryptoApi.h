#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/Bytes.h"
#include "certdata/Common.h"
#include "crypto/contexts/ApiParams.h"
#include "crypto/contexts/ValueInfo.h"
#include "runtime/CallerMemory.h"
#include "zorv/providers.h"

class ConvertedPublicKey;

/// A provider opened for keyless work, with the public key that it was asked to import.
struct ChosenProvider {
  HCRYPTPROV_ptr hProv;
  HCRYPTKEY_ptr hKey;
};

/// The CSP back end. An operation with a namesake in Common does what that one says, whatever the calling
/// thread's back end. A failure is false, null or nothing; codes go to the thread's error record.
class API {
 public:
  API() = delete;

  // ---- Providers and algorithms (crypto/csp/ProviderSelection.cpp, crypto/info/) ----

  static constexpr uint32_t kUnknownProvType = 0xFFFFFFFF;

  /// Compares exactly; kUnknownProvType for null, and for a name that no installed provider has.
  static uint32_t GetProvTypeByCSPName(const wchar_t* provName);
  /// True for null, and for a name that no installed provider has.
  static bool checkIsCNGProvider(const wchar_t* provName);
  /// True when the registry knows the OID, but as one that no provider of this interface can serve.
  static bool checkIsCNGCertificate(std::string_view oid);
  static const wchar_t* GetNameByOID(std::string_view oid);
  /// The first algorithm of the class that has an OID among the providers of the type, or 0.
  static ALG_ID GetAvailableCryptoprovAlgsByProvType(uint32_t provType, uint32_t algClass);
  /// The first trusted provider that offers all of `algorithms` and imports `key`, when there is one.
  static std::optional<ChosenProvider> GetAppropriateCPByAlgsID(std::span<const ALG_ID> algorithms,
                                                                const SubjectPublicKeyInfo* key);
  static const char* GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key,
                                                            uint32_t algClass);
  static RecordPtr<CryptoProvParam> GetProvParam(const wchar_t* provName);

  // ---- Public keys in the provider's form (crypto/csp/PublicKeyInfo.h) ----

  static ConvertedPublicKey ConvertPublicKeyInfo(const SubjectPublicKeyInfo& key);
  /// The way back. Absent parameters become NULL. Empty when the algorithm's text is no object identifier.
  static AsnObject<SubjectPublicKeyInfo> ConvertPublicKeyInfo_(const CERT_PUBLIC_KEY_INFO& info);

  // ---- Finding the container of a public key (crypto/csp/KeySearch.cpp) ----

  /// The key spec of the container's first key (exchange before signature) if it has the bits of `key`.
  static std::optional<uint32_t> CompareOpenKeys(HCRYPTPROV container, const SubjectPublicKeyInfo& key);
  static bool SetPinCode(HCRYPTPROV container, const wchar_t* pin);
  /// Tries the thread's cached key, the "MY" store, then every container of the trusted providers. Only a
  /// container that holds the key sees the PIN. Records 12004 when there is none.
  static std::optional<ApiSignParam> GetSignParam(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                                  bool silent);
  static std::optional<ApiSignParam> FindSignParamByKeyRef(const SubjectPublicKeyInfo& key,
                                                           const wchar_t* pin, bool silent);
  /// Searches every container of every provider, trusted or not. The container is not unlocked.
  static std::optional<ApiSignParam> DetermineCPAndKeyContainerName(const SubjectPublicKeyInfo& key);
  /// Searches only as far as `device` leaves provider and container open. Empty on failure.
  static HCRYPTPROV_ptr GetHProvByDeviceInfoAndCert(const SubjectPublicKeyInfo& key,
                                                    const DeviceInfo& device);

  // ---- Digests (crypto/csp/Digests.cpp) ----

  static std::optional<ApiHashParam> DigestInit(std::string_view oid, HCRYPTPROV provider = nullptr);
  static bool DigestUpdate(const ApiHashParam& param, ByteView data);
  /// A digest that goes on from the same state.
  static std::optional<ApiHashParam> DigestCopy(const ApiHashParam& param);
  static std::optional<Bytes> DigestFinal(const ApiHashParam& param);
  static std::optional<Bytes> Digest(ApiHashParam param, ByteView data);
  /// DigestInit, then Digest.
  static std::optional<Bytes> CalculateHash(std::string_view oid, ByteView data,
                                            HCRYPTPROV provider = nullptr);

  // ---- Signatures (crypto/csp/Signatures.cpp) ----

  static std::optional<ApiSignParam> SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                              AlgsInfo& algsInfo, bool silent);
  static std::optional<Bytes> Sign(const ApiSignParam& param, const DigestValueInfo& digest);
  static bool Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                     const SignValueInfo& signature);
  /// Whether a provider checks signatures of this kind by `key`, so that Verify's false means a broken one.
  static bool OffersVerification(const SubjectPublicKeyInfo& key, std::string_view digestOid,
                                 std::string_view signatureOid);

  // ---- Keys and containers (crypto/csp/CreateCryptKeys.cpp, Containers.cpp) ----

  static AsnObject<SubjectPublicKeyInfo> GenCryptKeyPair(const KeyParam& param);
  static bool DeleteContainer(const DeviceInfo& device);
  static bool InstallCertToDevice(const Certificate& cert, const DeviceInfo& device);
  static std::optional<Bytes> GetCertFromDevice(const DeviceInfo& device);

  // ---- EnvelopedData (messages/envelope/ApiEnvelope.cpp) ----

  static ApiEncryptParamPtr InitEncrypt(Bytes& output, const EnvelopeRecipients& recipients);
  static bool EncryptUpdate(ApiEncryptParam& param, ByteView data, bool last);
  static ApiEncryptParamPtr InitDecrypt(Bytes& output);
  static std::optional<size_t> FindSessionKey(ApiEncryptParam& param, const RecipientCandidates& candidates,
                                              const wchar_t* pin);
  static bool DecryptUpdate(ApiEncryptParam& param, ByteView data, bool last);

  // ---- System stores (crypto/stores/SystemStores.cpp) ----

  /// The user's store; empty when it cannot be read.
  static HCERTSTORE_ptr OpenStoreToRead(const std::wstring& store);
  /// Never cached. `earlier` is as in StoreList::Parse.
  static std::shared_ptr<const CertInStore> GetAllCertificatesFromStore(const std::wstring& store,
                                                                        const CertInStore* earlier = nullptr);
  static std::shared_ptr<const CrlsInStore> GetAllCRLFromStore(const std::wstring& store,
                                                               const CrlsInStore* earlier = nullptr);
  static CertPtr GetSignerCertFromStore(const SignerIdentifier& signer);
  static bool InstallCertToStore(const ParsedCert& cert, const std::wstring& store);
  static bool InstallCertToStoreWithPrivateKeyRef(const ParsedCert& cert, uint32_t location,
                                                  const std::wstring& store);
  static bool InstallCRLToStore(const ParsedCrl& crl, const std::wstring& store);
  static bool DeleteCertificateFromStore(const ParsedCert& cert, const std::wstring& store);
  static bool DeleteCRLFromStore(const std::wstring& store, const ParsedCrl& crl);
};
