#include "crypto/digests/SoftwareDigests.h"

#include "runtime/log/LoggerRouting.h"

bool Hash_Gost_34_11::Init() {
  const AutoLogger trace(__func__);
  init_gost_hash_ctx(context_, &GostR3411_94_CryptoProParamSet);
  return true;
}

bool Hash_Gost_34_11::Update(ByteView data) {
  const AutoLogger trace(__func__);
  hash_block(context_, data);
  return true;
}

Bytes Hash_Gost_34_11::GetResult() {
  const AutoLogger trace(__func__);
  return ToBytes(finish_hash(context_));
}

bool Hash_SHA1::Init() {
  const AutoLogger trace(__func__);
  blk_SHA1_Init(context_);
  return true;
}

bool Hash_SHA1::Update(ByteView data) {
  const AutoLogger trace(__func__);
  blk_SHA1_Update(context_, data);
  return true;
}

Bytes Hash_SHA1::GetResult() {
  const AutoLogger trace(__func__);
  return ToBytes(blk_SHA1_Final(context_));
}

bool Hash_STB_1176::Init() {
  const AutoLogger trace(__func__);
  stb1176_1_99_init(context_, nullptr, kStbMaxDigestBits);
  return true;
}

bool Hash_STB_1176::Update(ByteView data) {
  const AutoLogger trace(__func__);
  stb1176_1_99_update(context_, data);
  return true;
}

Bytes Hash_STB_1176::GetResult() {
  const AutoLogger trace(__func__);
  return stb1176_1_99_final(context_);
}
