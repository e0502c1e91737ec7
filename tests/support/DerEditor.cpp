/*
 * Turns BER into a tree of nodes that tests can edit, and writes the tree back, also in forms that
 * DER forbids. Parsing works on a view that shrinks as Take removes octets from its front. Lengths
 * are not kept in the tree; Encode works them out from the inside, so a change deep down needs no
 * repair further up. Lookups by index share Position and those by identifier share FindWithOid,
 * and a failed lookup raises, except in HasOid.
 */
#include "tests/support/DerEditor.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace {

constexpr uint8_t kOctetString = 0x04;
constexpr uint8_t kOid = 0x06;
constexpr uint8_t kConstructed = 0x20;
constexpr uint8_t kIndefinite = 0x80;
constexpr int kMaxDepth = 500;

// The check comes before the cut, since a view must not be asked for more than it has.
ByteView Take(ByteView& input, size_t count) {
  if (count > input.size()) throw std::runtime_error("BER ends too early");
  const ByteView taken = input.first(count);
  input = input.subspan(count);
  return taken;
}

// Below 0x80 the octet is the length itself; otherwise its low bits count the octets that follow,
// so 82 01 2c gives 300. TakeNode handles 0x80 before coming here.
size_t TakeLength(ByteView& input, uint8_t first) {
  if (first < 0x80) return first;
  size_t length = 0;
  for (const uint8_t octet : Take(input, first & 0x7F)) length = length << 8 | octet;
  return length;
}

DerNode TakeNode(ByteView& input, int depth) {
  if (depth > kMaxDepth) throw std::runtime_error("BER is nested too deeply");
  const ByteView header = Take(input, 2);
  DerNode node{.tag = header[0], .indefinite = header[1] == kIndefinite};
  // Children follow until a zero octet stands where a tag would. On empty input the loop still
  // calls TakeNode, which raises, so a missing end mark is not taken for an end.
  if (node.indefinite) {
    while (input.empty() || input.front() != 0) node.children.push_back(TakeNode(input, depth + 1));
    Take(input, 2);
    return node;
  }
  // Children are read from this cut view, so none can reach past the end of its parent.
  ByteView content = Take(input, TakeLength(input, header[1]));
  if (!node.IsConstructed()) return DerNode::Primitive(node.tag, content);
  while (!content.empty()) node.children.push_back(TakeNode(content, depth + 1));
  return node;
}

Bytes LengthOctets(size_t length) {
  if (length < 0x80) return {static_cast<uint8_t>(length)};
  Bytes octets;
  // The octets are gathered lowest first, with the count last, and then turned round: 300 becomes
  // 2c 01 82 and so 82 01 2c.
  for (; length != 0; length >>= 8) octets.push_back(static_cast<uint8_t>(length));
  octets.push_back(static_cast<uint8_t>(0x80 | octets.size()));
  return Reversed(octets);
}

Bytes Base128(uint64_t number) {
  // The lowest seven bits come first and without the top bit, since they end up last: 643 is 5 *
  // 128 + 3 and gives 85 03.
  Bytes digits{static_cast<uint8_t>(number & 0x7F)};
  while (number >>= 7) digits.push_back(static_cast<uint8_t>(number | 0x80));
  return Reversed(digits);
}

// A negative index counts from the end: -1 among three children is 2. Insert passes one position
// more than there are children, to allow appending.
int Position(const DerNode& parent, int index, size_t positions) {
  const int position = index < 0 ? index + static_cast<int>(parent.children.size()) : index;
  // An index still negative becomes huge in the cast, so one comparison covers both ends.
  if (static_cast<size_t>(position) >= positions)
    throw std::out_of_range("no child " + std::to_string(index));
  return position;
}

struct Place {
  DerNode* parent = nullptr;
  int index = 0;
};

// Searches depth first for a node whose first child is the identifier, such as an extension or an
// algorithm. The root itself is not a candidate. The parent and index are returned so that the
// caller can also remove the node.
Place FindWithOid(DerNode& parent, const DerNode& oid) {
  for (int index = 0; DerNode & child : parent.children) {
    if (!child.children.empty() && child.children.front() == oid) return {&parent, index};
    if (const Place place = FindWithOid(child, oid); place.parent) return place;
    ++index;
  }
  return {};
}

