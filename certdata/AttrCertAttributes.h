#pragma once

#include <vector>

#include "asn1/AsnObject.h"
#include "zorv/extensions.h"

/// Builds the attributes of an attribute certificate. Both functions raise SE_Exception on failure.
class AttrCertAttributeClass {
 public:
  AttrCertAttributeClass() = delete;

  static std::vector<AsnObject<Attribute>> FortameAttCertAttr(const AttrCertAttributesInfo& info);

  /// RFC 5755 4.4.5: the role's name as a URI, without a role authority.
  static AsnObject<Attribute> FortameRoleSyntax(const RoleAttr& role);
};
