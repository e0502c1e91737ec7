#pragma once

#include "base/Bytes.h"

/// A digest that the library computes itself, for algorithms that neither the provider nor the token offers.
/// Calling order: `Init`, any number of `Update`, `GetResult`; `Init` starts anew. One thread at a time.
class HashRouting {
 public:
  virtual ~HashRouting() = default;

  virtual bool Init() = 0;
  virtual bool Update(ByteView data) = 0;
  virtual Bytes GetResult() = 0;
};
