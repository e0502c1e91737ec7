#include "services/dvcs/client/DataSource.h"

#include <optional>
#include <utility>

#include "runtime/files/InputFile.h"
#include "runtime/text/Zorv_base64.h"
#include "services/dvcs/DVCCommon.h"

namespace {

Bytes ReadWholeFile(const wchar_t* path) {
  std::optional<Bytes> bytes = LoadFile(path, FileForm::Raw);
  Require(bytes && !bytes->empty());
  return std::move(*bytes);
}

}  // namespace

bool IsUsable(const DVCSDataInfo& data, int32_t service) {
  switch (data.kind) {
    case ZORV_DVCS_FILE:
      return data.path;
    case ZORV_DVCS_BUFFER:
      return data.buffer;
    case ZORV_DVCS_DETACHED_FILES:
      return data.path && data.contentPath && service == ZORV_DVCS_VSD;
    case ZORV_DVCS_DETACHED_BUFFERS:
      return data.buffer && data.content && IsVsd(service);
    default:
      return false;
  }
}

Bytes ReadMainPart(const DVCSDataInfo& data, int32_t service) {
  const bool inFile = data.kind == ZORV_DVCS_FILE || data.kind == ZORV_DVCS_DETACHED_FILES;
  Bytes bytes = inFile ? ReadWholeFile(data.path) : ToBytes({data.buffer, data.bufferLen});
  const uint32_t format = service == ZORV_DVCS_VPKC ? CRYPT_STRING_BASE64_ANY : CRYPT_STRING_BASE64;
  if (service == ZORV_DVCS_CPD || service == ZORV_DVCS_CCPD || !Zorv_base64::IsDataBase64(bytes, format))
    return bytes;
  Bytes decoded = Zorv_base64::ConvertDataFromBase64(bytes, format);
  Require(!decoded.empty());
  return decoded;
}

Bytes ReadContent(const DVCSDataInfo& data) {
  if (data.kind == ZORV_DVCS_DETACHED_FILES) return ReadWholeFile(data.contentPath);
  return ToBytes({data.content, data.contentLen});
}
