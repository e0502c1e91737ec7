#pragma once

#include "crypto/digests/HashRouting.h"
#include "crypto/primitives/GostHash.h"
#include "crypto/primitives/Sha1.h"
#include "crypto/primitives/Stb1176.h"

/// GOST R 34.11-94. Unlike the others, it takes more data after `GetResult`.
class Hash_Gost_34_11 final : public HashRouting {
 public:
  bool Init() override;
  bool Update(ByteView data) override;
  Bytes GetResult() override;

 private:
  GostHashContext context_;
};

class Hash_SHA1 final : public HashRouting {
 public:
  bool Init() override;
  bool Update(ByteView data) override;
  Bytes GetResult() override;

 private:
  Sha1Context context_;
};

/// STB 1176.1-99 with the default initial value and 256 bits of output.
class Hash_STB_1176 final : public HashRouting {
 public:
  bool Init() override;
  bool Update(ByteView data) override;
  Bytes GetResult() override;

 private:
  StbHashContext context_;
};
