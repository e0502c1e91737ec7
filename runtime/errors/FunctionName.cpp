#include "runtime/errors/FunctionName.h"

namespace {

constexpr std::string_view kOperator = "operator";

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '~';
}

}  // namespace

// The name is the first word outside template brackets that a parameter list follows. Clang's
// "(anonymous namespace)" follows no word, and a lambda's part comes after its enclosing function.
std::string_view BareFunctionName(std::string_view signature) {
  std::string_view word;
  int depth = 0;
  for (size_t i = 0; i < signature.size(); ++i) {
    const char c = signature[i];
    if (depth == 0 && IsNameCharacter(c)) {
      word = signature.substr(i - word.size(), word.size() + 1);
    } else if (word == kOperator) {
      return signature.substr(i - word.size(), signature.find('(', i + 1) - i + word.size());
    } else if (c == '<' || c == '>') {
      depth += c == '<' ? 1 : -1;
    } else if (depth == 0) {
      if (c == '(' && !word.empty()) return word;
      word = {};
    }
  }
  return signature;
}
