#pragma once

#include <memory>
#include <source_location>
#include <string>

#include "asn1/AsnObject.h"
#include "asn1/ber/Tlv.h"
#include "certdata/parsed/Lazy.h"
#include "certdata/parsed/Sha256.h"
#include "runtime/errors/Failure.h"

/// What a certificate and a CRL have in common: a signed part, an algorithm and a signature. The objects are
/// immutable, so threads share them without locks; every view and reference lives as long as its object.
template <class Parsed, class Asn>
class SignedObject {
 public:
  using Ptr = std::shared_ptr<const Parsed>;

  /// Null unless `ber` begins with such an object. Verifies nothing and records no error.
  static Ptr Parse(ByteView ber) {
    AsnObject<Asn> value = TryDecode<Asn>(ber);
    const std::vector<ber::Element> parts = ber::Children(ber);
    if (!value || parts.empty()) return nullptr;
    return std::make_shared<const Parsed>(std::move(value), parts.front().encoding);
  }

  /// Records the decoder's code and `failure`, and raises, instead of giving null.
  static Ptr ParseOrFail(ByteView ber, Error failure,
                         std::source_location where = std::source_location::current()) {
    Ptr parsed = Parse(ber);
    if (!parsed) RecordError(Error::DecodeFailed, where);
    Require(parsed, failure, where);
    return parsed;
  }

  /// A copy of a value that was decoded as part of something else. Raises when it lacks a mandatory part.
  static Ptr From(const Asn& value) { return ParseOrFail(TryEncode(value), Error::None); }

  /// Use Parse.
  SignedObject(AsnObject<Asn> value, ByteView tbs)
      : value_(std::move(value)),
        der_(ber::WriteElement(ber::kSequence,
                               {tbs, TryEncode(value_->signatureAlgorithm), TryEncode(value_->signature)})),
        tbs_(ByteView(der_).subspan(ber::ReadHeader(der_).size, tbs.size())) {}
  SignedObject(const SignedObject&) = delete;
  SignedObject& operator=(const SignedObject&) = delete;

  const Asn& Value() const { return *value_; }

  /// The signed part exactly as it came, in a frame that is DER whatever it came in. It is the object's
  /// identity.
  ByteView Der() const { return der_; }
  bool SameAs(const Parsed& other) const { return SameBytes(Der(), other.Der()); }
  /// The SHA-256 of Der(), computed once.
  const Sha256Value& Fingerprint() const {
    return fingerprint_.Get([&] { return Sha256(der_); });
  }

  /// The bytes that the signature covers.
  ByteView Tbs() const { return tbs_; }
  /// The algorithm outside the signed part; empty when it is malformed.
  std::string SignatureOid() const { return OidText(value_->signatureAlgorithm.algorithm); }
  ByteView Signature() const { return BytesOf(value_->signature); }

 private:
  AsnObject<Asn> value_;
  Bytes der_;
  ByteView tbs_;
  Lazy<Sha256Value> fingerprint_;
};
