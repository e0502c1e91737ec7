/*
 * Drives the console picker and viewer, with stdin read from a scratch file and stdout captured.
 * Pick returns both the printed text and the certificate octets that came back, so the tests can
 * match the list shown to the choice made. stdin stays redirected after a call.
 */
#include <cstdio>

#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const std::string kRule = std::string(63, '=') + "\n";

struct Dialogue {
  std::string output;
  Bytes chosen;
};

Dialogue Pick(const wchar_t* store, const std::string& answer) {
  EXPECT_TRUE(std::freopen(ScratchFile(AsBytes(answer + "\n")).c_str(), "r", stdin));
  OutBuffer chosen;
  testing::internal::CaptureStdout();
  const int result = GetCertInStore(&chosen.data, &chosen.size, store);
  const std::string output = testing::internal::GetCapturedStdout();
  // Holds for a refused number and an empty store too; there only the empty certificate tells that
  // nothing was chosen.
  EXPECT_TRUE(Succeeded(result));
  return {output, chosen.bytes()};
}

TEST(ConsoleDialogs, ThePickerGivesTheCertificateThatItShowed) {
  // With one issuer and serial number, only their place in the list tells them apart.
  const TestCert ca = TestCert::Root({.subject = "/CN=CA"});
  std::vector<Bytes> certs;
  for (const char* subject : {"/CN=A", "/CN=B", "/CN=C"}) {
    certs.push_back(ca.Issue({.subject = subject, .serial = "07"}).der);
    // The checks below expect the list in the order of installation.
    InstallCert(L"MY", certs.back());
  }

  const Dialogue last = Pick(L"MY", "2");
  EXPECT_EQ(last.chosen, certs[2]);
  EXPECT_THAT(last.output, HasSubstr(kRule + "0------------\nIssuer              :  CN=CA\n"));
  EXPECT_THAT(last.output,
              HasSubstr("2------------\nIssuer              :  CN=CA\nSubject             :  CN=C\n"));
  EXPECT_THAT(last.output, HasSubstr("(GMT)\n" + kRule + "Enter cert number\n"));
  // An answer that does not start with a number picks entry 0.
  EXPECT_EQ(Pick(L"MY", "first").chosen, certs[0]);
  EXPECT_EQ(Pick(L"MY", " 1").chosen, certs[1]);
  // 4294967296 is 2^32; cut to 32 bits it would become 0, a valid choice.
  for (const char* answer : {"3", "-1", "4294967296"}) {
    const Dialogue refused = Pick(L"MY", answer);
    EXPECT_THAT(refused.chosen, IsEmpty()) << answer;
    EXPECT_THAT(refused.output, HasSubstr("Enter cert number\nInvalid cert number\n"));
  }
}

TEST(ConsoleDialogs, AnEmptyStoreAsksNothing) {
  const Dialogue dialogue = Pick(L"MY", "0");
  EXPECT_THAT(dialogue.chosen, IsEmpty());
  EXPECT_THAT(dialogue.output, HasSubstr(kRule + kRule + "No certs in store\n"));
  // stdin still reads the scratch file, so the unread 0 shows that the picker took no input.
  EXPECT_EQ(std::getchar(), '0');

  OutBuffer out;
  EXPECT_EQ(GetCertInStore(&out.data, &out.size, L""), 0);
  EXPECT_EQ(TakeErrors(), (Codes{13019, 1006}));
}

TEST(ConsoleDialogs, TheViewerPrintsNamesAndAnyYear) {
  DerNode cert =
      DerNode::Parse(TestCert::Root({.subject = "/C=RU/CN=Центр"}).Issue({.subject = "/CN=User"}).der);
  // UTCTime covers 1950 to 2049, so the two digits 99 mean 1999, and the year 2075 needs tag 0x18,
  // GeneralizedTime.
  cert.At({0, 4}).children = {DerNode::Primitive(0x17, AsBytes("990102030405Z")),
                              DerNode::Primitive(0x18, AsBytes("20751231235958Z"))};
  const Bytes der = cert.Encode();

  testing::internal::CaptureStdout();
  const int result = ViewCertUi(nullptr, L"Сертификат", der.data(), der.size());
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              HasSubstr("Сертификат\n"
                        "Issuer              :  C=RU, CN=Центр\n"
                        "Subject             :  CN=User\n"
                        "Not valid before    :  1999-01-02 03:04:05 (GMT)\n"
                        "Not valid after     :  2075-12-31 23:59:58 (GMT)\n"));
  EXPECT_TRUE(Succeeded(result));

  EXPECT_EQ(ViewCertUi(nullptr, nullptr, der.data(), 0), 0);
  EXPECT_EQ(TakeErrors(), Codes{1006});
  // Ten octets cut the certificate short, so this call fails with another code than the empty
  // input above.
  EXPECT_EQ(ViewCertUi(nullptr, nullptr, der.data(), 10), 0);
  EXPECT_EQ(TakeErrors(), Codes{13009});
  EXPECT_TRUE(Succeeded(ShowImportDialog() && ShowExportDialog()));
}

}  // namespace
