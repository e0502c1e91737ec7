// The built-in provider, behind CryptoAPI-style calls.
//
// The calls keep their customary names, constants and conventions:
// - true, or a pointer that is not null, means success. Only a lack of memory or of randomness raises.
// - A call with `data` and `size` reports the size needed when `data` is null, and otherwise fills a buffer
//   of at least that size and sets `size` to what it used (`QueryBytes` makes both calls).
// - Every handle and context is released with its release call (api/Holders.h has their owners).
// - Narrow text is UTF-8; signature values are little-endian.
// They differ in that input bytes always come with their length, and that arguments which could have only one
// value here (encoding types, reserved flags) are left out.
//
// All calls are thread-safe. A provider handle and its keys may be shared between threads; a hash, a store
// handle and an enumeration belong to one thread at a time. Nothing ever prompts.
#pragma once

#include "platform/csp/api/Algorithms.h"
#include "platform/csp/api/Certificates.h"
#include "platform/csp/api/Holders.h"
#include "platform/csp/api/Keys.h"
#include "platform/csp/api/Messages.h"
#include "platform/csp/api/Providers.h"
#include "platform/csp/api/SizeConvention.h"
#include "platform/csp/api/Types.h"
