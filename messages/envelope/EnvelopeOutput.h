#pragma once

#include <functional>

#include "base/Bytes.h"
#include "messages/cms/StreamOutput.h"

/// Where an encryption or a decryption puts its result: into a file, or into memory until it is handed out.
/// A file is deleted with this object unless it has been finished. Failures raise.
class EnvelopeOutput {
 public:
  using Step = std::function<void(ByteView slice, bool last)>;

  EnvelopeOutput() = default;
  EnvelopeOutput(const EnvelopeOutput&) = delete;
  EnvelopeOutput& operator=(const EnvelopeOutput&) = delete;
  ~EnvelopeOutput() { Reset(); }

  /// Opens the file as GrowingFile does. With a null path the output stays in memory.
  void Open(const wchar_t* path, GrowingFile::Shows shows = GrowingFile::Shows::AsItGrows);
  bool IsToFile() const { return file_.IsOpen(); }

  /// What the back end appends to.
  Bytes& Buffer() { return buffer_; }

  /// Passes a caller's chunk to `step` in slices, at least one, and writes out what each has produced. So a
  /// large chunk is never held a second time.
  void Produce(ByteView chunk, bool last, const Step& step);

  /// Hands out the bytes in memory and forgets them. Without any, the arguments stay as they are.
  void HandOut(uint8_t*& data, uint32_t& length);

  /// Closes the file, which from now on stays.
  void Finish();
  /// Drops the bytes in memory and an unfinished file.
  void Reset();
  /// Deletes the file, finished or not. A device or a pipe stays.
  void DeleteFile() { file_.Delete(); }

 private:
  void Flush();

  Bytes buffer_;
  GrowingFile file_;
  bool finished_ = false;
};
