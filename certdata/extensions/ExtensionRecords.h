// The releases of the records in zorv/extensions.h. Each leaves its record empty, so a second call does
// nothing.
#pragma once

#include "runtime/CallerMemory.h"
#include "zorv/extensions.h"

inline void FreeResourse(KeyUsage&) {}
inline void FreeResourse(BasicConst&) {}
inline void FreeResourse(InhibitAnyPolicy&) {}
inline void FreeResourse(CRLNumber&) {}
inline void FreeResourse(DeltaCRLIndicator&) {}

void FreeResourse(EnhancedKeyUsage& usage);
void FreeResourse(PolConstraints& constraints);
void FreeResourse(PolicyMappingPair& pair);
void FreeResourse(PolicyMapping& mapping);
void FreeResourse(SubjKeyIdentifier& identifier);
void FreeResourse(SubjectSignTool& tool);
void FreeResourse(CertIssuerSignTool& tools);
void FreeResourse(NotInterpretedCertExt& extension);
void FreeResourse(IssuingDistPoint& point);
void FreeResourse(CertExtensions& extensions);
void FreeResourse(CRLExtensions& extensions);
