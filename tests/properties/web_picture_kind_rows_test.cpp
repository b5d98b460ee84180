/*
 * Sweeps the property panel over the picture-like web kinds, such as progress bars, devices,
 * splitters and media controls. The suite registers the kinds in the shared factory, Kind creates
 * a component for the web platform, and the base fixture fills an editor for a named row. A kind
 * passes when it offers at least one row and no row raises an alert.
 */
#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/web/web_kinds.h"
#include "prop_panel_test_support.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

class WebPictureKindRows : public PropPanelTest {
 protected:
  // Emptying the shared factory first keeps registrations of another suite out; teardown empties
  // it again before the base fixture is taken down.
  static void SetUpTestSuite() {
    PropPanelTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterBasicKinds(FeskFactory());
    RegisterWebKinds(FeskFactory());
    RegisterLayoutKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    PropPanelTest::TearDownTestSuite();
  }

  // Sets the web platform before creating the component, which stays owned by the fixture; the
  // caller must not delete it.
  TFeskComponent* Kind(const QString& typeID) {
    worker.platform = TFeskPlatform::MtWeb;
    kinds_.emplace_back(FeskFactory().CreateComponent(typeID, nullptr, &worker, -1));
    return kinds_.back().get();
  }

  std::vector<std::unique_ptr<TFeskComponent>> kinds_;
};

TEST_F(WebPictureKindRows, EveryKindFillsEachOfItsRowsWithoutAMismatch) {
  for (const char* type :
       {"CircleProgressBar", "ProgressBar", "ColorPicker", "NumericStepper", "DateTimePicker", "StickyNote",
        "CallOut", "HCurly", "VCurly", "RedX", "ScratchOut", "Search", "Link", "IPhone", "Phone", "IPad",
        "TabletPC", "IPhone2", "Android", "IPad2", "TabletPC2", "HSplitter", "VSplitter", "HorizontalScrollBar",
        "VerticalScrollbar", "GroupBox", "HRule", "VRule", "QRCode", "Calendar", "VolumeSlider", "VideoPlayer",
        "Media_Control", "Map", "EditToolbar", "FormattingToolbar"}) {
    // Adds the kind's name to a failure message, since the whole list runs through one loop.
    SCOPED_TRACE(type);
    TFeskComponent* com = Kind(QString::fromLatin1(type));
    ASSERT_NE(com, nullptr);
    builder.SetCurrentComList({com});
    builder.BuildComPropjects();
    QStringList names;
    for (const auto& obj : builder.PropObjects()) names << obj->GetPropName();
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
      const QString alert = RunWithAlert([&] { FillEditor({com}, name); });
      EXPECT_TRUE(alert.isEmpty()) << name.toStdString() << ": " << alert.toStdString();
    }
  }
}

TEST_F(WebPictureKindRows, OrientationAndPhoneStatusAreRowsOfPictures) {
  TFeskComponent* phone = Kind(QStringLiteral("IPhone"));
  // Requires only that an editor exists for both rows; its pictures are not examined.
  for (const char* row : {"ScreenDirection", "PhoneStatus"}) {
    QWidget* icons = FillEditor({phone}, QString::fromLatin1(row));
    ASSERT_NE(icons, nullptr) << row;
  }
}

}  // namespace
}  // namespace tavlo::test
