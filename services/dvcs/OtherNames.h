// The otherName entries in which a DVCS request carries its requester, its data's name and its transaction.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "asn1/AsnObject.h"
#include "certdata/names/AttributeValue.h"

/// The DER of a string of this type, whose alphabet is not checked.
Bytes EncodeString(StringType type, std::string_view octets);

/// Appends an otherName with this encoded value, or with a UTF8String. The list is made when it is absent.
void AppendOtherName(GeneralNames*& names, std::string_view type, ByteView value);
void AppendOtherText(GeneralNames*& names, std::string_view type, std::wstring_view text);

/// Fills a new `name`.
void SetTransactionId(GeneralName& name, std::wstring_view text);

bool IsOtherName(const GeneralName& name, std::string_view type);

/// Nothing unless `name` is an otherName whose value is text.
std::optional<std::wstring> OtherNameText(const GeneralName& name);

/// The same as a field of a public record: null for nothing.
wchar_t* CopyOtherNameText(const GeneralName& name);

/// The other entries keep their order; the list stays, also when it becomes empty. Null is ignored.
void RemoveOtherNames(GeneralNames* names, std::string_view type);

/// The first data location, if it is an otherName; otherwise null.
const GeneralName* GetDataLocation(const DVCSRequestInformation& info);
