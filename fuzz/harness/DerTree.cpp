#include "fuzz/harness/DerTree.h"

#include <stdexcept>

namespace {

/// Bounds the recursion through strings inside strings.
constexpr int kOpenedLevels = 6;

std::optional<DerNode> ParseExactly(ByteView ber) {
  // Sparing most digests and keys the exception.
  if (ber.size() < 2 || (ber[1] < 0x80 && ber[1] != ber.size() - 2) || ber[1] > 0x82) return std::nullopt;
  try {
    if (DerNode node = DerNode::Parse(ber); SameBytes(node.Encode(), ber)) return node;
  } catch (const std::runtime_error&) {
    // It is no BER.
  }
  return std::nullopt;
}

std::optional<DerNode> Open(ByteView ber, int levels) {
  std::optional<DerNode> root = ParseExactly(ber);
  if (!root || levels == 0) return root;
  for (DerNode* node : AllNodes(*root)) {
    if (node->tag != kOctetStringTag) continue;
    if (auto inner = Open(node->content, levels - 1)) {
      node->content.clear();
      node->children.push_back(std::move(*inner));
    }
  }
  return root;
}

void Collect(DerNode& node, std::vector<DerNode*>& nodes) {
  for (DerNode& child : node.children) Collect(child, nodes);
  nodes.push_back(&node);
}

}  // namespace

std::optional<DerNode> ParseTree(ByteView ber) {
  return Open(ber, kOpenedLevels);
}

std::vector<DerNode*> AllNodes(DerNode& root) {
  std::vector<DerNode*> nodes;
  Collect(root, nodes);
  return nodes;
}

Bytes Bundle(const std::vector<Bytes>& elements) {
  DerNode bundle{.tag = kSequenceTag};
  for (const Bytes& element : elements) Append(bundle.content, element);
  return bundle.Encode();
}

std::vector<Bytes> Unbundle(ByteView bundle) {
  std::vector<Bytes> elements;
  if (const auto root = ParseExactly(bundle)) {
    for (const DerNode& child : root->children) elements.push_back(child.Encode());
  }
  return elements;
}
