/*
 * Checks that the property panel can build an editor for the rows of the list, menu, overlay and
 * tab kinds on the web platform. The suite fills the component factory once, each test creates
 * components through Kind, and the base fixture's FillEditor turns a component and a row name into
 * an editor widget. One test sweeps over rows looking for alerts; the others inspect the contents
 * of single editors and the change reports they cause.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

#include "components/base/fesk_factory.h"
#include "components/basic/basic_kinds.h"
#include "components/layout/layout_kinds.h"
#include "components/layout/tab_bar_kinds.h"
#include "components/web/overlay_kinds.h"
#include "components/web/web_kinds.h"
#include "prop_panel_test_support.h"
#include "properties/combo_color_box.h"
#include "support/test_environment.h"
#include "toolkit/number_edits.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

class WebKindRows : public PropPanelTest {
 protected:
  // The factory is shared beyond this suite, so it is emptied before the kinds are registered and
  // emptied again on teardown. The base fixture is set up first and torn down last.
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

  // The platform is set before creation so that the component is made with a web worker. The
  // fixture keeps ownership; the returned pointer is valid until the test ends.
  TFeskComponent* Kind(const QString& typeID) {
    worker.platform = TFeskPlatform::MtWeb;
    kinds_.emplace_back(FeskFactory().CreateComponent(typeID, nullptr, &worker, -1));
    return kinds_.back().get();
  }

  std::vector<std::unique_ptr<TFeskComponent>> kinds_;
};

TEST_F(WebKindRows, EveryKindFillsEachOfItsRowsWithoutAMismatch) {
  for (const char* type : {"List", "LinkBar", "BreadCrumbs", "ButtonBar", "MenuBar", "Menu", "SiteMap",
                           "ToolTip", "Alert", "ModalScreen", "Tab", "VerticalTabBar", "Accordion",
                           "TitleWindow", "BrowserWindow"}) {
    SCOPED_TRACE(type);
    TFeskComponent* com = Kind(QString::fromLatin1(type));
    ASSERT_NE(com, nullptr);
    builder.SetCurrentComList({com});
    builder.BuildComPropjects();
    // Names are copied out first, so that the loop filling the editors does not run over the
    // builder's own list.
    QStringList names;
    for (const auto& obj : builder.PropObjects()) names << obj->GetPropName();
    EXPECT_FALSE(names.isEmpty());
    for (const QString& name : names) {
      // An empty result means no alert appeared while the editor was filled; otherwise its text
      // goes into the failure message next to the row name.
      const QString alert = RunWithAlert([&] { FillEditor({com}, name); });
      EXPECT_TRUE(alert.isEmpty()) << name.toStdString() << ": " << alert.toStdString();
    }
  }
}

TEST_F(WebKindRows, TheAlertSelectionListsNoneAndTheButtonCaptions) {
  auto* alert = qobject_cast<TFeskAlert*>(Kind(QStringLiteral("Alert")));
  ASSERT_NE(alert, nullptr);
  // The second line of the text holds the button captions. "Cancel,OK" is listed as OK, then
  // Cancel: after None, the captions come in reverse order.
  alert->SetMultilineText(QStringLiteral("T\nCancel,OK"));
  auto* box = qobject_cast<QComboBox*>(FillEditor({alert}, QStringLiteral("BtnSelection")));
  ASSERT_NE(box, nullptr);
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  EXPECT_EQ(items, (QStringList{"None", "OK", "Cancel"}));
}

TEST_F(WebKindRows, EditorsOfTheNewRowsReportOneChange) {
  auto* bar = Kind(QStringLiteral("LinkBar"));
  // Recording starts before the first editor is filled, so a report caused by the filling itself
  // would push the count above one.
  Record();
  auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({bar}, QStringLiteral("GAP")));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->text(), "12");
  spin->setValue(20);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, QStringLiteral("GAP"));

  auto* list = Kind(QStringLiteral("List"));
  // Reports are cleared before the next editor is filled, so its count again covers both the
  // filling and the change.
  reports.clear();
  auto* colour = qobject_cast<TLsComboColorBox*>(FillEditor({list}, QStringLiteral("SeparatorColor")));
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(colour->Color(), 0xFF666666u);
  colour->UpdateColor(nullptr, 0xFF0000FF, false, TNotifyChangeMode::cmChanged);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, QStringLiteral("SeparatorColor"));

  auto* tabs = Kind(QStringLiteral("Tab"));
  reports.clear();
  auto* style = qobject_cast<QComboBox*>(FillEditor({tabs}, QStringLiteral("TabStyle")));
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->count(), 2);

  auto* tip = Kind(QStringLiteral("ToolTip"));
  QWidget* icons = FillEditor({tip}, QStringLiteral("TooltipDirection"));
  ASSERT_NE(icons, nullptr);
}

}  // namespace
}  // namespace tavlo::test
