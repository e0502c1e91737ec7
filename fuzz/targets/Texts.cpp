// Base64 in buffers and files, and the configuration file.
#include "base/Oids.h"
#include "fuzz/harness/TokenSession.h"
#include "fuzz/targets/Targets.h"
#include "tests/support/Files.h"
#include "tests/support/Signing.h"
#include "tests/support/Stores.h"

namespace {

// ---- Base64 ----

constexpr char kTextFile[] = "text.pem";
// The same name as kTextFile, for the library's functions; the two have to agree.
constexpr wchar_t kWideTextFile[] = L"text.pem";

Seeds Base64Seeds(const Cast& cast) {
  const Bytes message = Sign(cast.rsaUser, kDocument, ZORV_SIGN_IN_MEMORY | ZORV_SIGN_NO_CERTIFICATE);
  CertRequestParam request = {};
  std::wstring name = L"Name";
  request.subject.commonName = name.data();
  // Covers Base64 in lines, Base64 on a single line (-A), and PEM with its header and footer.
  return {OpenSsl({"base64 -in", message}), OpenSsl({"base64 -A -in", cast.gostUser.der}),
          OpenSsl({"cms -cmsout -inform DER -outform PEM -in", message}), ReadFile(cast.gostUser.certFile),
          MakeRequest(NewKeyParam(KeyKind::GostA), request)};
}

bool RunBase64(ByteView input) {
  bool detached = false;
  IsDataSigned(input.data(), input.size());
  IsSignDetached(input.data(), input.size(), &detached);
  OutputOf(GetDataFromSignData, input.data(), input.size());
  Describes(GetCertificateExtendedInfo, FreeCertExtInfo, input);
  // Both results are computed up front, so a certificate doesn't keep the other parser from
  // running.
  const bool isCert = Describes(GetCertExtensions, FreeCertExtensions, input);
  const bool isRequest = Describes(FormatInfoForOpenKeyCard, FreeInfoForOpenKeyCard, input);

  WriteFile(kTextFile, input);
  GetEncodedFileType(kWideTextFile);
  IsSignDetachedByFileName(kWideTextFile, &detached);
  // The call stands first in the condition so that it runs for every input, whatever the parsers
  // above returned.
  return GetDataFromSignFile(kWideTextFile, L"content.bin") == 1 || isCert || isRequest;
}

// ---- pkcs11config.ini ----

std::filesystem::path ConfigFile() {
  return DataDirectory() / "pkcs11config.ini";
}

/// Only reads: the configuration may name any folder of the machine.
void ListDirectoryStore() {
  CertificateExtendedInfo** certs = nullptr;
  uint32_t count = 0;
  SetLocalStoreFlag(static_cast<int32_t>(StoreBackEnd::Directory));
  GetCertInfosFromStore(0, L"MY", &certs, &count);
  // The flag outlives this function, so it is set back at once; later calls would otherwise go on
  // using the directory store.
  SetLocalStoreFlag(static_cast<int32_t>(StoreBackEnd::System));
  // A reference, because FreeCertExtInfo takes the address of the pointer in the array. The array
  // itself is freed afterwards.
  for (CertificateExtendedInfo*& cert : std::span(certs, count)) FreeCertExtInfo(&cert);
  FreePtrMemory(certs);
}

bool HashOnToken() {
  const TokenSession session;
  OutRecord<CryptoProvParam, FreeCryptoProvParam> offer;
  GetCryptoProvParam(kGostProviderName, &offer.pointer);
  GetNameByOID(oid::kGostR3410);
  // Each step depends on the one before: a failure to start or to update ends the chain and counts
  // as not hashed.
  return InitHashFile(oid::kGostR3411) && UpdateHashFile(kDocument.data(), kDocument.size()) &&
         !OutputOf(GetResultHashFile).empty();
}

Seeds IniSeeds(const Cast&) {
  ListDirectoryStore();
  // Puts comments in both styles, a commented-out section and a path without a value in front of
  // the regular configuration.
  Bytes commented =
      ToBytes(AsBytes("; A comment\r\n#[old]\r\n#key=value\r\n\r\n[certificates]\r\npath=\r\n"));
  Append(commented, ReadFile(ConfigFile()));
  return {ReadFile(ConfigFile()), commented};
}

bool RunIni(ByteView input) {
  // Has to be in place before the store is listed and the token session opens, as both are meant
  // to run under this configuration.
  WriteFile(ConfigFile(), input);
  ListDirectoryStore();
  // Kept in a variable so that the file can be removed before returning and doesn't affect the
  // next input.
  const bool hashed = HashOnToken();
  std::filesystem::remove(ConfigFile());
  return hashed;
}

}  // namespace

const Target kBase64Target = {"base64", Base64Seeds, RunBase64};
const Target kIniTarget = {"ini", IniSeeds, RunIni};
