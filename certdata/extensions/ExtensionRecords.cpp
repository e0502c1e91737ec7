/*
 * Releases the extension records, from single values up to the whole certificate and CRL sets.
 * Each function frees what its record owns, while the record itself is left to whoever holds it.
 * Nested records have their own overloads, some of them declared in the included codec headers,
 * and a new owning member must be added to the function of its record.
 */
#include "certdata/extensions/ExtensionRecords.h"

#include "certdata/extensions/AuthInfoAccessCodec.h"
#include "certdata/extensions/AuthKeyIdCodec.h"
#include "certdata/extensions/CertPoliciesCodec.h"
#include "certdata/extensions/DistrPointsCodec.h"
#include "certdata/extensions/NameConstraintsCodec.h"
#include "certdata/extensions/SubjectAltNameCodec.h"

void FreeResourse(EnhancedKeyUsage& usage) {
  FreeArray(usage.oids, usage.count);
}

// Both limits are separately allocated numbers, since a null pointer is how the record says that a
// limit is absent.
void FreeResourse(PolConstraints& constraints) {
  FreeAndClear(constraints.requireExplicitPolicy, constraints.inhibitPolicyMapping);
}

void FreeResourse(PolicyMappingPair& pair) {
  FreeAndClear(pair.issuerDomainPolicy, pair.subjectDomainPolicy);
}

void FreeResourse(PolicyMapping& mapping) {
  FreeArray(mapping.mappings, mapping.count);
}

void FreeResourse(SubjKeyIdentifier& identifier) {
  FreeAndClear(identifier.keyId);
}

void FreeResourse(SubjectSignTool& tool) {
  FreeAndClear(tool.tool);
}

void FreeResourse(CertIssuerSignTool& tools) {
  FreeAndClear(tools.signTool, tools.cATool, tools.signToolCert, tools.cAToolCert);
}

void FreeResourse(NotInterpretedCertExt& extension) {
  FreeAndClear(extension.oid, extension.value);
}

// Only the name is owned through a pointer here.
void FreeResourse(IssuingDistPoint& point) {
  FreeRecord(point.name);
}

void FreeResourse(CertExtensions& extensions) {
  FreeRecord(extensions.eku, extensions.keyUsage, extensions.crlDistrPoints, extensions.freshestCrl,
             extensions.authInfoAccess, extensions.policies, extensions.subjectSignTool,
             extensions.issuerSignTool, extensions.subjectAltName, extensions.basicConstraints,
             extensions.authKeyId, extensions.subjKeyId, extensions.policyMappings,
             extensions.policyConstraints, extensions.inhibitAnyPolicy, extensions.nameConstraints);
  // These two are plain blocks without a record type, so they are not passed to FreeRecord.
  FreeAndClear(extensions.ocspNoCheck, extensions.soaIdentifier);
  FreeArray(extensions.notInterpreted, extensions.notInterpretedCount);
}

// The shared kinds, such as freshestCrl, use the same overloads as in a certificate.
void FreeResourse(CRLExtensions& extensions) {
  FreeRecord(extensions.crlNumber, extensions.deltaCrlIndicator, extensions.freshestCrl,
             extensions.issuingDistPoint, extensions.authKeyId, extensions.authInfoAccess,
             extensions.issuerAltName);
  FreeArray(extensions.notInterpreted, extensions.notInterpretedCount);
}
