// The software token must refuse what a real one refuses, or the tests that rest on it prove little.
#include <gtest/gtest.h>

#include "base/Oids.h"
#include "tests/support/DerEditor.h"
#include "tests/support/Files.h"
#include "tests/support/token/SoftToken.h"

using namespace softtoken;

namespace {

// The result points into the values of the template, so the template must outlive it and stay
// unchanged meanwhile. In Create the temporary vector lives until the call has returned.
std::vector<CK_ATTRIBUTE> Borrowed(Template& attributes) {
  std::vector<CK_ATTRIBUTE> borrowed;
  for (auto& [type, value] : attributes) borrowed.push_back({type, value.data(), value.size()});
  return borrowed;
}

// Each test starts with an initialized token and one open session, but not logged in. The helpers
// share session and object, so QueryValue asks about the object created last.
class SoftTokenRules : public testing::Test {
 protected:
  SoftTokenRules() {
    CK_ULONG count = 1;
    EXPECT_EQ(api.C_Initialize(nullptr), CKR_OK);
    EXPECT_EQ(api.C_GetSlotList(CK_TRUE, &slot, &count), CKR_OK);
    EXPECT_EQ(Open(), CKR_OK);
  }

  CK_RV Open() {
    return api.C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session);
  }

  CK_RV Login(std::string pin = Switches().pin) {
    return api.C_Login(session, CKU_USER, reinterpret_cast<CK_UTF8CHAR*>(pin.data()), pin.size());
  }

  CK_RV Create(Template attributes) {
    return api.C_CreateObject(session, Borrowed(attributes).data(), attributes.size(), &object);
  }

  CK_RV CreateSecret(Template attributes = {}) {
    // The caller's attributes come first and the fixed ones of a GOST 28147 key follow, so callers
    // add only what a test is about.
    attributes.insert(attributes.end(), {{CKA_CLASS, Number(CKO_SECRET_KEY)},
                                         {CKA_KEY_TYPE, Number(CKK_GOST28147)},
                                         {CKA_GOST28147_PARAMS, DerNode::Oid(oid::kGostCipherSetA).Encode()},
                                         {CKA_VALUE, SampleBytes(32)}});
    return Create(attributes);
  }

  CK_RV QueryValue() {
    // A null buffer asks only for the length; the token must apply its rules to that question too.
    CK_ATTRIBUTE attribute{CKA_VALUE, nullptr, 0};
    return api.C_GetAttributeValue(session, object, &attribute, 1);
  }

  // The token comes first because the reference to its functions is taken from it, and both are
  // ready before the constructor's body runs.
  SoftToken token;
  CK_FUNCTION_LIST& api = token.Functions();
  CK_SLOT_ID slot = 0;
  CK_SESSION_HANDLE session = 0;
  CK_OBJECT_HANDLE object = 0;
};

TEST_F(SoftTokenRules, AnOperationLastsUntilItsResultIsFetchedOrACallFails) {
  CK_MECHANISM sha1{CKM_SHA_1};
  Bytes digest(20);
  CK_ULONG length = 0;
  ASSERT_EQ(api.C_DigestInit(session, &sha1), CKR_OK);
  // Neither a buffer that is too small nor a question for the length ends the digest, which is why
  // a search cannot start yet. The question also leaves the length that the last call needs.
  // Nothing was hashed, so the result is the SHA-1 of empty input.
  EXPECT_EQ(api.C_DigestFinal(session, digest.data(), &length), CKR_BUFFER_TOO_SMALL);
  EXPECT_EQ(api.C_DigestFinal(session, nullptr, &length), CKR_OK);
  EXPECT_EQ(api.C_FindObjectsInit(session, nullptr, 0), CKR_OPERATION_ACTIVE);
  EXPECT_EQ(api.C_DigestFinal(session, digest.data(), &length), CKR_OK);
  EXPECT_EQ(digest, FromHex("da39a3ee5e6b4b0d3255bfef95601890afd80709"));

  // One update passes and the second fails. The third finds no operation, because the failure
  // ended it.
  token->Inject({.function = "C_DigestUpdate", .after = 1});
  ASSERT_EQ(api.C_DigestInit(session, &sha1), CKR_OK);
  EXPECT_EQ(api.C_DigestUpdate(session, digest.data(), 1), CKR_OK);
  EXPECT_EQ(api.C_DigestUpdate(session, digest.data(), 1), CKR_DEVICE_ERROR);
  EXPECT_EQ(api.C_DigestUpdate(session, digest.data(), 1), CKR_OPERATION_NOT_INITIALIZED);
}

