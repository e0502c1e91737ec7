/*
 * Checks that SetPKIFailureInfo encodes one bit as the shortest BIT STRING that reaches it.
 */
#include "tests/support/Files.h"
#include "tests/support/Results.h"

namespace {

TEST(FailureInfo, EndsAtItsBit) {
  // Bit 17 falls in the third octet as 0x80 >> 1 = 0x40, leaving 6 bits unused.
  for (const auto& [bit, octets, unused] :
       {std::tuple{0, "80", 7}, {7, "01", 0}, {17, "000040", 6}, {25, "00000040", 6}}) {
    SCOPED_TRACE(bit);
    PKIFailureBits* info = SetPKIFailureInfo(bit);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ToHex(ByteView(info->buf, info->size)), octets);
    EXPECT_EQ(info->bits_unused, unused);
    FreePtrMemory(info->buf);
    FreePtrMemory(info);
  }
  for (const int bit : {-1, 27, INT32_MAX}) EXPECT_EQ(SetPKIFailureInfo(bit), nullptr) << bit;
}

}  // namespace
