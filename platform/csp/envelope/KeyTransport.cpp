/*
 * Seals a content key for the holder of a certificate and opens it again with the matching private
 * key. RSA encrypts the content key directly. GOST agrees on a key encryption key between an
 * ephemeral key and the recipient's key, and wraps the content key under that. Sealing chooses by
 * the type of the certificate's key, opening by the private key together with the algorithm that
 * the entry names.
 */
#include "platform/csp/envelope/KeyTransport.h"

#include "asn1/AlgorithmIdentifiers.h"
#include "asn1/ber/Tlv.h"
#include "asn1/cms/EnvelopeWriter.h"
#include "asn1/cms/GostEnvelopeFormat.h"
#include "base/Oids.h"
#include "platform/csp/gost/GostCipherParams.h"
#include "platform/csp/gost/GostKeyWrap.h"
#include "platform/csp/keys/GostProviderKey.h"
#include "platform/csp/keys/RsaKey.h"

namespace csp {
namespace {

/// The key that the content key is wrapped under (RFC 4490 4.2).
std::optional<SecretBytes> AgreeKek(const GostPrivateKey& own, const GostPublicKey& peer,
                                    const GostParamSet& paramSet, GostBlockView ukm) {
  // The sender passes the ephemeral private key and the recipient's public key, the recipient its
  // own private key and the ephemeral point. Both reach the same value, provided the UKM and the
  // parameter set are the same too.
  const auto agreed = own.AgreeKey(peer, ukm);
  if (!agreed) return std::nullopt;
  return DiversifyKek(paramSet, GostKeyView(*agreed), ukm);
}

std::optional<Bytes> SealWithGost(const CERT_INFO& recipient, const GostPublicKey& publicKey,
                                  ByteView contentKey) {
  // The wrap takes a GOST key of fixed size, so a content key of 16 or 24 bytes, as for AES-128 or
  // AES-192, cannot be sent this way.
  if (contentKey.size() != kGostKeySize) return std::nullopt;
  // Dereferenced unchecked, so set A must stay in the table. The transport names the same set
  // below, since the recipient looks it up from there.
  const GostParamSet& paramSet = *FindGostCipherParams(oid::kGostCipherSetA);
  // Key agreement needs both keys on one curve, so the ephemeral key takes the recipient's.
  const GostPrivateKey ephemeral = GostPrivateKey::Generate(publicKey.Curve());
  GostBlock ukm;
  FillRandom(ukm);
  const auto kek = AgreeKek(ephemeral, publicKey, paramSet, ukm);
  if (!kek) return std::nullopt;

  const GostKeyTransport transport = {
      .wrappedKey = ToBytes(WrapGostKey(paramSet, GostKeyView(*kek), ukm, GostKeyView(contentKey))),
      .encryptionParamSet = oid::kGostCipherSetA,
      .ephemeralPoint = ToBytes(ephemeral.PublicKey().Point()),
      .ukm = ToBytes(ukm),
  };
  // Repeats the parameters from the recipient's certificate. The entry and the encoded transport
  // both use this identifier.
  const auto algorithm = MakeAlgorithm(oid::kGostR3410, recipient.SubjectPublicKeyInfo.Algorithm.Parameters);
  return EncodeKeyTransRecipient(recipient.Issuer, recipient.SerialNumber, *algorithm,
                                 EncodeGostKeyTransport(transport, *algorithm));
}

std::optional<SecretBytes> OpenWithGost(ByteView encryptedKey, const GostPrivateKey& privateKey) {
  const auto transport = DecodeGostKeyTransport(encryptedKey);
  if (!transport) return std::nullopt;
  const GostParamSet* paramSet = FindGostCipherParams(transport->encryptionParamSet);
  // Our curve, whatever the sender names: a point on a weaker one would draw the private key out.
  const auto ephemeral = GostPublicKey::FromPoint(privateKey.Curve(), transport->ephemeralPoint);
  // An unknown parameter set and a point that is not on our curve are both refused before the
  // private key is used.
  if (!paramSet || !ephemeral) return std::nullopt;
  const GostBlockView ukm(transport->ukm);
  const auto kek = AgreeKek(privateKey, *ephemeral, *paramSet, ukm);
  if (!kek) return std::nullopt;
  return UnwrapGostKey(*paramSet, GostKeyView(*kek), ukm, transport->wrappedKey);
}

// RFC 3370 4.2.1.
std::optional<Bytes> SealWithRsa(const CERT_INFO& recipient, const RsaPublicKey& publicKey,
                                 ByteView contentKey) {
  const auto encryptedKey = publicKey.Encrypt(contentKey);
  if (!encryptedKey) return std::nullopt;
  return EncodeKeyTransRecipient(recipient.Issuer, recipient.SerialNumber,
                                 *MakeAlgorithm(oid::kRsa, ber::kNullElement), *encryptedKey);
}

}  // namespace

std::optional<Bytes> SealContentKey(const CERT_INFO& recipient, ByteView contentKey) {
  const CERT_PUBLIC_KEY_INFO& keyInfo = recipient.SubjectPublicKeyInfo;
  // Each import gives nothing for a key it does not accept, so the certificate itself selects the
  // branch. A key that neither accepts cannot receive an envelope.
  if (const auto gost = ImportGostPublicKey(keyInfo)) return SealWithGost(recipient, *gost, contentKey);
  if (const auto rsa = RsaPublicKey::Import(keyInfo)) return SealWithRsa(recipient, *rsa, contentKey);
  return std::nullopt;
}

std::optional<SecretBytes> OpenContentKey(const KeyTransRecipientInfo& recipient,
                                          const PrivateKey& privateKey) {
  const OBJECT_IDENTIFIER_t& algorithm = recipient.keyEncryptionAlgorithm.algorithm;
  const ByteView encryptedKey = BytesOf(recipient.encryptedKey);
  const auto* gost = dynamic_cast<const GostContainerKey*>(&privateKey);
  // The private key and the entry must agree. A GOST key with an RSA entry passes both tests by
  // and ends with nothing.
  if (gost && IsOid(algorithm, oid::kGostR3410)) return OpenWithGost(encryptedKey, gost->Key());
  const auto* rsa = dynamic_cast<const RsaPrivateKey*>(&privateKey);
  if (rsa && IsOid(algorithm, oid::kRsa)) return rsa->Decrypt(encryptedKey);
  return std::nullopt;
}

}  // namespace csp
