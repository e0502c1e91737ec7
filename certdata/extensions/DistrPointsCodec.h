// CRL distribution points and freshest CRL (RFC 5280 4.2.1.13, 4.2.1.15).
#pragma once

#include <set>
#include <string>

#include "runtime/CallerMemory.h"
#include "zorv/names.h"

struct DistributionPointName;
struct Extension;
template <class T>
class AsnObject;

/// Writes the URLs of all points as one point, under `oid`. Raises on failure.
AsnObject<Extension> FormateCRLDisrtPoins(const CRLDistrPoints& points, const char* oid);

/// Null when the value does not decode or has no point.
RecordPtr<CRLDistrPoints> FormateCRLDistrPointsStruct(const Extension& extension);

/// The URLs and directory names, or the relative name, of a point or an issuing distribution point.
RecordPtr<DistrPointName> FormatDistrPointName(const DistributionPointName& name);

std::set<std::wstring> GetUrls(const DistrPointName& name);
std::set<std::wstring> GetUrls(const DistrPoint& point);
std::set<std::wstring> GetUrls(const CRLDistrPoints& points);

void FreeResourse(CRLDistrPoints& points);
void FreeResourse(DistrPoint& point);
void FreeResourse(DistrPointName& name);
void FreeResourse(DistrPointFullName& name);
