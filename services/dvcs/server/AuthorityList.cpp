#include "services/dvcs/server/AuthorityList.h"

#include <algorithm>
#include <ranges>

#include "base/Oids.h"
#include "certdata/Common.h"
#include "runtime/text/Text.h"
#include "services/dvcs/OtherNames.h"

namespace {

constexpr char kSerialMark = '#';
constexpr wchar_t kCheckedMark[] = L"Korvane PrivChecker";

std::string ListText(const GeneralNames* requester) {
  for (const GeneralName& name : Items(requester)) {
    if (IsOtherName(name, oid::kDvcsAuthorityList)) return ToUtf8(OtherNameText(name).value_or(L""));
  }
  return {};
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
