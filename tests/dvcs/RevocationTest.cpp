// A holder's revocation request, and the authority's response.
#include "base/Ticks.h"
#include "tests/dvcs/Exchange.h"

using testing::ElementsAre;

namespace {

using ParsedRequest = OutRecord<CertRevokeInfo, FreeCertRevokeInfo>;
using ParsedResponse = OutRecord<RevokeResponseInfo, FreeRevokeResponseInfo>;

// Makes revocation requests and responses with the library, has OpenSSL verify them, compares the
// DER byte for byte and reads them back with the library's parsers. The holder's request feeds the
// authority's response: the issuer and serial number read from the one are written into the other.
// The other tests vary the signer, the content or a field and check the verdict or the error
// codes, which begin with 22000 for making a request, 22001 for reading and 22002 for making a
// response.
constexpr FILETIME kCompromisedAt = FromUnixSeconds(1'700'000'000);

CertRevokeInfo About(const TestCert& cert) {
  // The result points into `cert.der`, so the certificate must outlive it. Fields that are not
  // named stay zero or null, which gives an unsigned request without passphrase or comment.
  return {.certificate = cert.der.data(),
          .certificateLength = SizeOf(cert.der),
          .invalidityDate = kCompromisedAt,
          .reason = 1};
}

Bytes BareRequest(const TestCert& cert) {
  const CertRevokeInfo info = About(cert);
  return Made(CreateCertRevokeRequest, &info);
}

ParsedRequest ParseRequest(ByteView message) {
  ParsedRequest parsed;
  MustSucceed(ParseCertRevokeRequest(message.data(), SizeOf(message), &parsed.pointer));
  return parsed;
}

ParsedResponse ParseResponse(ByteView message) {
  ParsedResponse parsed;
  MustSucceed(ParseCertRevokeResponse(message.data(), SizeOf(message), &parsed.pointer));
  return parsed;
}

class RevocationMessages : public Dvcs {
 protected:
  /// The content, once OpenSSL has verified the message.
  Bytes PeerVerified(const Bytes& message, const char* contentType) const {
    // The path leads through the ContentInfo's [0] wrapper and the SignedData to encapContentInfo,
    // whose first field is the type. It is compared here because `cms -verify` does not ask for a
    // particular one.
    EXPECT_EQ(DerNode::Parse(message).At({1, 0, 2, 0}), DerNode::Oid(contentType));
    return OpenSsl({"cms -verify -binary -inform DER -in", message, "-CAfile", root.certFile});
  }

  /// With a signature that was made over other content, and a genuine counter-signature.
  Bytes Grafted(const Bytes& forgedContent) const {
    DerNode message = Attached();
    // The counter-signature covers the signature value and not the content, so it still holds
    // after this exchange, while the signature itself no longer matches.
    ContentOf(message).content = forgedContent;
    AddUnsigned(SignerOf(message), oid::kCounterSignature, {CounterSignature(SignerOf(message))});
    return message.Encode();
  }
};

TEST_F(RevocationMessages, TheRoundTripPassesOpenSsl) {
  // The serial number begins with a byte above 7F, so as a DER INTEGER it needs a leading zero:
  // 80AB becomes 0080AB, in the request and again in what is read from the response.
  const Signer holder(root, {.cert = {.serial = "80AB"}}), authority(root, {.pin = L"1234"});
  CertRevokeInfo asking = About(holder);
  asking.passphrase = L"pass";
  asking.comment = L"Ключ";
  asking.isSigned = true;
  const Bytes request = Made(CreateCertRevokeRequest, &asking);
  const DerNode issuer = DerNode::Parse(holder.der).At({0, 3});
  // Serial number, reason 1 as ENUMERATED, the date as GeneralizedTime, the passphrase, and the
  // comment in UTF-8. 1'700'000'000 seconds are 2023-11-14 22:13:20 UTC, 15 characters (0F); the
  // four Cyrillic letters take two bytes each (08).
  const Bytes afterIssuer = FromHex("02030080AB 0A0101 180F" + ToHex(AsBytes("20231114221320Z")) +
                                    "040470617373 0C08" + ToHex(AsBytes("Ключ")));
  EXPECT_EQ(PeerVerified(request, "1.3.6.1.5.5.7.7.17"),
            Sequence({issuer, DerNode::Raw(afterIssuer)}).Encode());

  const ParsedRequest asked = ParseRequest(request);
  EXPECT_TRUE(asked->isSigned && asked->signer->signatureValid && asked->signer->certificateValid);
  EXPECT_EQ(asked->reason, 1u);
  EXPECT_EQ(asked->invalidityDate, kCompromisedAt);
  EXPECT_STREQ(asked->passphrase, L"pass");
  EXPECT_STREQ(asked->comment, L"Ключ");

  const wchar_t* texts[] = {L"Нет", L"B"};
  PKIStatusInfoStruct status{ZORV_STATUS_REJECTION, 2, texts, 2};
  // The issuer and serial number are borrowed from `asked`, which must live until the response has
  // been made.
  RevokedCertInfoStruct cert{asked->issuer, asked->serial, asked->serialLength};
  const CertBlob blob = authority.Blob();
  const RevokeResponseInfo answering{&status, &cert, &blob};
  const Bytes response = Made(CreateCertRevokeResponse, &answering);
  // Status 2, the two texts in UTF-8, then the failure as a BIT STRING: failInfo 2 sets bit 2
  // counted from the top, which is 20 with 5 unused bits. The lengths add up to 3 + 13 + 4 = 20,
  // or 14 in hex.
  EXPECT_EQ(DerNode::Parse(PeerVerified(response, "1.3.6.1.5.5.7.7.18"))[0].Encode(),
            FromHex("3014 020102 300B 0C06D09DD0B5D182 0C0142 03020520"));

  const ParsedResponse answered = ParseResponse(response);
  EXPECT_TRUE(answered->signer->signatureValid && answered->signer->certificateValid);
  EXPECT_EQ(answered->status->status, ZORV_STATUS_REJECTION);
  EXPECT_EQ(answered->status->failInfo, 2);
  EXPECT_THAT(TextsOf(*answered->status), ElementsAre(L"Нет", L"B"));
  EXPECT_STREQ(answered->revokedCert->issuer->commonName, asked->issuer->commonName);
  EXPECT_EQ(ToBytes({answered->revokedCert->serial, answered->revokedCert->serialLength}), FromHex("0080AB"));
}

TEST_F(RevocationMessages, AnUnsignedRequestHasNoSigner) {
  DerNode request = DerNode::Parse(BareRequest(signer));
  // Issuer, serial number, reason and date. The count makes sure that the removal below takes the
  // date, which then reads as a zero FILETIME.
  ASSERT_EQ(request.children.size(), 4u);
  request.Remove(-1);
  const ParsedRequest parsed = ParseRequest(request.Encode());
  EXPECT_FALSE(parsed->isSigned || parsed->signer || parsed->passphrase || parsed->comment);
  EXPECT_EQ(parsed->invalidityDate, FILETIME{});
}

TEST_F(RevocationMessages, OnlyTheHoldersOwnSignatureIsValid) {
  const auto isValid = [](const Bytes& message) {
    // `signer` is null for an unsigned request, so the message given here must be signed.
    const ParsedRequest parsed = ParseRequest(message);
    return parsed->signer->signatureValid && parsed->signer->certificateValid;
  };
  const auto signedFor = [&](const TestCert& cert) {
    // The fixture's signer signs, whatever certificate the request names, so the verdict turns on
    // whether the two are the same.
    return PeerSigned(signer, BareRequest(cert), "-nodetach");
  };
  EXPECT_TRUE(isValid(signedFor(signer)));
  EXPECT_FALSE(isValid(signedFor(root.Issue()))) << "another serial number";
  // The serial number is the signer's, so comparing serial numbers alone would accept this
  // request.
  EXPECT_FALSE(isValid(signedFor(TestCert::Root().Issue({.serial = signer.serial})))) << "another issuer";
  EXPECT_FALSE(isValid(Grafted(BareRequest(signer))));
  EXPECT_FALSE(ParseResponse(Grafted(FromHex("3005 3003 020100")))->signer->signatureValid);
}

TEST_F(RevocationMessages, AResponsesStatusIsChecked) {
  const Signer authority(root);
  const CertBlob blob = authority.Blob();
  const wchar_t* texts[] = {L"Text"};
  // With a granted status the text and failInfo are left out of the message, and 99 is not refused
  // although it is out of range.
  PKIStatusInfoStruct status{ZORV_STATUS_GRANTED, 1, texts, 99};
  RevokeResponseInfo info{&status, nullptr, &blob};
  EXPECT_EQ(PeerVerified(Made(CreateCertRevokeResponse, &info), oid::kRevokeResponse),
            FromHex("3005 3003 020100"));

  status.status = ZORV_STATUS_REJECTION;
  // 0 and 26 are the ends of the range. -1 and -2 are both accepted and both read back as -2; one
  // step further out, -3 and 27 are refused.
  for (const auto& [given, read] : {std::pair{-1, -2}, {-2, -2}, {0, 0}, {26, 26}}) {
    status.failInfo = given;
    EXPECT_EQ(ParseResponse(Made(CreateCertRevokeResponse, &info))->status->failInfo, read);
  }
  const Codes badArgument{22002, 1006};
  for (const int32_t failInfo : {-3, 27}) {
    status.failInfo = failInfo;
    EXPECT_EQ(FailureOf(CreateCertRevokeResponse, &info), badArgument);
  }
  // A refusal below should have a single cause, so a spoiled field is mended before the next one
  // is tried; failInfo is still 27 here.
  status.failInfo = 0;
  // Written as UTF-8, this text would lose its surrogate and say "ab".
  const wchar_t* unpaired[] = {
      L"a\xD800"
      L"b"};
  // The literal is in two pieces because a hex escape takes in the hex digits that follow it, and
  // b is one.
  status.texts = unpaired;
  EXPECT_EQ(FailureOf(CreateCertRevokeResponse, &info), badArgument);
  status.texts = texts;
  // RFC 4210 5.2.3 defines no other status.
  for (const int32_t undefined : {7, -1}) {
    status.status = undefined;
    EXPECT_EQ(FailureOf(CreateCertRevokeResponse, &info), badArgument) << undefined;
  }
  status.status = ZORV_STATUS_REJECTION;
  Cert_RDN issuer{};
  RevokedCertInfoStruct noSerial{&issuer, kSerial, 0};
  info.revokedCert = &noSerial;
  EXPECT_EQ(FailureOf(CreateCertRevokeResponse, &info), badArgument);
  EXPECT_EQ(FailureOf(CreateCertRevokeResponse, nullptr), badArgument);
  info.revokedCert = nullptr;
  // A length without a pointer and a pointer without a length, tried apart because a check for one
  // does not cover the other.
  for (const CertBlob& noCert :
       {CertBlob{nullptr, SizeOf(authority.der)}, CertBlob{authority.der.data(), 0}}) {
    info.signerCert = &noCert;
    EXPECT_EQ(FailureOf(CreateCertRevokeResponse, &info), badArgument);
  }
}

TEST_F(RevocationMessages, WhatCannotBeMadeOrReadFails) {
  CertRevokeInfo keyless = About(signer);
  keyless.isSigned = true;
  EXPECT_THAT(FailureOf(CreateCertRevokeRequest, &keyless), StartsWithCodes({22000, 1000}));
  EXPECT_THAT(FailureOf(CreateCertRevokeRequest, nullptr), ElementsAre(22000, 1006));
  // RFC 5280 5.3.1 defines no other reasons.
  for (const uint32_t reason : {7u, 11u}) {
    CertRevokeInfo undefined = About(signer);
    // 7 is the gap in the list of reasons, and 11 is the first number past its end.
    undefined.reason = reason;
    EXPECT_THAT(FailureOf(CreateCertRevokeRequest, &undefined), ElementsAre(22000, 1006)) << reason;
  }

  const Bytes bare = BareRequest(signer), sealed = PeerSigned(signer, bare, "-nodetach");
  for (const Bytes* request : {&bare, &sealed}) {
    // Of the bare request each proper prefix is tried, from one byte up; of the signed one only
    // sizes 1, 38, 75 and so on. A message cut short must fail with 22001 as the first code.
    for (uint32_t size = 1; size < request->size(); size += request == &bare ? 1 : 37) {
      ParsedRequest parsed;
      EXPECT_EQ(ParseCertRevokeRequest(request->data(), size, &parsed.pointer), 0) << size;
      EXPECT_THAT(TakeErrors(), StartsWithCodes({22001}));
    }
  }

  const auto responseFailure = [](const Bytes& message) {
    ParsedResponse parsed;
    EXPECT_EQ(ParseCertRevokeResponse(message.data(), SizeOf(message), &parsed.pointer), 0);
    return TakeErrors();
  };
  // A response has to be signed: this content is well formed but refused when bare, whereas an
  // unsigned request can be read.
  EXPECT_THAT(responseFailure(FromHex("3005 3003 020100")), ElementsAre(22001, 10002));
  // The low 32 bits of this status say "granted".
  EXPECT_THAT(responseFailure(PeerSigned(signer, FromHex("3009 3007 02050100000000"), "-nodetach")),
              ElementsAre(22001, 14001));
}

}  // namespace
