/*
 * Checks the builder that turns a selection of components into property objects, fills an editor
 * for each, and reports the user's edits. Most tests add fake components, call Record to collect
 * reports, and use FillEditor to get the filled editor for one property; they then operate that
 * editor and read the reports. Filling must stay silent, so many tests check that no report exists
 * before the first edit. The host's settings, such as phone mode or the bounds mode, are read
 * while filling, so a test that changes one fills again. An edit's value goes out in the report,
 * and applying it to a component is mostly left to the receiver.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/test_environment.h"
#include "components/basic/legacy_text_kinds.h"
#include "core/component_state.h"
#include "foundation/errors.h"
#include "prop_panel_test_support.h"
#include "properties/combo_color_box.h"
#include "properties/icon_enum_group.h"
#include "properties/rectangle_border_mode_selector.h"
#include "properties/set_prop_panel.h"
#include "toolkit/alert_forms.h"
#include "toolkit/check_box.h"
#include "toolkit/speed_button.h"
#include "toolkit/number_edits.h"
#include "toolkit/small_controls.h"

namespace tavlo::test {
namespace {

QStringList NamesOf(const TPropertyValueBuidler& builder) {
  QStringList names;
  for (const auto& obj : builder.PropObjects()) names << obj->GetPropName();
  return names;
}

// Returns a fixed text when nothing is thrown, so a missing error fails the comparison readably.
// Only the project's Exception is caught; other exceptions pass through.
QString ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return QStringLiteral("no error");
}

// Picks a row the way a user does, through the open list, because setting the index in code is not
// a pick. The wait is needed as the item's rectangle is of use only once the list is on screen.
void ClickListItem(QComboBox* box, int row) {
  box->showPopup();
  QAbstractItemView* list = box->view();
  ASSERT_TRUE(WaitUntil([&] { return list->isVisible(); }));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
}

using Builder = PropPanelTest;

TEST_F(Builder, ComponentsOfOneClassGiveTheRowsOfOneValuedFromTheLast) {
  auto* first = Add<FakeButton>(QStringLiteral("Button"));
  auto* second = Add<FakeButton>(QStringLiteral("Button"));
  first->SetCaption(QStringLiteral("first"));
  second->SetCaption(QStringLiteral("second"));

  builder.SetCurrentComList({first});
  builder.BuildComPropjects();
  // Names for one component are kept as the reference: a second component of the same class must
  // change neither the rows nor their order, just the value shown, which comes from the last one.
  const QStringList one = NamesOf(builder);
  EXPECT_TRUE(one.contains("Color"));
  EXPECT_TRUE(one.contains("ShowText"));
  EXPECT_FALSE(one.contains("Visible"));  // excluded by default
  EXPECT_FALSE(one.contains("_StoredOnly"));

  auto* edit = qobject_cast<QLineEdit*>(FillEditor({first, second}, QStringLiteral("Caption")));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(NamesOf(builder), one);
  EXPECT_EQ(edit->text(), "second");

  QString typeID;
  EXPECT_TRUE(builder.IsSelSameTypeCom(typeID));
  EXPECT_EQ(typeID, "Button");
}

// Only properties shared by both classes remain. ShowText, which a button alone gets a row for, is
// missing here, and the order is that of the property table, not of either class.
TEST_F(Builder, ComponentsOfDifferentClassesGiveTheCommonRowsInTableOrder) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  auto* label = Add<FakeLabel>(QStringLiteral("Label"));
  builder.SetCurrentComList({button, label});
  builder.BuildComPropjects();
  const QStringList names = NamesOf(builder);
  EXPECT_EQ(names, (QStringList{"Caption", "IsShow", "LinkEvent", "LinkAniDuration", "X", "Y", "Width", "Height",
                                "Color", "Alpha100", "IsCommentCom", "RemarkText", "ExternalURL"}));
  // Each object must point at the table's own entry for its name, so both lookups give the same
  // index.
  for (const auto& obj : builder.PropObjects()) {
    EXPECT_EQ(obj->Entry()->Index, TPropMap::GetItem(obj->GetPropName())->Index);
  }
  QString typeID;
  // On a mixed selection the output argument is left empty as well, so a caller cannot pick up one
  // of the two types by mistake.
  EXPECT_FALSE(builder.IsSelSameTypeCom(typeID));
  EXPECT_TRUE(typeID.isEmpty());
}

// Both refusals are errors, not empty results: building before a selection is set, and a published
// property that the table does not know. The doubled quotes belong to the expected message.
TEST_F(Builder, RefusesAnEmptyListAndAPublishedNameWithoutARow) {
  EXPECT_EQ(ErrorOf([this] { builder.BuildComPropjects(); }), "Com list count is zero.");
  builder.SetCurrentComList({Add<FakeUnlistedCom>(QStringLiteral("Button"))});
  EXPECT_EQ(ErrorOf([this] { builder.BuildComPropjects(); }),
            "Property name ''APropName'' not found, please check the TPropMap.");
}

TEST_F(Builder, TheLinkEventOffersOnlyTheClickOnAPhone) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  // The editor is filled anew in each pass, so its items follow the host's setting at that moment:
  // one event on a phone, three otherwise.
  for (const bool phone : {true, false}) {
    host.phone = phone;
    auto* box = qobject_cast<QComboBox*>(FillEditor({button}, QStringLiteral("LinkEvent")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), phone ? 1 : 3) << phone;
    EXPECT_EQ(box->currentIndex(), 0);
  }
}

TEST_F(Builder, AnEditReportsOnceAndNothingWhileValuesAreRefreshed) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  Record();
  auto* check = qobject_cast<QCheckBox*>(FillEditor({button}, QStringLiteral("ShowText")));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->isChecked());
  EXPECT_TRUE(reports.isEmpty());  // filling is no edit

  // While the flag is up the box still changes, from ticked to unticked, but nothing is reported.
  // The next click therefore ticks it again, which is why the one report carries true.
  builder.SetIsUpdateProperties(true);
  check->click();
  EXPECT_TRUE(reports.isEmpty());

  builder.SetIsUpdateProperties(false);
  check->click();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, "ShowText");
  EXPECT_EQ(reports[0].value, QVariant(true));
  EXPECT_TRUE(reports[0].isUpdateSelection);
}

TEST_F(Builder, AStateBeingEditedTakesTheValueAndTheReportCarriesIt) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  Record();
  auto* check = qobject_cast<QCheckBox*>(FillEditor({button}, QStringLiteral("ShowText")));
  TFeskPropObject* obj = builder.FindPropObject(QStringLiteral("ShowText"));
  // With a state attached, the editor shows the state's value instead of the component's: false
  // unticks the box although ShowText is true.
  obj->SetState(std::make_unique<TFeskComState>(QStringLiteral("ShowText"), QStringLiteral("Hover")));
  obj->State()->SetValue(false);
  builder.AssignValueToPropControl(check, obj);
  EXPECT_FALSE(check->isChecked());
  check->click();
  ASSERT_EQ(reports.size(), 1);
  // An edit of a state does not ask for the selection to be updated, unlike the plain edit in the
  // test before. The new value is also written into the state object itself.
  EXPECT_FALSE(reports[0].isUpdateSelection);
  EXPECT_EQ(obj->State()->Value(), QVariant(true));
}

// ---- position and size ----

using BoundsTable = PropPanelTest;

TEST_F(BoundsTable, PerComponentShowsTheSharedValueOrNothing) {
  struct Case {
    float secondX;
    QString shown;
  };
  // Positions 10 and 20 differ, so the field stays blank; 10 and 10 agree and show "10". Each pass
  // adds a new pair and selects just that pair.
  for (const Case& c : {Case{20, QString()}, Case{10, QStringLiteral("10")}}) {
    auto* a = Add<FakeButton>(QStringLiteral("Button"), QRectF(10, 10, 20, 20));
    auto* b = Add<FakeButton>(QStringLiteral("Button"), QRectF(c.secondX, 10, 20, 20));
    auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({a, b}, QStringLiteral("X")));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->text(), c.shown) << c.secondX;
  }
}

TEST_F(BoundsTable, WholeShowsTheEnclosingRectangle) {
  host.mode = TMultiComAdjustBoundMode::csmWhole;
  auto* a = Add<FakeButton>(QStringLiteral("Button"), QRectF(10, 10, 20, 20));
  auto* b = Add<FakeButton>(QStringLiteral("Button"), QRectF(50, 40, 20, 20));
  Record();
  const QStringList names{"X", "Y", "Width", "Height"};
  // The rectangles span 10 to 30 and 50 to 70 across, 10 to 30 and 40 to 60 down. Together they
  // start at 10, 10 and measure 70 - 10 = 60 by 60 - 10 = 50.
  const QStringList shown{"10", "10", "60", "50"};
  for (int i = 0; i < names.size(); ++i) {
    auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({a, b}, names[i]));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->text(), shown[i]) << names[i].toStdString();
  }
  EXPECT_TRUE(reports.isEmpty());  // showing the rectangle applies nothing
}

TEST_F(BoundsTable, LimitsComeFromThePlacementAreaOrTheScrollBox) {
  auto* a = Add<FakeButton>(QStringLiteral("Button"), QRectF(10, 10, 20, 20));
  // Fractional minimum sizes are cut to whole numbers for the spin box, so 4.7 becomes 4 and is
  // not rounded up to 5.
  a->SetMinSize(QSizeF(4.7, 3.2));
  auto* width = qobject_cast<TLsSpinBox*>(FillEditor({a}, QStringLiteral("Width")));
  EXPECT_EQ(width->minimum(), 4);
  EXPECT_EQ(width->maximum(), 1024);
  // While a scroll box is being edited its own range applies, so Y may go from 0 to 6000.
  host.editingScrollBox = true;
  auto* y = qobject_cast<TLsSpinBox*>(FillEditor({a}, QStringLiteral("Y")));
  EXPECT_EQ(y->minimum(), 0);
  EXPECT_EQ(y->maximum(), 6000);
}

// Outside the four bounds there is no enclosing value to compute. Differing radii of 3 and 5 show
// blank in the default mode, and the last component's 5 in whole mode.
TEST_F(BoundsTable, AnotherNumberOfSeveralComponentsFollowsTheMode) {
  auto* a = Add<FakeButton>(QStringLiteral("Button"));
  auto* b = Add<FakeButton>(QStringLiteral("Button"));
  a->SetRadius(3);
  b->SetRadius(5);
  auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({a, b}, QStringLiteral("Radius")));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->text(), "");
  host.mode = TMultiComAdjustBoundMode::csmWhole;
  spin = qobject_cast<TLsSpinBox*>(FillEditor({a, b}, QStringLiteral("Radius")));
  EXPECT_EQ(spin->text(), "5");
}

// ---- editor kinds ----

using Editors = PropPanelTest;

TEST_F(Editors, TheNoneEntryStandsForNoSelection) {
  auto* list = Add<FakeListCom>(QStringLiteral("ComboBox"));
  Record();
  auto* box = qobject_cast<QComboBox*>(FillEditor({list}, QStringLiteral("SelectedIndex")));
  ASSERT_NE(box, nullptr);
  // The extra first row is "None", so an item's index is its row minus one: row 2 reports 1 and
  // row 0 reports -1, the value for no selection.
  EXPECT_EQ(box->count(), 3);
  EXPECT_EQ(box->currentText(), "None");

  box->show();
  ClickListItem(box, 2);
  ClickListItem(box, 0);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0].value, QVariant(1));
  EXPECT_EQ(reports[1].value, QVariant(-1));
}

TEST_F(Editors, TheTextSizeTakesATypedSizeAndAPickedOneOnce) {
  auto* text = Add<FakeTextCom>(QStringLiteral("Label"));
  Record();
  auto* combo = qobject_cast<TNumberComboEdit*>(FillEditor({text}, QStringLiteral("TextSize")));
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentText(), "14");
  EXPECT_TRUE(reports.isEmpty());
  combo->show();
  combo->activateWindow();
  combo->lineEdit()->setFocus();
  // Window activation arrives asynchronously, so the test waits for the focus before typing.
  ASSERT_TRUE(WaitUntil([&] { return combo->lineEdit()->hasFocus(); }));

  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), QStringLiteral("15"));
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].value, QVariant(15));

  // Opening the list after typing must not report the 15 a second time, so the total is two: one
  // for Enter and one for the pick.
  ClickListItem(combo, combo->findText(QStringLiteral("18")));
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[1].value, QVariant(18));
  EXPECT_EQ(combo->OldValue(), 18);
}

TEST_F(Editors, AColourPickReportsEachNewColourWithTheSamePreviousColours) {
  auto* a = Add<FakeButton>(QStringLiteral("Button"));
  auto* b = Add<FakeButton>(QStringLiteral("Button"));
  a->SetColor(0xFF112233);
  b->SetColor(0xFF445566);
  Record();
  auto* box = qobject_cast<TLsComboColorBox*>(FillEditor({a, b}, QStringLiteral("Color")));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Color(), 0xFF445566u);
  EXPECT_EQ(box->width(), 44);

  // Two different colours during the drag give two reports. The closing cmChanged repeats the
  // green already reported and adds none.
  box->UpdateColor(nullptr, 0xFF0000FF, false, TNotifyChangeMode::cmChanging);
  box->UpdateColor(nullptr, 0xFF00FF00, false, TNotifyChangeMode::cmChanging);
  box->UpdateColor(nullptr, 0xFF00FF00, false, TNotifyChangeMode::cmChanged);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[0].value.toLongLong(), 0xFF0000FF);
  EXPECT_EQ(reports[1].value.toLongLong(), 0xFF00FF00);
  // Both reports carry the colours from before the drag, one per component in selection order, so
  // undoing from either leads back to the start. The blue of the first step never shows up as a
  // previous value.
  for (const PropReport& r : reports) {
    ASSERT_NE(r.undo, nullptr);
    EXPECT_EQ(r.undo->GetPropName(), "Color");
    EXPECT_EQ(r.undo->GetValues(), (QList<QVariant>{qint64(0xFF112233), qint64(0xFF445566)}));
  }
}

TEST_F(Editors, ARangeStepPicksAWholeOrADecimalBox) {
  auto* com = Add<FakeRangeCom>(QStringLiteral("ProgressBar"));
  Record();
  for (const float step : {0.5f, 1.0f}) {
    // The step has to be set before filling, because it decides the kind of box: 0.5 needs
    // decimals, 1.0 gives whole numbers.
    com->Progress()->Frequency = step;
    auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({com}, QStringLiteral("Progress")));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->decimals() > 0, step == 0.5f) << step;
    EXPECT_EQ(spin->singleStep(), step);
    EXPECT_EQ(spin->value(), 40);
  }
  auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({com}, QStringLiteral("Progress")));
  spin->setValue(55);
  ASSERT_EQ(reports.size(), 1);
  // The report carries a complete range object, not a bare number: the value is the new 55 and the
  // maximum is still 100. It is separate from the component's own range, which stays at 40.
  auto* range = qobject_cast<TRange*>(reports[0].value.value<QObject*>());
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->Value, 55);
  EXPECT_EQ(range->Max, 100);
  EXPECT_EQ(com->Progress()->Value, 40);  // the builder changes no component
}

// An exception to reporting alone: the editor changes the holders directly. The whole selection
// shown for the last component, italic plus the clicked bold, is written to both, and the report's
// value is the last component's holder object.
TEST_F(Editors, AnIconGroupWritesItsSelectionIntoEveryHolder) {
  auto* a = Add<FakeStyledCom>(QStringLiteral("Label"));
  auto* b = Add<FakeStyledCom>(QStringLiteral("Label"));
  b->Styles()->SetStyles(TEnumSet<TFakeTextStyle>{TFakeTextStyle::ftItalic});
  Record();
  auto* group = qobject_cast<TIconEnumGroup*>(FillEditor({a, b}, QStringLiteral("StylesEnum")));
  ASSERT_NE(group, nullptr);
  group->show();
  QTest::mouseClick(group->Items()[0], Qt::LeftButton);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].value.value<QObject*>(), b->Styles());
  const TEnumSet<TFakeTextStyle> both{TFakeTextStyle::ftBold, TFakeTextStyle::ftItalic};
  EXPECT_EQ(a->Styles()->Styles(), both);
  EXPECT_EQ(b->Styles()->Styles(), both);
  ASSERT_NE(reports[0].undo, nullptr);
  // The undo names the holder's own property, "Styles", and not "StylesEnum", under which the
  // editor was filled.
  EXPECT_EQ(reports[0].undo->GetPropName(), "Styles");
  EXPECT_EQ(reports[0].undo->GetValues(), (QList<QVariant>{"[ftItalic]", "[ftItalic]"}));
}

TEST_F(Editors, SetsGoToTheBorderPickerOrTheSetEditor) {
  auto* com = Add<FakeSetCom>(QStringLiteral("Label"));
  Record();
  auto* picker = qobject_cast<TRectangleBorderModeSelector*>(FillEditor({com}, QStringLiteral("BorderMode")));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->GetBorder(), 5);
  EXPECT_TRUE(reports.isEmpty());
  // Selecting the top side adds it to the left and right ones already set, and the report lists
  // all three as bracketed text.
  picker->Panel()->TopBorder()->SetSelected(true);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].value, QVariant("[bmLeft,bmTop,bmRight]"));
  ASSERT_NE(reports[0].undo, nullptr);  // empty: the editor reads the previous values
  EXPECT_TRUE(reports[0].undo->GetPropName().isEmpty());

  auto* panel = qobject_cast<TSetPropPanel*>(FillEditor({com}, QStringLiteral("ArrowPointShowModes")));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetValue(), "ftItalic");
  EXPECT_EQ(reports.size(), 1);
  // The set editor reports its members without brackets, in the order of the list and not of the
  // clicks: ftBold comes first though ftItalic was there before.
  panel->SetObjectList()[0].second->click();
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[1].value, QVariant("ftBold,ftItalic"));
}

TEST_F(Editors, TheLegacyComboBoxListsItsItemsWithoutItsCaptionLine) {
  // Its items are the header line, then the lines of its text.
  auto* legacy = Add<TFeskComboBox>(QStringLiteral("ComboBox"));
  legacy->SetMultilineText(QStringLiteral("A\nB"));
  ASSERT_EQ(legacy->Items(), (QStringList{"", "A", "B"}));
  legacy->SetSelectedIndex(2);
  Record();
  auto* box = qobject_cast<QComboBox*>(FillEditor({legacy}, QStringLiteral("SelectedIndex")));
  ASSERT_NE(box, nullptr);
  // The header line is left out, so a row is the item's index minus one: index 2 shows as row 1,
  // "B", and picking row 0 reports 1.
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->currentText(), "B");
  ClickListItem(box, 0);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].value, QVariant(1));
}

TEST_F(Editors, AnAlertsButtonSelectionShowsItsCaptionsOnceTheAlertRegisters) {
  auto* alert = Add<FakeAlertCom>(QStringLiteral("Alert"));
  auto* box = qobject_cast<QComboBox*>(FillEditor({alert}, QStringLiteral("BtnSelection")));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText(), "Yes");  // the display texts until an alert kind registers
  // The function answers for its own kind of alert and gives nullopt for other components, so that
  // they can keep their display texts. The ordinal is the position in the enumeration, used here
  // as a list index.
  RegisterAlertButtonSelectionText([](const QObject& com, int ordinal) -> std::optional<QString> {
    if (qobject_cast<const FakeAlertCom*>(&com) == nullptr) return std::nullopt;
    return QStringList{"-", "Agree", "Refuse"}[ordinal];
  });
  box = qobject_cast<QComboBox*>(FillEditor({alert}, QStringLiteral("BtnSelection")));
  // Unregisters right after filling so that later tests see the default texts. The box keeps its
  // captions, as they were put into it during the fill.
  RegisterAlertButtonSelectionText(nullptr);
  EXPECT_EQ(box->itemText(2), "Refuse");
  EXPECT_EQ(box->currentText(), "Agree");
}

TEST_F(Editors, ARemarkButtonShowsTheFirstLineAndReportsTheTextTakenWithOk) {
  auto* com = Add<FakeButton>(QStringLiteral("Button"));
  com->SetRemarkText(QStringLiteral("one\ntwo"));
  Record();
  auto* button = qobject_cast<QPushButton*>(FillEditor({com}, QStringLiteral("RemarkText")));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->text(), "one");
  struct Case {
    int result;
    qsizetype reports;
    QString caption;
  };
  // Result 2 leaves the dialog without accepting: no report, and the caption stays "one". Result 1
  // accepts the emptied text, which gives one report, and the caption becomes "..." because there
  // is no first line to show.
  for (const Case& c : {Case{2, 0, "one"}, Case{1, 1, "..."}}) {
    QString shown;
    QObject scope;  // a timer that never fired goes with it, not into a later test
    // Queued before the click, because the click opens a modal dialog and returns only when that
    // is closed. If no such dialog is active, the text read stays empty and the check below fails.
    QTimer::singleShot(0, &scope, [&] {
      auto* dialog = qobject_cast<TFrm_Input*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // Read before it is cleared: the dialog must receive both lines although the button shows
      // just the first.
      shown = dialog->Text();
      dialog->SetText(QString());
      dialog->SetFormCanClose(true);
      dialog->done(c.result);
    });
    button->click();
    EXPECT_EQ(shown, "one\ntwo");
    EXPECT_EQ(reports.size(), c.reports) << c.result;
    EXPECT_EQ(button->text(), c.caption) << c.result;
  }
  EXPECT_EQ(reports[0].value, QVariant(QString()));
}

TEST_F(Editors, AnEditorThatDoesNotFitTheTypeShowsTheMismatchAndFails) {
  auto* com = Add<FakeMismatchCom>(QStringLiteral("Label"));
  QString error;
  // ErrorOf sits inside the call that handles the alert, so the exception is caught there and the
  // alert's text can still be returned.
  const QString shown = RunWithAlert([&] { error = ErrorOf([&] { FillEditor({com}, QStringLiteral("Text")); }); });
  EXPECT_EQ(shown,
            "Property type and control do not match！\n\nCom classname: FakeMismatchCom\nPropname: Text\n"
            "LControl classname: QLineEdit");
  EXPECT_EQ(error, "Invalid class typecast");
  // The flag that marks filling in progress must be lowered even when filling ends in an
  // exception, or it would stay up for whatever comes next.
  EXPECT_FALSE(builder.IsAssginValueDoing());
}

TEST_F(Editors, ATextEditReportsOnEnterAndTheWeightListOnlyOnAPick) {
  auto* text = Add<FakeTextCom>(QStringLiteral("Label"));
  Record();
  auto* weights = qobject_cast<QComboBox*>(FillEditor({text}, QStringLiteral("FontWeightStyle")));
  ASSERT_NE(weights, nullptr);
  EXPECT_EQ(weights->count(), 3);
  EXPECT_EQ(weights->currentText(), "Regular");
  auto* edit = qobject_cast<QLineEdit*>(FillEditor({text}, QStringLiteral("Caption")));
  EXPECT_TRUE(reports.isEmpty());  // filling reports nothing, the weight list included
  edit->show();
  edit->activateWindow();
  edit->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
  edit->selectAll();
  // Typing alone must not report; the single report comes with Enter and holds the finished text
  // "Go", not "G".
  QTest::keyClicks(edit, QStringLiteral("Go"));
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, "Caption");
  EXPECT_EQ(reports[0].value, QVariant("Go"));
  // The notifying flag is down again once the report has been delivered.
  EXPECT_FALSE(builder.IsPropNotifyPageWorker());
}

}  // namespace
}  // namespace tavlo::test
