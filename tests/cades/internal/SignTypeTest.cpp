/*
 * Verifies a message from memory and compares the signature type text of its first signer, with
 * and without an archive time stamp.
 */
#include "messages/verify/VerifyEDS.h"
#include "tests/cades/CadesFixture.h"

namespace {

std::wstring SignTypeOf(ByteView message) {
  VerifyEDS verifier(/*extractContent=*/false, nullptr, /*detached=*/false);
  // EXPECT does not stop the helper, so after a failed verification the type is still read and
  // compared.
  EXPECT_TRUE(verifier.VerifyUpdate(message, true) && verifier.VerifySignature());
  return verifier.GetSignerResult(0).GetSignType();
}

using SignType = OwnTsaFixture;

TEST_F(SignType, TellsAdvancedAndArchivedSignatures) {
  const Bytes advanced = Upgrade(Sign(signer, content));
  EXPECT_EQ(SignTypeOf(advanced), L"Тип подписи: Усиленная, усовершенствованная.");
  EXPECT_EQ(SignTypeOf(Archive(advanced)),
            L"Тип подписи: Усиленная, усовершенствованная, содержащая архивные штампы времени.");
}

}  // namespace
