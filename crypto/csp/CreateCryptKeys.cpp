// Making a key pair, or opening one that exists.
#include "asn1/AsnObject.h"
#include "crypto/CryptoApi.h"
#include "crypto/csp/InstalledProviders.h"
#include "crypto/csp/PublicKeyInfo.h"
#include "runtime/errors/Failure.h"
#include "runtime/files/Paths.h"

namespace {

/// The steps of one key-pair request; they fail by raising.
class CreateCryptKeys {
 public:
  explicit CreateCryptKeys(const KeyParam& param) : param_(param) {}

  // Must run before GetPubKeyInfo, which exports from the handle that this leaves in hProv_. For a
  // new key the name is settled first, then the container made, then the key generated inside it.
  void CreateKeys() {
    Require(param_.provName, Error::BadArgument);
    const InstalledProvider* provider = FindProviderOrRecord(param_.provName);
    Require(provider);
    if (param_.createNew) {
      SetKeyContainerName();
      CreateContainer(*provider);
      GenerateKey();
    } else {
      // No PIN is applied on this path; only the public key is read afterwards.
      hProv_ = provider->OpenContainer(param_.containerName);
      Require(hProv_, Error::ProviderContextFailed);
    }
  }

  AsnObject<SubjectPublicKeyInfo> GetPubKeyInfo() const {
    const auto exported = ExportedPublicKey::Of(hProv_.get(), param_.keySpec, Error::PublicKeySizeFailed,
                                                Error::PublicKeyExportFailed);
    Require(exported);
    return API::ConvertPublicKeyInfo_(exported->Info());
  }

 private:
  void SetKeyContainerName() {
    containerName_ = Common::isStrNullOrEmptyW(param_.containerName) ? getUID() : param_.containerName;
  }

  void CreateContainer(const InstalledProvider& provider) {
    // CRYPT_NEWKEYSET fails when a container of that name exists, so keys already stored under it
    // are not replaced.
    hProv_ = provider.OpenContainer(containerName_.c_str(), CRYPT_NEWKEYSET);
    Require(hProv_, Error::ContainerCreateFailed);
    // Set before GenerateKey runs, so the provider already has the PIN when it stores the key.
    if (param_.pin) Require(API::SetPinCode(hProv_.get(), param_.pin));
  }

  void GenerateKey() const {
    // This handle is closed on return; the key itself stays in the container, from where
    // GetPubKeyInfo exports it.
    HCRYPTKEY_ptr key;
    Require(CryptGenKey(hProv_.get(), param_.keySpec, param_.genKeyFlags, key.put()),
            Error::KeyPairGenerationFailed);
  }

  // Only a reference, so the caller's KeyParam must outlive this object.
  const KeyParam& param_;
  std::wstring containerName_;
  HCRYPTPROV_ptr hProv_;
};

}  // namespace

AsnObject<SubjectPublicKeyInfo> API::GenCryptKeyPair(const KeyParam& param) {
  // Declared outside the guarded step, so it is still empty when a step raises before the
  // assignment.
  AsnObject<SubjectPublicKeyInfo> publicKey;
  GuardStep("API::GenCryptKeyPair", Error::None, [&] {
    CreateCryptKeys request(param);
    request.CreateKeys();
    publicKey = request.GetPubKeyInfo();
  });
  return publicKey;
}
