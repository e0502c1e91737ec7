// The module, its slot, and what the token says about itself.
#include <ranges>

#include "platform/softtoken/Module.h"

namespace softtoken {
namespace {

constexpr std::string_view kMaker = "zorv";
constexpr std::string_view kName = "Software token";
constexpr CK_ULONG kMaxPinLength = 255;

constexpr std::pair<CK_MECHANISM_TYPE, CK_MECHANISM_INFO> kMechanisms[] = {
    {CKM_GOSTR3410_KEY_PAIR_GEN, {256, 256, CKF_GENERATE_KEY_PAIR}},
    {CKM_GOSTR3410, {256, 256, CKF_SIGN | CKF_VERIFY}},
    {CKM_GOSTR3410_DERIVE, {256, 256, CKF_DERIVE}},
    {CKM_GOSTR3411, {0, 0, CKF_DIGEST}},
    {CKM_SHA_1, {0, 0, CKF_DIGEST}},
    {CKM_GOST28147_KEY_GEN, {32, 32, CKF_GENERATE}},
    {CKM_GOST28147, {32, 32, CKF_ENCRYPT | CKF_DECRYPT}},
    {CKM_GOST28147_KEY_WRAP, {32, 32, CKF_WRAP | CKF_UNWRAP}},
};

void SetPadded(std::span<CK_UTF8CHAR> field, std::string_view text) {
  std::ranges::fill(field, ' ');
  std::ranges::copy(text, field.begin());
}

void Initialize(Token& token, void* /*arguments*/) {
  Demand(!token.initialized, CKR_CRYPTOKI_ALREADY_INITIALIZED);
  token.initialized = true;
}

void Finalize(Token& token, void* reserved) {
  Demand(!reserved, CKR_ARGUMENTS_BAD);
  token.CloseAll();
  token.initialized = false;
}

void GetInfo(Token& /*token*/, CK_INFO* info) {
  Given(info) = {.cryptokiVersion = {CRYPTOKI_VERSION_MAJOR, CRYPTOKI_VERSION_MINOR}};
  SetPadded(info->manufacturerID, kMaker);
  SetPadded(info->libraryDescription, kName);
}

void GetSlotList(Token& /*token*/, CK_BBOOL /*withToken*/, CK_SLOT_ID* slots, CK_ULONG* count) {
  Deliver(std::array{kSlot}, slots, count);
}

void GetSlotInfo(Token& /*token*/, CK_SLOT_ID slot, CK_SLOT_INFO* info) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  Given(info) = {.flags = CKF_TOKEN_PRESENT};
  SetPadded(info->slotDescription, kName);
  SetPadded(info->manufacturerID, kMaker);
}

void GetTokenInfo(Token& token, CK_SLOT_ID slot, CK_TOKEN_INFO* info) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  const Switches& switches = token.switches;
  Given(info) = {.flags = CKF_RNG | CKF_LOGIN_REQUIRED | CKF_USER_PIN_INITIALIZED | CKF_TOKEN_INITIALIZED};
  if (switches.protectedPinPath) info->flags |= CKF_PROTECTED_AUTHENTICATION_PATH;
  if (token.wrongPins >= switches.pinAttempts) info->flags |= CKF_USER_PIN_LOCKED;
  info->ulMaxSessionCount =
      switches.sessionLimit == SIZE_MAX ? CK_EFFECTIVELY_INFINITE : switches.sessionLimit;
  info->ulSessionCount = token.sessions.size();
  info->ulMaxPinLen = kMaxPinLength;
  SetPadded(info->label, kName);
  SetPadded(info->manufacturerID, kMaker);
  SetPadded(info->model, kName);
  SetPadded(info->serialNumber, kSerialNumber);
  SetPadded(info->utcTime, "");
}

void GetMechanismList(Token& /*token*/, CK_SLOT_ID slot, CK_MECHANISM_TYPE* mechanisms, CK_ULONG* count) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  Deliver(std::views::keys(kMechanisms), mechanisms, count);
}

void GetMechanismInfo(Token& /*token*/, CK_SLOT_ID slot, CK_MECHANISM_TYPE type, CK_MECHANISM_INFO* info) {
  Demand(slot == kSlot, CKR_SLOT_ID_INVALID);
  const auto* row = std::ranges::find(kMechanisms, type, [](const auto& entry) { return entry.first; });
  Demand(row != std::end(kMechanisms), CKR_MECHANISM_INVALID);
  Given(info) = row->second;
}

}  // namespace

void AddSlotCalls(CK_FUNCTION_LIST& list) {
  SOFTTOKEN_SERVE(C_Initialize, Initialize);
  SOFTTOKEN_SERVE(C_Finalize, Finalize);
  SOFTTOKEN_SERVE(C_GetInfo, GetInfo);
  SOFTTOKEN_SERVE(C_GetSlotList, GetSlotList);
  SOFTTOKEN_SERVE(C_GetSlotInfo, GetSlotInfo);
  SOFTTOKEN_SERVE(C_GetTokenInfo, GetTokenInfo);
  SOFTTOKEN_SERVE(C_GetMechanismList, GetMechanismList);
  SOFTTOKEN_SERVE(C_GetMechanismInfo, GetMechanismInfo);
}

}  // namespace softtoken
