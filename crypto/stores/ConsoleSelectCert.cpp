#include "crypto/stores/ConsoleSelectCert.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "runtime/Console.h"
#include "runtime/time/FileTime.h"

namespace {

constexpr std::string_view kRule = "===============================================================";

std::string GetCertDName(ByteView name) {
  constexpr uint32_t kFormat = CERT_X500_NAME_STR | CERT_NAME_STR_NO_PLUS_FLAG;
  const uint32_t size = CertNameToStrA(name, kFormat, nullptr, 0);
  // For an empty or malformed name, the warnings of both calls stand in place of the text.
  if (size < 2) return "CertNameToStr(NULL)CertNameToStr(pbData)";
  std::string text(size, '\0');
  CertNameToStrA(name, kFormat, text.data(), size);
  text.pop_back();
  return text;
}

std::string TimeText(FILETIME time) {
  const SYSTEMTIME date = myFileTimeToSystemTime(time);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d (GMT)", date.wYear, date.wMonth, date.wDay,
                date.wHour, date.wMinute, date.wSecond);
  return text;
}

std::vector<CERT_CONTEXT_ptr> ListCertificates(HCERTSTORE store) {
  std::vector<CERT_CONTEXT_ptr> listed;
  PrintLine(kRule);
  CERT_CONTEXT_ptr cert;
  while (cert.reset(CertFindCertificateInStore(store, CERT_FIND_ANY, nullptr, cert.release()))) {
    PrintLine(std::to_string(listed.size()) + "------------");
    ViewCertificate(*cert.get());
    // A copy, because issuer and serial number need not lead back to the certificate that was shown.
    listed.emplace_back(CertCreateCertificateContext(cert->Encoded));
  }
  PrintLine(kRule);
  return listed;
}

/// What is no number counts as 0, and is used up so that it does not answer the next question too.
long ReadNumber() {
  std::string word;
  std::cin >> word;
  return std::strtol(word.c_str(), nullptr, 10);
}

}  // namespace

void ViewCertificate(const CERT_CONTEXT& certificate) {
  const CERT_INFO& info = *certificate.pCertInfo;
  PrintLine("Issuer              :  " + GetCertDName(info.Issuer));
  PrintLine("Subject             :  " + GetCertDName(info.Subject));
  PrintLine("Not valid before    :  " + TimeText(info.NotBefore));
  PrintLine("Not valid after     :  " + TimeText(info.NotAfter));
}

CERT_CONTEXT_ptr GetRecipientCert(HCERTSTORE store) {
  std::vector<CERT_CONTEXT_ptr> listed = ListCertificates(store);
  if (listed.empty()) {
    PrintLine("No certs in store");
    return {};
  }
  PrintLine("Enter cert number");
  const long number = ReadNumber();
  if (number < 0 || number >= std::ssize(listed)) {
    PrintLine("Invalid cert number");
    return {};
  }
  return std::move(listed[number]);
}
