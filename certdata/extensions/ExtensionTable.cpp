/*
 * Keeps an extension that ReadExtensions could not interpret as its identifier, critical flag and
 * value octets, leaving empty parts unset.
 */
#include "certdata/extensions/ExtensionTable.h"

RecordPtr<NotInterpretedCertExt> CopyRawExtension(const Extension* extension) {
  auto raw = MakeRecord<NotInterpretedCertExt>();
  if (const std::string oid = OidText(extension->extnID); !oid.empty()) raw->oid = CopyText(oid);
  raw->critical = IsCritical(*extension);
  if (const ByteView value = ExtensionValue(*extension); !value.empty())
    HandOut(value, raw->value, raw->length);
  return raw;
}
