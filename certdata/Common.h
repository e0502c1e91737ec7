#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Bytes.h"
#include "platform/csp/api/Types.h"
#include "runtime/CallerMemory.h"
#include "zorv/types.h"

// Forward declarations only: nearly every unit includes this header.

// DER (asn1/AsnObject.h).
template <class T>
class AsnObject;
template <class T>
struct AsnTraits;
using AsnType = struct asn_TYPE_descriptor_s;
using OBJECT_IDENTIFIER_t = struct ASN__PRIMITIVE_TYPE_s;
struct AlgorithmIdentifier;

// Names.
struct ANY;
struct Cert_RDN;
struct Name;

// Provider facade (crypto/contexts/CommonParams.h, zorv/providers.h).
struct Certificate;
struct CommonEncryptionParam;
struct CommonHashParam;
struct CommonSignParam;
struct CryptoProvParam;
struct DeviceInfo;
struct DigestValueInfo;
struct KeyParam;
struct RecordDeleter;
struct SignValueInfo;
struct SubjectPublicKeyInfo;
using EnvelopeRecipients = std::vector<const Certificate*>;
/// A certificate that may open a message, and the position of the RecipientInfo that names it.
struct RecipientCandidate {
  uint32_t index;
  const Certificate* cert;
};
/// In the order in which they are tried. Several may share a RecipientInfo, as when a CA gave one serial
/// number twice.
using RecipientCandidates = std::vector<RecipientCandidate>;

// Stores (crypto/stores/StoreList.h).
class ParsedCert;
class ParsedCrl;
struct SignerIdentifier;
template <class Parsed>
class StoreList;
using CertPtr = std::shared_ptr<const ParsedCert>;
using CrlPtr = std::shared_ptr<const ParsedCrl>;
using CertInStore = StoreList<ParsedCert>;
using CrlsInStore = StoreList<ParsedCrl>;

// Validation (validation/path/CertChain.h).
enum class Error : uint32_t;
struct CertChain;
struct CertPath;
struct ChainOptions;
struct CheckPolicyParam;
struct SignedData;
struct SignerInfo;
using CertList = std::vector<CertPtr>;

/// Stateless operations that all layers share. Each group is defined in the layer that owns its subject.
class Common {
 public:
  Common() = delete;

  // ---- Text and files (runtime/) ----

  static const char* fileNameDelimiter() { return "/"; }
  static const wchar_t* fileNameDelimiterW() { return L"/"; }
  static bool isStrNullOrEmptyA(const char* text) { return !text || !*text; }
  static bool isStrNullOrEmptyW(const wchar_t* text) { return !text || !*text; }

  /// New text from the C allocator, fit for a public record. Null for null or empty text and for a code
  /// page that runtime/text/Text.h does not name; that header has shorter forms for use inside.
  static char* ConvertWideCharToMultiByte(uint32_t codePage, const wchar_t* text);
  static wchar_t* ConvertMultiByteToWideChar(uint32_t codePage, const char* text);
  /// The same as values, empty in place of null.
  static std::string ConvertWideCharToMultiByteStd(uint32_t codePage, const wchar_t* text);
  static std::wstring ConvertMultiByteToWideCharStd(uint32_t codePage, const char* text);

  /// Creates or replaces a file; a failure leaves it as it was. Records no error code.
  static bool WriteDataToFile(const wchar_t* path, ByteView data);

  // ---- DER and object identifiers (certdata/) ----
  // These record their failures and don't raise. certdata/Der.h has raising forms, asn1/AsnObject.h silent
  // ones.

  /// The DER of `value`; empty for null, and after recording Error::EncodeFailed.
  static Bytes GetEncode(AsnType& type, const void* value);
  template <class T>
  static Bytes GetEncode(const T& value, AsnType& type = AsnTraits<T>::kType) {
    static_assert(!std::is_pointer_v<T>);
    return GetEncode(type, &value);
  }

  /// Null or empty, after recording Error::DecodeFailed, unless `ber` begins with one whole value.
  static void* GetDecode(AsnType& type, ByteView ber);
  template <class T>
  static AsnObject<T> GetDecode(ByteView ber, AsnType& type = AsnTraits<T>::kType) {
    return AsnObject<T>(static_cast<T*>(GetDecode(type, ber)), type);
  }

  /// False, after recording Error::BadObjectIdentifier, when `dotted` is no identifier; `oid` is then
  /// unchanged.
  static bool SetObjectIdentifier(OBJECT_IDENTIFIER_t& oid, std::string_view dotted);
  /// The same; the RSA algorithms also get NULL parameters, the others keep what they have.
  static bool SetAlgorithmIdentifier(AlgorithmIdentifier& algorithm, std::string_view dotted);
  /// Dotted text, empty for a malformed identifier: from the C allocator, fit for a public record, or as a
  /// value.
  static char* GetOIDByByObjectIdentifier(const OBJECT_IDENTIFIER_t& oid);
  static std::string GetOIDByByObjectIdentifierS(const OBJECT_IDENTIFIER_t& oid);

