#include "pkcs11/session/TokenList.h"

#include "pkcs11/session/Module.h"

void FreeResourse(tokenInfo& info) {
  FreeAndClear(info.label, info.manufacturerID, info.model, info.serialNumber);
}

namespace pkcs11 {

std::vector<CK_TOKEN_INFO> enumTokens(const wchar_t* modulePath) {
  const AutoLogger trace(__func__);
  const Module module(modulePath, __func__, Error::TokenModuleLoadFailed);
  const std::vector<CK_SLOT_ID> slots = module.Slots();
  if (slots.empty()) RecordError(Error::TokenNotFound);

  std::vector<CK_TOKEN_INFO> tokens;
  for (const CK_SLOT_ID slot : slots) {
    if (const auto token = module.TokenIn(slot)) {
      LoggerRouting::AddTraceMessage(__func__, L" 006");
      tokens.push_back(*token);
    }
  }
  return tokens;
}

RecordPtr<tokenInfo> DescribeToken(const CK_TOKEN_INFO& token) {
  auto info = MakeRecord<tokenInfo>();
  info->label = CopyText(FieldText(token.label));
  info->manufacturerID = CopyText(FieldText(token.manufacturerID));
  info->model = CopyText(FieldText(token.model));
  info->serialNumber = CopyText(FieldText(token.serialNumber));
  return info;
}

std::string formatTokenInfo(const tokenInfo& info) {
  return std::string(info.label) + " (" + info.manufacturerID + " " + info.model + ", " + info.serialNumber +
         ")";
}

}  // namespace pkcs11
