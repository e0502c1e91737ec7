#pragma once

#include <string>
#include <vector>

#include "pkcs11/session/Cryptoki.h"
#include "runtime/CallerMemory.h"
#include "zorv/tokens.h"

void FreeResourse(tokenInfo& info);

namespace pkcs11 {

/// The tokens of a module that answer, in the order of its slots. Needs no session.
std::vector<CK_TOKEN_INFO> enumTokens(const wchar_t* modulePath);

RecordPtr<tokenInfo> DescribeToken(const CK_TOKEN_INFO& token);

/// One line for a person who has to choose a token.
std::string formatTokenInfo(const tokenInfo& info);

}  // namespace pkcs11
