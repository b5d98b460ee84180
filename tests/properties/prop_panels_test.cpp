/*
 * Loads fake components into complete property panels and checks what a user would see: which rows
 * appear, where they sit, whether they are enabled and what their editors show. Each test sizes a
 * panel, calls Initia to make its controls, then passes a selection to LoadProperties and looks
 * rows up by property name. Loading connects the rows to the property objects of the panel's own
 * builder, and a further load replaces that selection. The remembered group states, the property
 * table and the message strings are shared beyond a single panel, so the tests that change them
 * put them back at the end.
 */
#include <QComboBox>
#include <QTest>

#include "foundation/app_option.h"
#include "prop_panel_test_support.h"
#include "properties/prop_panels.h"
#include "properties/state_button.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

// Asks isHidden rather than isVisible because most panels here are never shown: a child of an
// unshown parent is not visible, yet it counts as hidden only when it was hidden itself.
QList<TPropLayout*> ShownRows(const TFeskPropPanelBase& panel) {
  QList<TPropLayout*> rows;
  for (TPropLayout* row : panel.findChildren<TPropLayout*>()) {
    if (!row->isHidden()) rows << row;
  }
  return rows;
}

// Matches the title as displayed now, so after a language change a group is found under its new
// caption. Gives null when no title matches.
TLsAccordionItem* GroupNamed(const TFeskPropPanelBase& panel, const QString& caption) {
  for (TLsAccordionItem* item : panel.Items()) {
    if (item->Title() == caption) return item;
  }
  return nullptr;
}

using Panels = PropPanelTest;

// Follows one name through three stages: Initia makes a single control for it, the builder yields
// three property objects on load, and those three still share the one visible row.
TEST_F(Panels, ANameRegisteredThreeTimesShowsOneRow) {
  TCommonPropertyPanel panel;
  panel.resize(260, 400);
  panel.Initia();
  int made = 0;
  for (const TPropControlCache& cache : panel.PropControlCacheList()) {
    made += cache.Name == QLatin1String("HCurlyDirection") ? 1 : 0;
  }
  EXPECT_EQ(made, 1);

  // Components of two classes take the name from the table, once per registration.
  auto* one = Add<FakeCurlyCom>(QStringLiteral("HCurly"));
  auto* two = Add<FakeCurlyCom2>(QStringLiteral("HCurly"));
  panel.LoadProperties({one, two});
  int objects = 0;
  for (const auto& obj : panel.Builder()->PropObjects()) {
    objects += obj->GetPropName() == QLatin1String("HCurlyDirection") ? 1 : 0;
  }
  EXPECT_EQ(objects, 3);
  int rows = 0;
  for (TPropLayout* row : ShownRows(panel)) rows += row->PropName() == QLatin1String("HCurlyDirection") ? 1 : 0;
  EXPECT_EQ(rows, 1);
  auto* box = qobject_cast<QComboBox*>(panel.FindRow(QStringLiteral("HCurlyDirection"))->Editor());
  EXPECT_EQ(box->currentText(), "Curl right");
}

TEST_F(Panels, AGroupStateIsRememberedOnlyForOneType) {
  // Starts from an empty store, so a state left by earlier code cannot decide whether the group
  // opens.
  GetAppOption().Worker().PropPanelCategoryExpandState().Clear();
  TCommonPropertyPanel panel;
  panel.resize(260, 400);
  panel.IsDoubleClickSwitchItem = false;  // a click on the bar toggles
  panel.Initia();
  const QString base = TPropMap::GetItem(QStringLiteral("Caption"))->CategoryID;
  TLsAccordionItem* group = GroupNamed(panel, base);
  ASSERT_NE(group, nullptr);
  panel.show();

  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  auto* label = Add<FakeLabel>(QStringLiteral("Label"));
  panel.LoadProperties({button, label});
  EXPECT_TRUE(group->IsExpand());
  QTest::mouseClick(group->Bar(), Qt::LeftButton);
  EXPECT_FALSE(group->IsExpand());
  // With two types selected the bar still collapses the group, but nothing is stored, so the next
  // load of the same pair has nothing to restore.
  EXPECT_EQ(GetAppOption().Worker().PropPanelCategoryExpandState().Count(), 0);
  panel.LoadProperties({button, label});
  EXPECT_TRUE(group->IsExpand());  // two types expand every group

  panel.LoadProperties({button});
  QTest::mouseClick(group->Bar(), Qt::LeftButton);
  // The key is the group's category plus an underscore and the component type, here ending in
  // "_Button". The label has no entry of its own and opens expanded, while going back to the
  // button reads the stored false.
  EXPECT_FALSE(GetAppOption().Worker().PropPanelCategoryExpandState().Get(base + QStringLiteral("_Button")));
  panel.LoadProperties({label});
  EXPECT_TRUE(group->IsExpand());
  panel.LoadProperties({button});
  EXPECT_FALSE(group->IsExpand());
  GetAppOption().Worker().PropPanelCategoryExpandState().Clear();
}

