/*
 * Matches a BER message that arrives in pieces of any size against a tree of Fields, and calls
 * their handlers as elements begin, deliver content and end. Feed either collects a header or
 * passes on content of the innermost frame; Open pushes a frame for each element and Close pops
 * it. Frame ends and limits are absolute offsets, compared with position_, the count of octets
 * taken so far. Frames point into message_, so the Field tree must stay unchanged while reading.
 */
#include "asn1/ber/StreamReader.h"

#include <algorithm>
#include <utility>

namespace ber {
namespace {

void Expect(bool condition) {
  if (!condition) throw MalformedInput();
}

bool SameTagInEitherForm(Tag a, Tag b) {
  return (a | kConstructed) == (b | kConstructed);
}

bool Accepts(const Field& field, Tag tag) {
  // A streamed string may come whole or as a constructed series of segments, so both forms of its
  // tag match.
  return field.kind == Field::Kind::Streamed ? SameTagInEitherForm(tag, field.tag) : tag == field.tag;
}

}  // namespace

Field Constructed(Tag tag, std::vector<Field> members) {
  return {.kind = Field::Kind::Constructed, .tag = tag, .members = std::move(members)};
}

Field Captured(Tag tag, std::function<void(Bytes)> onElement) {
  return {.kind = Field::Kind::Captured, .tag = tag, .onElement = std::move(onElement)};
}

Field Captured(Tag tag, Bytes& element) {
  // Keeps a reference, so `element` must outlive the field and every reader that holds it.
  return Captured(tag, [&element](Bytes captured) { element = std::move(captured); });
}

Field Streamed(Tag tag, ByteSink onContent) {
  return {.kind = Field::Kind::Streamed, .tag = tag, .onContent = std::move(onContent)};
}

Field Optional(Field field) {
  field.optional = true;
  return field;
}

Field OnBegin(Field field, std::function<void()> handler) {
  field.onBegin = std::move(handler);
  return field;
}

Field OnEnd(Field field, std::function<void()> handler) {
  field.onEnd = std::move(handler);
  return field;
}

StreamReader::StreamReader(Field message) : message_(std::move(message)) {}

bool StreamReader::Feed(ByteView piece) {
  try {
    while (status_ == Status::Incomplete && !piece.empty()) {
      if (!frames_.empty() && frames_.back().isOpaque) {
        ReadContentFrom(piece);
      } else {
        ReadHeaderFrom(piece);
      }
      // Runs after each step, because an element of length zero is finished as soon as its header
      // is read, without any content.
      CloseFinished();
    }
  } catch (const MalformedInput&) {
    status_ = Status::Malformed;
  } catch (...) {
    // An exception from a handler reaches the caller, but the reader stops for good, as the rest
    // of the piece is lost.
    status_ = Status::Malformed;
    throw;
  }
  if (IsComplete()) trailingSize_ += piece.size();
  return status_ != Status::Malformed;
}

// An octet at a time, so that nothing beyond the header is taken.
void StreamReader::ReadHeaderFrom(ByteView& piece) {
  // A header may not run past the end of an enclosing element. This also catches an
  // indefinite-length element that has no end-of-contents before its parent's end.
  Expect(frames_.empty() || position_ < frames_.back().limit);
  header_.push_back(piece.front());
  piece = piece.subspan(1);
  ++position_;
  const Header header = ReadHeader(header_);
  if (header.status == Status::Incomplete) return;
  Expect(header.status == Status::Complete);
  if (header.IsEndOfContents()) {
    ReadEndOfContents();
  } else {
    Open(header);
  }
  header_.clear();
}

void StreamReader::ReadContentFrom(ByteView& piece) {
  const Frame& frame = frames_.back();
  const ByteView content = piece.first(std::min<uint64_t>(piece.size(), *frame.end - position_));
  piece = piece.subspan(content.size());
  position_ += content.size();
  Capture(*frame.field, content);
  if (frame.field->onContent) frame.field->onContent(content);
}

void StreamReader::Open(const Header& header) {
  Expect(frames_.size() < kMaxDepth);
  const Field& field = FieldOf(header.tag);
  Frame frame{.field = &field,
              .isNested = !frames_.empty() && frames_.back().field == &field,
              .isOpaque = !header.IsConstructed() || (field.kind == Field::Kind::Captured && header.length),
              .limit = frames_.empty() ? UINT64_MAX : frames_.back().limit};
  if (header.length) {
    // Compared by subtraction, since adding a huge claimed length to position_ could wrap. With a
    // limit of 100 and position 40, a length of 60 passes and 61 does not.
    Expect(*header.length <= frame.limit - position_);
    frame.end = frame.limit = position_ + *header.length;
  }
  frames_.push_back(frame);
  Capture(field, header_);
  if (!frame.isNested && field.onBegin) field.onBegin();
}

// The field that an element with this tag is, or lies in, at the present place.
const Field& StreamReader::FieldOf(Tag tag) {
  if (frames_.empty()) {
    Expect(Accepts(message_, tag));
    return message_;
  }
  Frame& parent = frames_.back();
  if (parent.field->kind != Field::Kind::Constructed) {
    // X.690 8.7.3.2: the segments of a string are OCTET STRINGs, whatever its own tag.
    Expect(parent.field->kind == Field::Kind::Captured || SameTagInEitherForm(tag, kOctetString));
    return *parent.field;
  }
  while (parent.nextMember < parent.field->members.size()) {
    // The index moves past a member whether it matched or was skipped, so members come in order
    // and at most once. With an optional A before B, a B skips A, and an A after it is refused.
    const Field& member = parent.field->members[parent.nextMember++];
    if (Accepts(member, tag)) return member;
    Expect(member.optional);
  }
  throw MalformedInput();
}

void StreamReader::ReadEndOfContents() {
  // Only an element of indefinite length, which has no `end`, can be closed this way.
  Expect(!frames_.empty() && !frames_.back().end);
  Capture(*frames_.back().field, header_);
  Close();
}

void StreamReader::CloseFinished() {
  // One octet may finish several enclosing elements at once. An open indefinite-length frame has
  // no `end`, never equals position_, and so stops the loop.
  while (!frames_.empty() && frames_.back().end == position_) {
    // Octets left here mean that the element ended in the middle of a member's header.
    Expect(header_.empty());
    Close();
  }
}

void StreamReader::Close() {
  const Frame frame = frames_.back();
  frames_.pop_back();
  if (frame.isNested) return;
  const Field& field = *frame.field;
  // Members not reached by now are missing, which only optional ones may be.
  Expect(std::ranges::all_of(std::span(field.members).subspan(frame.nextMember), &Field::optional));
  // Leaves captured_ empty for the next captured field, as all of them share this one buffer.
  // onElement runs before onEnd.
  if (field.onElement) field.onElement(std::exchange(captured_, {}));
  if (field.onEnd) field.onEnd();
  if (frames_.empty()) status_ = Status::Complete;
}

// Grows with the bytes that came, never with a length that the input claims.
void StreamReader::Capture(const Field& field, ByteView bytes) {
  if (!field.onElement) return;
  // captured_ never grows beyond the maximum, so the subtraction cannot wrap.
  Expect(bytes.size() <= kMaxCapturedSize - captured_.size());
  Append(captured_, bytes);
}

}  // namespace ber
