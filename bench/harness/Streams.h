// The streamed calls, fed in chunks of 1 MiB. Everything here raises when it fails.
#pragma once

#include <functional>
#include <string>

#include "bench/harness/Row.h"
#include "tests/support/Files.h"
#include "tests/support/Signer.h"

/// The size of a document, unless a row names another.
inline constexpr uint64_t kDocumentSize = 256 * kMiB;

/// A scratch file's name, for the peer and for the library.
struct ScratchName {
  std::string path = ScratchPath();
  std::wstring wide = Wide(path);
};

/// An update call of the C interface.
using Update = std::function<int(const uint8_t* data, uint32_t length, bool last)>;

/// Gives `size` bytes of sample content, which is made in memory.
void FeedSample(uint64_t size, const Update& update);
void FeedFile(const ScratchName& file, const Update& update);

/// A file with the sample content.
ScratchName SampleFile(uint64_t size);
void CheckHoldsSample(const ScratchName& file, uint64_t size);

/// The signature of the sample content, as a file.
ScratchName SignedSample(const Signer& signer, uint64_t size, uint32_t flags = 0);

/// Both raise unless every signer is valid. The first writes the content out.
void VerifyAttachedFile(const ScratchName& message, const ScratchName& content);
void VerifyDetachedFile(const ScratchName& signature, const ScratchName& content);

/// Ends a streamed verification that has had all its chunks; raises unless every signer is valid.
void FinishVerification();

/// Writes the attached form of a detached signature of the sample content.
void AttachSample(ByteView signature, uint64_t size, const ScratchName& output);
