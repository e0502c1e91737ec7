/*
 * Turns the encoded parameters of a public key into captioned lines of text for a printed key
 * card. The encoding is tried against each known form in turn, and the first that decodes selects
 * the Describe overload that lists its values. Short integers appear in decimal, long values in
 * hexadecimal, and parameters given by reference as one line with their identifier. A form that
 * fits nothing gives no lines, while an integer over the size limit raises.
 */
#include "services/issuance/KeyParamLines.h"

#include "base/ScopeExit.h"
#include "certdata/Der.h"
#include "platform/csp/gost/BigNumber.h"

namespace {

using Lines = std::vector<std::string>;

/// Printing in decimal takes quadratic time, and requests come from strangers.
constexpr size_t kMaxDecimalOctets = 64 * 1024;

std::string Decimal(const INTEGER_t& integer) {
  const ByteView octets = BytesOf(integer);
  // The limit is tested before any big-number work is done.
  Require(octets.size() <= kMaxDecimalOctets, Error::BadRequestData);
  // An INTEGER is big-endian, and NumberFromBytes is given its octets in reverse order.
  const csp::BigNumber number = csp::NumberFromBytes(Reversed(octets));
  // A set top bit marks a negative two's complement value, which was read as unsigned and needs
  // 2^(8 * size) taken off. For example FF 38 reads as 65336, and 65336 - 65536 gives -200.
  if (!octets.empty() && octets.front() >= 0x80) {
    const csp::BigNumber wrap = csp::NewNumber();
    csp::Checked(BN_set_bit(wrap.get(), integer.size * 8) && BN_sub(number.get(), number.get(), wrap.get()));
  }
  char* digits = csp::Checked(BN_bn2dec(number.get()));
  // The returned string is built from `digits` before this guard frees them.
  const ScopeExit release([&] { OPENSSL_free(digits); });
  return digits;
}

std::string Hex(const AsnOctets auto& value) {
  return Common::ByteToHex(BytesOf(value));
}

/// Big-endian numbers of 16 bits, each followed by a blank. An odd last octet is a number by itself.
std::string NumberSequence(const OCTET_STRING_t& sequence) {
  const ByteView octets = BytesOf(sequence);
  std::string text;
  // The octets 01 02 03 give "258 3 ": the pair makes 1 * 256 + 2, and the last octet has no
  // partner.
  for (size_t i = 0; i < octets.size(); i += 2) {
    text += std::to_string(i + 1 < octets.size() ? octets[i] << 8 | octets[i + 1] : octets[i]) + ' ';
  }
  return text;
}

std::string ReferenceLine(const OBJECT_IDENTIFIER_t& parameterSet) {
  return "Объектный идентификатор параметров: " + OidText(parameterSet);
}

Lines Describe(const GostAlgParam& parameterSets) {
  Lines lines;
  for (const OBJECT_IDENTIFIER_t& parameterSet : Items(parameterSets))
    lines.push_back(ReferenceLine(parameterSet));
  return lines;
}

Lines Describe(const BDSParameters& bds) {
  Lines lines = {
      "параметр l:  " + Decimal(bds.l), "параметр r: " + Decimal(bds.r), "параметр p: " + Hex(bds.p),
      "параметр q: " + Hex(bds.q),      "параметр a: " + Hex(bds.a),     "параметр H: " + Hex(bds.h),
  };
  // The starting values for generating the parameters are optional, and their four lines appear
  // only when the key carries them.
  if (const BDSParametersInitData* init = bds.bdsParametersInitData) {
    lines.push_back("последовательность целых чисел z: " + NumberSequence(init->z));
    lines.push_back("последовательность целых чисел d: " + NumberSequence(init->d));
    lines.push_back("последовательность целых чисел r: " + NumberSequence(init->r));
    lines.push_back("параметр d для генерации параметра a: " + Decimal(init->dValue));
  }
  return lines;
}

Lines Describe(const RBPublicKeyParameters& parameters) {
  // Two choices are nested here: first the family of parameters, then whether they are written out
  // or named by an identifier. What is not BDS is read as CSK, so a further alternative in the
  // type would need a branch of its own.
  if (parameters.present == RBPublicKeyParameters_PR_bdsParams) {
    const BDSParams& bds = parameters.choice.bdsParams;
    if (bds.present == BDSParams_PR_bdsParamsList) return Describe(bds.choice.bdsParamsList);
    return {ReferenceLine(bds.choice.bdsParamsReference)};
  }
  // The card has no captions for a list of CSK parameters.
  const CSKParams& csk = parameters.choice.cskParams;
  if (csk.present == CSKParams_PR_cskParamsList) return {};
  return {ReferenceLine(csk.choice.cskParamsReference)};
}

Lines Describe(const ECParameters2013& domain) {
  Lines lines = {
      "тип поля = " + OidText(domain.fielded.fieldType),
      "модуль p поля = " + Hex(domain.fielded.parameters),
      "коэффициент кривой a = " + Hex(domain.curve.a),
      "коэффициент кривой b = " + Hex(domain.curve.b),
      "параметр seed = " + Hex(domain.curve.seed),
      "базовая точка эллиптической кривой base = " + Hex(domain.base),
      "порядок группы точек q = " + Hex(domain.order),
  };
  if (domain.cofactor) lines.push_back("кофактор = " + std::to_string(*domain.cofactor));
  return lines;
}

}  // namespace

std::vector<std::string> DescribeKeyParameters(ByteView parameters) {
  // A bare identifier is also how STB 34.101.45 names a curve.
  if (const auto set = TryDecode<OBJECT_IDENTIFIER_t>(parameters, asn_DEF_OBJECT_IDENTIFIER))
    return {ReferenceLine(*set)};
  // TryDecode gives an empty result on a mismatch, so a failed attempt just leads on to the next
  // form.
  if (const auto gost = TryDecode<GostAlgParam>(parameters)) return Describe(*gost);
  if (const auto stb = TryDecode<RBPublicKeyParameters>(parameters)) return Describe(*stb);
  if (const auto curve = TryDecode<ECParameters2013>(parameters)) return Describe(*curve);
  return {};
}
