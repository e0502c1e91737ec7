/*
 * Checks base64 on three levels: the converters that take format flags, the plain encode and
 * decode pair, and the file reader that accepts either DER or base64. OpenSSL's output serves as
 * the reference for line breaks and padding, and small tables around "abc" (YWJj) pin down what
 * each format writes and accepts. Several tests also take the thread's error codes, because some
 * refusals must record one and others must not.
 */
#include <gmock/gmock.h>

#include "runtime/errors/ErrorRouting.h"
#include "runtime/files/InputFile.h"
#include "runtime/text/Text.h"
#include "runtime/text/Zorv_base64.h"
#include "tests/support/Files.h"
#include "tests/support/Pki.h"

namespace {

using namespace std::string_literals;
using testing::ElementsAre;

std::string Armoured(const std::string& label, const std::string& body) {
  return "-----BEGIN " + label + "-----\r\n" + body + "\r\n-----END " + label + "-----\r\n";
}

// The result keeps the terminating null that the converter counts in its size, so expected texts
// end in '\0'.
std::string Encoded(ByteView bytes, uint32_t flags) {
  return std::string(AsText(Zorv_base64::ConvertDataToBase64(bytes, flags)));
}

std::optional<Bytes> LoadMessage(ByteView content) {
  return LoadFile(Wide(ScratchFile(content)).c_str(), FileForm::DerOrBase64);
}

TEST(Base64, AgreesWithOpenSslAtEveryPaddingAndLineEnd) {
  // Sizes 1, 2 and 3 need two, one and no padding signs. 48 bytes fill exactly one line of 64
  // characters, so 47 and 49 lie on either side of a line break.
  for (const size_t size : {1, 2, 3, 47, 48, 49, 200'000}) {
    SCOPED_TRACE(size);
    const Bytes bytes = SampleBytes(size);
    const Bytes text = OpenSsl({"base64 -in", bytes});
    // NOCR ends lines with a bare \n, as OpenSSL does.
    EXPECT_TRUE(Encoded(bytes, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCR) == std::string(AsText(text)) + '\0');
    EXPECT_EQ(Zorv_base64::ConvertDataFromBase64(text), bytes);
    EXPECT_EQ(LoadMessage(text), bytes);
  }
}

TEST(Base64, WritesEachFormat) {
  const std::pair<uint32_t, std::string> cases[] = {
      {CRYPT_STRING_BASE64, "YWJj\r\n"},
      {CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, "YWJj"},
      {CRYPT_STRING_BINARY, "abc"},
      {CRYPT_STRING_BASE64HEADER, Armoured("CERTIFICATE", "YWJj")},
      {CRYPT_STRING_BASE64REQUESTHEADER, Armoured("NEW CERTIFICATE REQUEST", "YWJj")},
      {CRYPT_STRING_BASE64X509CRLHEADER, Armoured("X509 CRL", "YWJj")},
  };
  for (const auto& [flags, text] : cases) EXPECT_EQ(Encoded(AsBytes("abc"), flags), text + '\0');
  // A format that cannot be written gives an empty result, without even the null, and records an
  // error.
  EXPECT_EQ(Encoded(AsBytes("abc"), CRYPT_STRING_ANY), "");
  EXPECT_THAT(ErrorRouting::TakeCodes(), ElementsAre(Error::Base64EncodeFailed));
}

TEST(Base64, EachFormatAcceptsOnlyItsOwnText) {
  using Formats = std::vector<uint32_t>;
  const std::string request = Armoured("NEW CERTIFICATE REQUEST", "YWJj");
  // Judging by the rows, 1 takes bare base64, 0 takes armour with any of these labels, 3 and 9
  // want their own label, 6 takes both kinds and 4 takes none of them. Two blocks in a row are
  // refused by 3, while 0 and 6 decode the first one.
  const std::pair<std::string, Formats> cases[] = {
      {"YWJj", {1, 6}},
      {"\nYW\r\nJj\n\n\0"s, {1, 6}},
      {request + '\0', {0, 3, 6}},
      {request + request, {0, 6}},
      {"Subject: me\n" + Armoured("X509 CRL", "YWJj"), {0, 6, 9}},
      {"\x30\x82\x01\n" + request, {}},
      {request.substr(0, request.find("-----END")), {}},
      {Armoured("EMPTY", ""), {}},
      {"", {}},
      {"\r\n", {}},
      {"YWJ", {}},
      {"YWJj=", {}},
      {"Y===", {}},
      {"YW=j", {}},
      {"YWJj YWJj", {}},
      {"YWJj\0binary"s, {}},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    Formats accepting;
    for (const uint32_t flags : {0, 1, 3, 4, 6, 9}) {
      if (Zorv_base64::IsDataBase64(AsBytes(text), flags)) accepting.push_back(flags);
      const DerInput input(AsBytes(text), flags);
      // Input that the format does not accept is passed through unchanged instead of failing.
      EXPECT_EQ(AsText(input.View()), std::ranges::count(expected, flags) ? "abc" : text);
    }
    EXPECT_EQ(accepting, expected);
  }
  // Probing a format is a question, so a refusal leaves no error code behind.
  EXPECT_THAT(ErrorRouting::TakeCodes(), ElementsAre());
}

TEST(Base64, AShortBufferIsNotOverrunAndLearnsTheSize) {
  // Eight characters decode to six bytes, or count as eight when taken as binary; five bytes are
  // too few for both.
  for (const auto& [flags, needed] : {std::pair(CRYPT_STRING_BASE64, 6u), {CRYPT_STRING_BINARY, 8u}}) {
    Bytes bytes(5);
    size_t size = bytes.size();
    EXPECT_FALSE(CryptStringToBinaryA("YWJjYWJj", flags, bytes.data(), size));
    EXPECT_EQ(size, needed);
  }
  char text[7];
  // Six characters and a null need seven bytes. The first call fails and raises size to that,
  // which is why the same call then succeeds; on success size excludes the null.
  size_t size = 6;
  EXPECT_FALSE(CryptBinaryToStringA(AsBytes("abc"), CRYPT_STRING_BASE64, text, size));
  EXPECT_TRUE(CryptBinaryToStringA(AsBytes("abc"), CRYPT_STRING_BASE64, text, size));
  EXPECT_EQ(size, 6u);
}

TEST(Base64, ThePlainFormsHaveNoLinesAndStopAtTheFirstNonDigit) {
  const Bytes bytes = SampleBytes(100);
  EXPECT_EQ(base64_encode(bytes), Trim(AsText(OpenSsl({"base64 -A -in", bytes})), "\n"));
  EXPECT_EQ(base64_encode({}), "");
  // A group cut short still yields its whole bytes: YWI holds 18 bits and gives two. The lone Z in
  // YWJjZ holds only six and gives none.
  const std::pair<const char*, const char*> cases[] = {
      {"YWJj", "abc"}, {"YQ==YWJj", "a"}, {"YWI\nYWJj", "ab"}, {"YWJjZ", "abc"}, {"*YWJj", ""}};
  for (const auto& [text, decoded] : cases) EXPECT_EQ(AsText(base64_decode(text)), decoded) << text;
}

TEST(Base64File, PemAndDerReadAlike) {
  const TestCert cert = TestCert::Root();
  EXPECT_EQ(LoadMessage(ReadFile(cert.certFile)), cert.der);
  EXPECT_EQ(LoadMessage(cert.der), cert.der);
  // An empty file is an empty message and not a failure, although no format accepts empty text.
  EXPECT_EQ(LoadMessage({}), Bytes());
  EXPECT_EQ(LoadFile(Wide(cert.certFile).c_str(), FileForm::Raw), ReadFile(cert.certFile));
}

TEST(Base64File, PiecesAreWholeGroups) {
  WriteText("text", Encoded(SampleBytes(10'245), CRYPT_STRING_BASE64HEADER));
  InputFile file;
  ASSERT_TRUE(file.Open(L"text", FileForm::DerOrBase64));
  // Requests are rounded down to whole groups of three bytes, but never below one group: 10,240
  // gives 10,239, 2 gives 3 and 5 gives 3, which adds up to the 10,245 written. Only then does an
  // empty piece mark the end.
  EXPECT_EQ(file.Read(10'240).value().size(), 10'239u);
  EXPECT_EQ(file.Read(2).value().size(), 3u);
  EXPECT_EQ(file.Read(5).value().size(), 3u);
  EXPECT_EQ(file.Read(), Bytes());
}

TEST(Base64File, DamageIsNotTakenForTheEnd) {
  // Decodes to as many whole groups as fit in one piece, so the damage shows only after a long run
  // of good data.
  const std::string good(InputFile::kPieceSize / 3 * 4, 'A');
  for (const char* damage : {"AA*A", "AAA"}) {
    EXPECT_FALSE(LoadMessage(AsBytes(good + damage)));
    EXPECT_THAT(ErrorRouting::TakeCodes(), ElementsAre(Error::Base64DecodeFailed));
  }
}

}  // namespace
