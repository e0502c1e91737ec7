#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "certdata/Common.h"

/// The directory store, and the configuration file that names its root. The store is
/// `<root>/pkcs11/<kind>/<store name>/`, one DER file per object under a name that means nothing. It keeps no
/// state, records no error code, and is safe between threads and processes.
class CStore {
 public:
  CStore() = delete;

  // ---- The directory store (crypto/stores/); Common's namesakes say what each operation does ----

  /// Makes the folders of the four standard stores.
  static bool createUserPath();

  static std::shared_ptr<const CertInStore> getAllCertsFromStore(const std::wstring& store,
                                                                 const CertInStore* earlier = nullptr);
  static std::shared_ptr<const CrlsInStore> getAllCRLFromStore(const std::wstring& store,
                                                               const CrlsInStore* earlier = nullptr);
  static bool installCertToStore(const ParsedCert& cert, const std::wstring& store);
  static bool deleteCertificateFromStore(const std::wstring& store, const ParsedCert& cert);

  /// Both remove the stored CRLs of the same issuer, authority key identifier, issuing distribution point and
  /// kind (base or delta). A CRL without an authority key identifier matches none.
  static bool installCRLToStore(const ParsedCrl& crl, const std::wstring& store);
  static bool deleteCrlFromStore(const std::wstring& store, const ParsedCrl& crl);

  static CertPtr GetSignerCertFromStore(const SignerIdentifier& signer);

  /// The first CRL of "CA", then "ROOT", with the certificate's authority key identifier, or null.
  /// Unverified.
  static CrlPtr getLocalCRLByCert(const ParsedCert& cert);

  /// The first CRL that `issuer` signed in the provider's "CA", then "ROOT". Records a code and raises on
  /// failure.
  static CrlPtr getLocalCRLByCertRegistry(const ParsedCert& issuer);

  // ---- pkcs11config.ini (pkcs11/config/) ----

  /// The file's path in UTF-8, for CIniFile, after writing the default file if there is none. The names to
  /// look up are in pkcs11/config/ConfigSections.h.
  static std::string getPkcs11CongigFilePath();

  /// Makes the default file appear whole. A file that is there already is left alone, which is no failure.
  static bool pkcs11CreateConfigFile();

  /// The root of the directory store. A file that names none gets an entry with the data directory.
  static std::optional<std::wstring> pkcs11GetCertificatePath();

  /// False when there is no file yet, and for a path that is empty or would not read back from it.
  static bool pkcs11SetCertificatePath(const std::wstring& path);
};