Place PlaceOfOid(DerNode& root, const std::string& dotted) {
  const Place place = FindWithOid(root, DerNode::Oid(dotted));
  if (!place.parent) throw std::out_of_range("no node with " + dotted);
  return place;
}

}  // namespace

// Reads one node; octets after it are ignored.
DerNode DerNode::Parse(ByteView ber) {
  return TakeNode(ber, 0);
}

DerNode DerNode::Primitive(uint8_t tag, ByteView content) {
  return {.tag = tag, .content = ToBytes(content)};
}

DerNode DerNode::Constructed(uint8_t tag, std::vector<DerNode> children) {
  return {.tag = tag, .children = std::move(children)};
}

DerNode DerNode::Oid(const std::string& dotted) {
  std::istringstream text(dotted);
  uint64_t root = 0;
  uint64_t arc = 0;
  char dot = 0;
  if (!(text >> root >> dot >> arc)) throw std::invalid_argument("no identifier: " + dotted);
  // The first two arcs share one number, so 1.2 becomes 42, or 2a.
  Bytes content = Base128(root * 40 + arc);
  while (text >> dot >> arc) Append(content, Base128(arc));
  return Primitive(kOid, content);
}

DerNode DerNode::Raw(ByteView bytes) {
  return {.content = ToBytes(bytes), .raw = true};
}

// A raw node gives its octets without tag or length, which lets a test place any encoding inside a
// tree.
Bytes DerNode::Encode() const {
  if (raw) return content;
  Bytes body = content;
  for (const DerNode& child : children) Append(body, child.Encode());
  Bytes encoding{tag};
  Append(encoding, indefinite ? Bytes{kIndefinite} : LengthOctets(body.size()));
  Append(encoding, body);
  if (indefinite) Append(encoding, Bytes{0, 0});
  return encoding;
}

DerNode& DerNode::operator[](int index) {
  return children[Position(*this, index, children.size())];
}

DerNode& DerNode::At(std::initializer_list<int> path) {
  DerNode* node = this;
  for (const int index : path) node = &(*node)[index];
  return *node;
}

DerNode& DerNode::Child(uint8_t childTag) {
  const auto child = std::ranges::find(children, childTag, &DerNode::tag);
  if (child == children.end()) throw std::out_of_range("no child with tag " + std::to_string(childTag));
  return *child;
}

DerNode& DerNode::WithOid(const std::string& dotted) {
  const auto [parent, index] = PlaceOfOid(*this, dotted);
  return (*parent)[index];
}

bool DerNode::HasOid(const std::string& dotted) {
  return FindWithOid(*this, Oid(dotted)).parent != nullptr;
}

void DerNode::Insert(int index, DerNode child) {
  // An index of -1 inserts before the last child, not after it.
  children.insert(children.begin() + Position(*this, index, children.size() + 1), std::move(child));
}

DerNode DerNode::Remove(int index) {
  const auto position = children.begin() + Position(*this, index, children.size());
  DerNode child = std::move(*position);
  children.erase(position);
  return child;
}

DerNode DerNode::RemoveWithOid(const std::string& dotted) {
  const auto [parent, index] = PlaceOfOid(*this, dotted);
  return parent->Remove(index);
}

void DerNode::SetIndefinite(bool value, int levels) {
  // Only constructed nodes may have an indefinite length, so primitive ones keep a definite one.
  indefinite = value && IsConstructed();
  if (levels == 0) return;
  for (DerNode& child : children) child.SetIndefinite(value, levels - 1);
}

// Five octets with a segmentSize of 2 become children of 2, 2 and 1, and tag 04 becomes 24. The
// content is cleared only afterwards because `rest` is a view of it. The size must be above zero,
// or the loop would not advance.
void DerNode::Segment(size_t segmentSize) {
  for (ByteView rest = content; !rest.empty();) {
    children.push_back(Primitive(kOctetString, Take(rest, std::min(segmentSize, rest.size()))));
  }
  content.clear();
  tag |= kConstructed;
}

// Undoes Segment at any depth, so callers need not know whether a string was split.
Bytes DerNode::Octets() const {
  Bytes octets = content;
  for (const DerNode& child : children) Append(octets, child.Octets());
  return octets;
}
