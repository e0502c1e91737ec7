#pragma once

#include <optional>

#include "tests/support/DerEditor.h"

/// DerNode::Parse that also opens the OCTET STRINGs that hold one element, such as extension values and
/// signed content: that element becomes their child. Nothing unless the tree encodes to `ber` again.
std::optional<DerNode> ParseTree(ByteView ber);

/// Every node, children before their parent.
std::vector<DerNode*> AllNodes(DerNode& root);

inline constexpr uint8_t kBitStringTag = 0x03, kOctetStringTag = 0x04, kSequenceTag = 0x30, kSetTag = 0x31;

/// One input made of several elements.
Bytes Bundle(const std::vector<Bytes>& elements);
/// Empty for what is no bundle.
std::vector<Bytes> Unbundle(ByteView bundle);
