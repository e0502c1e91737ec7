#pragma once

#include "crypto/primitives/Gost28147.h"

/// GOST 28147-89 in cipher-feedback mode with key meshing (RFC 4357 2.3.2), over a stream that comes in
/// pieces of any size. An object serves one direction. The output is as long as the input and may be the same
/// memory.
class GostCfb {
 public:
  GostCfb(const GostParamSet& paramSet, GostKeyView key, GostBlockView iv);

  void Encrypt(ByteView in, uint8_t* out) { Process(Direction::Encrypt, in, out); }
  void Decrypt(ByteView in, uint8_t* out) { Process(Direction::Decrypt, in, out); }

 private:
  enum class Direction { Encrypt, Decrypt };

  void Process(Direction direction, ByteView in, uint8_t* out);
  size_t ProcessWholeBlocks(Direction direction, ByteView in, uint8_t* out);
  size_t ProcessPartOfBlock(Direction direction, ByteView in, uint8_t* out);

  GostCipherContext cipher_;
  /// Between blocks, the last ciphertext block; within one, its ciphertext so far and then its unused gamma.
  GostBlock feedback_;
  /// Bytes processed under the current key.
  size_t position_ = 0;
};
