#pragma once

// Groups under a page's root group with the base kinds registered; a test may
// register more kinds and drops them again when its suite ends.

#include "components/base/fesk_factory.h"
#include "group_test_support.h"

namespace tavlo::test {

class KindsTest : public GroupTest {
 protected:
  static void SetUpTestSuite() {
    GroupTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    GroupTest::TearDownTestSuite();
  }
};

}  // namespace tavlo::test
