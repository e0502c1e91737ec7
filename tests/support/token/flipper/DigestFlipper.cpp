// A PKCS #11 module in front of another, the one that DIGEST_FLIPPER_TARGET names: it passes every call on
// unchanged, but flips the last byte of each digest that C_Digest and C_DigestFinal give back. So it is a
// token whose digests lie and whose signatures are honest.
#include <dlfcn.h>
#include <p11-kit/pkcs11.h>

#include <cstdlib>

namespace {

struct Target {
  Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  ~Target() {
    if (library) dlclose(library);
  }

  void* library = nullptr;
  CK_FUNCTION_LIST_PTR functions = nullptr;
  CK_FUNCTION_LIST flipping{};
};

Target target;

CK_RV Flipped(CK_RV result, CK_BYTE_PTR digest, const CK_ULONG* length) {
  if (result == CKR_OK && digest && *length > 0) digest[*length - 1] ^= 0xFF;
  return result;
}

CK_RV Digest(CK_SESSION_HANDLE session, CK_BYTE_PTR data, CK_ULONG dataLength, CK_BYTE_PTR digest,
             CK_ULONG_PTR length) {
  return Flipped(target.functions->C_Digest(session, data, dataLength, digest, length), digest, length);
}

CK_RV DigestFinal(CK_SESSION_HANDLE session, CK_BYTE_PTR digest, CK_ULONG_PTR length) {
  return Flipped(target.functions->C_DigestFinal(session, digest, length), digest, length);
}

CK_RV Load() {
  const char* path = std::getenv("DIGEST_FLIPPER_TARGET");
  if (!path) return CKR_GENERAL_ERROR;
  target.library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!target.library) return CKR_GENERAL_ERROR;
  const auto getList = reinterpret_cast<CK_C_GetFunctionList>(dlsym(target.library, "C_GetFunctionList"));
  const CK_RV result = getList ? getList(&target.functions) : CKR_GENERAL_ERROR;
  if (result != CKR_OK) return result;
  target.flipping = *target.functions;
  target.flipping.C_Digest = Digest;
  target.flipping.C_DigestFinal = DigestFinal;
  return CKR_OK;
}

}  // namespace

extern "C" CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list) {
  if (!list) return CKR_ARGUMENTS_BAD;
  if (!target.functions) {
    const CK_RV result = Load();
    if (result != CKR_OK) return result;
    target.flipping.C_GetFunctionList = C_GetFunctionList;
  }
  *list = &target.flipping;
  return CKR_OK;
}
