#include "fuzz/harness/Home.h"

#include <map>

#include "fuzz/harness/Cast.h"
#include "fuzz/harness/Network.h"
#include "tests/support/Files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kSeedFolder[] = "seeds";
constexpr char kKeptSuffix[] = ".kept";

void WriteSeeds(const Target& target, const Cast& cast) {
  fs::create_directories(SeedFolder(target));
  int number = 0;
  for (const Bytes& seed : target.seeds(cast)) WriteFile(SeedFolder(target) / std::to_string(++number), seed);
}

}  // namespace

void EnterHome() {
  ForbidSockets();
  if (!fs::exists(kSeedFolder)) {
    const Cast cast;
    for (const Target& target : Targets()) WriteSeeds(target, cast);
  }
  // A downloaded CRL would outlast the input that brought it.
  InhibitCachingCRL(true);
}

fs::path SeedFolder(const Target& target) {
  return fs::path(kSeedFolder) / target.name;
}

void Keep(const std::string& name, ByteView bytes) {
  WriteFile(name + kKeptSuffix, bytes);
}

const Bytes& Kept(const std::string& name) {
  static std::map<std::string, Bytes> read;
  if (!read.contains(name)) read[name] = ReadFile(name + kKeptSuffix);
  return read[name];
}