  /// Two upper-case digits for each byte.
  static std::string ByteToHex(ByteView bytes);
  /// The DER of an RSAPublicKey. The modulus is a big-endian magnitude; the exponent is taken as it is.
  static Bytes compileRSAPublicKey(ByteView modulus, ByteView exponent);
  /// How many length octets follow `first` in a long form of up to four; 1, and not `isLong`, for any other.
  static int32_t GetOctetLenLen(uint8_t first, bool& isLong);
  /// An output callback for asn1c's encoders. `cursor` is a std::span<uint8_t> of the room that is left; a
  /// chunk that does not fit gives -1.
  static int encode_to_buffer_cb(const void* chunk, size_t size, void* cursor);

  // ---- Names and extensions (certdata/) ----

  /// The flat form of a name; never null. certdata/names/CertRdn.h compares and releases it.
  static RecordPtr<Cert_RDN> FormatCertRDN(const Name& name);
  /// One attribute per field, in a fixed order and with fixed string types. Raises when one can't be written.
  static AsnObject<Name> FormatName_t(const Cert_RDN& name);
  /// The text of an attribute value. Nothing for an unknown string type, or an empty one except BMPString.
  static std::optional<std::wstring> ConvertAttrValueToWString(const ANY& value);
  /// Reads UTF-8 such as `CN=Ivan, O="Org, Ltd"`; never null. What it does not understand is dropped.
  static RecordPtr<Cert_RDN> ConvertStrToRDN(std::string_view text);
  static std::string ConvertRDNToStr(const Cert_RDN& name);
  /// Whether `filter`, in the text form, lists exactly the values of `name`, case included.
  static bool CompareRDN(std::wstring_view filter, const Cert_RDN& name);

  // ---- Provider facade (crypto/) ----
  // Each call goes to the calling thread's back end, which records its own codes; a failure is false, null or
  // nothing. crypto/facade/SignedBytes.h has the usual sequences of these calls.

  /// `oid` names a hash or, on the CSP, a signature algorithm. `provider` is a signer's
  /// CommonSignParam::Provider(), or null to let the back end choose. A token runs one digest at a time.
  static std::unique_ptr<CommonHashParam> DigestInit(std::string_view oid, HCRYPTPROV provider = nullptr);
  static bool DigestUpdate(const CommonHashParam& hash, ByteView data);
  static std::optional<Bytes> DigestFinal(const CommonHashParam& hash);
  static std::optional<Bytes> CalculateHash(std::string_view oid, ByteView data,
                                            HCRYPTPROV provider = nullptr);

  /// Finds and opens the private key of `key`. The PIN may be null; a locked key then opens, but cannot sign.
  static std::unique_ptr<CommonSignParam> SignInit(const SubjectPublicKeyInfo& key, const wchar_t* pin,
                                                   bool silent = false);
  /// The signature in the byte order of CMS and X.509.
  static std::optional<Bytes> Sign(const CommonSignParam& key, const DigestValueInfo& digest);
  /// True only for a valid signature; false also for algorithms that the back end lacks.
  static bool Verify(const SubjectPublicKeyInfo& key, const DigestValueInfo& digest,
                     const SignValueInfo& signature);
  /// False when Verify would be false for any signature of this kind by `key`, because the back end lacks
  /// the algorithm or its parameters. A token is asked nothing: its answers count. Leaves the error record
  /// alone.
  static bool OffersVerification(const SubjectPublicKeyInfo& key, std::string_view digestOid,
                                 std::string_view signatureOid);

  /// The EnvelopedData is appended to `output`, which must outlive `envelope`.
  static bool InitEncrypt(CommonEncryptionParam& envelope, Bytes& output,
                          const EnvelopeRecipients& recipients);
  static bool EncryptUpdate(CommonEncryptionParam& envelope, ByteView data, bool last);
  /// The plaintext is appended to `output`, which must outlive `envelope`, once FindSessionKey has succeeded.
  static bool InitDecrypt(CommonEncryptionParam& envelope, Bytes& output);
  /// The position in `candidates` of the first whose private key opens the message.
  static std::optional<size_t> FindSessionKey(CommonEncryptionParam& envelope,
                                              const RecipientCandidates& candidates);
  static bool DecryptUpdate(CommonEncryptionParam& envelope, ByteView data, bool last);

  /// Makes a key pair, or opens an existing container, and gives the public key.
  static AsnObject<SubjectPublicKeyInfo> GenCryptKeyPair(const KeyParam& param);
  static bool DeleteContainer(const DeviceInfo& device);
  static bool InstallCertToDevice(const Certificate& cert, const DeviceInfo& device);
  /// The DER of the certificate kept with the container's key.
  static std::optional<Bytes> GetCertFromDevice(const DeviceInfo& device);

