/*
 * Converts authority information access between the caller's flat record and the ASN.1 extension.
 * Building checks the caller's array, writes each description into a new list item and wraps the
 * encoded list. Parsing goes the other way through an intermediate multimap, from which the
 * record's array is then filled.
 */
#include "certdata/extensions/AuthInfoAccessCodec.h"

#include <map>

#include "base/Oids.h"
#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

using LocationsByMethod = std::multimap<std::wstring, std::wstring>;

// Both texts are narrowed before anything is written to `to`. An empty result, whether the input
// was empty or the narrowing gave nothing, raises BadExtensionParameters.
void WriteDescription(AccessDescription& to, const AuthInfoAccessDescription& description) {
  const std::string method = NarrowOid(description.accessMethod);
  const std::string location = NarrowName(StringType::Ia5, description.accessLocation);
  Require(!method.empty() && !location.empty(), Error::BadExtensionParameters);
  Require(Common::SetObjectIdentifier(to.accessMethod, method));
  SetGeneralName(to.accessLocation, GeneralName_PR_uniformResourceIdentifier, AsBytes(location));
}

// The multimap orders the locations by the text of their method and keeps those of one method in
// encoded order. With methods 1.3.6.1.5.5.7.48.2, 48.1, 48.2 and locations A, B, C, the result is
// B, A, C, so positions in the record need not match the extension.
LocationsByMethod ReadLocations(const AuthorityInfoAccessSyntax& value) {
  LocationsByMethod locations;
  for (const AccessDescription& description : Items(value)) {
    // An iPAddress holds raw address octets, which would turn into meaningless characters if read
    // as text.
    if (description.accessLocation.present == GeneralName_PR_iPAddress) continue;
    const std::wstring method = FromCp1252(OidText(description.accessMethod));
    const std::wstring location = WidenName(kCodePage1252, OctetsOf(description.accessLocation));
    if (!method.empty() && !location.empty()) locations.emplace(method, location);
  }
  return locations;
}

RecordPtr<AuthInfoAccessDescription> FormatDescription(const LocationsByMethod::value_type& entry) {
  auto description = MakeRecord<AuthInfoAccessDescription>();
  description->accessMethod = CopyText(entry.first);
  description->accessLocation = CopyText(entry.second);
  return description;
}

}  // namespace

AsnObject<Extension> FormateAuthorityInfoAccessSyntax(const AuthInfoAccess& access) {
  const AutoLogger trace(__func__);
  // The extension's syntax needs at least one description, so an empty array is refused here and
  // not encoded.
  Require(access.descriptions && access.count != 0, Error::BadExtensionParameters);
  const auto value = AsnObject<AuthorityInfoAccessSyntax>::Create();
  for (const auto& description : CallerRecords(access.descriptions, access.count)) {
    WriteDescription(AppendNew(*value), description);
  }
  return MakeExtension(oid::kAuthorityInfoAccess, access.critical, EncodeOrFail(*value));
}

RecordPtr<AuthInfoAccess> FormateAuthInfoAccessStruct(const Extension& extension) {
  return ParseExtension<AuthInfoAccess>(
      __func__, Error::BadAuthorityInfoAccess, extension, [&](auto& access) {
        const auto locations =
            ReadLocations(*DecodeOrFail<AuthorityInfoAccessSyntax>(ExtensionValue(extension)));
        // Skipping every description leaves nothing to report. The raise happens inside the
        // ParseExtension callback, so the caller gets null instead of a record with no entries.
        Require(!locations.empty());
        FillRecords(access.descriptions, access.count, locations, FormatDescription);
      });
}

void FreeResourse(AuthInfoAccess& access) {
  FreeArray(access.descriptions, access.count);
}

// Releases the two strings that FormatDescription copied into the record.
void FreeResourse(AuthInfoAccessDescription& description) {
  FreeAndClear(description.accessMethod, description.accessLocation);
}
