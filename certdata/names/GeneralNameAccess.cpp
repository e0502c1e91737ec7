/*
 * Gives uniform access to the string alternatives of a GeneralName and builds directory-name
 * entries. StringIn maps the selected alternative to its string, for reading in OctetsOf and for
 * writing in SetGeneralName.
 */
#include "certdata/names/GeneralNameAccess.h"

namespace {

/// The string in `name`, const if that is; null for other kinds.
auto* StringIn(auto& name) {
  switch (name.present) {
    case GeneralName_PR_rfc822Name:
      return &name.choice.rfc822Name;
    case GeneralName_PR_dNSName:
      return &name.choice.dNSName;
    case GeneralName_PR_uniformResourceIdentifier:
      return &name.choice.uniformResourceIdentifier;
    case GeneralName_PR_iPAddress:
      return &name.choice.iPAddress;
    default:
      // A typed null, because the deduced return type must be the same in all branches.
      return decltype(&name.choice.iPAddress){};
  }
}

}  // namespace

ByteView OctetsOf(const GeneralName& name) {
  const auto* string = StringIn(name);
  return string ? BytesOf(*string) : ByteView();
}

void SetGeneralName(GeneralName& name, GeneralName_PR kind, ByteView octets) {
  // Must precede StringIn, which chooses the string by this field and would return null for a kind
  // outside its four.
  name.present = kind;
  SetBytes(*StringIn(name), octets);
}

void AppendDirectoryName(GeneralNames& names, AsnObject<Name> name) {
  GeneralName& appended = AppendNew(names);
  appended.present = GeneralName_PR_directoryName;
  MoveInto(appended.choice.directoryName, std::move(name));
}

void FillIssuerSerial(IssuerSerial& reference, const TBSCertificate& cert) {
  // Works on a copy, since AppendDirectoryName consumes its argument and the certificate has to
  // keep its issuer.
  AppendDirectoryName(reference.issuer, Clone(cert.issuer));
  SetBytes(reference.serial, BytesOf(cert.serialNumber));
}
