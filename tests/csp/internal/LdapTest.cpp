/*
 * Fetches CRLs through CryptRetrieveObjectByUrlW and compares the bytes with what was published,
 * where an empty result stands for failure. One test runs a table of good and bad addresses
 * against a directory server, another points the client at a socket that answers wrongly or not at
 * all, and the last fetches from several threads at once.
 */
#include <thread>

#include "tests/csp/internal/ProviderHelpers.h"
#include "tests/support/LdapServer.h"
#include "tests/support/Loopback.h"

namespace {

/// Empty on failure.
Bytes Retrieve(const std::string& url, uint32_t timeoutMs = 20000) {
  CRL_CONTEXT_ptr crl;
  const bool retrieved = CryptRetrieveObjectByUrlW(Wide(url).c_str(), CONTEXT_OID_CRL,
                                                   CRYPT_NO_AUTH_RETRIEVAL, timeoutMs, crl.put());
  return retrieved ? ToBytes(crl->Encoded) : Bytes();
}

TEST(LdapRetrieval, FetchesWhatTheAddressNamesAndFollowsNoReferral) {
  const TestCert ca = TestCert::Root();
  CrlOptions manyEntries;
  // Ten thousand entries of at least 22 bytes each make a CRL of over 200 kB, which the client has
  // to gather from many reads.
  for (int serial = 100000; serial < 110000; ++serial)
    manyEntries.revoked.push_back({std::to_string(serial)});
  const Bytes base = ca.Crl(manyEntries);
  const Bytes delta = ca.Crl({.number = 2});
  LdapServer server;
  const std::string baseUrl = server.PublishCrl("Base CRL", base);
  const std::string deltaUrl = server.PublishCrl("delta", delta, "deltaRevocationList;binary");
  // The entry refers to the base CRL, so a client that followed it would return those bytes
  // instead of nothing.
  server.Add("dn: cn=moved,o=zorv\nobjectClass: referral\nobjectClass: extensibleObject\nref: " +
             server.Url("cn=Base%20CRL,o=zorv") + "\n");

  // An empty second member means that the fetch must fail. Attributes, scope and filter in the
  // address count: the delta CRL is found when its attribute is asked for, but not under the plain
  // entry name. The exclamation mark makes an unknown extension critical, so that address is
  // refused.
  const std::pair<std::string, Bytes> cases[] = {
      {baseUrl, base},
      {deltaUrl, delta},
      {"LDAP" + baseUrl.substr(4), base},
      {server.Url("cn=Base CRL,o=zorv"), base},
      {server.Url("cn=Base%20CRL,o=zorv?certificateRevocationList?base?objectClass=cRLDistributionPoint"),
       base},
      {server.Url("o=zorv?cn,deltaRevocationList?sub?(cn=delta)"), delta},
      {server.Url("o=zorv"), {}},
      {server.Url("cn=delta,o=zorv"), {}},
      {server.Url("cn=delta,o=zorv?cn"), {}},
      {server.Url("cn=missing,o=zorv"), {}},
      {server.Url("cn=moved,o=zorv"), {}},
      {baseUrl + "?base??"
                 "!unknown=1",
       {}},
      {"ldap://127.0.0.1%20" + baseUrl.substr(7), {}},
      {"ldaps" + baseUrl.substr(4), {}},
      {"ldap:///cn=delta,o=zorv", {}},
      {"http://127.0.0.1/", {}},
  };
  // Compared inside EXPECT_TRUE so that a mismatch prints the address and not the whole CRL.
  for (const auto& [url, expected] : cases) EXPECT_TRUE(Retrieve(url) == expected) << url;
}

TEST(LdapRetrieval, GivesUpOnAServerThatMisbehaves) {
  const struct {
    const char* name;
    const char* answer;
    bool hangsUp;
  } cases[] = {
      {"silent", "", false},
      {"stops inside a message", "30820100 020101 64820080 0400 0000", false},
      {"announces 2 GiB", "30847fffffff 020101 6400", false},
      {"speaks no LDAP", "485454502f312e31203430300d0a0d0a", true},
      {"hangs up", "", true},
  };
  for (const auto& misbehaviour : cases) {
    const LoopbackListener listener;
    FileDescriptor connection;
    // Declared after the listener and the connection, so it is joined before they are destroyed.
    // The connection lives outside the thread to stay open while the client waits.
    const std::jthread server([&] {
      connection = listener.Accept();
      const Bytes answer = FromHex(misbehaviour.answer);
      // The client may already have gone, and without MSG_NOSIGNAL the write could then end the
      // test process with SIGPIPE.
      send(connection.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
      if (misbehaviour.hangsUp) connection = FileDescriptor();
    });
    EXPECT_EQ(Retrieve("ldap://127.0.0.1:" + std::to_string(listener.Port()) + "/o=zorv", 200), Bytes())
        << misbehaviour.name;
    // Comes before the join at the end of the round: if the client never connected, the thread
    // would still be waiting in Accept.
    listener.Stop();
  }
}

TEST(LdapRetrieval, ThreadsFetchAtOnce) {
  const Bytes crl = TestCert::Root().Crl();
  LdapServer server;
  const std::string url = server.PublishCrl("crl", crl);
  // Declared last, so the threads are joined before the server, address and CRL that they use by
  // reference go away.
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { EXPECT_EQ(Retrieve(url), crl); });
}

}  // namespace
