/*
 * Checks what FormatInfoForOpenKeyCard tells about the public key in a certificate request.
 * RequestWith swaps the key's parameters in a request made by OpenSSL, CardOf formats the result
 * and LinesOf copies out its lines, so each case pairs one encoding with its text. Cut or
 * oversized requests must give error codes and no card.
 */
#include "base/Oids.h"
#include "tests/services/Issuing.h"

namespace {

using Card = OutRecord<OpenKeyCardInfo, FreeInfoForOpenKeyCard>;
using Lines = std::vector<std::string>;

const std::string kReference = "Объектный идентификатор параметров: ";

Card CardOf(const Bytes& request) {
  Card card;
  MustSucceed(FormatInfoForOpenKeyCard(request.data(), request.size(), &card.pointer));
  return card;
}

Lines LinesOf(const Card& card) {
  // Needs a request with parameters: without them this pointer is null. Parameters that print
  // nothing give an empty list instead.
  const OpenKeyParamLines& parameters = *card->key->parameters;
  return {parameters.lines, parameters.lines + parameters.count};
}

/// A request whose key has these parameters, or none. The card does not check the signature.
Bytes RequestWith(std::optional<DerNode> parameters) {
  // Made once, as it takes runs of OpenSSL; each call edits its own parsed tree. Path 0, 2, 0 is
  // the key's AlgorithmIdentifier, whose child 1 holds the parameters.
  static const Bytes model = OpenSsl({"req -new -outform DER -subj /CN=A -key", NewKeyFile(KeyKind::GostA)});
  DerNode request = DerNode::Parse(model);
  DerNode& algorithm = request.At({0, 2, 0});
  algorithm.Remove(1);
  if (parameters) algorithm.Insert(1, *parameters);
  return request.Encode();
}

DerNode Node(uint8_t tag, std::string_view contentHex) {
  // Encoding first and wrapping the raw bytes allows a constructed tag such as 0x30 with its
  // content given as flat hex.
  return DerNode::Raw(DerNode::Primitive(tag, FromHex(contentHex)).Encode());
}

TEST(KeyCard, DescribesARequest) {
  KeyUsage usage{.bits = ZORV_KEY_USAGE_NON_REPUDIATION};
  const Bytes request = MakeRequest(NewKeyParam(KeyKind::GostA), {.subject = {.commonName = Text(L"Иванов")},
                                                                  .extensions = {.keyUsage = &usage}});
  const Card card = CardOf(request);
  EXPECT_STREQ(card->subject->commonName, L"Иванов");
  EXPECT_EQ(card->extensions->keyUsage->bits, usage.bits);
  EXPECT_STREQ(card->key->algorithmOid, oid::kGostR3410);
  const Bytes bitString = DerNode::Parse(RequestDer(request)).At({0, 2, 1}).content;
  // The first octet of a BIT STRING counts unused bits and is not part of the key.
  EXPECT_EQ(ToBytes({card->key->key, card->key->keyLength}), ToBytes(ByteView(bitString).subspan(1)));
  EXPECT_EQ(LinesOf(card), (Lines{kReference + oid::kGostCurveA, kReference + oid::kGostHashSet}));

  const Card bare = CardOf(RequestWith(std::nullopt));
  EXPECT_FALSE(bare->extensions || bare->key->parameters);
}

TEST(KeyCard, PrintsEveryFormOfParameters) {
  // Tags 80 and 81 print as signed decimals: 03FE is 1022 and FE is -2. The others print as hex
  // with their leading zeros.
  const std::string bds = "800203FE 8101FE 82030A00FF 830101 840102 85020003";
  const Lines bdsLines = {"параметр l:  1022", "параметр r: -2", "параметр p: 0A00FF",
                          "параметр q: 01",    "параметр a: 02", "параметр H: 0003"};
  const std::string curve = "020101 3009 06022A03 02030A00FF 300A 040101 040102 03020003 040104 020105";
  const Lines curveLines = {"тип поля = 1.2.3",           "модуль p поля = 0A00FF",
                            "коэффициент кривой a = 01",  "коэффициент кривой b = 02",
                            "параметр seed = 03",         "базовая точка эллиптической кривой base = 04",
                            "порядок группы точек q = 05"};
  const auto join = [](Lines lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  // The lists z, d and r are read as big-endian 16-bit numbers: 0001 0100 gives 1 256, FFFF07
  // gives 65535 and a lone 7, and no octets give the bare label. 01 followed by eight zero octets
  // is 2^64, one more than 64 bits can hold.
  const std::pair<DerNode, Lines> cases[] = {
      {Node(0x05, ""), {}},
      {Node(0x30, "020101 020102 020103"), {}},
      {Node(0x06, "2A03"), {kReference + "1.2.3"}},
      {Node(0xA0, "06022A04"), {kReference + "1.2.4"}},
      {Node(0xA1, "06022A05"), {kReference + "1.2.5"}},
      {Node(0xA1, "300F 800101 810101 820101 830101 840101"), {}},
      {Node(0xA0, "3016" + bds), bdsLines},
      {Node(0xA0, "3030" + bds + "3018 040400010100 0403FFFF07 0400 0209010000000000000000"),
       join(bdsLines, {"последовательность целых чисел z: 1 256 ",
                       "последовательность целых чисел d: 65535 7 ", "последовательность целых чисел r: ",
                       "параметр d для генерации параметра a: 18446744073709551616"})},
      {Node(0x30, curve), curveLines},
      {Node(0x30, curve + "020101"), join(curveLines, {"кофактор = 1"})},
  };
  for (const auto& [parameters, lines] : cases) {
    SCOPED_TRACE(ToHex(parameters.Encode()));
    EXPECT_EQ(LinesOf(CardOf(RequestWith(parameters))), lines);
  }
}

TEST(KeyCard, BadRequestsGiveNoCard) {
  Card card;
  const Bytes request = RequestWith(std::nullopt);
  for (uint32_t length = 0; length < request.size(); ++length) {
    ASSERT_EQ(FormatInfoForOpenKeyCard(request.data(), length, &card.pointer), 0);
    ASSERT_EQ(TakeErrors(), (length == 0 ? Codes{1006} : Codes{13035, 14001}));
  }
  // Well-formed, but tag 80 prints in decimal, and 100,000 octets would make about 240,000 digits.
  // The expected codes lack the 14001 of a cut request.
  const DerNode endless =
      DerNode::Constructed(0x30, {DerNode::Primitive(0x80, Bytes(100'000, 1)),
                                  DerNode::Raw(FromHex("810101 820101 830101 840101 850101"))});
  const Bytes hostile = RequestWith(DerNode::Constructed(0xA0, {endless}));
  EXPECT_EQ(FormatInfoForOpenKeyCard(hostile.data(), hostile.size(), &card.pointer), 0);
  EXPECT_EQ(TakeErrors(), Codes{13035});
  EXPECT_EQ(card.pointer, nullptr);
}

}  // namespace
