#pragma once

#include <gtest/gtest.h>

#include "tests/support/Pki.h"

/// Runs the tests of a fixture with a KeyKind parameter once with GOST keys and once with RSA keys.
#define INSTANTIATE_WITH_BOTH_KEYS(Fixture)                                              \
  INSTANTIATE_TEST_SUITE_P(With, Fixture, testing::Values(KeyKind::GostA, KeyKind::Rsa), \
                           [](const auto& test) { return test.param == KeyKind::Rsa ? "Rsa" : "Gost"; })
