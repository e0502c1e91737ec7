#pragma once

#include "base/Bytes.h"

/// `output` must outlive the sink.
inline ByteSink AppendingTo(Bytes& output) {
  return [&output](ByteView piece) { Append(output, piece); };
}
