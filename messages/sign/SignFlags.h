#pragma once

#include <cstdint>

#include "zorv/signing.h"

/// The flag word of zorv/signing.h, bit by bit.
struct SignFlags {
  bool detached = false;
  bool noSigningTime = false;
  bool counterSign = false;
  bool coSign = false;
  bool inMemory = false;
  bool noSignerCertificate = false;
  bool bareSignature = false;
  bool upgradeXLong = false;
  bool signatureTimeStamp = false;

  /// Whether a new message is made, rather than a signer added to an existing one.
  bool isCreateEdsOperation() const { return !coSign && !counterSign; }
};

inline SignFlags ParseFlags(uint32_t flags) {
  const auto has = [flags](uint32_t bit) { return (flags & bit) != 0; };
  return {.detached = has(ZORV_SIGN_DETACHED),
          .noSigningTime = has(ZORV_SIGN_NO_SIGNING_TIME),
          .counterSign = has(ZORV_SIGN_COUNTER_SIGN),
          .coSign = has(ZORV_SIGN_CO_SIGN),
          .inMemory = has(ZORV_SIGN_IN_MEMORY),
          .noSignerCertificate = has(ZORV_SIGN_NO_CERTIFICATE),
          .bareSignature = has(ZORV_SIGN_BARE),
          .upgradeXLong = has(ZORV_SIGN_X_LONG),
          .signatureTimeStamp = has(ZORV_SIGN_TIME_STAMP)};
}