TEST_F(SoftTokenRules, WrongPinsLockTheToken) {
  token->Configure({.pinAttempts = 2, .sessionLimit = 1});
  // The fixture's own session already uses up the limit of one.
  EXPECT_EQ(Open(), CKR_SESSION_COUNT);
  EXPECT_EQ(api.C_Login(session, CKU_USER, nullptr, 0), CKR_ARGUMENTS_BAD);
  EXPECT_EQ(Login(), CKR_OK);
  EXPECT_EQ(Login(), CKR_USER_ALREADY_LOGGED_IN);
  EXPECT_EQ(api.C_Logout(session), CKR_OK);
  EXPECT_EQ(Login("wrong"), CKR_PIN_INCORRECT);
  EXPECT_EQ(Login("wrong"), CKR_PIN_INCORRECT);
  // Two wrong attempts use up the limit, so even the right PIN is now refused.
  EXPECT_EQ(Login(), CKR_PIN_LOCKED);
}

TEST_F(SoftTokenRules, KeysAreGuardedByTheirAttributesAndTheLogin) {
  EXPECT_EQ(CreateSecret(), CKR_USER_NOT_LOGGED_IN);
  ASSERT_EQ(Login(), CKR_OK);
  ASSERT_EQ(CreateSecret(), CKR_OK);
  // The template said nothing about sensitivity or encryption, so the token must take the strict
  // side for both.
  EXPECT_EQ(QueryValue(), CKR_ATTRIBUTE_SENSITIVE);
  Bytes iv(8);
  CK_MECHANISM cipher{CKM_GOST28147, iv.data(), iv.size()};
  EXPECT_EQ(api.C_EncryptInit(session, &cipher, object), CKR_KEY_FUNCTION_NOT_PERMITTED);

  ASSERT_EQ(
      CreateSecret({{CKA_TOKEN, Flag(true)}, {CKA_SENSITIVE, Flag(false)}, {CKA_EXTRACTABLE, Flag(true)}}),
      CKR_OK);
  EXPECT_EQ(QueryValue(), CKR_OK);
  // Closing the last session ends the login as well, so the new session cannot see the private key
  // by its old handle. The key itself remains, being a token object, while the first key went with
  // its session.
  ASSERT_EQ(api.C_CloseSession(session), CKR_OK);
  ASSERT_EQ(Open(), CKR_OK);
  EXPECT_EQ(QueryValue(), CKR_OBJECT_HANDLE_INVALID);
  EXPECT_EQ(token->Inspect().objects.size(), 1u);
}

TEST_F(SoftTokenRules, APublicKeyMustLieOnItsCurve) {
  token.Import(TestCert::Root({.key = KeyKind::GostB}), "key");
  const auto objects = token->Inspect().objects;
  ASSERT_EQ(Login(), CKR_OK);
  // Creating the unchanged keys first shows that the later refusal comes from the changed curve
  // alone.
  for (const Attributes& key : objects) EXPECT_EQ(Create({key.begin(), key.end()}), CKR_OK);
  Attributes moved = objects.front();
  moved[CKA_GOSTR3410_PARAMS] = DerNode::Oid(oid::kGostCurveA).Encode();
  EXPECT_EQ(Create({moved.begin(), moved.end()}), CKR_ATTRIBUTE_VALUE_INVALID);
}

}  // namespace
