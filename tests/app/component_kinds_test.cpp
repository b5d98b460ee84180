#include <gtest/gtest.h>

#include "app/startup.h"
#include "components/base/fesk_factory.h"

TEST(StartUp, TheUnitsRegisterTheComponentKindsOfEachFamily) {
  tavlo::ResetFeskFactory();
  tavlo::app::InitialiseUnits();
  for (const char* id : {"__group__", "CanEmptyGroup"}) {
    EXPECT_TRUE(tavlo::FeskFactory().HasKind(QString::fromLatin1(id))) << id;
  }
}
