/*
 * Carries CFB across calls of any length: block-aligned runs go to the bulk routines, the rest
 * byte by byte, with `feedback_` and `position_` shared by both paths.
 */
#include "crypto/primitives/GostCfb.h"

#include <algorithm>

namespace {

constexpr size_t kBytesPerKey = 1024;

}  // namespace

GostCfb::GostCfb(const GostParamSet& paramSet, GostKeyView key, GostBlockView iv) : cipher_(paramSet, key) {
  std::ranges::copy(iv, feedback_.begin());
}

void GostCfb::Process(Direction direction, ByteView in, uint8_t* out) {
  while (!in.empty()) {
    // Checked only while input remains, so a stream of exactly 1024 bytes ends without meshing.
    if (position_ == kBytesPerKey) {
      cryptopro_key_meshing(cipher_, feedback_);
      position_ = 0;
    }
    const bool wholeBlocks = position_ % kGostBlockSize == 0 && in.size() >= kGostBlockSize;
    const size_t done =
        wholeBlocks ? ProcessWholeBlocks(direction, in, out) : ProcessPartOfBlock(direction, in, out);
    position_ += done;
    in = in.subspan(done);
    out += done;
  }
}

size_t GostCfb::ProcessWholeBlocks(Direction direction, ByteView in, uint8_t* out) {
  // With 50 bytes at position 1000 this is min(48, 24) = 24, so no run crosses a key change.
  const size_t size = std::min(in.size() - in.size() % kGostBlockSize, kBytesPerKey - position_);
  const auto process = direction == Direction::Encrypt ? gost_enc_cfb : gost_dec_cfb;
  process(cipher_, feedback_, in.first(size), out);
  return size;
}

size_t GostCfb::ProcessPartOfBlock(Direction direction, ByteView in, uint8_t* out) {
  const size_t offset = position_ % kGostBlockSize;
  if (offset == 0) feedback_ = gostcrypt(cipher_, feedback_);
  const auto gamma = std::span(feedback_).subspan(offset, std::min(in.size(), kGostBlockSize - offset));
  for (size_t i = 0; i < gamma.size(); ++i) {
    // Copied before the write, since `out` may be `in` and decryption feeds back the ciphertext
    // byte.
    const uint8_t input = in[i];
    out[i] = input ^ gamma[i];
    gamma[i] = direction == Direction::Encrypt ? out[i] : input;
  }
  return gamma.size();
}
