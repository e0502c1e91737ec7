// A failure explains itself: the export's generic code first, then the cause beneath it.
#include <functional>

#include "tests/support/Files.h"
#include "tests/support/Results.h"

namespace {

// One row of the table: a call made without the Init call it depends on, and the complete list of
// codes it has to record.
struct Failure {
  const char* name;
  std::function<int()> call;
  /// Newest first: the export's generic code, when it has one, then the cause. A missing operation is
  /// explained by the generic code alone where the export had one already.
  Codes codes;
};

TEST(FailureRecord, NamesTheExportWhenTheThreadHasNoOperationOpen) {
  // Named outside the table, because the row's lambda refers to it and the check after the loop
  // needs it again.
  const std::wstring output = Wide(ScratchPath());
  uint8_t* out = nullptr;
  uint32_t size = 0;
  uint32_t count = 0;
  // The rows share out, size and count by reference, so one check after the loop covers all calls
  // that could have set the pointer. No row opens an operation, so their order does not matter.
  const Failure kFailures[] = {
      {"CryptMessageUpdate", [] { return CryptMessageUpdate(nullptr, 0, true); }, {3000}},
      {"CryptMessageUpdateReturnData",
       [&] { return CryptMessageUpdateReturnData(nullptr, 0, true, &out, &size); },
       {3000}},
      {"AddSigned", [&] { return AddSigned(&out, &size, &count); }, {4000}},
      {"CounterSigned", [&] { return CounterSigned(0, false, nullptr, &out, &size); }, {4000}},
      {"AddSignByHashJoinComponents",
       [&] { return AddSignByHashJoinComponents(nullptr, 0, output.c_str()); },
       {4008, 1006}},
      {"MsgConvertUpdate", [] { return MsgConvertUpdate(nullptr, 0, true); }, {8001}},
      {"MsgConvertUpdateReturnData",
       [&] { return MsgConvertUpdateReturnData(nullptr, 0, true, &out, &size); },
       {8001}},
      {"MsgConvertFinish", [] { return MsgConvertFinish(); }, {8004}},
      {"CryptMsgVerifyUpdate", [] { return CryptMsgVerifyUpdate(nullptr, 0, true); }, {10001}},
      {"CryptMsgVerifyUpdateReturnData",
       [&] { return CryptMsgVerifyUpdateReturnData(nullptr, 0, true, &out, &size); },
       {10001}},
      {"VerifyEdsSignature", [&] { return VerifyEdsSignature(&count); }, {10005, 1006}},
      {"GetDataFromEds", [&] { return GetDataFromEds(&out, &size); }, {10006}},
      {"EncodeMessageUpdate", [] { return EncodeMessageUpdate(nullptr, 0, true); }, {12008}},
      {"EncodeMessageUpdateReturnData",
       [&] { return EncodeMessageUpdateReturnData(nullptr, 0, true, &out, &size); },
       {12008}},
      {"DecodeMessageUpdate", [] { return DecodeMessageUpdate(nullptr, 0, true); }, {12007}},
      {"DecodeMessageUpdateReturnData",
       [&] { return DecodeMessageUpdateReturnData(nullptr, 0, true, &out, &size); },
       {12007}},
      {"GetDecodedCert", [&] { return GetDecodedCert(&out, &size); }, {12007, 1006}},
      {"UpdateHashFile", [] { return UpdateHashFile(reinterpret_cast<const uint8_t*>("x"), 1); }, {2004}},
      {"GetResultHashFile", [&] { return GetResultHashFile(&out, &size); }, {2005}},
      {"EndCachingContainer", [] { return EndCachingContainer(); }, {1009}},
  };
  // A failed expectation does not end the loop, and the trace names its row, so one run shows all
  // the calls that went wrong.
  for (const auto& [name, call, codes] : kFailures) {
    SCOPED_TRACE(name);
    EXPECT_EQ(call(), 0);
    // Compares the whole list in order. For VerifyEdsSignature that is 10005 and then 1006: the
    // generic code alone, or the two the other way round, would fail.
    EXPECT_EQ(TakeErrors(), codes);
  }
  // A failed call must not leave a pointer behind, since its caller might try to read or free it.
  EXPECT_EQ(out, nullptr);
  // AddSignByHashJoinComponents was given this name, and must fail before it creates the file.
  EXPECT_FALSE(std::filesystem::exists(Narrow(output)));
}

}  // namespace
