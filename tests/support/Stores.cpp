/*
 * Installs certificates and CRLs into named stores and reads them back as plain DER, so that tests
 * own no records of the library.
 */
#include "tests/support/Stores.h"

#include <cstdlib>

namespace {

// Copies each record's encoding before releasing the record, and releases the array of pointers
// last.
template <class Info>
std::vector<Bytes> TakeEncodings(Info** infos, uint32_t count, void (*release)(Info**)) {
  std::vector<Bytes> encodings;
  // By reference, because `release` takes the address of the array's own element.
  for (Info*& info : std::span(infos, count)) {
    encodings.push_back(ToBytes({info->encoded, info->encodedLength}));
    release(&info);
  }
  FreePtrMemory(infos);
  return encodings;
}

}  // namespace

void InstallCert(const wchar_t* store, ByteView der) {
  MustSucceed(InstallCertToStore(der.data(), der.size(), 0, store));
}

void InstallCrl(ByteView der, const wchar_t* store) {
  MustSucceed(InstallCrlToStore(der.data(), der.size(), 0, store));
}

std::vector<Bytes> StoredCerts(const wchar_t* store) {
  CertificateExtendedInfo** infos = nullptr;
  uint32_t count = 0;
  MustSucceed(GetCertInfosFromStore(0, store, &infos, &count));
  return TakeEncodings(infos, count, FreeCertExtInfo);
}

std::vector<Bytes> StoredCrls(const wchar_t* store) {
  CRLInfo** infos = nullptr;
  uint32_t count = 0;
  MustSucceed(GetCRLInfosFromStore(store, &infos, &count));
  return TakeEncodings(infos, count, FreeCRLInfo);
}

std::filesystem::path DataDirectory() {
  // The directory follows the running executable: a program `tests` with HOME=/home/u gives
  // /home/u/.tests.
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename();
  return std::filesystem::path(std::getenv("HOME")) / ("." + program);
}

// These texts also become the suffixes of parameterized test names, where GoogleTest takes only
// letters, digits and underscores.
void PrintTo(StoreBackEnd backEnd, std::ostream* stream) {
  *stream << (backEnd == StoreBackEnd::System ? "SystemStores" : "DirectoryStore");
}
