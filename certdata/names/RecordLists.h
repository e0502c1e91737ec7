// The lists in the records of zorv/names.h: an array with a count, where an empty list has a null array.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/CallerMemory.h"
#include "runtime/errors/Failure.h"

/// Like FillArray, but leaves the array null when there are no items.
template <class Element, class Count, class Items, class Convert>
void FillList(Element*& elements, Count& count, const Items& items, Convert&& convert) {
  if (!std::ranges::empty(items)) FillArray(elements, count, items, convert);
}

/// The same for a list of records, where `format` gives a RecordPtr.
template <class Record, class Count, class Items, class Format>
void FillRecords(Record**& records, Count& count, const Items& items, Format&& format) {
  FillList(records, count, items, [&](const auto& item) { return format(item).release(); });
}

template <class Count>
void FillTexts(wchar_t**& texts, Count& count, const std::vector<std::wstring>& items) {
  FillList(texts, count, items, [](const std::wstring& text) { return CopyText(text); });
}

/// A list that the caller filled in. Fails when the count is negative, or counts elements of a null array.
template <class Element, class Count>
std::span<const Element> CallerList(const Element* elements, Count count) {
  Require(count == 0 || (elements && count > 0), Error::BadArgument);
  return {elements, static_cast<size_t>(count)};
}

/// The same for a list of records, as references. Fails also at a null entry.
template <class Record, class Count>
auto CallerRecords(Record* const* records, Count count) {
  return CallerList(records, count) | std::views::transform([](const Record* record) -> const Record& {
           Require(record, Error::BadArgument);
           return *record;
         });
}