  /// An algorithm of the class (ALG_CLASS_HASH and its kin) that suits the key. This text and the next stay
  /// valid while the library is loaded.
  static const char* GetAvailableCryptoprovAlgByCertOpenKey(const SubjectPublicKeyInfo& key,
                                                            uint32_t algClass);
  static const wchar_t* GetNameByOID(std::string_view oid);
  static std::unique_ptr<CryptoProvParam, RecordDeleter> GetCryptoProvParam(const wchar_t* provName);

  // ---- Stores (crypto/) ----
  // Each call goes to the system stores or to the directory store, as SetLocalStoreFlag chose.

  /// Null when the store cannot be read. The certificates of "ROOT" and "CA" and the CRLs of "CA" are cached:
  /// a change by this process shows at once, one by another process at the latest after a `refresh`.
  static std::shared_ptr<const CertInStore> GetAllCertificatesFromStore(const std::wstring& store,
                                                                        bool refresh = false);
  static std::shared_ptr<const CrlsInStore> GetAllCRLFromStore(const std::wstring& store,
                                                               bool refresh = false);
  /// Whether the certificate is in "ROOT" and its two names have the same DER. No signature is checked.
  static bool IsCertSelfRoot(const ParsedCert& cert);
  /// From the system "AddressBook" or the directory store's "MY", by issuer and serial number only; or null.
  static CertPtr GetSignerCertFromStore(const SignerIdentifier& signer);

  static bool InstallCertToStore(const ParsedCert& cert, const std::wstring& store);
  /// Always into the system stores. `location` is a ZORV_STORE_ value.
  static bool InstallCertToStoreWithPrivateKeyRef(const ParsedCert& cert, uint32_t location,
                                                  const std::wstring& store);
  /// False, without a code, while InhibitCachingCRL is set.
  static bool InstallCRLToStore(const ParsedCrl& crl, const std::wstring& store);
  /// Whether installing `crl` would take the place of a CRL in the store, by the back end's rule. True also
  /// when the store cannot be read.
  static bool ReplacesStoredCRL(const ParsedCrl& crl, const std::wstring& store);
  /// The CRLs of the store that installing `crl` would replace, by the back end's rule, read afresh: a
  /// process cache may miss what another process installed. Empty also when the store cannot be read.
  static std::vector<CrlPtr> GetCRLSeriesFromStore(const ParsedCrl& crl, const std::wstring& store);
  /// Both are true when there was a copy and none remains.
  static bool DeleteCertificateFromStore(const ParsedCert& cert, const std::wstring& store);
  static bool DeleteCRLFromStore(const std::wstring& store, const ParsedCrl& crl);

  // ---- Paths and policies (validation/) ----

  /// Builds and checks the path of `cert`. Never fails: the verdict is the chain's trustStatus.
  static CertChain GetCertificateChain(const CertPtr& cert, const ChainOptions& options);
  /// The same for a caller that needs a valid chain: otherwise records its status and `failure`, and raises.
  static CertChain RequireValidChain(const CertPtr& cert, const ChainOptions& options, Error failure,
                                     std::source_location where = std::source_location::current());
  /// Records one code for each trust bit, except kTrustNotQualified.
  static void SetCertChainError(uint32_t trustStatus);
  /// One static message for each trust bit.
  static std::vector<const wchar_t*> GetCertChainError(uint32_t trustStatus);

  /// Follows GetIssuerForCert upwards, without backtracking. Checks nothing.
  static CertPath BuildChain(const CertPtr& cert, const CertList& extra);
  /// The certificate itself, else the first candidate in "ROOT", `list` and "CA" that is valid now, else the
  /// first candidate at all, else a download; or null.
  static CertPtr GetIssuerForCert(const CertPtr& cert, const CertList& list = {});
  /// By names and key identifiers only: no signature is checked.
  static bool IsIssuerCertificate(const ParsedCert& cert, const ParsedCert& candidate);
  static bool IsSelfPublished(const ParsedCert& cert);
  static bool checkCertSignature(const ParsedCert& cert, const ParsedCert& issuer);
  /// -1 before the validity period, 0 inside it (to the second, bounds included), 1 after it. Never 0 for a
  /// malformed period. Without a time, now.
  static int certVerifyTimeValidity(std::optional<FILETIME> time, const ParsedCert& cert);
  /// RFC 5280's policy processing over a path that begins with its trust anchor.
  static bool CheckPolicyCorrect(std::span<const CertPtr> path, const CheckPolicyParam& param);

  /// The certificate that `signer` names by issuer and serial number, from the message's certificates or the
  /// signer's certificate-values attribute; or null.
  static CertPtr GetSignerCertSignData(const SignedData& signedData, const SignerInfo& signer);
};
