/*
 * Converts the two signing-tool extensions between caller records and encoded extension values.
 * Going out, WriteText turns a text to UTF-8 and refuses an empty result, the filled ASN.1 value
 * is encoded, and MakeExtension joins it with its identifier and critical flag. Coming in,
 * ParseExtension supplies the record that the lambda fills, with ReadText widening the decoded
 * strings.
 */
#include "certdata/extensions/SignToolCodecs.h"

#include "base/Oids.h"
#include "certdata/names/NameText.h"
#include "runtime/text/Text.h"

namespace {

// The emptiness test is made on the converted UTF-8, not on the caller's text; `whenEmpty` lets
// the caller choose the error that is raised.
void WriteText(UTF8String_t& value, const wchar_t* text, Error whenEmpty) {
  const std::string utf8 = NarrowName(StringType::Utf8, text);
  Require(!utf8.empty(), whenEmpty);
  SetBytes(value, AsBytes(utf8));
}

wchar_t* ReadText(const UTF8String_t& value) {
  return CopyTextOrNull(WidenName(kCodePageUtf8, BytesOf(value)));
}

}  // namespace

AsnObject<Extension> FormateSubjectSignTool(const SubjectSignTool& tool) {
  const AutoLogger trace(__func__);
  // A missing text is refused here, before the conversion reads it.
  Require(tool.tool, Error::BadExtensionParameters);
  // The extension value is a bare UTF8String with a descriptor of its own, so the descriptor is
  // named here and handed on to the encoder through value.type().
  const auto value = AsnObject<UTF8String_t>::Create(asn_DEF_SubjectSignTool);
  WriteText(*value, tool.tool, Error::None);
  return MakeExtension(oid::kSubjectSignTool, tool.critical, EncodeOrFail(*value, value.type()));
}

RecordPtr<SubjectSignTool> FormateSubjectSignToolStruct(const Extension& extension) {
  return ParseExtension<SubjectSignTool>(__func__, Error::BadSubjectSignTool, extension, [&](auto& tool) {
    tool.tool = ReadText(*DecodeOrFail<UTF8String_t>(ExtensionValue(extension), asn_DEF_SubjectSignTool));
  });
}

AsnObject<Extension> FormateIssuerSignTool(const CertIssuerSignTool& tools) {
  const AutoLogger trace(__func__);
  const auto value = AsnObject<IssuerSignTool>::Create();
  WriteText(value->signTool, tools.signTool, Error::BadExtensionParameters);
  WriteText(value->cATool, tools.cATool, Error::BadExtensionParameters);
  WriteText(value->signToolCert, tools.signToolCert, Error::BadExtensionParameters);
  WriteText(value->cAToolCert, tools.cAToolCert, Error::BadExtensionParameters);
  return MakeExtension(oid::kIssuerSignTool, tools.critical, EncodeOrFail(*value));
}

RecordPtr<CertIssuerSignTool> FormateIssuerSignToolStruct(const Extension& extension) {
  return ParseExtension<CertIssuerSignTool>(__func__, Error::BadIssuerSignTool, extension, [&](auto& tools) {
    // The strings are read from this decoded object, which lives until the lambda ends.
    const auto value = DecodeOrFail<IssuerSignTool>(ExtensionValue(extension));
    tools.signTool = ReadText(value->signTool);
    tools.cATool = ReadText(value->cATool);
    tools.signToolCert = ReadText(value->signToolCert);
    tools.cAToolCert = ReadText(value->cAToolCert);
  });
}
