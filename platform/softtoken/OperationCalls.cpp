// Digests, signatures and ciphers. A length query leaves the operation as it was.
#include "base/Oids.h"
#include "platform/softtoken/Module.h"

namespace softtoken {
namespace {

Digesting StartDigest(const CK_MECHANISM& mechanism) {
  if (mechanism.mechanism != CKM_GOSTR3411) {
    ParameterOf(&mechanism, CKM_SHA_1, 0);
    Sha1Context context;
    blk_SHA1_Init(context);
    return {context};
  }
  const ByteView paramSet = Input(mechanism.pParameter, mechanism.ulParameterLen);
  Demand(DecodeOid(paramSet) == oid::kGostHashSet, CKR_MECHANISM_PARAM_INVALID);
  return {GostHashContext()};
}

void Absorb(Digesting& digest, ByteView data) {
  if (auto* gost = std::get_if<GostHashContext>(&digest.context)) {
    hash_block(*gost, data);
  } else {
    blk_SHA1_Update(std::get<Sha1Context>(digest.context), data);
  }
}

Bytes ValueAfter(Digesting digest, ByteView data) {
  Absorb(digest, data);
  if (const auto* gost = std::get_if<GostHashContext>(&digest.context)) return ToBytes(finish_hash(*gost));
  return ToBytes(blk_SHA1_Final(std::get<Sha1Context>(digest.context)));
}

void DigestInit(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism) {
  token.SessionOf(session).Begin(StartDigest(Given(mechanism)));
}

void Digest(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* data, CK_ULONG size, CK_BYTE* out,
            CK_ULONG* length) {
  Session& session = token.SessionOf(handle);
  const auto& digest = session.Current<Digesting>();
  Demand(!digest.multiPart, CKR_OPERATION_ACTIVE);
  if (Deliver(ValueAfter(digest, Input(data, size)), out, length)) session.End<Digesting>();
}

void DigestUpdate(Token& token, CK_SESSION_HANDLE session, CK_BYTE* data, CK_ULONG size) {
  auto& digest = token.SessionOf(session).Current<Digesting>();
  digest.multiPart = true;
  // Some real modules refuse a null pointer even with a length of 0.
  Absorb(digest, {&Given(data), size});
}

void DigestFinal(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* out, CK_ULONG* length) {
  Session& session = token.SessionOf(handle);
  if (Deliver(ValueAfter(session.Current<Digesting>(), {}), out, length)) session.End<Digesting>();
}

void SignInit(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_OBJECT_HANDLE key) {
  ParameterOf(mechanism, CKM_GOSTR3410, 0);
  token.SessionOf(session).Begin(Signing{token.KeyFor(CKA_SIGN, key).PrivateKey()});
}

void Sign(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* digest, CK_ULONG size, CK_BYTE* out,
          CK_ULONG* length) {
  Session& session = token.SessionOf(handle);
  const auto signature = session.Current<Signing>().key.Sign(Input(digest, size));
  Demand(token.user == CKU_USER, CKR_USER_NOT_LOGGED_IN);
  Demand(signature.has_value(), CKR_DATA_LEN_RANGE);
  if (Deliver(*signature, out, length)) session.End<Signing>();
}

void VerifyInit(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism, CK_OBJECT_HANDLE key) {
  ParameterOf(mechanism, CKM_GOSTR3410, 0);
  token.SessionOf(session).Begin(Verifying{token.KeyFor(CKA_VERIFY, key).PublicKey()});
}

void Verify(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* digest, CK_ULONG digestSize, CK_BYTE* signature,
            CK_ULONG signatureSize) {
  Session& session = token.SessionOf(handle);
  const csp::GostPublicKey& key = session.Current<Verifying>().key;
  Demand(digestSize == kGostDigestSize, CKR_DATA_LEN_RANGE);
  Demand(signatureSize == csp::kGostSignatureSize, CKR_SIGNATURE_LEN_RANGE);
  Demand(key.Verify(Input(digest, digestSize), Input(signature, signatureSize)), CKR_SIGNATURE_INVALID);
  session.End<Verifying>();
}

/// The four calls of one direction.
template <CK_ATTRIBUTE_TYPE kUsage>
struct CipherCalls {
  using Operation = Ciphering<kUsage>;

