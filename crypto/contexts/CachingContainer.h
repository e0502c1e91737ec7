#pragma once

#include <memory>

#include "crypto/contexts/CommonParams.h"
#include "runtime/ThreadSlot.h"

/// The signing key that a thread keeps open; every key search of the CSP back end tries it first.
struct CachingContainer {
  std::unique_ptr<CommonSignParam> signParam;
};

using CachingContainerSlot = ThreadSlot<CachingContainer, tlsCachingContainerClassIndex>;
