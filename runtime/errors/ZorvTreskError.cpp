#include "runtime/errors/ZorvTreskError.h"

#include <algorithm>
#include <span>

#include "runtime/log/LoggerRouting.h"

namespace {

constexpr wchar_t kUnknownError[] = L"Неизвестная ошибка";

struct Message {
  uint32_t number;
  const wchar_t* text;
};

constexpr Message kErrorMessages[] = {
#define ZORV_ERROR(code, name, message) {code, message},
#include "runtime/errors/ErrorCatalogue.inc"
#undef ZORV_ERROR
};

constexpr Message kHttpStatusTexts[] = {
#include "runtime/errors/HttpStatusTexts.inc"
};

static_assert(std::ranges::is_sorted(kErrorMessages, {}, &Message::number));
static_assert(std::ranges::is_sorted(kHttpStatusTexts, {}, &Message::number));

const wchar_t* FindText(std::span<const Message> table, uint32_t number) {
  const auto found = std::ranges::lower_bound(table, number, {}, &Message::number);
  return found != table.end() && found->number == number ? found->text : kUnknownError;
}

}  // namespace

void ZorvTreskErrorClass::AddZorvTreskErrorCode(std::string_view function, int line, Error code) {
  codes_.push_back(code);
  LoggerRouting::AddErrorMessage(function, line, GetTreskErrorInfo(static_cast<uint32_t>(code)));
}

const wchar_t* ZorvTreskErrorClass::GetTreskErrorInfo(uint32_t code) {
  return FindText(kErrorMessages, code);
}

const wchar_t* ZorvTreskErrorClass::GetHTTPErrorCodeInfo(uint32_t status) {
  return FindText(kHttpStatusTexts, status);
}