  static void Init(Token& token, CK_SESSION_HANDLE session, CK_MECHANISM* mechanism,
                   CK_OBJECT_HANDLE handle) {
    const GostBlockView iv(ParameterOf(mechanism, CKM_GOST28147, kGostBlockSize));
    const Object& key = token.KeyFor(kUsage, handle);
    token.SessionOf(session).Begin(Operation{GostCfb(key.CipherParams(), key.SecretKey(), iv)});
  }

  static void Whole(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* data, CK_ULONG size, CK_BYTE* out,
                    CK_ULONG* length) {
    Session& session = token.SessionOf(handle);
    auto& operation = session.Current<Operation>();
    Demand(!operation.multiPart, CKR_OPERATION_ACTIVE);
    if (Process(operation, Input(data, size), out, length)) session.End<Operation>();
  }

  static void Update(Token& token, CK_SESSION_HANDLE session, CK_BYTE* data, CK_ULONG size, CK_BYTE* out,
                     CK_ULONG* length) {
    Demand(token.switches.multiPartCiphers, CKR_FUNCTION_NOT_SUPPORTED);
    auto& operation = token.SessionOf(session).Current<Operation>();
    if (Process(operation, Input(data, size), out, length)) operation.multiPart = true;
  }

  static void Final(Token& token, CK_SESSION_HANDLE handle, CK_BYTE* out, CK_ULONG* length) {
    Demand(token.switches.multiPartCiphers, CKR_FUNCTION_NOT_SUPPORTED);
    Session& session = token.SessionOf(handle);
    session.Current<Operation>();
    if (HasRoom(0, out, length)) session.End<Operation>();
  }

  static bool Process(Operation& operation, ByteView data, CK_BYTE* out, CK_ULONG* length) {
    if (!HasRoom(data.size(), out, length)) return false;
    if constexpr (kUsage == CKA_ENCRYPT) {
      operation.cipher.Encrypt(data, out);
    } else {
      operation.cipher.Decrypt(data, out);
    }
    return true;
  }
};

using Encryption = CipherCalls<CKA_ENCRYPT>;
using Decryption = CipherCalls<CKA_DECRYPT>;

}  // namespace

void AddOperationCalls(CK_FUNCTION_LIST& list) {
  SOFTTOKEN_SERVE(C_DigestInit, DigestInit);
  SOFTTOKEN_SERVE_STEP(C_Digest, Digest, Digesting);
  SOFTTOKEN_SERVE_STEP(C_DigestUpdate, DigestUpdate, Digesting);
  SOFTTOKEN_SERVE_STEP(C_DigestFinal, DigestFinal, Digesting);
  SOFTTOKEN_SERVE(C_SignInit, SignInit);
  SOFTTOKEN_SERVE_STEP(C_Sign, Sign, Signing);
  SOFTTOKEN_SERVE(C_VerifyInit, VerifyInit);
  SOFTTOKEN_SERVE_STEP(C_Verify, Verify, Verifying);
  SOFTTOKEN_SERVE(C_EncryptInit, Encryption::Init);
  SOFTTOKEN_SERVE_STEP(C_Encrypt, Encryption::Whole, Encryption::Operation);
  SOFTTOKEN_SERVE_STEP(C_EncryptUpdate, Encryption::Update, Encryption::Operation);
  SOFTTOKEN_SERVE_STEP(C_EncryptFinal, Encryption::Final, Encryption::Operation);
  SOFTTOKEN_SERVE(C_DecryptInit, Decryption::Init);
  SOFTTOKEN_SERVE_STEP(C_Decrypt, Decryption::Whole, Decryption::Operation);
  SOFTTOKEN_SERVE_STEP(C_DecryptUpdate, Decryption::Update, Decryption::Operation);
  SOFTTOKEN_SERVE_STEP(C_DecryptFinal, Decryption::Final, Decryption::Operation);
}

}  // namespace softtoken
