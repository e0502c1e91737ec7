// A PIN that is not text fails each call that takes one, on both back ends, and leaves nothing behind.
#include <filesystem>

#include "runtime/time/FileTime.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/support/Envelopes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUser = 1;
constexpr uint32_t kBadArgument = 1006;

// Each would lose units on its way to UTF-8: "a\xDC00b" would open the key of "ab", "\xD800" that of no PIN.
const std::wstring kBadPins[] = {L"\xD800", std::wstring(L"a\xDC00") + L"b", L"\xDBFF\xDBFF", L"12\x110000",
                                 L"\x7FFFFFFF"};

/// The key containers and the output file, with their sizes and times: what a call must leave as it was.
std::vector<std::string> Files(const fs::path& output) {
  std::vector<std::string> files;
  const auto add = [&](const fs::directory_entry& entry) {
    files.push_back(entry.path().string() + " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()));
  };
  if (fs::exists(output)) add(fs::directory_entry(output));
  const fs::path containers = ".local/share/zorv";
  for (const auto& entry : fs::exists(containers) ? fs::recursive_directory_iterator(containers)
                                                  : fs::recursive_directory_iterator()) {
    if (entry.is_regular_file()) add(entry);
  }
  std::ranges::sort(files);
  return files;
}

std::string Units(std::wstring_view text) {
  std::string units;
  for (const wchar_t unit : text) {
    char shown[16];
    snprintf(shown, sizeof shown, "U+%04X ", static_cast<uint32_t>(unit));
    units += shown;
  }
  return units;
}

/// A call's result, and its error codes taken before anything else can clear them.
struct Outcome {
  int result;
  Codes errors;
};

Outcome Taken(int result) {
  return {result, TakeErrors()};
}

struct Keys {
  const TestCert& root;
  const Signer& signer;  // with the PIN `pin`, as is `doomed`
  const Signer& doomed;
  const std::wstring& output;
};

Outcome WithCachedKey(const Keys& keys, const wchar_t* pin) {
  MustSucceed(StartCachingContainerByCert(keys.signer.der.data(), keys.signer.der.size()));
  const Outcome outcome = Taken(TrySign(keys.signer, pin));
  EndCachingContainer();
  return outcome;
}

Outcome NewKey(const Keys&, const wchar_t* pin) {
  static int counter = 0;
  const std::wstring container = L"New key " + std::to_wstring(++counter);
  return Taken(TryRequest(NewKeyParam(KeyKind::GostA, pin, container.c_str())));
}

Outcome SignCrl(const Keys& keys, const wchar_t* pin) {
  const CrlParam param{.thisUpdate = FromUnixSeconds(time(nullptr))};
  const CertBlob issuer{keys.signer.der.data(), static_cast<uint32_t>(keys.signer.der.size()), pin};
  OutBuffer crl;
  return Taken(CreateCRL(&param, &issuer, &crl.data, &crl.size));
}

Outcome SignForDvcs(const Keys& keys, const wchar_t* pin) {
  const DVCSSignParam param{
      .eContentTypeOid = L"1.2.840.113549.1.7.1", .pin = pin, .signType = ZORV_DVCS_SIGN_CMS};
  const Bytes data = SampleBytes(10);
  OutBuffer out;
  return Taken(SignDVCSData(keys.signer.der.data(), keys.signer.der.size(), &param, data.data(), data.size(),
                            &out.data, &out.size));
}

Outcome IssueAttributeCert(const Keys& keys, const wchar_t* pin) {
  const uint8_t serial[] = {0x01};
  const AttrCertParam param{.holderCertDer = keys.root.der.data(),
                            .holderCertLen = static_cast<uint32_t>(keys.root.der.size()),
                            .serial = serial,
                            .serialLen = sizeof serial,
                            .notBefore = FromUnixSeconds(time(nullptr)),
                            .notAfter = FromUnixSeconds(time(nullptr) + 3600)};
  const CertBlob issuer{keys.signer.der.data(), static_cast<uint32_t>(keys.signer.der.size()), pin};
  OutBuffer cert;
  return Taken(CreateAttributeCert(&issuer, &param, &cert.data, &cert.size));
}

Outcome StartSigning(const Keys& keys, const wchar_t* pin) {
  const Outcome outcome = Taken(InitCreateEdsWithPin(keys.signer.der.data(), keys.signer.der.size(),
                                                     keys.output.c_str(), nullptr, ZORV_SIGN_DETACHED, pin));
  CancelCreateEdsOperation();
  return outcome;
}

Outcome StartEncrypting(const Keys& keys, const wchar_t* pin) {
  AddReceivers({keys.root});
  const Outcome outcome = Taken(InitEncodeMessageWithPin(keys.output.c_str(), pin));
  CancelEncryptOperation();
  return outcome;
}

Outcome StartDecrypting(const Keys& keys, const wchar_t* pin) {
  const Outcome outcome = Taken(InitDecodeMessageWithPin(keys.output.c_str(), pin));
  CancelDecryptOperation();
  return outcome;
}

Outcome ReadDeviceCert(const Keys& keys, const wchar_t* pin) {
  DeviceInfo device = keys.signer.Device();
  device.pin = pin;
  OutBuffer cert;
  return Taken(GetCertFromDevice(&device, &cert.data, &cert.size));
}

Outcome InstallToDevice(const Keys& keys, const wchar_t* pin) {
  DeviceInfo device = keys.signer.Device();
  device.pin = pin;
  return Taken(InstallCertToDevice(keys.signer.der.data(), keys.signer.der.size(), &device));
}

/// With the right PIN, the container goes.
Outcome DeleteOwnContainer(const Keys& keys, const wchar_t* pin) {
  DeviceInfo device = keys.doomed.Device();
  device.pin = pin;
  return Taken(DeleteContainer(&device));
}

Outcome LogIn(const Keys&, const wchar_t* pin) {
  const Outcome outcome = Taken(pkcs11Login(pin, kUser));
  pkcs11Logout();
  return outcome;
}

const struct {
  const char* name;
  Outcome (*call)(const Keys&, const wchar_t* pin);
  bool providerOnly = false;  // the cache holds what the provider opened
} kEntryPoints[] = {
    {"CreateCertRequest", NewKey},
    {"SignData", [](const Keys& keys, const wchar_t* pin) { return Taken(TrySign(keys.signer, pin)); }},
    {"SignData with a cached key", WithCachedKey, true},
    {"CreateCRL", SignCrl},
    {"CreateAttributeCert", IssueAttributeCert},
    {"SignDVCSData", SignForDvcs},
    {"InitCreateEdsWithPin", StartSigning},
    {"InitEncodeMessageWithPin", StartEncrypting},
    {"InitDecodeMessageWithPin", StartDecrypting},
    {"InstallCertToDevice", InstallToDevice},
    {"GetCertFromDevice", ReadDeviceCert},
    {"DeleteContainer", DeleteOwnContainer},
    {"pkcs11Login", LogIn},
};

/// Every entry point refuses every bad PIN, and takes the right one.
void ExpectBadPinsRefused(const TestCert& root, const wchar_t* pin, const std::function<size_t()>& objects,
                          bool onToken) {
  const Signer signer(root, {.pin = pin}), doomed(root, {.pin = pin});
  const std::wstring output = Wide(ScratchPath());
  const Keys keys{root, signer, doomed, output};
  for (const auto& [name, call, providerOnly] : kEntryPoints) {
    if (onToken && providerOnly) continue;
    SCOPED_TRACE(name);
    for (const std::wstring& bad : kBadPins) {
      SCOPED_TRACE(Units(bad));
      const auto files = Files(Narrow(output));
      const size_t objectCount = objects();
      const auto [result, errors] = call(keys, bad.c_str());
      EXPECT_EQ(result, 0);
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), kBadArgument) << "the cause, below the call's own code";
      EXPECT_EQ(Files(Narrow(output)), files);
      EXPECT_EQ(objects(), objectCount);
    }
    const auto [result, errors] = call(keys, pin);
    EXPECT_EQ(result, 1) << testing::PrintToString(errors);
  }
}

TEST(PinText, ABadPinFailsEveryCallInTheProvider) {
  ExpectBadPinsRefused(
      TestCert::Root(), L"пин-код", [] { return size_t{0}; }, false);
}

TEST_F(OnSoftToken, ABadPinFailsEveryCallOnTheToken) {
  ExpectBadPinsRefused(
      TestCert::Root(), kSoftTokenPin, [this] { return ObjectCount(); }, true);
  EXPECT_TRUE(token.TakeCalls("C_Login").size() > 0);
}

}  // namespace
