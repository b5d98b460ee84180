/*
 * Sets the orientation, style, status and dash properties of six component kinds by name and
 * checks the typed getters after the change and again after one undo. The values are passed as
 * enumeration names, so the conversion from text is covered as well. For the device frames a
 * single property also changes the size, and undo has to restore both together.
 */
#include <gtest/gtest.h>

#include "components/layout/device_frame_kinds.h"
#include "components/layout/layout_line_kinds.h"
#include "components/web/annotation_kinds.h"
#include "components/web/progress_picker_kinds.h"
#include "components/web/search_link_kinds.h"
#include "core/undo_object.h"
#include "page_props_test_support.h"

namespace tavlo::test {
namespace {

// The enumeration and picture rows of the progress, annotation, search,
// layout-line and device-frame kinds, applied through the page editor as the
// property panel applies them: one undo step each.
class WebPictureKindPropsTest : public PagePropsTest {
 protected:
  // Only the named component is selected, and the count is taken right before the assignment, so a
  // change that records nothing or records twice fails here.
  void Assign(TFeskComponent* com, const QString& name, const QVariant& value) {
    Select({com});
    const int steps = UndoCount();
    Worker().AssignComPropValue({com}, name, true, nullptr, nullptr, value);
    EXPECT_EQ(UndoCount(), steps + 1) << name.toStdString();
  }
};

TEST_F(WebPictureKindPropsTest, EachRowChangesTheComponentAndUndoesInOneStep) {
  auto* phone = AddCom<TFeskIPhone>(Root(), QStringLiteral("phone"), QRectF(10, 10, 400, 702), QStringLiteral("IPhone"));
  Assign(phone, QStringLiteral("ScreenDirection"), QStringLiteral("SmHori"));
  EXPECT_EQ(phone->Direction(), TDirection::SmHori);
  // Turning the phone swaps its sides, from 400 by 702 to 702 by 400.
  EXPECT_EQ(phone->Size(), QSizeF(702, 400));
  Undo().Undo();
  EXPECT_EQ(phone->Direction(), TDirection::SmVert);
  // One undo must restore direction and size together, or the frame would be upright with the
  // sides of a lying one.
  EXPECT_EQ(phone->Size(), QSizeF(400, 702));

  // The same phone is used again, which works because the turn before it has been fully undone.
  Assign(phone, QStringLiteral("PhoneStatus"), QStringLiteral("PtAllBlack"));
  EXPECT_EQ(phone->PhoneType(), TPhoneType::PtAllBlack);
  Undo().Undo();
  EXPECT_EQ(phone->PhoneType(), TPhoneType::PtAllWhite);

  auto* shell = AddCom<TFeskVectorIPad>(Root(), QStringLiteral("shell"), QRectF(450, 10, 300, 400), QStringLiteral("IPad2"));
  Assign(shell, QStringLiteral("ScreenDirection"), QStringLiteral("SmHori"));
  // The vector shell swaps its sides in the same way, from 300 by 400 to 400 by 300.
  EXPECT_EQ(shell->Size(), QSizeF(400, 300));
  Undo().Undo();
  EXPECT_EQ(shell->Size(), QSizeF(300, 400));
  // The inner shell box keeps a direction of its own, which has to follow the undo too.
  EXPECT_EQ(shell->ShellBox()->Direction(), TDirection::SmVert);

  auto* bar = AddCom<TFeskProgressBar>(Root(), QStringLiteral("bar"), QRectF(10, 750, 100, 20), QStringLiteral("ProgressBar"));
  Assign(bar, QStringLiteral("BarStyle"), QStringLiteral("MfStripe"));
  EXPECT_EQ(bar->BarStyle(), TFeskProgressStyle::MfStripe);
  Undo().Undo();
  EXPECT_EQ(bar->BarStyle(), TFeskProgressStyle::MfBar);

  auto* brace = AddCom<TFeskHCurly>(Root(), QStringLiteral("brace"), QRectF(10, 800, 180, 36), QStringLiteral("HCurly"));
  // The property name is the text the editor looks up, while the getter proves that the name
  // reached the matching enumeration value.
  Assign(brace, QStringLiteral("HCurlyDirection"), QStringLiteral("DrBottom"));
  EXPECT_EQ(brace->HCurlyDirection(), TFeskHCurlyDir::DrBottom);
  Undo().Undo();
  EXPECT_EQ(brace->HCurlyDirection(), TFeskHCurlyDir::DrTop);

  auto* search = AddCom<TFeskSearchBox>(Root(), QStringLiteral("search"), QRectF(10, 850, 120, 24), QStringLiteral("Search"));
  Assign(search, QStringLiteral("Status"), QStringLiteral("CsDisabled"));
  // The property called Status is read back through Status1.
  EXPECT_EQ(search->Status1(), TFeskComStatus1::CsDisabled);
  Undo().Undo();
  EXPECT_EQ(search->Status1(), TFeskComStatus1::CsEnabled);

  auto* rule = AddCom<TFeskVRule>(Root(), QStringLiteral("rule"), QRectF(200, 750, 12, 120), QStringLiteral("VRule"));
  Assign(rule, QStringLiteral("DashMode"), QStringLiteral("SdDot"));
  EXPECT_EQ(rule->DashMode(), TFeskStrokeDash::SdDot);
  Undo().Undo();
  // A solid line is the starting state that undo returns to.
  EXPECT_EQ(rule->DashMode(), TFeskStrokeDash::SdSolid);
}

}  // namespace
}  // namespace tavlo::test
