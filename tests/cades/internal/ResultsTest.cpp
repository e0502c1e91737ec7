/*
 * Upgrades a signed message to an advanced signature and adds an archive time stamp, checking the
 * death time the upgrade reports and that the archived result still verifies.
 */
#include "messages/cades/AdvancedEDS.h"
#include "messages/cades/archive/ArchiveTSForEDS.h"
#include "tests/cades/CadesFixture.h"

namespace {

using AdvancedResults = OwnTsaFixture;

TEST_F(AdvancedResults, UpgradeTellsWhenToArchive) {
  const AsnObject<SignedContent> message = DecodeSignedMessage(Sign(signer, content));
  AdvancedEDS upgrade(*message, tspUrl);
  ASSERT_TRUE(upgrade.TimeStampingSignature());
  // The signature time stamp alone leaves the death time zero; AdvancedSignature must run before
  // it holds the end of the TSA certificate's validity.
  EXPECT_TRUE(upgrade.GetNewDeathTime() == FILETIME{});
  ASSERT_TRUE(upgrade.AdvancedSignature());
  EXPECT_TRUE(upgrade.GetNewDeathTime() == ParsedCert::Parse(ownTsa.der)->NotAfter());
}

TEST_F(AdvancedResults, ArchivingKeepsTheDetachedForm) {
  WriteFile("signature", Upgrade(Sign(signer, content)));
  const ArchiveTsParams params = {L"signature", 0, L"scratch", false, nullptr, tspUrl.c_str(), L"output"};
  ArchiveTSForEDS archiver(params);
  archiver.ArchivalTimeStampingSignature();
  EXPECT_EQ(CountAttributes(archiver.GetResult(), oid::kArchiveTimeStamp), 1u);
  EXPECT_TRUE(IsValidAdvanced(VerifyFromFiles(archiver.GetResult(), content)));
}

}  // namespace
