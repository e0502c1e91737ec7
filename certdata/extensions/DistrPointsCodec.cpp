/*
 * Converts CRL distribution points between caller records and ASN.1, and collects the URLs they
 * hold. Building gathers the URLs of all the caller's points into one full name, so a list of
 * several points does not come back as several when parsed. Parsing keeps the points apart and
 * goes through FormatPoint, FormatDistrPointName and FormatFullName. UrlsOf is the shared way to
 * the URLs for both the builder and the GetUrls overloads.
 */
#include "certdata/extensions/DistrPointsCodec.h"

#include <functional>

#include "certdata/extensions/ExtensionCodec.h"
#include "certdata/names/GeneralNameAccess.h"
#include "certdata/names/NameConversion.h"
#include "certdata/names/NameText.h"
#include "certdata/names/RecordLists.h"
#include "runtime/text/Text.h"

namespace {

// A missing name, full name or list, or a count of zero or less, gives an empty span, so callers
// can loop without checks. The span points into the caller's record and owns nothing.
std::span<wchar_t* const> UrlsOf(const DistrPointName* name) {
  const DistrPointFullName* fullName = name ? name->fullName : nullptr;
  if (!fullName || !fullName->urls || fullName->urlCount <= 0) return {};
  return CallerList(fullName->urls, fullName->urlCount);
}

// Only URIs and directory names are picked out; other kinds of general name are passed over. If
// neither kind occurs the result is null, so fullName stays unset rather than pointing to an empty
// record.
RecordPtr<DistrPointFullName> FormatFullName(const GeneralNames& names) {
  std::vector<std::wstring> urls;
  std::vector<std::reference_wrapper<const Name>> directoryNames;
  for (const GeneralName& name : Items(names)) {
    if (name.present == GeneralName_PR_uniformResourceIdentifier) {
      urls.push_back(WidenName(kCodePage1252, OctetsOf(name)));
    } else if (name.present == GeneralName_PR_directoryName) {
      // References avoid copying the decoded names. They stay valid because names outlives this
      // function's use of them.
      directoryNames.emplace_back(name.choice.directoryName);
    }
  }
  if (urls.empty() && directoryNames.empty()) return nullptr;

  auto fullName = MakeRecord<DistrPointFullName>();
  FillTexts(fullName->urls, fullName->urlCount, urls);
  FillRecords(fullName->directoryNames, fullName->directoryNameCount, directoryNames, Common::FormatCertRDN);
  return fullName;
}

// Each part is optional. Without reasons the field keeps its initial value from MakeRecord.
RecordPtr<DistrPoint> FormatPoint(const DistributionPoint& value) {
  auto point = MakeRecord<DistrPoint>();
  if (value.distributionPoint) point->name = FormatDistrPointName(*value.distributionPoint).release();
  if (value.reasons) point->reasons = PackBits(*value.reasons);
  point->crlIssuer = FormatFirstDirectoryName(value.cRLIssuer).release();
  return point;
}

}  // namespace

AsnObject<Extension> FormateCRLDisrtPoins(const CRLDistrPoints& points, const char* oid) {
  const AutoLogger trace(__func__);
  Require(points.points && points.count != 0, Error::BadExtensionParameters);
  const auto value = AsnObject<CRLDistributionPoints>::Create();
  // This single point is created before the loop and every URL is appended to it. Two points with
  // two URLs each give one point with four names.
  DistributionPointName& name = Ensure(AppendNew(*value).distributionPoint);
  name.present = DistributionPointName_PR_fullName;
  for (const DistrPoint& point : CallerRecords(points.points, points.count)) {
    // Only URLs are read from a point here; its reasons, CRL issuer and directory names do not
    // enter the encoding.
    for (const wchar_t* url : UrlsOf(point.name)) {
      SetGeneralName(AppendNew(name.choice.fullName), GeneralName_PR_uniformResourceIdentifier,
                     AsBytes(NarrowName(StringType::Ia5, url)));
    }
  }
  return MakeExtension(oid, points.critical, EncodeOrFail(*value));
}

RecordPtr<CRLDistrPoints> FormateCRLDistrPointsStruct(const Extension& extension) {
  return ParseExtension<CRLDistrPoints>(__func__, Error::None, extension, [&](auto& points) {
    const auto value = DecodeOrFail<CRLDistributionPoints>(ExtensionValue(extension), Error::BadCrlPoints);
    Require(!Items(*value).empty());
    FillRecords(points.points, points.count, Items(*value), FormatPoint);
  });
}

RecordPtr<DistrPointName> FormatDistrPointName(const DistributionPointName& name) {
  auto record = MakeRecord<DistrPointName>();
  if (name.present == DistributionPointName_PR_fullName) {
    record->fullName = FormatFullName(name.choice.fullName).release();
  } else if (const auto attributes = Items(name.choice.nameRelativeToCRLIssuer); !attributes.empty()) {
    // The record has room for one attribute, so the first of the relative name is taken.
    record->relativeName = FormatOtherData(attributes.front()).release();
  }
  return record;
}

// The set copies the text, so it may outlive the record. It also sorts the URLs and drops repeats.
std::set<std::wstring> GetUrls(const DistrPointName& name) {
  const auto urls = UrlsOf(&name);
  return {urls.begin(), urls.end()};
}

std::set<std::wstring> GetUrls(const DistrPoint& point) {
  return point.name ? GetUrls(*point.name) : std::set<std::wstring>();
}

std::set<std::wstring> GetUrls(const CRLDistrPoints& points) {
  std::set<std::wstring> urls;
  for (const DistrPoint* point : CallerList(points.points, points.count)) {
    // Null entries are skipped. A URL that two points share appears once in the merged set.
    if (point) urls.merge(GetUrls(*point));
  }
  return urls;
}

void FreeResourse(CRLDistrPoints& points) {
  FreeArray(points.points, points.count);
}

void FreeResourse(DistrPoint& point) {
  FreeRecord(point.name, point.crlIssuer);
}

void FreeResourse(DistrPointName& name) {
  FreeRecord(name.fullName, name.relativeName);
}

// URLs and directory names have separate counts, and each array must be freed with its own.
void FreeResourse(DistrPointFullName& name) {
  FreeArray(name.urls, name.urlCount);
  FreeArray(name.directoryNames, name.directoryNameCount);
}
