#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "base/Secret.h"
#include "pkcs11/session/Cryptoki.h"

namespace pkcs11 {

/// An attribute with its own copy of the value, which is wiped when it goes.
struct TemplateEntry {
  TemplateEntry(CK_ATTRIBUTE_TYPE type, ByteView bytes) : type(type), value(bytes.begin(), bytes.end()) {}
  TemplateEntry(CK_ATTRIBUTE_TYPE type, CK_ULONG number);
  TemplateEntry(CK_ATTRIBUTE_TYPE type, bool flag) : type(type), value(1, flag ? CK_TRUE : CK_FALSE) {}
  /// A text would be taken for a flag: pass AsBytes(text).
  TemplateEntry(CK_ATTRIBUTE_TYPE, const char*) = delete;

  CK_ATTRIBUTE_TYPE type;
  SecretBytes value;
};

/// Attributes in order: `Template{{CKA_CLASS, CKO_PUBLIC_KEY}, {CKA_LABEL, AsBytes(name)}}`.
class Template {
 public:
  Template() = default;
  Template(std::initializer_list<TemplateEntry> entries) : entries_(entries) {}

  void Add(TemplateEntry entry) { entries_.push_back(std::move(entry)); }

  /// For the module; valid until the template changes or this is called again.
  CK_ATTRIBUTE_PTR data() const;
  CK_ULONG size() const { return entries_.size(); }

 private:
  std::vector<TemplateEntry> entries_;
  mutable std::vector<CK_ATTRIBUTE> attributes_;
};

/// The DER in which attributes and mechanisms name a parameter set.
Bytes EncodedOid(std::string_view dotted);

}  // namespace pkcs11
