/*
 * Maps a dotted object identifier to its S-box tables by walking a short constant table; the
 * pointer it returns refers to static data that nobody frees, and an unknown identifier ends in
 * null.
 */
#include "platform/csp/gost/GostCipherParams.h"

#include <utility>

#include "base/Oids.h"

namespace csp {

const GostParamSet* FindGostCipherParams(std::string_view oid) {
  static constexpr std::pair<std::string_view, const GostParamSet*> kSets[] = {
      {oid::kGostCipherTestSet, &Gost28147_TestParamSet},
      {oid::kGostCipherSetA, &Gost28147_CryptoProParamSetA},
      {oid::kGostCipherSetB, &Gost28147_CryptoProParamSetB},
      {oid::kGostCipherSetC, &Gost28147_CryptoProParamSetC},
      {oid::kGostCipherSetD, &Gost28147_CryptoProParamSetD},
  };
  for (const auto& [name, paramSet] : kSets) {
    if (name == oid) return paramSet;
  }
  return nullptr;
}

}  // namespace csp
