#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Bytes.h"
#include "zorv/types.h"

// Forward declarations only: nearly every unit includes this header.

// Text and files.

// DER.

// Names.

// Provider facade.

// Stores.

// Validation.

/// Stateless operations that all layers share. Each group is defined in the layer that owns its subject.
class Common {
 public:
  Common() = delete;

  // ---- Text and files (runtime/) ----

  // ---- DER and object identifiers (certdata/) ----

  // ---- Names and extensions (certdata/) ----

  // ---- Provider facade (crypto/) ----

  // ---- Stores (crypto/) ----

  // ---- Paths and policies (validation/) ----

  // ---- Revocation (validation/) ----
};
