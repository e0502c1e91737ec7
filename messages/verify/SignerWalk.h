#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "messages/verify/OperationResult.h"

/// Gives the content's digest under an algorithm; null when there is none.
using DigestLookup = std::function<const Bytes*(const std::string& hashOid)>;

/// Checks the signature value of every signer and counter-signer of `message`. A counter-signer's result
/// comes before that of the SignerInfo it hangs on. A signature in an algorithm that the back end does not
/// check is not valid, and its result says why. Raises when a SignerInfo cannot be read, when a
/// counter-signature in a digest that the back end has cannot be checked, and when counter-signatures are
/// nested too deep.
std::vector<OperationResult> VerifySigners(const std::shared_ptr<const SignedMessage>& message,
                                           const DigestLookup& contentDigest, const SourceFiles& files);
