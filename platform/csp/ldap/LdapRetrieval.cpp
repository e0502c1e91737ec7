// CRLs at ldap:// addresses (RFC 4516, RFC 4523).
#include <fcntl.h>
#include <ldap.h>

#include <csignal>
#include <memory>
#include <mutex>
#include <string>

#include "base/ScopeExit.h"
#include "platform/csp/CallerName.h"
#include "platform/csp/api/Certificates.h"

namespace {

// Requested when the URL names no attributes. The binary option asks the server for the encoded
// CRL itself.
constexpr char kDefaultAttribute[] = "certificateRevocationList;binary";
// 268,435,456 bytes, or 256 MiB, for one incoming message.
constexpr ber_len_t kMaxMessageSize = 256 << 20;
// The colon admits IPv6 literals. A blank is left out, which is what keeps a list of hosts from
// passing ParseUrl.
constexpr std::string_view kHostCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-_:";

// The pointer's type picks the release function. LdapPtr<berval*> therefore holds a berval** and
// frees the array together with its values, and releasing an LDAP* also closes the connection.
struct LdapDeleter {
  void operator()(LDAP* session) const { ldap_unbind_ext(session, nullptr, nullptr); }
  void operator()(LDAPURLDesc* url) const { ldap_free_urldesc(url); }
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
  void operator()(char* text) const { ldap_memfree(text); }
  void operator()(berval** values) const { ldap_value_free_len(values); }
};

template <class T>
using LdapPtr = std::unique_ptr<T, LdapDeleter>;

/// libldap writes to its socket with write(), so a server that hangs up would end the host's process.
class SigpipeShield {
 public:
  SigpipeShield() {
    sigemptyset(&sigpipe_);
    sigaddset(&sigpipe_, SIGPIPE);
    // The mask belongs to the calling thread, so the shield must be destroyed on the thread that
    // made it.
    pthread_sigmask(SIG_BLOCK, &sigpipe_, &previous_);
  }
  SigpipeShield(const SigpipeShield&) = delete;
  SigpipeShield& operator=(const SigpipeShield&) = delete;
  ~SigpipeShield() {
    // When the caller had SIGPIPE blocked already, both the mask and a pending signal are left to
    // the caller.
    if (sigismember(&previous_, SIGPIPE)) return;
    const timespec noWait{};
    // Takes a SIGPIPE that is pending before the mask is restored; otherwise it would be delivered
    // at the moment of unblocking. The zero timeout returns at once when there is none.
    sigtimedwait(&sigpipe_, nullptr, &noWait);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

 private:
  sigset_t sigpipe_;
  sigset_t previous_;
};

/// libldap sets itself up in its first call, without a lock.
void InitializeLibldap() {
  static std::once_flag once;
  std::call_once(once, [] {
    int version = 0;
    // The version read is discarded; the call is made for the setup it triggers. Concurrent
    // callers wait in call_once until it is done.
    ldap_get_option(nullptr, LDAP_OPT_PROTOCOL_VERSION, &version);
  });
}

/// The address comes from a certificate. libldap would read a host with a blank as a list of addresses, and
/// take the machine's default server for a missing one.
LdapPtr<LDAPURLDesc> ParseUrl(const std::string& text) {
  LDAPURLDesc* parsed = nullptr;
  if (ldap_url_parse(text.c_str(), &parsed) != LDAP_URL_SUCCESS) return nullptr;
  LdapPtr<LDAPURLDesc> url(parsed);
  const std::string_view host = url->lud_host ? url->lud_host : "";
  const bool plainHost = !host.empty() && host.find_first_not_of(kHostCharacters) == std::string_view::npos;
  // Comparing the whole scheme also turns away ldaps and ldapi. A URL with a critical extension
  // must not be processed by a client that does not support it, and none is supported here.
  if (std::string_view(url->lud_scheme) != "ldap" || !plainHost || url->lud_crit_exts != 0) return nullptr;
  return url;
}

/// Bounds what a server can cost: on a blocking socket, libldap waits for the rest of a message for ever.
bool LimitConnection(LDAP* session) {
  int socket = -1;
  Sockbuf* buffer = nullptr;
  ber_len_t maxSize = kMaxMessageSize;
  // The session must be connected, or there is no socket to fetch. The size limit needs its own
  // comparison, because ber_sockbuf_ctrl reports success as 1 and the option calls report it as 0.
  return ldap_get_option(session, LDAP_OPT_DESC, &socket) == LDAP_OPT_SUCCESS &&
         fcntl(socket, F_SETFL, O_NONBLOCK) == 0 &&
         ldap_get_option(session, LDAP_OPT_SOCKBUF, &buffer) == LDAP_OPT_SUCCESS &&
         ber_sockbuf_ctrl(buffer, LBER_SB_OPT_SET_MAX_INCOMING, &maxSize) == 1;
}

LdapPtr<LDAP> Connect(const LDAPURLDesc& url, const timeval& timeout) {
  // Carries over just what names the server; the DN, filter, scope and attributes are left to
  // Search. The strings still belong to url, so this record must not be freed.
  LDAPURLDesc server{.lud_scheme = url.lud_scheme,
                     .lud_host = url.lud_host,
                     .lud_port = url.lud_port,
                     .lud_scope = LDAP_SCOPE_DEFAULT};
  const LdapPtr<char> address(ldap_url_desc2str(&server));
  LDAP* opened = nullptr;
  if (!address || ldap_initialize(&opened, address.get()) != LDAP_SUCCESS) return nullptr;
  LdapPtr<LDAP> session(opened);

  const int version = LDAP_VERSION3;
  // Set before connecting so that the network timeout covers the connection attempt. With
  // referrals off, a server cannot send the client on to another host, and restart resumes a wait
  // that a signal interrupted.
  const std::pair<int, const void*> options[] = {{LDAP_OPT_PROTOCOL_VERSION, &version},
                                                 {LDAP_OPT_REFERRALS, LDAP_OPT_OFF},
                                                 {LDAP_OPT_RESTART, LDAP_OPT_ON},
                                                 {LDAP_OPT_NETWORK_TIMEOUT, &timeout}};
  for (const auto& [option, value] : options) {
    if (ldap_set_option(opened, option, value) != LDAP_OPT_SUCCESS) return nullptr;
  }
  // ldap_initialize opens no connection by itself. Connecting here, not with the first request,
  // lets LimitConnection act before an answer is read.
  if (ldap_connect(opened) != LDAP_SUCCESS || !LimitConnection(opened)) return nullptr;
  return session;
}

/// A search without a bind is anonymous (RFC 4511 4.2.1).
LdapPtr<LDAPMessage> Search(LDAP* session, const LDAPURLDesc& url, timeval timeout) {
  std::string attribute = kDefaultAttribute;
  // libldap takes the names as a null-terminated array of mutable strings, hence the local copy of
  // the constant.
  char* defaultAttributes[] = {attribute.data(), nullptr};
  // A URL without a scope means the base object alone.
  const int scope = url.lud_scope == LDAP_SCOPE_DEFAULT ? LDAP_SCOPE_BASE : url.lud_scope;
  LDAPMessage* received = nullptr;
  const int result = ldap_search_ext_s(session, url.lud_dn ? url.lud_dn : "", scope, url.lud_filter,
                                       url.lud_attrs ? url.lud_attrs : defaultAttributes, 0, nullptr, nullptr,
                                       &timeout, LDAP_NO_LIMIT, &received);
  // Takes ownership before the result is checked, because a failed search can still hand back a
  // message that has to be freed.
  LdapPtr<LDAPMessage> answer(received);
  if (result != LDAP_SUCCESS) return nullptr;
  return answer;
}

PCCRL_CONTEXT FirstCrlOfEntry(LDAP* session, LDAPMessage* entry) {
  BerElement* position = nullptr;
  // Runs on the early return as well. The 0 keeps ber_free from releasing the buffer, which
  // belongs to the message.
  const ScopeExit release([&] { ber_free(position, 0); });
  for (LdapPtr<char> attribute(ldap_first_attribute(session, entry, &position)); attribute;
       attribute.reset(ldap_next_attribute(session, entry, position))) {
    const LdapPtr<berval*> values(ldap_get_values_len(session, entry, attribute.get()));
    for (berval** value = values.get(); value && *value; ++value) {
      // A value that yields no CRL is passed over, so the first usable one wins whatever its
      // attribute is called.
      if (PCCRL_CONTEXT crl = CertCreateCRLContext(AsBytes({(*value)->bv_val, (*value)->bv_len}))) return crl;
    }
  }
  return nullptr;
}

PCCRL_CONTEXT FetchCrl(const std::string& address, const timeval& timeout) {
  InitializeLibldap();
  // Declared before the session and so destroyed after it: closing the session may write to the
  // socket too.
  const SigpipeShield shield;
  const auto url = ParseUrl(address);
  const auto session = url ? Connect(*url, timeout) : nullptr;
  const auto answer = session ? Search(session.get(), *url, timeout) : nullptr;
  if (!answer) return nullptr;
  for (LDAPMessage* entry = ldap_first_entry(session.get(), answer.get()); entry;
       entry = ldap_next_entry(session.get(), entry)) {
    if (PCCRL_CONTEXT crl = FirstCrlOfEntry(session.get(), entry)) return crl;
  }
  return nullptr;
}

}  // namespace

bool CryptRetrieveObjectByUrlW(const wchar_t* url, uint32_t objectType, uint32_t flags, uint32_t timeoutMs,
                               PCCRL_CONTEXT* crl) {
  // The search is anonymous in any case, so the one flag accepted changes nothing. The timeout is
  // split into seconds and microseconds, 1500 ms becoming 1 s and 500,000 us, and applies to
  // connecting and to searching separately.
  if (!url || !crl || objectType != CONTEXT_OID_CRL || (flags & ~CRYPT_NO_AUTH_RETRIEVAL) != 0) return false;
  *crl = FetchCrl(csp::CallerName(url), {.tv_sec = timeoutMs / 1000, .tv_usec = timeoutMs % 1000 * 1000});
  return *crl != nullptr;
}
