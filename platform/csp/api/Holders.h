// Owners of the provider's handles and contexts.
#pragma once

#include <utility>

#include "platform/csp/api/Certificates.h"
#include "platform/csp/api/Keys.h"
#include "platform/csp/api/Messages.h"
#include "platform/csp/api/Providers.h"

/// Owns one handle, or none. To walk a store:
///
///     CERT_CONTEXT_ptr cert;
///     while (cert.reset(CertEnumCertificatesInStore(store.get(), cert.release()))) ...
template <class Handle, void (*Release)(Handle)>
class HandleHolder {
 public:
  HandleHolder() = default;
  explicit HandleHolder(Handle handle) : handle_(handle) {}
  HandleHolder(HandleHolder&& other) noexcept : handle_(other.release()) {}
  HandleHolder& operator=(HandleHolder&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~HandleHolder() { reset(); }

  Handle get() const { return handle_; }
  Handle operator->() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  /// Empties the holder and gives the place for a call to write a new handle to.
  Handle* put() {
    reset();
    return &handle_;
  }

  Handle release() { return std::exchange(handle_, nullptr); }

  /// Answers whether there is a handle now.
  bool reset(Handle handle = nullptr) {
    if (const Handle old = std::exchange(handle_, handle)) Release(old);
    return handle_ != nullptr;
  }

 private:
  Handle handle_ = nullptr;
};

using HCRYPTPROV_ptr = HandleHolder<HCRYPTPROV, CryptReleaseContext>;
using HCRYPTHASH_ptr = HandleHolder<HCRYPTHASH, CryptDestroyHash>;
using HCRYPTKEY_ptr = HandleHolder<HCRYPTKEY, CryptDestroyKey>;
using HCRYPTMSG_ptr = HandleHolder<HCRYPTMSG, CryptMsgClose>;
using HCERTSTORE_ptr = HandleHolder<HCERTSTORE, CertCloseStore>;
using CERT_CONTEXT_ptr = HandleHolder<PCCERT_CONTEXT, CertFreeCertificateContext>;
using CRL_CONTEXT_ptr = HandleHolder<PCCRL_CONTEXT, CertFreeCRLContext>;

/// A further reference to a provider handle, which may be null.
inline HCRYPTPROV_ptr ShareProvider(HCRYPTPROV provider) {
  if (provider) CryptContextAddRef(provider);
  return HCRYPTPROV_ptr(provider);
}
