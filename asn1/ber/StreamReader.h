// Reads one BER message of any size, forward only, from pieces cut anywhere. The caller describes the message
// as a tree of fields; the reader checks the input against it, passes content through and keeps only the
// small fields.
//
//   ber::StreamReader reader(ber::Constructed(ber::kSequence, {
//       ber::Captured(ber::kOid, [&](Bytes element) { ... }),
//       ber::Optional(ber::Streamed(ber::ContextPrimitive(0), [&](ByteView piece) { ... }))}));
#pragma once

#include <functional>
#include <vector>

#include "asn1/ber/Tlv.h"

namespace ber {

/// A handler raises this to have the input treated as malformed.
struct MalformedInput {};

/// One expected element. Made by the functions below.
struct Field {
  enum class Kind { Constructed, Captured, Streamed };

  Kind kind;
  Tag tag;
  bool optional = false;
  std::vector<Field> members;
  std::function<void(Bytes)> onElement;
  ByteSink onContent;
  std::function<void()> onBegin;
  std::function<void()> onEnd;
};

/// A SEQUENCE or an EXPLICIT tag that holds these members, in this order, and nothing else.
Field Constructed(Tag tag, std::vector<Field> members);

/// An element that is handed over whole, tag and length included, for a generated decoder. Its inside is not
/// checked. Without a handler it is skipped.
Field Captured(Tag tag, std::function<void(Bytes)> onElement = {});
/// The same, stored in `element`, which must outlive the reader.
Field Captured(Tag tag, Bytes& element);

/// An OCTET STRING under `tag`, primitive or in segments. Its content is passed on as it arrives, in pieces
/// that are never empty and point into the input.
Field Streamed(Tag tag, ByteSink onContent);

Field Optional(Field field);

/// Adds a call for when the field's header has been read, or for when its last byte has.
Field OnBegin(Field field, std::function<void()> handler);
Field OnEnd(Field field, std::function<void()> handler);

class StreamReader {
 public:
  /// A longer Captured element makes the input malformed.
  static constexpr size_t kMaxCapturedSize = size_t{1} << 30;

  explicit StreamReader(Field message);
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  /// Reads the next piece and calls the handlers. False once the input is malformed, and from then on. Any
  /// other exception of a handler passes through, and fails the reader too.
  [[nodiscard]] bool Feed(ByteView piece);

  /// Whether the message has ended. Until it has, what the handlers were given may belong to a truncated one.
  bool IsComplete() const { return status_ == Status::Complete; }

  /// How many bytes were fed after the end of the message; they are not looked at.
  uint64_t TrailingSize() const { return trailingSize_; }

 private:
  /// An element whose header has been read and whose end has not been reached.
  struct Frame {
    const Field* field;
    bool isNested;  ///< Lies inside `field`, a Captured or Streamed one, and is not the field itself.
    bool isOpaque;  ///< Its content is taken as bytes, not as elements.
    std::optional<uint64_t> end;  ///< Position in the input; nothing when indefinite.
    uint64_t limit;               ///< The nearest definite end, its own or an enclosing element's.
    size_t nextMember = 0;
  };

  void ReadHeaderFrom(ByteView& piece);
  void ReadContentFrom(ByteView& piece);
  void Open(const Header& header);
  const Field& FieldOf(Tag tag);
  void ReadEndOfContents();
  void CloseFinished();
  void Close();
  void Capture(const Field& field, ByteView bytes);

  const Field message_;
  Status status_ = Status::Incomplete;
  std::vector<Frame> frames_;
  uint64_t position_ = 0;
  uint64_t trailingSize_ = 0;
  Bytes header_;
  Bytes captured_;
};

}  // namespace ber
