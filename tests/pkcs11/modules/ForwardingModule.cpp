// A module in front of the soft token, which the loader finds beside it through RUNPATH $ORIGIN: the way that
// vendors ship a module with its core library.
#include <dlfcn.h>
#include <p11-kit/pkcs11.h>

extern "C" __attribute__((visibility("default"))) CK_RV C_GetFunctionList(CK_FUNCTION_LIST_PTR_PTR list) {
  // The soft token's own, next in this module's search list.
  const auto next = reinterpret_cast<CK_C_GetFunctionList>(dlsym(RTLD_NEXT, "C_GetFunctionList"));
  return next ? next(list) : CKR_GENERAL_ERROR;
}
