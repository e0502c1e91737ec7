// A PIN that is not text fails each call that takes one, on both back ends, and leaves nothing behind.
#include <filesystem>

#include "runtime/time/FileTime.h"
#include "tests/pkcs11/TokenTest.h"
#include "tests/support/Envelopes.h"

namespace {

namespace fs = std::filesystem;

constexpr int kUser = 1;
// Expected as the last code of each refused call, so a call that fails for some other reason does
// not pass as a refusal of the PIN.
constexpr uint32_t kBadArgument = 1006;

// Each would lose units on its way to UTF-8: "a\xDC00b" would open the key of "ab", "\xD800" that of no PIN.
const std::wstring kBadPins[] = {L"\xD800", std::wstring(L"a\xDC00") + L"b", L"\xDBFF\xDBFF", L"12\x110000",
                                 L"\x7FFFFFFF"};

/// The key containers and the output file, with their sizes and times: what a call must leave as it was.
std::vector<std::string> Files(const fs::path& output) {
  std::vector<std::string> files;
  const auto add = [&](const fs::directory_entry& entry) {
    // Path, size and raw write time make one string, so a file rewritten at the same length still
    // differs once its time has moved.
    files.push_back(entry.path().string() + " " + std::to_string(entry.file_size()) + " " +
                    std::to_string(entry.last_write_time().time_since_epoch().count()));
  };
  // An absent output file adds no entry, so a call that creates it changes the list; asking the
  // size of a missing file would throw.
  if (fs::exists(output)) add(fs::directory_entry(output));
  // Relative, so it is found only while the working directory is the folder that holds .local.
  const fs::path containers = ".local/share/zorv";
  // A default-constructed iterator equals the end, so without the folder the loop runs zero times,
  // where the iterator on a missing path would throw.
  for (const auto& entry : fs::exists(containers) ? fs::recursive_directory_iterator(containers)
                                                  : fs::recursive_directory_iterator()) {
    if (entry.is_regular_file()) add(entry);
  }
  // Directory order is unspecified; without the sort two lists of the same files could compare
  // unequal.
  std::ranges::sort(files);
  return files;
}

// Shows a PIN unit by unit, because these strings have no faithful UTF-8 form to print:
// L"\xDBFF\xDBFF" becomes "U+DBFF U+DBFF ".
std::string Units(std::wstring_view text) {
  std::string units;
  for (const wchar_t unit : text) {
    // The longest unit takes eight hex digits, so "U+7FFFFFFF " and its terminator need 12 of the
    // 16 bytes.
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

// The argument is evaluated before the body runs, so wrapping a call in Taken() collects its codes
// right after it. Cleanup must come after Taken(), not inside its argument.
Outcome Taken(int result) {
  return {result, TakeErrors()};
}

/// Where a row runs.
enum Place : unsigned { kProvider = 1, kSoftToken = 2, kSoftHsm = 4, kGostPlaces = kProvider | kSoftToken };

// Holds references only, so what it points to must outlive it; ExpectBadPinsRefused keeps them all
// as locals. `doomed` is a signer of its own because deleting its container must not take away the
// key the other rows sign with.
struct Keys {
  const TestCert& root;
  const Signer& signer;  // with the right PIN, as is `doomed`
  const Signer& doomed;
  const std::wstring& output;
  KeyKind kind;
  uint32_t keyBits;
};

// Signs while the signer's container is being cached, to show that a cached key does not let a bad
// PIN through. Caching ends on success and refusal alike, so it cannot affect the next row.
Outcome WithCachedKey(const Keys& keys, const wchar_t* pin) {
  MustSucceed(StartCachingContainerByCert(keys.signer.der.data(), keys.signer.der.size()));
  const Outcome outcome = Taken(TrySign(keys.signer, pin));
  EndCachingContainer();
  return outcome;
}

Outcome NewKey(const Keys& keys, const wchar_t* pin) {
  // Gives each call a container name not used before in this process, so the call with the right
  // PIN never meets a container from an earlier one.
  static int counter = 0;
  const std::wstring container = L"New key " + std::to_wstring(++counter);
  KeyParam key = NewKeyParam(keys.kind, pin, container.c_str());
  // The key length goes in the upper 16 bits: 2048 << 16 is 0x08000000. With keyBits 0 the flags
  // stay 0.
  key.genKeyFlags = keys.keyBits << 16;
  return Taken(TryRequest(key));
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
  // The PIN is judged when the operation starts, so no data is fed in. The codes are taken first,
  // then the cancel drops an operation that the right PIN did start.
  const Outcome outcome = Taken(InitCreateEdsWithPin(keys.signer.der.data(), keys.signer.der.size(),
                                                     keys.output.c_str(), nullptr, ZORV_SIGN_DETACHED, pin));
  CancelCreateEdsOperation();
  return outcome;
}

Outcome StartEncrypting(const Keys& keys, const wchar_t* pin) {
  // Added before each start, as the cancel below ends the operation they were meant for.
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
  // A local copy, so replacing its PIN leaves the signer's own device description as it was.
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
  // The provider runs this row too, with no session open; the PIN must be checked even then, and
  // the right one must still succeed.
  const Outcome outcome = Taken(pkcs11Login(pin, kUser));
  pkcs11Logout();
  return outcome;
}

const struct {
  const char* name;
  Outcome (*call)(const Keys&, const wchar_t* pin);
  // Rows that name no places run on all three back ends.
  unsigned places = kProvider | kSoftToken | kSoftHsm;
} kEntryPoints[] = {
    {"CreateCertRequest", NewKey},
    {"SignData", [](const Keys& keys, const wchar_t* pin) { return Taken(TrySign(keys.signer, pin)); }},
    // The cache holds what the provider opened; envelopes and certificates on a token need GOST.
    {"SignData with a cached key", WithCachedKey, kProvider},
    {"CreateCRL", SignCrl},
    {"CreateAttributeCert", IssueAttributeCert},
    {"SignDVCSData", SignForDvcs},
    {"InitCreateEdsWithPin", StartSigning},
    {"InitEncodeMessageWithPin", StartEncrypting, kGostPlaces},
    {"InitDecodeMessageWithPin", StartDecrypting, kGostPlaces},
    {"InstallCertToDevice", InstallToDevice, kGostPlaces},
    {"GetCertFromDevice", ReadDeviceCert, kGostPlaces},
    {"DeleteContainer", DeleteOwnContainer},
    {"pkcs11Login", LogIn},
};

struct BackEnd {
  Place place;
  const wchar_t* pin;
  /// What the back end holds beside the container files; empty for the provider.
  std::function<std::string()> objects;
  // The defaults fit the two GOST back ends; the SoftHSM test replaces all three with RSA values.
  KeyKind kind = KeyKind::GostA;
  uint32_t keyBits = 0;
  std::string digest = "default";
};

/// Every entry point refuses every bad PIN, and takes the right one.
void ExpectBadPinsRefused(const BackEnd& backEnd) {
  const TestCert root = TestCert::Root({.key = backEnd.kind, .digest = backEnd.digest});
  const SignerOptions options{
      .pin = backEnd.pin, .cert = {.digest = backEnd.digest}, .keyBits = backEnd.keyBits};
  const Signer signer(root, options), doomed(root, options);
  const std::wstring output = Wide(ScratchPath());
  const Keys keys{root, signer, doomed, output, backEnd.kind, backEnd.keyBits};
  for (const auto& [name, call, places] : kEntryPoints) {
    // A bit test: kGostPlaces is 1 | 2 = 3, and 3 & 4 is 0, so SoftHSM skips those rows.
    if (!(places & backEnd.place)) continue;
    SCOPED_TRACE(name);
    std::vector<std::wstring> badPins(std::begin(kBadPins), std::end(kBadPins));
    badPins.push_back(backEnd.pin + std::wstring(L"\xDC00"));  // which would have opened the key
    for (const std::wstring& bad : badPins) {
      SCOPED_TRACE(Units(bad));
      // Taken anew for every bad PIN, because the right PIN at the end of each earlier row may
      // have changed files or objects.
      const auto files = Files(Narrow(output));
      const std::string objects = backEnd.objects();
      const auto [result, errors] = call(keys, bad.c_str());
      EXPECT_EQ(result, 0);
      // Must stop the test here, since back() on an empty list is undefined.
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.back(), kBadArgument) << "the cause, below the call's own code";
      EXPECT_EQ(Files(Narrow(output)), files);
      EXPECT_EQ(backEnd.objects(), objects);
    }
    // Runs last, as it may delete the container or add a key. Its success shows that the refusals
    // came from the PIN and not from a broken setup.
    const auto [result, errors] = call(keys, backEnd.pin);
    EXPECT_EQ(result, 1) << testing::PrintToString(errors);
  }
}

TEST(PinText, ABadPinFailsEveryCallInTheProvider) {
  ExpectBadPinsRefused({kProvider, L"пин-код", [] { return std::string(); }});
}

TEST_F(OnSoftToken, ABadPinFailsEveryCallAndNeverReachesTheToken) {
  ExpectBadPinsRefused({kSoftToken, kSoftTokenPin, [this] { return std::to_string(ObjectCount()); }});
  const auto logins = token.TakeCalls("C_Login");
  // The right PIN must have logged in at least once, or the loop below would check nothing.
  EXPECT_FALSE(logins.empty());
  for (const softtoken::Call& login : logins)
    EXPECT_EQ(login.input, Bytes(AsBytes("12345678").begin(), AsBytes("12345678").end()));
}

TEST(SoftHsmPinText, ABadPinFailsEveryCallAndLeavesTheTokenAlone) {
  const SoftHsm hsm;
  hsm.Open();
  ExpectBadPinsRefused(
      {kSoftHsm, hsm.pin.c_str(), [&] { return hsm.Tool({"--list-objects"}); }, KeyKind::Rsa, 2048, "sha1"});
  // Closes the session while `hsm` still exists; it is destroyed only when the test returns.
  pkcs11CloseSession();
}

}  // namespace
