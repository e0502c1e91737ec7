// Mutations that keep the lengths of a BER message right. Nearly every change of raw bytes breaks them, and
// then tests only the first check of the decoder.
#include <random>

#include "fuzz/harness/DerTree.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Random = std::minstd_rand;

/// The universal types that our messages have, and the first context tags in both forms.
constexpr uint8_t kTags[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0A, 0x0C, 0x12, 0x13, 0x14, 0x16, 0x17,
                             0x18, 0x1A, 0x1C, 0x1E, 0x24, 0x30, 0x31, 0x80, 0x81, 0x82, 0x83, 0x84, 0x85,
                             0x86, 0x87, 0x88, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8};
constexpr size_t kRoomToGrow = 64;

template <class Items>
auto& Pick(Items&& items, Random& random) {
  return items[random() % std::size(items)];
}

/// A node of `donor`; mostly one with the tag of `place`, which is likelier to fit there.
DerNode Graft(const DerNode& place, DerNode& donor, Random& random) {
  std::vector<DerNode*> nodes = AllNodes(donor);
  if (random() % 4 != 0) std::erase_if(nodes, [&](const DerNode* node) { return node->tag != place.tag; });
  return nodes.empty() ? donor : *Pick(nodes, random);
}

void MutateBytes(Bytes& bytes) {
  const size_t size = bytes.size();
  bytes.resize(size + kRoomToGrow);
  bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
}

void MutateChildren(DerNode& parent, DerNode& root, Random& random) {
  const int index = static_cast<int>(random() % parent.children.size());
  switch (random() % 5) {
    case 0:
      parent.Remove(index);
      break;
    case 1:
      parent.Insert(index, parent[index]);
      break;
    case 2:
      std::swap(parent[index], Pick(parent.children, random));
      break;
    case 3:
      parent.Insert(index + static_cast<int>(random() % 2), Graft(parent[index], root, random));
      break;
    default:
      parent.indefinite = parent.IsConstructed() && !parent.indefinite;
  }
}

void MutateNode(DerNode& root, Random& random) {
  DerNode& node = *Pick(AllNodes(root), random);
  switch (random() % 16) {
    case 0:
      node.tag = Pick(kTags, random);
      break;
    case 1:
      node = DerNode{.tag = node.tag};
      break;
    case 2:
    case 3:
      node = Graft(node, root, random);
      break;
    case 4:
      node.Segment(1 + random() % kRoomToGrow);
      break;
    default:
      node.children.empty() ? MutateBytes(node.content) : MutateChildren(node, root, random);
  }
}

/// 0 when it does not fit.
size_t Deliver(const DerNode& root, uint8_t* out, size_t maxSize) {
  const Bytes encoding = root.Encode();
  return encoding.size() > maxSize ? 0 : std::ranges::copy(encoding, out).out - out;
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  Random random(seed);
  if (auto root = random() % 8 != 0 ? ParseTree({data, size}) : std::nullopt) {
    MutateNode(*root, random);
    if (const size_t written = Deliver(*root, data, maxSize)) return written;
  }
  return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data, size_t size, const uint8_t* other,
                                            size_t otherSize, uint8_t* out, size_t maxSize, unsigned seed) {
  Random random(seed);
  auto root = ParseTree({data, size});
  auto donor = ParseTree({other, otherSize});
  if (!root || !donor) return 0;
  DerNode& node = *Pick(AllNodes(*root), random);
  node = Graft(node, *donor, random);
  return Deliver(*root, out, maxSize);
}
