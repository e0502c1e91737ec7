/*
 * Looks pairs up by binary search in two tables, so `kByParts` must stay sorted by base and then
 * mark, and `kByComposed` by composed character.
 */
#include "runtime/text/Composition.h"

#include <algorithm>
#include <utility>

namespace {

struct Composition {
  wchar_t base;
  wchar_t mark;
  wchar_t composed;

  std::pair<wchar_t, wchar_t> Parts() const { return {base, mark}; }
};

#include "Compositions.inc"

}  // namespace

wchar_t Compose(wchar_t base, wchar_t mark) {
  const auto* found = std::ranges::lower_bound(kByParts, std::pair(base, mark), {}, &Composition::Parts);
  return found != std::end(kByParts) && found->Parts() == std::pair(base, mark) ? found->composed : 0;
}

void AppendDecomposed(std::wstring& text, wchar_t character) {
  const auto* found = std::ranges::lower_bound(kByComposed, character, {}, &Composition::composed);
  if (found == std::end(kByComposed) || found->composed != character) {
    text += character;
    return;
  }
  // The base may itself be composed. Taking it apart first keeps the marks in order: ấ gives â and
  // acute, then a, circumflex, acute.
  AppendDecomposed(text, found->base);
  text += found->mark;
}
