// The generated types against what others write, and the bytes of the types that are our own.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "asn1/AsnObject.h"
#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/PeerMessages.h"
#include "tests/support/PeerServices.h"

namespace {

struct Sample {
  std::string name;
  AsnType& type;
  Bytes bytes;
  // False for BER input, whose encoding differs from the bytes read, so only the decoding can be
  // compared.
  bool isDer = true;
};

// Decoded and encoded again; empty when it does not decode.
Bytes Recoded(AsnType& type, ByteView ber) {
  void* value = DecodeValue(type, ber);
  Bytes der = value ? EncodeValue(type, value) : Bytes();
  free_asn1(type, value);
  return der;
}

void AddCmsSamples(std::vector<Sample>& samples, const TestCert& gost, const TestCert& rsa) {
  const Bytes content = SampleBytes(300);
  const auto encrypted = [&](Arg options, const TestCert& recipient) {
    return OpenSsl({"cms -encrypt -binary -outform DER -in", content, options, recipient.certFile});
  };
  // With -stream the peer writes indefinite lengths and a segmented string, so these samples are
  // not DER. The same bytes are read both as a signed message and as a plain ContentInfo.
  const Bytes streamed = PeerSigned(gost, content, "-nodetach -stream");
  samples.push_back({"attached", asn_DEF_SignedContent, PeerSigned(gost, content, "-nodetach")});
  samples.push_back({"detached", asn_DEF_SignedContent, PeerSigned(rsa, content, "-keyid -cades")});
  samples.push_back({"streamed", asn_DEF_SignedContent, streamed, false});
  samples.push_back({"streamed as ContentInfo", asn_DEF_ContentInfo, streamed, false});
  samples.push_back({"enveloped", asn_DEF_EnvelopedContent, encrypted("-aes128", rsa)});
  samples.push_back(
      {"streamed envelope", asn_DEF_EnvelopedContent, encrypted("-gost89 -stream", gost), false});
}

void AddOcspSamples(std::vector<Sample>& samples, const TestCert& root, const TestCert& good,
                    const TestCert& revoked) {
  const std::string requestFile = ScratchPath();
  // The signed request asks about three certificates: one the responder lists as good, one it
  // lists as revoked, and serial 77, which is in neither list.
  OpenSsl({"ocsp -issuer", root.certFile, "-cert", good.certFile, "-cert", revoked.certFile,
           "-serial 77 -signer", good.certFile, "-signkey", good.keyFile, "-reqout", requestFile});
  const Bytes request = ReadFile(requestFile);
  const Bytes response = PeerOcsp{root, root, {good.serial}, {{revoked.serial}}, {"-nmin 5"}}(request);
  samples.push_back({"OCSP request", asn_DEF_OCSPRequest, request});
  samples.push_back({"OCSP response", asn_DEF_OCSPResponse, response});
  // The path goes through the [0] wrapper and ResponseBytes to the OCTET STRING, whose content is
  // the basic response.
  samples.push_back(
      {"basic response", asn_DEF_BasicOCSPResponse, DerNode::Parse(response).At({1, 0, 1}).content});
}

void AddTimeStampSamples(std::vector<Sample>& samples, const TestCert& tsa) {
  const Bytes request = OpenSsl({"ts -query -cert -sha256 -data", SampleBytes(10)});
  const Bytes response = PeerTsa{tsa}(request);
  DerNode token = DerNode::Parse(response)[1];
  samples.push_back({"time-stamp request", asn_DEF_TimeStampReq, request});
  samples.push_back({"time-stamp response", asn_DEF_TimeStampResp, response});
  samples.push_back({"token", asn_DEF_SignedContent, token.Encode()});
  // The path runs from the token through [0], SignedData, encapContentInfo and its [0] to the
  // OCTET STRING that holds the TSTInfo.
  samples.push_back({"TSTInfo", asn_DEF_TSTInfo, token.At({1, 0, 2, 1, 0}).content});
}

std::vector<Sample> PeerSamples() {
  // One root issues all the certificates, so the RSA one can serve as signer, recipient and
  // revoked certificate in turn. The time-stamping one is separate because it needs its own
  // extensions.
  const TestCert root = TestCert::Root();
  const TestCert gost = root.Issue();
  const TestCert rsa = root.Issue({.key = KeyKind::Rsa});
  std::vector<Sample> samples{
      {"certificate", asn_DEF_Certificate, gost.der},
      {"CRL", asn_DEF_CertificateList, root.Crl({.revoked = {{rsa.serial}}})},
      {"request", asn_DEF_CertificationRequest,
       OpenSsl({"req -new -subj /CN=a -addext keyUsage=digitalSignature -outform DER -key", gost.keyFile})}};
  AddCmsSamples(samples, gost, rsa);
  AddOcspSamples(samples, root, gost, rsa);
  AddTimeStampSamples(samples, root.Issue({.extensions = kTsaProfile}));
  return samples;
}

TEST(Modules, PkitsCertificatesAndCrlsEncodeBackToTheSameBytesAndNeverInPart) {
  for (const auto& [folder, type] :
       {std::pair{"certs", &asn_DEF_Certificate}, {"crls", &asn_DEF_CertificateList}}) {
    size_t count = 0;
    for (const auto& file : std::filesystem::directory_iterator(PkitsFolder() / folder)) {
      const Bytes der = ReadFile(file.path());
      EXPECT_TRUE(Recoded(*type, der) == der) << file.path();
      // Each proper prefix, the empty one included, must give null rather than a partly filled
      // value.
      for (size_t size = 0; size < der.size(); ++size) {
        ASSERT_EQ(DecodeValue(*type, ByteView(der).first(size)), nullptr) << file.path() << " " << size;
      }
      ++count;
    }
    // Without a count, an empty folder would pass.
    EXPECT_GT(count, 150u);
  }
}

TEST(Modules, PeerMessagesDecodeWholeAndNeverInPart) {
  for (const auto& [name, type, bytes, isDer] : PeerSamples()) {
    SCOPED_TRACE(name);
    const Bytes der = Recoded(type, bytes);
    ASSERT_FALSE(der.empty());
    if (isDer) {
      EXPECT_EQ(ToHex(der), ToHex(bytes));
    }
    for (size_t size = 0; size < bytes.size(); ++size) {
      ASSERT_EQ(DecodeValue(type, ByteView(bytes).first(size)), nullptr) << size;
    }
    // Octets after a complete value are not an error: the decoder stops at the value's end and the
    // result is the same as without them.
    Bytes followed = bytes;
    Append(followed, FromHex("FF FF"));
    EXPECT_EQ(Recoded(type, followed), der);
  }
}

// What matters here is that it ends, and what the sanitizers say.
TEST(Modules, DamagedMessagesAreRefusedOrGiveWholeValues) {
  // The fixed seed makes a failing round repeatable.
  std::minstd_rand random(1);
  // Octets that mean something to the framing, such as 00 for an end mark, 80 for an indefinite
  // length, 81 for a long one, and 24, 30 and A0 for constructed tags. Random values would seldom
  // hit these.
  const Bytes telling = FromHex("00 01 04 05 24 30 80 81 A0 FF");
  for (const Sample& sample : PeerSamples()) {
    for (int round = 0; round < 1500; ++round) {
      Bytes damaged = sample.bytes;
      damaged[random() % damaged.size()] = telling[random() % telling.size()];
      // The remainder is taken before the shift, so exactly one bit of one octet is flipped.
      damaged[random() % damaged.size()] ^= 1 << random() % 8;
      // The head decoder gets a random proper prefix, possibly empty, of the damaged bytes. Its
      // result is released without a check.
      free_asn1(sample.type,
                DecodeValueHead(sample.type, ByteView(damaged).first(random() % damaged.size())));
      void* value = DecodeValue(sample.type, damaged);
      // Damage may leave a valid message. A value that was accepted must then be whole enough to
      // encode.
      EXPECT_TRUE(!value || !EncodeValue(sample.type, value).empty()) << sample.name << " " << ToHex(damaged);
      free_asn1(sample.type, value);
    }
  }
}

TEST(Modules, SignedMessagesDecodeWithAnyMixOfLengthForms) {
  const Bytes der = PeerSigned(TestCert::Root(), SampleBytes(50), "-nodetach");
  // Bits 0 to 5 choose the length form of the six nested frames, and bit 6 splits the content into
  // segments of 20. For example, 65 is 64 + 1: segmented content with only the outermost frame
  // indefinite. That makes 128 mixes, and each must encode back to the one DER message.
  for (unsigned forms = 0; forms < 1 << 7; ++forms) {
    DerNode message = DerNode::Parse(der);
    DerNode& content = message.At({1, 0, 2, 1, 0});
    if (forms & 1 << 6) content.Segment(20);
    DerNode* frame[] = {&message,          &message[1],          &message[1][0],
                        &message[1][0][2], &message[1][0][2][1], &content};
    for (int level = 0; level < 6; ++level) frame[level]->SetIndefinite(forms & 1 << level, 0);
    EXPECT_TRUE(Recoded(asn_DEF_SignedContent, message.Encode()) == der) << forms;
    EXPECT_TRUE(TryDecode<ContentInfo>(message.Encode())) << forms;
  }
}

TEST(Modules, SigningCertificateV2MayLeaveOutItsHashAlgorithm) {
  // SHA-256 is the default of hashAlgorithm, so DER omits the field and it decodes as null, not as
  // a filled-in default. The path [1][0] leads from the attribute to the first value in its set.
  DerNode message =
      DerNode::Parse(PeerSigned(TestCert::Root({.key = KeyKind::Rsa}), {1}, "-cades -md sha256"));
  const auto value =
      TryDecode<SigningCertificateV2>(message.WithOid(oid::kSigningCertificateV2)[1][0].Encode());
  ASSERT_TRUE(value);
  EXPECT_EQ(Items(value->certs).front().hashAlgorithm, nullptr);
  EXPECT_EQ(Items(value->certs).front().certHash.size, 32);
}

TEST(Modules, OddEncodingsAreKeptOrRefused) {
  // An accepted encoding must come back octet for octet, even where DER would write it otherwise:
  // the explicit FALSE in the first case is a default that DER omits. CRL numbers must fit a
  // signed 64-bit integer, so 2^63 - 1 is accepted and 2^63 refused.
  const struct {
    const char* name;
    AsnType& type;
    const char* hex;
    bool decodes;
  } cases[] = {
      {"explicit FALSE", asn_DEF_Extension, "300A 0603551D13 010100 0400", true},
      {"explicit version 1", asn_DEF_TBSRequest, "3007 A003020100 3000", true},
      {"time with a padded fraction", asn_DEF_Time, "1812 3230323030313031313230303030 2E3530 5A", true},
      {"empty name", asn_DEF_Name, "3000", true},
      {"X.400 address", asn_DEF_GeneralName, "A30D 300B 610413025255 A503800141", true},
      {"63-bit CRL number", asn_DEF_CRLNumber, "0208 7FFFFFFFFFFFFFFF", true},
      {"64-bit CRL number", asn_DEF_CRLNumber, "0209 008000000000000000", false},
      {"v2Form issuer", asn_DEF_AttCertIssuer, "A005 3003820161", true},
      {"v1Form issuer", asn_DEF_AttCertIssuer, "3003 820161", false},
      {"otherRevVals", asn_DEF_RevocationValues, "3009 A207 3005 06012A 0500", false},
      {"otherRev", asn_DEF_CrlOcspRef, "3009 A207 3005 06012A 0500", false},
      {"doubled tags", asn_DEF_RevocationValuesXADES, "3011 A004A0023000 A109A1073005 30030A0101", true},
      {"DVCS certs", asn_DEF_DVCSData, "A007 3005 A203020100", true},
      {"DVCS message with imprints", asn_DEF_DVCSData, "A10F 040161 310A 3008 300306012A 040101", true},
      {"DVCS service", asn_DEF_DVCSRequestInformation, "3003 0A0104", true},
      {"DVCS version and nonce", asn_DEF_DVCSRequestInformation, "3009 020102 0A0101 020107", true},
      {"DVCS service as INTEGER", asn_DEF_DVCSRequestInformation, "3003 020104", false},
      {"DVCS error", asn_DEF_DVCSResponse, "A005 3003020102", true},
      {"revocation response", asn_DEF_RevokeResponse, "300C 3003020100 3005 3000 020105", true},
      {"named curve", asn_DEF_DomainParameters2013, "06012A", true},
      {"implicit curve", asn_DEF_DomainParameters2013, "0500", true},
      {"BDS reference", asn_DEF_RBPublicKeyParameters, "A003 06012A", true},
      {"unchecked sizes", asn_DEF_Gost28147_89_EncryptedKey, "300B 040101 800102 0403010203", true},
      {"bad end of an explicit CHOICE", asn_DEF_GeneralName, "A480 3000 0001 00 0000", false},
      {"length beyond the input", asn_DEF_OCTET_STRING, "0488 3FFFFFFFFFFFFFFF 00", false},
  };
  for (const auto& [name, type, hex, decodes] : cases) {
    // Recoded gives no bytes for a refused encoding, hence the empty string expected here.
    EXPECT_EQ(ToHex(Recoded(type, FromHex(hex))), decodes ? ToHex(FromHex(hex)) : "") << name;
  }
}

TEST(Modules, EndlessNestingIsRefused) {
  constexpr size_t kLevels = 200'000;
  Bytes nested;
  for (size_t level = 0; level < kLevels; ++level) Append(nested, Bytes{0x24, 0x80});
  // The added zeros are the end marks: 200,000 headers of two octets need as many again to close
  // them. The input is therefore complete, and depth is the only ground for refusing it.
  nested.resize(2 * nested.size());
  EXPECT_FALSE(TryDecode<ANY_t>(nested));
  EXPECT_FALSE(DecodeHead<OCTET_STRING_t>(nested, asn_DEF_OCTET_STRING));
}

TEST(Modules, OnlyTheHeadDecoderTakesTheStartOfAMessage) {
  const Bytes message = PeerSigned(TestCert::Root(), SampleBytes(3000), "-nodetach");
  // The content alone is 3000 octets, so this cut falls inside the message, yet the content type
  // before it can be read.
  const auto head = DecodeHead<ContentInfo>(ByteView(message).first(1024));
  ASSERT_TRUE(head);
  EXPECT_TRUE(IsOid(head->contentType, oid::kSignedData));
  EXPECT_FALSE(DecodeHead<ContentInfo>(AsBytes("plain text")));
}

TEST(Modules, LongIntegersDecode) {
  // Far wider than a machine integer, so the serial has to be kept as octets. The leading 11 is
  // positive and needs no padding, which makes the encoding minimal.
  const Bytes der = DerNode::Primitive(0x02, Bytes(5000, 0x11)).Encode();
  EXPECT_TRUE(Recoded(asn_DEF_CertificateSerialNumber, der) == der);
}

TEST(Modules, ASetIsWrittenSortedAndLeftAsItWas) {
  const auto values = TryDecode<AttrValues>(FromHex("3109 0500 04020101 040102"));
  // 040102 precedes 04020101 because the second octets already differ, 01 against 02. The decoded
  // value must keep its own order, which the next check reads from its first element.
  EXPECT_EQ(TryEncode(*values), FromHex("3109 040102 04020101 0500"));
  EXPECT_EQ(ToBytes(BytesOf(Items(*values).front())), FromHex("0500"));
}

// With the largest element's size reserved for each element, this would take 128 GiB.
TEST(Modules, ALopsidedSetIsWrittenInLittleMemory) {
  // One element of 1 MiB followed by 131,071 NULLs of two octets each. Tag 04 sorts before 05, so
  // the set is already in DER order and must come back unchanged.
  DerNode set = DerNode::Constructed(0x31, {DerNode::Primitive(0x04, Bytes(1 << 20))});
  set.children.resize(1 << 17, DerNode::Primitive(0x05, {}));
  const Bytes der = set.Encode();
  EXPECT_TRUE(Recoded(asn_DEF_AttrValues, der) == der);
}

TEST(Modules, ThreadsMayEncodeOneValueAndDecodeAtOnce) {
  // The serial 000005 has two needless zeros that the encoder drops. Had it trimmed them in the
  // value itself, threads sharing that value would race.
  const auto shared = TryDecode<IssuerAndSerialNumber>(FromHex("3007 3000 0203000005"));
  const Bytes der = FromHex("3005 3000 020105");
  {
    // The threads join at the end of this block, so the check after it reads the value when all
    // encoding is over.
    std::vector<std::jthread> threads;
    for (int count = 0; count < 4; ++count) {
      threads.emplace_back([&] {
        EXPECT_EQ(TryEncode(*shared), der);
        EXPECT_TRUE(TryDecode<long>(FromHex("020101"), asn_DEF_InhibitAnyPolicy));
      });
    }
  }
  EXPECT_EQ(ToBytes(BytesOf(shared->serialNumber)), FromHex("000005"));
}

}  // namespace
