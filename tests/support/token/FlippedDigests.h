// A token whose digests lie. Everything here raises when it fails.
#pragma once

/// The path of a module in front of `module` that flips the last byte of every digest that the token gives,
/// and passes all else on: `pkcs11OpenSession(FlippingDigestsOf(token.Path()), 0)`. A process has one such
/// module, whose target is the last one named before it was loaded.
const wchar_t* FlippingDigestsOf(const wchar_t* module);
