/*
 * Turns the role in the caller's record into a DER attribute whose value holds the role name as a
 * URI. Without a role the list is empty. Each function does its work in a guarded step and raises
 * if that fails, so a failed role also fails the outer step.
 */
#include "certdata/AttrCertAttributes.h"

#include "base/Oids.h"
#include "certdata/Der.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/NameText.h"
#include "runtime/text/Text.h"

std::vector<AsnObject<Attribute>> AttrCertAttributeClass::FortameAttCertAttr(
    const AttrCertAttributesInfo& info) {
  std::vector<AsnObject<Attribute>> attributes;
  const bool built = GuardStep(__func__, Error::PrivilegesBuildFailed, [&] {
    if (info.role) attributes.push_back(FortameRoleSyntax(*info.role));
  });
  if (!built) throw SE_Exception();
  return attributes;
}

AsnObject<Attribute> AttrCertAttributeClass::FortameRoleSyntax(const RoleAttr& role) {
  auto attribute = AsnObject<Attribute>::Create();
  const bool built = GuardStep(__func__, Error::RoleBuildFailed, [&] {
    const std::string name = NarrowName(StringType::Ia5, role.roleName);
    // An empty name ends the step here, before any part of the attribute is filled.
    Require(!name.empty());
    const auto syntax = AsnObject<RoleSyntax>::Create();
    SetGeneralName(syntax->roleName, GeneralName_PR_uniformResourceIdentifier, AsBytes(name));
    SetOid(attribute->attrType, oid::kRole);
    SetAny(AppendNew(attribute->attrValues), *syntax);
  });
  if (!built) throw SE_Exception();
  return attribute;
}
