// NIST's Public Key Interoperability Test Suite. Its CRLs expire at the end of 2030.
#include <set>

#include "tests/support/Chains.h"
#include "tests/support/Files.h"
#include "tests/support/Stores.h"

namespace {

constexpr size_t kCaseCount = 249;
// The suffix both picks the targets and is cut from their names: "ValidCertificatePathTest1EE.crt"
// is looked up as "ValidCertificatePathTest1".
constexpr std::string_view kTargetSuffix = "EE.crt";
/// Valid by NIST; but DSA parameters are not inherited here.
constexpr std::string_view kKnownDeviation = "ValidDSAParameterInheritanceTest5";

// Bits that may be combined in Trial::flags; Validate turns each into one of the initial inputs of
// path validation.
enum PolicyFlag { kExplicit = 1, kNoMapping = 2, kNoAnyPolicy = 4 };

// One validation of a target: the inputs and the verdict expected for them. A target may have
// several, since the same path can pass under one policy set and fail under another.
struct Trial {
  bool valid;
  /// The numbers of NIST's test policies; none stands for anyPolicy.
  std::vector<int> policies = {};
  int flags = 0;
};

constexpr bool kValid = true;
constexpr bool kInvalid = false;

/// The targets whose name does not give the verdict, or that are run with other than the default inputs.
const std::map<std::string, std::vector<Trial>> kTrials = {
    {"ValidCertificatePathTest1",
     {{kValid},
      {kValid, {}, kExplicit},
      {kValid, {1}, kExplicit},
      {kInvalid, {2}, kExplicit},
      {kValid, {1, 2}, kExplicit}}},
    {"AllCertificatesNoPoliciesTest2", {{kValid}, {kInvalid, {}, kExplicit}}},
    {"DifferentPoliciesTest3", {{kValid}, {kInvalid, {}, kExplicit}, {kInvalid, {1, 2}, kExplicit}}},
    {"DifferentPoliciesTest4", {{kInvalid}}},
    {"DifferentPoliciesTest5", {{kInvalid}}},
    {"OverlappingPoliciesTest6", {{kValid}, {kValid, {1}}, {kInvalid, {2}}}},
    {"DifferentPoliciesTest7", {{kInvalid}}},
    {"DifferentPoliciesTest8", {{kInvalid}}},
    {"DifferentPoliciesTest9", {{kInvalid}}},
    {"AllCertificatesSamePoliciesTest10", {{kValid}, {kValid, {1}}, {kValid, {2}}}},
    {"AllCertificatesanyPolicyTest11", {{kValid}, {kValid, {1}}}},
    {"DifferentPoliciesTest12", {{kInvalid}}},
    {"AllCertificatesSamePoliciesTest13", {{kValid, {1}}, {kValid, {2}}, {kValid, {3}}}},
    {"AnyPolicyTest14", {{kValid, {1}}, {kInvalid, {2}}}},
    {"UserNoticeQualifierTest15", {{kValid}}},
    {"UserNoticeQualifierTest16", {{kValid}}},
    {"UserNoticeQualifierTest17", {{kValid}}},
    {"UserNoticeQualifierTest18", {{kValid, {1}}, {kValid, {2}}}},
    {"UserNoticeQualifierTest19", {{kValid}}},
    {"CPSPointerQualifierTest20", {{kValid, {1}, kExplicit}}},
    {"ValidPolicyMappingTest1", {{kValid, {1}}, {kInvalid, {2}}, {kInvalid, {}, kNoMapping}}},
    {"InvalidPolicyMappingTest2", {{kInvalid}, {kInvalid, {}, kNoMapping}}},
    {"ValidPolicyMappingTest3", {{kInvalid, {1}}, {kValid, {2}}}},
    {"ValidPolicyMappingTest5", {{kValid, {1}}, {kInvalid, {6}}}},
    {"ValidPolicyMappingTest6", {{kValid, {1}}, {kInvalid, {6}}}},
    {"ValidPolicyMappingTest12", {{kValid, {1}}, {kValid, {2}}}},
    {"ValidPolicyMappingTest13", {{kValid}, {kValid, {1, 2}}, {kInvalid, {2}}}},
    {"inhibitAnyPolicyTest3", {{kValid}, {kInvalid, {}, kNoAnyPolicy}}},
};

// The table has priority; the name decides only for targets that are not in it. A target that is
// in neither group, such as a new "DifferentPoliciesTest" without a row, fails the expectation
// here instead of quietly counting as invalid.
std::vector<Trial> TrialsOf(const std::string& target) {
  if (kTrials.contains(target)) return kTrials.at(target);
  EXPECT_THAT(target, testing::MatchesRegex("(Valid|Invalid).*"));
  // One trial with the default inputs. The known deviation is expected to be rejected, so the test
  // also fails if that path begins to be accepted.
  return {{target.starts_with("Valid") && target != kKnownDeviation}};
}

// Runs one path with the trial's inputs. CRL checking is always on, so a missing or stale CRL also
// makes a path invalid.
ChainResult Validate(ByteView cert, const Trial& trial) {
  std::vector<std::string> oids;
  // Number 1 becomes 2.16.840.1.101.3.2.1.48.1.
  for (const int number : trial.policies) oids.push_back("2.16.840.1.101.3.2.1.48." + std::to_string(number));
  // An empty list means that no policy is preferred, which is written as anyPolicy, not as a set
  // of zero entries.
  if (oids.empty()) oids.push_back("2.5.29.32.0");
  std::vector<char*> policySet;
  // This needs a loop of its own after the last push_back: growing the vector of strings could
  // move them and leave the earlier pointers dangling.
  for (std::string& oid : oids) policySet.push_back(oid.data());
  // The parameter only borrows policySet, which in turn points into oids, so both must live until
  // ChainOf returns.
  const CheckPolicyParam policy{.userInitialPolicySet = policySet.data(),
                                .count = static_cast<uint32_t>(policySet.size()),
                                .initialPolicyMappingInhibit = (trial.flags & kNoMapping) != 0,
                                .initialExplicitPolicy = (trial.flags & kExplicit) != 0,
                                .initialAnyPolicyInhibit = (trial.flags & kNoAnyPolicy) != 0};
  return ChainOf(cert, {.checkCrl = true, .policy = &policy});
}

// The set sorts the paths, because a directory iterator gives them in no fixed order; the stores
// are thus filled in the same order on each run.
std::set<std::filesystem::path> FilesIn(const char* folder) {
  return {std::filesystem::directory_iterator(PkitsFolder() / folder), {}};
}

/// Fills the stores with the whole suite at once, and gives the targets by name.
std::map<std::string, Bytes> InstallSuite() {
  std::map<std::string, Bytes> targets;
  for (const auto& file : FilesIn("certs")) {
    const std::string name = file.filename();
    // Targets are returned to the caller and not installed; only the certificates above them go
    // into the stores.
    if (name.ends_with(kTargetSuffix)) {
      targets[name.substr(0, name.size() - kTargetSuffix.size())] = ReadFile(file);
    } else {
      // A single file becomes a trust anchor. Any other self-signed certificate of the suite lands
      // among the intermediates and must not make a path valid.
      InstallCert(name == "TrustAnchorRootCertificate.crt" ? L"ROOT" : L"CA", ReadFile(file));
    }
  }
  for (const auto& file : FilesIn("crls")) InstallCrl(ReadFile(file));
  return targets;
}

/// One case for each check that a path can fail, so that a right verdict is also for the right reason.
const std::map<std::string, std::pair<Codes, uint32_t>> kReasons = {
    {"InvalidEESignatureTest3", {{16100, 0, 0}, 16002}},
    {"InvalidCAnotAfterDateTest5", {{7038, 16101, 0}, 16000}},
    {"InvalidNameChainingTest1", {{16006}, 16006}},
    {"InvalidMissingCRLTest1", {{7038, 0, 0}, 16008}},
    {"InvalidRevokedEETest3", {{7006, 0, 0}, 16001}},
    {"InvalidMissingbasicConstraintsTest1", {{0, 16102, 0}, 16009}},
    {"InvalidcAFalseTest2", {{0, 16103, 0}, 16009}},
    {"InvalidpathLenConstraintTest6", {{0, 0, 16104, 0}, 16009}},
    {"InvalidkeyUsageCriticalkeyCertSignFalseTest1", {{0, 16106, 0}, 16003}},
    {"DifferentPoliciesTest12", {{16110, 0, 0}, 16010}},
    {"InvalidDNnameConstraintsTest2", {{16111, 0, 0}, 16012}},
    {"InvalidUnknownCriticalCertificateExtensionTest2", {{16109, 0}, 16011}},
};

using Pkits = OnBothStores;
INSTANTIATE_ON_BOTH_STORES(Pkits);

// The stores are filled once for all trials, so each path has to be found among the authorities
// and CRLs of the whole suite.
TEST_P(Pkits, VerdictsAreThoseOfNist) {
  const auto targets = InstallSuite();
  size_t count = 0;
  for (const auto& [name, cert] : targets) {
    for (const Trial& trial : TrialsOf(name)) {
      const ChainResult chain = Validate(cert, trial);
      EXPECT_EQ(chain.valid, trial.valid)
          << name << " with policies " << testing::PrintToString(trial.policies) << ", flags " << trial.flags
          << ": " << testing::PrintToString(chain.codes);
      ++count;
    }
  }
  // Counts trials, not targets: ValidCertificatePathTest1 alone adds five. Without this check an
  // empty folder would pass, as the loops would have nothing to run.
  EXPECT_EQ(count, kCaseCount);

  // These run with no policy parameter. The codes stand in path order from the target up to the
  // root: for InvalidcAFalseTest2, {0, 16103, 0} puts the fault on the authority in the middle.
  for (const auto& [name, reason] : kReasons) {
    SCOPED_TRACE(name);
    const ChainResult chain = ChainOf(targets.at(name), {.checkCrl = true});
    EXPECT_EQ(chain.codes, reason.first);
    // Other errors may be recorded beside the expected one, so its message only has to be among
    // them.
    EXPECT_THAT(chain.errors, testing::Contains(MessagesOf({reason.second}).front()));
  }
}

}  // namespace
