#include "tests/cades/ImpostorKeys.h"

#include <openssl/bn.h>

#include <memory>

#include "tests/support/Files.h"
#include "tests/support/SignedNodes.h"

namespace {

constexpr uint8_t kInteger = 0x02;

using Number = std::unique_ptr<BIGNUM, decltype(&BN_free)>;

Number NumberOf(ByteView octets = {}) {
  return {BN_bin2bn(octets.data(), static_cast<int>(octets.size()), nullptr), BN_free};
}

DerNode IntegerOf(const Number& number) {
  Bytes octets(BN_num_bits(number.get()) / 8 + 1);
  BN_bn2binpad(number.get(), octets.data(), static_cast<int>(octets.size()));
  return DerNode::Primitive(kInteger, octets);
}

DerNode InsideBits(const DerNode& bitString) {
  return DerNode::Parse(ByteView(bitString.content).subspan(1));
}

DerNode KeyInfoOf(const TestCert& cert) {
  return DerNode::Parse(cert.der).At({0, 6});
}

/// The private key is 1, so the public value is the generator.
std::string KeyWithGenerator(DerNode algorithm, DerNode generator) {
  algorithm.At({1, 2}) = std::move(generator);
  const DerNode key = Sequence({DerNode::Primitive(kInteger, Bytes{0}), std::move(algorithm),
                                DerNode::Primitive(kOctetsTag, Bytes{kInteger, 1, 1})});
  return ScratchFile(OpenSsl({"pkey -inform DER -in", key.Encode()}));
}

}  // namespace

std::string KeyWithBitsOf(const TestCert& ca) {
  DerNode info = KeyInfoOf(ca);
  return KeyWithGenerator(info[0], InsideBits(info[1]));
}

// A verifier raises g^h * y^r to the power 1/s. That stays the same with (g^h * y^r)^(1/(h + r)) as both g
// and y.
std::string KeyThatAlsoSigned(const TestCert& cert, const TestCert& ca) {
  DerNode info = KeyInfoOf(ca);
  DerNode signedCert = DerNode::Parse(cert.der);
  const Number p = NumberOf(info.At({0, 1, 0}).content);
  const Number q = NumberOf(info.At({0, 1, 1}).content);
  const Number g = NumberOf(info.At({0, 1, 2}).content);
  const Number y = NumberOf(InsideBits(info[1]).content);
  const Number h = NumberOf(OpenSsl({"dgst -sha1 -binary", signedCert[0].Encode()}));
  const Number r = NumberOf(InsideBits(signedCert[2])[0].content);

  const std::unique_ptr<BN_CTX, decltype(&BN_CTX_free)> scratch(BN_CTX_new(), BN_CTX_free);
  const Number product = NumberOf();
  const Number sum = NumberOf();
  const Number inverse = NumberOf();
  const Number generator = NumberOf();
  BN_mod_exp2_mont(product.get(), g.get(), h.get(), y.get(), r.get(), p.get(), scratch.get(), nullptr);
  BN_add(sum.get(), h.get(), r.get());
  BN_mod_inverse(inverse.get(), sum.get(), q.get(), scratch.get());
  BN_mod_exp(generator.get(), product.get(), inverse.get(), p.get(), scratch.get());
  return KeyWithGenerator(info[0], IntegerOf(generator));
}
