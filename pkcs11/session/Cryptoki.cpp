/*
 * Turns the result of a PKCS #11 call into recorded error codes and, where the caller wants it, a
 * raised failure. A failed call leaves two codes: first the caller's own, naming the step, then
 * the one that the table gives for the module's result. Passed reports the outcome as a bool,
 * while Check and FailOnToken raise. Input stands on the other side of a call and prepares the
 * bytes that go in.
 */
#include "pkcs11/session/Cryptoki.h"

namespace pkcs11 {
namespace {

struct ResultCode {
  CK_RV result;
  Error code;
};

// The search goes by value, so the order of rows carries no meaning. A result without a row,
// CKR_FUNCTION_FAILED among them, is recorded as CkrFunctionFailed.
constexpr ResultCode kResultCodes[] = {
    {CKR_HOST_MEMORY, Error::CkrHostMemory},
    {CKR_SLOT_ID_INVALID, Error::CkrSlotIdInvalid},
    {CKR_GENERAL_ERROR, Error::CkrGeneralError},
    {CKR_ARGUMENTS_BAD, Error::CkrArgumentsBad},
    {CKR_ATTRIBUTE_READ_ONLY, Error::CkrAttributeReadOnly},
    {CKR_CANT_LOCK, Error::CkrCantLock},
    {CKR_ATTRIBUTE_SENSITIVE, Error::CkrAttributeSensitive},
    {CKR_ATTRIBUTE_TYPE_INVALID, Error::CkrAttributeTypeInvalid},
    {CKR_ATTRIBUTE_VALUE_INVALID, Error::CkrAttributeValueInvalid},
    {CKR_DEVICE_ERROR, Error::CkrDeviceError},
    {CKR_DEVICE_MEMORY, Error::CkrDeviceMemory},
    {CKR_DEVICE_REMOVED, Error::CkrDeviceRemoved},
    {CKR_ENCRYPTED_DATA_LEN_RANGE, Error::CkrEncryptedDataLenRange},
    {CKR_FUNCTION_NOT_SUPPORTED, Error::CkrFunctionNotSupported},
    {CKR_KEY_HANDLE_INVALID, Error::CkrKeyHandleInvalid},
    {CKR_KEY_SIZE_RANGE, Error::CkrKeySizeRange},
    {CKR_KEY_TYPE_INCONSISTENT, Error::CkrKeyTypeInconsistent},
    {CKR_KEY_FUNCTION_NOT_PERMITTED, Error::CkrKeyFunctionNotPermitted},
    {CKR_KEY_NOT_WRAPPABLE, Error::CkrKeyNotWrappable},
    {CKR_MECHANISM_INVALID, Error::CkrMechanismInvalid},
    {CKR_MECHANISM_PARAM_INVALID, Error::CkrMechanismParamInvalid},
    {CKR_OBJECT_HANDLE_INVALID, Error::CkrObjectHandleInvalid},
    {CKR_OPERATION_ACTIVE, Error::CkrOperationActive},
    {CKR_OPERATION_NOT_INITIALIZED, Error::CkrOperationNotInitialized},
    {CKR_PIN_INCORRECT, Error::CkrPinIncorrect},
    {CKR_PIN_INVALID, Error::CkrPinInvalid},
    {CKR_PIN_LEN_RANGE, Error::CkrPinLenRange},
    {CKR_PIN_LOCKED, Error::CkrPinLocked},
    {CKR_SESSION_CLOSED, Error::CkrSessionClosed},
    {CKR_SESSION_COUNT, Error::CkrSessionCount},
    {CKR_SESSION_HANDLE_INVALID, Error::CkrSessionHandleInvalid},
    {CKR_SESSION_PARALLEL_NOT_SUPPORTED, Error::CkrSessionParallelNotSupported},
    {CKR_SESSION_EXISTS, Error::CkrSessionExists},
    {CKR_SESSION_READ_ONLY_EXISTS, Error::CkrSessionReadOnlyExists},
    {CKR_SESSION_READ_WRITE_SO_EXISTS, Error::CkrSessionReadWriteSoExists},
    {CKR_SIGNATURE_INVALID, Error::CkrSignatureInvalid},
    {CKR_SIGNATURE_LEN_RANGE, Error::CkrSignatureLenRange},
    {CKR_TEMPLATE_INCOMPLETE, Error::CkrTemplateIncomplete},
    {CKR_TEMPLATE_INCONSISTENT, Error::CkrTemplateInconsistent},
    {CKR_TOKEN_NOT_PRESENT, Error::CkrTokenNotPresent},
    {CKR_TOKEN_NOT_RECOGNIZED, Error::CkrTokenNotRecognized},
    {CKR_TOKEN_WRITE_PROTECTED, Error::CkrTokenWriteProtected},
    {CKR_USER_ALREADY_LOGGED_IN, Error::CkrUserAlreadyLoggedIn},
    {CKR_USER_NOT_LOGGED_IN, Error::CkrUserNotLoggedIn},
    {CKR_USER_PIN_NOT_INITIALIZED, Error::CkrUserPinNotInitialized},
    {CKR_USER_TYPE_INVALID, Error::CkrUserTypeInvalid},
    {CKR_USER_ANOTHER_ALREADY_LOGGED_IN, Error::CkrUserAnotherAlreadyLoggedIn},
    {CKR_USER_TOO_MANY_TYPES, Error::CkrUserTooManyTypes},
    {CKR_BUFFER_TOO_SMALL, Error::CkrBufferTooSmall},
    {CKR_INFORMATION_SENSITIVE, Error::CkrInformationSensitive},
    {CKR_CRYPTOKI_NOT_INITIALIZED, Error::CkrCryptokiNotInitialized},
    {CKR_CRYPTOKI_ALREADY_INITIALIZED, Error::CkrCryptokiAlreadyInitialized},
    {CKR_FUNCTION_REJECTED, Error::CkrFunctionRejected},
};

}  // namespace

void setTokenError(CK_RV result, std::source_location where) {
  const auto row = std::ranges::find(kResultCodes, result, &ResultCode::result);
  RecordError(row == std::end(kResultCodes) ? Error::CkrFunctionFailed : row->code, where);
}

// The location is handed on explicitly: its default is evaluated where the call is written, so
// leaving it out below would record a line of this function instead of the caller's.
bool Passed(CK_RV result, Error failure, std::source_location where) {
  if (result == CKR_OK) return true;
  // The step comes before the token's reason: a wrong PIN at login gives TokenLoginFailed, then
  // CkrPinIncorrect.
  RecordError(failure, where);
  setTokenError(result, where);
  return false;
}

void Check(CK_RV result, Error failure, std::source_location where) {
  if (result != CKR_OK) FailOnToken(result, failure, where);
}

// Does not test the result. CKR_OK has no row in the table, so it is recorded as CkrFunctionFailed
// after the caller's code.
void FailOnToken(CK_RV result, Error failure, std::source_location where) {
  RecordError(failure, where);
  setTokenError(result, where);
  // Carries no code, since both are recorded by now.
  Fail();
}

// PKCS #11 declares its input pointers without const, hence the cast; nothing may be written
// through the result. It points into the caller's bytes, which have to outlive the call.
CK_BYTE_PTR Input(ByteView bytes) {
  // Static, so that the pointer stays valid after the return. The caller still passes a length of
  // 0, so this byte is never part of the input.
  static const CK_BYTE nothing = 0;
  return const_cast<CK_BYTE_PTR>(bytes.empty() ? &nothing : bytes.data());
}

}  // namespace pkcs11
