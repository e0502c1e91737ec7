// What the tests of the issuing calls share.
#pragma once

#include "runtime/time/FileTime.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/Results.h"
#include "tests/support/Signer.h"

/// What an issuing call gave: an object, or else its error codes.
struct Issued {
  Bytes bytes;
  Codes errors;
};

/// `Issue(CreateCRL, &param, &issuer)`: supplies the two outputs, and checks that a failure leaves them
/// alone.
Issued Issue(auto function, auto... arguments) {
  OutBuffer out;
  if (function(arguments..., &out.data, &out.size) == 1) return {.bytes = out.bytes()};
  EXPECT_TRUE(!out.data && out.size == 0);
  return {.errors = TakeErrors()};
}

/// The same, but gives the object and raises on failure.
Bytes MustIssue(auto function, auto... arguments) {
  OutBuffer out;
  MustSucceed(function(arguments..., &out.data, &out.size));
  return out.bytes();
}

inline FILETIME FromNow(std::chrono::seconds offset) {
  return FromUnixSeconds(time(nullptr) + offset.count());
}

/// For the records' members that are not const because the library also hands such records out.
template <class Char>
Char* Text(const Char* literal) {
  return const_cast<Char*>(literal);
}

/// A list of distribution points with one URL.
struct OneUrl {
  explicit OneUrl(const wchar_t* text) : url(Text(text)) {}
  OneUrl(const OneUrl&) = delete;

  wchar_t* url;
  DistrPointFullName fullName{.urls = &url, .urlCount = 1};
  DistrPointName name{.fullName = &fullName};
  DistrPoint point{.name = &name};
  DistrPoint* pointer = &point;
  CRLDistrPoints points{.points = &pointer, .count = 1};
};

inline Signer NewAuthority(const TestCert& root) {
  return Signer(root, {.cert = {.extensions = kCaProfile}});
}

inline std::string KindName(const testing::TestParamInfo<KeyKind>& kind) {
  return kind.param == KeyKind::Rsa ? "Rsa" : "Gost";
}
