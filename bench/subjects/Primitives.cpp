// The GOST cipher and hash in memory, without files: each vector path beside the scalar one, in one process.
#include "bench/harness/Meters.h"
#include "bench/subjects/Subjects.h"
#include "crypto/primitives/GostCfb.h"
#include "crypto/primitives/GostHash.h"
#include "crypto/primitives/GostKernels.h"
#include "tests/support/Files.h"

namespace {

constexpr uint64_t kInMemorySize = 64 * kMiB;
constexpr size_t kChunkSize = kMiB;
constexpr int kTurns = 5;
/// No further turn starts after this long.
constexpr double kTurnSeconds = 10;

using Pass = void (*)(ByteView data, Bytes& buffer);

template <void (GostCfb::*Process)(ByteView, uint8_t*)>
void Ciphering(ByteView data, Bytes& buffer) {
  GostCfb cipher(Gost28147_CryptoProParamSetA, GostKeyView(data.first<kGostKeySize>()),
                 GostBlockView(data.first<kGostBlockSize>()));
  for (size_t done = 0; done < data.size(); done += kChunkSize) {
    const ByteView chunk = data.subspan(done, std::min(kChunkSize, data.size() - done));
    (cipher.*Process)(chunk, buffer.data());
  }
}

void Hashing(ByteView data, Bytes& buffer) {
  GostHashContext context;
  for (size_t done = 0; done < data.size(); done += kChunkSize)
    hash_block(context, data.subspan(done, std::min(kChunkSize, data.size() - done)));
  const GostDigest digest = finish_hash(context);
  std::copy(digest.begin(), digest.end(), buffer.begin());
}

/// MiB/s on `path`, and on the scalar path. The two take turns, so that a change in the machine's load
/// touches both; each keeps its best run. Both give the same bytes.
Reading Race(Scale scale, GostPath path, Pass pass) {
  const uint64_t size = scale.Of(kInMemorySize);
  const Bytes data = SampleBytes(size);
  Bytes ours(std::max<size_t>(kChunkSize, kGostDigestSize));
  Bytes scalar(ours.size());
  const auto secondsOn = [&](GostPath on, Bytes& buffer) {
    Check(UseGostPath(on), "the path is not available");
    return SecondsOf([&] { pass(data, buffer); });
  };
  double oursBest = secondsOn(path, ours);
  double scalarBest = secondsOn(GostPath::Scalar, scalar);
  for (int turn = 1; turn < kTurns && oursBest + scalarBest < kTurnSeconds / scale.divisor; ++turn) {
    oursBest = std::min(oursBest, secondsOn(path, ours));
    scalarBest = std::min(scalarBest, secondsOn(GostPath::Scalar, scalar));
  }
  Check(ours == scalar, "the paths differ");
  return {MebibytesPerSecond(size, oursBest), MebibytesPerSecond(size, scalarBest)};
}

struct Primitive {
  const char* name;
  Pass pass;
};

constexpr Primitive kPrimitives[] = {
    {"GOST CFB decryption", Ciphering<&GostCfb::Decrypt>},
    {"GOST CFB encryption", Ciphering<&GostCfb::Encrypt>},
    {"GOST hashing", Hashing},
};

}  // namespace

Rows PrimitiveRows() {
  Rows rows;
  for (const GostPath path : {GostPath::Avx2, GostPath::Ssse3}) {
    if (!GostPathAvailable(path)) continue;
    for (const Primitive& work : kPrimitives) {
      rows.push_back({std::string("64 MiB in memory: ") + work.name + ", " + GostPathName(path),
                      "MiB/s",
                      "scalar",
                      {},
                      [path, pass = work.pass](Scale scale) { return Race(scale, path, pass); }});
    }
  }
  return rows;
}
