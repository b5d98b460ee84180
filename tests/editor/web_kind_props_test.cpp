/*
 * Sets properties of a link bar, a tooltip, an alert, a tab bar and a list by name through the
 * page editor, then reads them back through the typed getters. Enumeration values are handed over
 * as their names. Each change is undone before the next component is added, and the value from
 * before must come back.
 */
#include <gtest/gtest.h>

#include "components/layout/tab_bar_kinds.h"
#include "components/web/item_list_kinds.h"
#include "components/web/overlay_kinds.h"
#include "core/undo_object.h"
#include "page_props_test_support.h"

namespace tavlo::test {
namespace {

// The rows the web and layout kinds add, applied through the page editor as
// the property panel applies them: one undo step each.
class WebKindPropsTest : public PagePropsTest {
 protected:
  // The undo count is read after the selection is made, so only the assignment itself can account
  // for the one extra step. The before argument stays null unless the caller has to supply the old
  // value.
  void Assign(TFeskComponent* com, const QString& name, const QVariant& value, IUndoValue* before = nullptr) {
    Select({com});
    const int steps = UndoCount();
    Worker().AssignComPropValue({com}, name, true, before, nullptr, value);
    EXPECT_EQ(UndoCount(), steps + 1) << name.toStdString();
  }
};

TEST_F(WebKindPropsTest, EachNewRowChangesTheComponentAndUndoesInOneStep) {
  auto* bar = AddCom<TFeskLinkBar>(Root(), QStringLiteral("bar"), QRectF(10, 10, 200, 30), QStringLiteral("LinkBar"));
  Assign(bar, QStringLiteral("GAP"), 20);
  EXPECT_EQ(bar->Gap()->Value, 20);
  Undo().Undo();
  // The bar starts with a gap of 12, so undo has to return to that and not to 0.
  EXPECT_EQ(bar->Gap()->Value, 12);

  auto* tip = AddCom<TFeskTooltip>(Root(), QStringLiteral("tip"), QRectF(10, 50, 100, 60), QStringLiteral("ToolTip"));
  Assign(tip, QStringLiteral("TooltipDirection"), QStringLiteral("AdTop"));
  EXPECT_EQ(tip->AroundDirection(), TAroundDirection::AdTop);
  Undo().Undo();
  EXPECT_EQ(tip->AroundDirection(), TAroundDirection::AdLeftBottom);

  auto* alert = AddCom<TFeskAlert>(Root(), QStringLiteral("alert"), QRectF(10, 120, 200, 130), QStringLiteral("Alert"));
  Assign(alert, QStringLiteral("BtnSelection"), QStringLiteral("MBNo"));
  EXPECT_EQ(alert->BtnSelection(), TFeskYesAndNo::MBNo);
  Undo().Undo();
  EXPECT_EQ(alert->BtnSelection(), TFeskYesAndNo::MBNone);

  auto* tabs = AddCom<TFeskTabBar>(Root(), QStringLiteral("tabs"), QRectF(10, 260, 260, 120), QStringLiteral("Tab"));
  Assign(tabs, QStringLiteral("TabStyle"), QStringLiteral("csLean"));
  EXPECT_EQ(tabs->TabStyle(), THoriTabBarTabStyle::csLean);
  Undo().Undo();
  EXPECT_EQ(tabs->TabStyle(), THoriTabBarTabStyle::csSquare);

  // A colour is picked live; the panel hands over the colour before the pick.
  auto* list = AddCom<TFeskList>(Root(), QStringLiteral("list"), QRectF(300, 10, 168, 252), QStringLiteral("List"));
  // The old colour is wrapped under the same property name that is assigned, and it is read before
  // the assignment changes it.
  TUndoValueImpl before(QStringLiteral("SeparatorColor"));
  before.AddValue(QVariant::fromValue<quint32>(list->SeparatorColor()));
  Assign(list, QStringLiteral("SeparatorColor"), QVariant::fromValue<quint32>(0xFF0000FFu), &before);
  EXPECT_EQ(list->SeparatorColor(), 0xFF0000FFu);
  Undo().Undo();
  // Undo brings back the grey the list started with.
  EXPECT_EQ(list->SeparatorColor(), 0xFF666666u);
}

}  // namespace
}  // namespace tavlo::test
