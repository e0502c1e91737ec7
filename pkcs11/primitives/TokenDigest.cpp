/*
 * Computes one digest on the token and keeps its value. The constructor starts the operation;
 * after that either parts go in through digestUpdate and digestFinal closes it, or digest takes
 * the whole input in one call. The stored value is what lets digestFinal answer again without the
 * token.
 */
#include "pkcs11/primitives/TokenDigest.h"

#include "base/Oids.h"
#include "base/ScopeExit.h"
#include "pkcs11/objects/Template.h"

namespace pkcs11 {

TokenDigest::TokenDigest(HardwareEDS& token, CK_MECHANISM_TYPE type)
    : operation_(token, &CK_FUNCTION_LIST::C_DigestFinal, &CK_FUNCTION_LIST::C_Digest) {
  const AutoLogger trace("digestInit");
  constexpr Error kFailure = Error::TokenDigestInitFailed;
  // The mechanism only borrows these bytes, so they need a name that lives until C_DigestInit has
  // returned.
  const Bytes parameter = type == CKM_GOSTR3411 ? EncodedOid(oid::kGostHashSet) : Bytes();
  CK_MECHANISM mechanism = MakeMechanism(type, parameter);
  const CK_RV result = operation_.Call(kFailure, &CK_FUNCTION_LIST::C_DigestInit, &mechanism);
  if (Passed(result, kFailure)) return;
  // Nothing is wrong with the data: the token cannot make this digest.
  if (result == CKR_MECHANISM_INVALID) Fail(Error::NoSuitableAlgorithm);
  Fail();
}

void TokenDigest::digestUpdate(ByteView data) {
  const AutoLogger trace(__func__);
  constexpr Error kFailure = Error::TokenDigestUpdateFailed;
  // Armed before the call, so that a refused part ends the operation; only success dismisses it
  // and leaves the digest open for more.
  ScopeExit abandon([&] { operation_.End(); });
  Check(operation_.Call(kFailure, &CK_FUNCTION_LIST::C_DigestUpdate, Input(data), data.size()), kFailure);
  abandon.Dismiss();
  updated_ = true;
}

Bytes TokenDigest::digestFinal() {
  const AutoLogger trace(__func__);
  // A token may refuse to finish a multi-part digest that had no part.
  if (!digestValue_) digestValue_ = updated_ ? operation_.Finish(Error::TokenDigestFinalFailed) : digest({});
  return *digestValue_;
}

Bytes TokenDigest::digest(ByteView data) {
  const AutoLogger trace(__func__);
  constexpr Error kFailure = Error::TokenDigestFinalFailed;
  const ScopeExit end([&] { operation_.End(); });
  // Fetch raises before the assignment, so a failure stores no value.
  digestValue_ = Fetch(kFailure, [&](CK_BYTE* value, CK_ULONG* length) {
    return operation_.Call(kFailure, &CK_FUNCTION_LIST::C_Digest, Input(data), data.size(), value, length);
  });
  return *digestValue_;
}

}  // namespace pkcs11
