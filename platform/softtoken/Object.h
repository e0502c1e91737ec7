#pragma once

#include "crypto/primitives/Gost28147.h"
#include "platform/csp/gost/GostKey.h"
#include "platform/softtoken/Arguments.h"

namespace softtoken {

/// A key or a certificate. What does not fit is refused with the result that PKCS#11 names.
struct Object {
  /// `fixed` is what the call decides and the template may only repeat. What both leave open gets the most
  /// restrictive default: a key can't be read, and serves no purpose.
  static Object FromTemplate(const Template& given, const Attributes& fixed = {});

  bool Has(CK_ATTRIBUTE_TYPE type, const Bytes& value) const;
  bool Is(CK_ATTRIBUTE_TYPE flag) const { return Has(flag, Flag(true)); }
  bool IsOfClass(CK_OBJECT_CLASS objectClass) const { return Has(CKA_CLASS, Number(objectClass)); }
  const Bytes& Needed(CK_ATTRIBUTE_TYPE type) const;

  bool Hides(CK_ATTRIBUTE_TYPE type) const;
  void Change(CK_ATTRIBUTE_TYPE type, const Bytes& value);

  csp::GostCurve Curve() const;
  csp::GostPublicKey PublicKey() const;
  csp::GostPrivateKey PrivateKey() const;
  const GostParamSet& CipherParams() const;
  GostKeyView SecretKey() const;

  Attributes attributes;
  /// The session that a session object ends with.
  CK_SESSION_HANDLE owner = CK_INVALID_HANDLE;
};

/// The dotted text of a DER OBJECT IDENTIFIER; empty for anything else.
std::string DecodeOid(ByteView der);

}  // namespace softtoken
