#include "services/dvcs/server/AuthorityList.h"

#include <algorithm>
#include <ranges>

#include "base/Oids.h"
#include "certdata/Common.h"
#include "runtime/text/Text.h"
#include "services/dvcs/OtherNames.h"
#include "services/dvcs/server/Refusal.h"

namespace {

constexpr char kSerialMark = '#';
constexpr wchar_t kCheckedMark[] = L"Korvane PrivChecker";

/// A server that reads the request sees the last list, and this check would see the first: there must be
/// no choice.
std::string ListText(const GeneralNames* requester) {
  const GeneralName* list = nullptr;
  for (const GeneralName& name : Items(requester)) {
    if (!IsOtherName(name, oid::kDvcsAuthorityList)) continue;
    RefuseUnless(!list, {PKIFailureInfo_badRequest});
    list = &name;
  }
  return list ? ToUtf8(OtherNameText(*list).value_or(L"")) : std::string();
}

}  // namespace

AuthorityList::AuthorityList(const GeneralNames* requester) {
  const std::string text = ListText(requester);
  const size_t issuerEnd = std::min(text.find(kSerialMark), text.size());
  issuer_ = Common::ConvertStrToRDN(text.substr(0, issuerEnd));
  for (const auto piece : std::string_view(text).substr(issuerEnd) | std::views::split(kSerialMark)) {
    if (!piece.empty()) serials_.insert(LowerAscii({piece.begin(), piece.end()}));
  }
}

bool AuthorityList::VerifyPrivilege(const ParsedCert& cert) const {
  return serials_.contains(LowerAscii(Common::ByteToHex(cert.Serial()))) &&
         *Common::FormatCertRDN(cert.Fields().issuer) == *issuer_;
}

void UpdateRequesterInfo(GeneralNames*& requester) {
  RemoveOtherNames(requester, oid::kDvcsAuthorityList);
  AppendOtherText(requester, oid::kDvcsAuthorityList, kCheckedMark);
}
