#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Bytes.h"
#include "certdata/Common.h"
#include "crypto/contexts/ValueInfo.h"
#include "pkcs11/pkcs11Params.h"
#include "runtime/CallerMemory.h"
#include "zorv/providers.h"

namespace pkcs11 {

/// The token back end of the provider facade: each operation does what its namesake in Common says, on the
/// calling thread's token session. A failure is false, null or nothing. A context whose session has been
/// closed makes the call fail, also when the thread has opened another since.
class pkcs11Exp {
 public:
  pkcs11Exp() = delete;

  // ---- Digests. Any number may be in progress, as far as the token has sessions for them. Where a trusted
  // provider knows the algorithm, it hashes the same bytes, and a value of the token's that differs from its
  // own fails with Error::TokenDigestMismatch; otherwise the token's value is taken as it comes. ----

  static Pkcs11HashParamPtr DigestInit(std::string_view hashOid);
  static bool DigestUpdate(Pkcs11HashParam& param, ByteView data);
  static std::optional<Bytes> DigestFinal(Pkcs11HashParam& param);
  static std::optional<Bytes> Digest(Pkcs11HashParamPtr param, ByteView data);

  // ---- Signatures ----

  /// Logs in unless `pin` is null. That login ends with Sign, or else with the context.
  static Pkcs11SignParamPtr SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin, AlgsInfo& algsInfo);
  /// Logs the session out, whatever the outcome.
  static std::optional<Bytes> Sign(Pkcs11SignParam& param, const DigestValueInfo& digest);
  static bool Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                     const SignValueInfo& signature);

  // ---- Keys and containers ----

  static AsnObject<SubjectPublicKeyInfo> GenCryptKeyPair(const KeyParam& param);
  static bool DeleteContainer(const DeviceInfo& device);
  static bool InstallCertToDevice(const Certificate& cert, const DeviceInfo& device);
  static std::optional<Bytes> GetCertFromDevice(const DeviceInfo& device);
  static bool DeleteCertFromDevice(const Certificate& cert, const DeviceInfo& device);

  // ---- Information. Texts are interned or static: valid while the library is loaded. ----

  static const char* GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key,
                                                            uint32_t algClass);
  static const wchar_t* GetNameByOID(std::string_view oid);
  /// crypto/info/CryptoProvInfo.h has the record's FreeResourse.
  static RecordPtr<CryptoProvParam> GetProvParam();

  // ---- EnvelopedData. `output` is appended to until the context goes. ----

  static Pkcs11EncryptParamPtr InitEncrypt(Bytes& output, const EnvelopeRecipients& recipients,
                                           const wchar_t* pin);
  static bool EncryptUpdate(Pkcs11EncryptParam& param, ByteView data, bool last);
  static Pkcs11EncryptParamPtr InitDecrypt(Bytes& output);
  static std::optional<size_t> FindSessionKey(Pkcs11EncryptParam& param,
                                              const RecipientCandidates& candidates, const wchar_t* pin);
  static bool DecryptUpdate(Pkcs11EncryptParam& param, ByteView data, bool last);
};

}  // namespace pkcs11
