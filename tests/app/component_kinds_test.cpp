/*
 * Checks that starting the units fills a factory emptied beforehand, so kinds registered by an
 * earlier test cannot satisfy the lookups.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "components/base/fesk_factory.h"

TEST(StartUp, TheUnitsRegisterTheComponentKindsOfEachFamily) {
  tavlo::ResetFeskFactory();
  tavlo::app::InitialiseUnits();
  for (const char* id : {"__group__", "CanEmptyGroup", "Master", "Label", "TextInput", "TextArea",
                         "LabelTextInput", "Button", "RadioButton", "RadioButtonGroup", "Shape",
                         "Circle", "Image", "Svg", "Timer", "Panel", "Border", "IconBar", "TopField",
                         "BottomField", "ScrollView", "ScrollViewContentPanel"}) {
    // EXPECT, not ASSERT: a missing kind must not skip the FinaliseUnits call below.
    EXPECT_TRUE(tavlo::FeskFactory().HasKind(QString::fromLatin1(id))) << id;
  }
  // The services the units started go again, for the suites that follow.
  tavlo::app::FinaliseUnits();
}
