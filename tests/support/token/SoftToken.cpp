/*
 * Loads the token module into the test process and reaches it in two ways: through its control
 * object, which plants keys and records calls, and through its PKCS #11 function list. Both come
 * from symbols looked up in the one library handle. A failed lookup or load raises with the
 * loader's message.
 */
#include "tests/support/token/SoftToken.h"

#include <dlfcn.h>

#include <stdexcept>

#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"

using softtoken::Flag;
using softtoken::Number;

namespace {

void* Loaded(void* address) {
  if (!address) throw std::runtime_error(dlerror());
  return address;
}

template <class Function>
Function* Symbol(void* library, const char* name) {
  return reinterpret_cast<Function*>(Loaded(dlsym(library, name)));
}

}  // namespace

// The library must be initialised before control_, which is looked up in it; the members are
// declared in that order. Reset comes before Configure, so the token starts empty whatever an
// earlier one left.
SoftToken::SoftToken(const softtoken::Switches& switches)
    : path_(Wide(SOFTTOKEN_PATH)),
      library_(Loaded(dlopen(SOFTTOKEN_PATH, RTLD_NOW)), dlclose),
      control_(Symbol<decltype(GetSoftTokenControl)>(library_.get(), "GetSoftTokenControl")()) {
  control_->Reset();
  control_->Configure(switches);
}

CK_FUNCTION_LIST& SoftToken::Functions() const {
  CK_FUNCTION_LIST* list = nullptr;
  Symbol<decltype(C_GetFunctionList)>(library_.get(), "C_GetFunctionList")(&list);
  return *list;
}

void SoftToken::Import(const TestCert& cert, const std::string& label) {
  DerNode privateInfo = DerNode::Parse(OpenSsl({"pkcs8 -topk8 -nocrypt -outform DER -in", cert.keyFile}));
  DerNode publicInfo = DerNode::Parse(OpenSsl({"pkey -pubout -outform DER -in", cert.keyFile}));
  // The first content byte of a BIT STRING counts its unused bits, so the encoded key starts after
  // it.
  const ByteView keyBits = ByteView(publicInfo[1].content).subspan(1);

  softtoken::Attributes publicKey = {
      {CKA_LABEL, ToBytes(AsBytes(label))},
      {CKA_ID, ToBytes({reinterpret_cast<const uint8_t*>(&++lastId_), sizeof lastId_})},
      {CKA_KEY_TYPE, Number(CKK_GOSTR3410)},
      {CKA_GOSTR3410_PARAMS, publicInfo.At({0, 1, 0}).Encode()},
      {CKA_DERIVE, Flag(true)},
  };
  // Copied before the two halves part, so both keys carry the same label, ID and parameters.
  softtoken::Attributes privateKey = publicKey;
  publicKey.insert({{CKA_CLASS, Number(CKO_PUBLIC_KEY)},
                    {CKA_VERIFY, Flag(true)},
                    {CKA_VALUE, DerNode::Parse(keyBits).content}});
  privateKey.insert({{CKA_CLASS, Number(CKO_PRIVATE_KEY)},
                     {CKA_PRIVATE, Flag(true)},
                     {CKA_SIGN, Flag(true)},
                     {CKA_VALUE, DerNode::Parse(privateInfo[2].content).content}});
  control_->Plant(publicKey);
  control_->Plant(privateKey);
}

std::vector<softtoken::Call> SoftToken::TakeCalls(const std::string& function) const {
  auto calls = control_->TakeCalls();
  std::erase_if(calls, [&](const softtoken::Call& call) { return call.function != function; });
  return calls;
}