TEST_F(Panels, TheSideBySideTextPanelPlacesItsRowsByItemSizeAndStateButton) {
  TTextPropertyPanel panel;
  panel.resize(400, 22);
  panel.Initia();
  auto* text = Add<FakeTextCom>(QStringLiteral("Label"));
  struct Case {
    bool statesAllowed;
    QList<int> lefts;
    QList<int> widths;
  };
  // Rows are 4 pixels apart: 0 + 96 + 4 = 100 and 100 + 78 + 4 = 182. Allowing states widens just
  // the last row, from 52 to 70, so the left edges stay equal in both cases. The order matters, as
  // the first case adds the link that the second removes.
  for (const Case& c : {Case{false, {0, 100, 182}, {96, 78, 52}}, Case{true, {0, 100, 182}, {96, 78, 70}}}) {
    // A second page link makes states unavailable.
    if (!c.statesAllowed) text->AddLink(QString(), nullptr);
    if (c.statesAllowed) text->Links()->Delete(1);
    panel.LoadProperties({text});
    QList<int> lefts;
    QList<int> widths;
    for (const char* name : {"TextFontFamily", "FontWeightStyle", "TextSize"}) {
      TPropLayout* row = panel.FindRow(QLatin1String(name));
      ASSERT_NE(row, nullptr);
      EXPECT_FALSE(row->isHidden()) << name;
      lefts << row->x();
      widths << row->width();
    }
    EXPECT_EQ(lefts, c.lefts) << c.statesAllowed;
    EXPECT_EQ(widths, c.widths) << c.statesAllowed;
    EXPECT_EQ(panel.height(), 22);
  }
  // After loading, the state button must hold the same property object as the builder, not one
  // from the previous pass of the loop.
  TStateButton* flag = panel.FindRow(QStringLiteral("TextSize"))->StateButton();
  EXPECT_EQ(flag->PropObject(), panel.Builder()->FindPropObject(QStringLiteral("TextSize")));
  EXPECT_FALSE(flag->HasStateFlag());
}

TEST_F(Panels, AComponentThatCannotBeWidenedGetsADisabledWidth) {
  TSizePropertyPanel panel;
  panel.resize(200, 100);
  panel.Initia();
  auto* fixed = Add<FakeButton>(QStringLiteral("Button"));
  // Only vertical sizing is allowed, so the width row stays in view but disabled instead of
  // disappearing, and the height row keeps its place 4 pixels below it.
  fixed->SetSizeModes(TComSizeModes{TDirection::SmVert});
  panel.LoadProperties({fixed});
  TPropLayout* width = panel.FindRow(QStringLiteral("Width"));
  TPropLayout* height = panel.FindRow(QStringLiteral("Height"));
  EXPECT_FALSE(width->isHidden());
  EXPECT_FALSE(width->isEnabled());
  EXPECT_TRUE(height->isEnabled());
  EXPECT_EQ(height->y(), width->y() + width->height() + 4);
  EXPECT_EQ(ShownRows(panel).size(), 2);
}

TEST_F(Panels, ARefreshShowsChangedValuesAndReportsNothing) {
  TPositionPropertyPanel panel;
  panel.resize(200, 100);
  panel.Initia();
  Record();
  // The panel reports through its own builder, so the fixture's handler is copied across. This has
  // to follow Record, which prepares that handler.
  panel.Builder()->OnPropertyValueChange = builder.OnPropertyValueChange;
  auto* button = Add<FakeButton>(QStringLiteral("Button"), QRectF(10, 20, 30, 30));
  panel.LoadProperties({button});
  auto* x = qobject_cast<TLsSpinBox*>(panel.FindRow(QStringLiteral("X"))->Editor());
  EXPECT_EQ(x->text(), "10");
  button->SetX(70);
  // A name without a row in this panel is passed along with a real one and must be skipped without
  // disturbing the refresh of X.
  panel.UpdatePropControlValue({QStringLiteral("X"), QStringLiteral("NotShown")});
  EXPECT_EQ(x->text(), "70");
  EXPECT_TRUE(reports.isEmpty());
  // The updating flag has to be down again after a refresh, since edits made while it is up are
  // not reported.
  EXPECT_FALSE(panel.Builder()->IsUpdateProperties());

  panel.LoadProperties({});
  // Loading an empty selection detaches the rows, so none of them keeps pointing at a property
  // object of the earlier selection.
  EXPECT_EQ(panel.FindRow(QStringLiteral("X"))->PropObject(), nullptr);
}

TEST_F(Panels, ALanguageChangeRetitlesTheRowsAndGroupsAndKeepsTheLoadedRows) {
  TCommonPropertyPanel panel;
  panel.resize(260, 400);
  panel.Initia();
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  panel.LoadProperties({button});
  const TFeskPropObject* caption = panel.Builder()->FindPropObject(QStringLiteral("Caption"));

  // Works on a copy of the built-in strings with two titles changed. Rebuild then makes the
  // property table take its titles from the installed strings.
  TFeskMessageStrs other = BuiltInTable(2);
  other[TFeskMessageID::msgPropTitleCaption] = QStringLiteral("Heading");
  other[TFeskMessageID::msgPropGroupIdBase] = QStringLiteral("Basics");
  InstallMessageStrs(other);
  TPropMap::Rebuild();
  // The loaded rows still know their entries until the next load.
  EXPECT_EQ(caption->Entry()->Name, "Caption");
  // Retitles rows and groups in place, without a new load. The property object is looked up afresh
  // after the later LoadProperties, because its entry takes the new title only then.
  panel.ResetPropTitleString();
  EXPECT_EQ(panel.FindRow(QStringLiteral("Caption"))->TextControl()->text(), "Heading");
  EXPECT_NE(GroupNamed(panel, QStringLiteral("Basics")), nullptr);
  panel.LoadProperties({button});
  EXPECT_EQ(panel.Builder()->FindPropObject(QStringLiteral("Caption"))->Entry()->Title, "Heading");

  // Reinstalls the built-in strings and rebuilds the table from them, in that order, so later
  // tests find the usual titles.
  InstallMessageStrs(BuiltInTable(2));
  TPropMap::Rebuild();
}

}  // namespace
}  // namespace tavlo::test
