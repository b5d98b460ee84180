/*
 * Checks the property panel rows of the mobile component kinds: filling a row's editor must raise
 * no alert, and changing it must report exactly one property change. The fixture resets the shared
 * component factory and registers the base and mobile kinds for the length of the suite. Tests
 * create components through Kind(), hand them to the inherited FillEditor() and cast the editor to
 * the widget class expected for that row. Record() has to run before a test reads `reports`,
 * because it installs the builder's callback.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "components/base/fesk_factory.h"
#include "components/mobile/mobile_kinds.h"
#include "prop_panel_test_support.h"
#include "properties/combo_color_box.h"
#include "properties/icon_enum_group.h"
#include "toolkit/number_edits.h"
#include "toolkit/small_controls.h"
#include "toolkit/speed_button.h"

namespace tavlo::test {
namespace {

class MobileKindRows : public PropPanelTest {
 protected:
  // The base set-up runs first because it prepares the enumeration texts and the property table.
  // The factory is reset before the two registrations, and TearDownTestSuite() undoes the steps in
  // reverse order.
  static void SetUpTestSuite() {
    PropPanelTest::SetUpTestSuite();
    ResetFeskFactory();
    RegisterBaseKinds(FeskFactory());
    RegisterMobileKinds(FeskFactory());
  }
  static void TearDownTestSuite() {
    ResetFeskFactory();
    PropPanelTest::TearDownTestSuite();
  }

  // Switches the shared worker to the mobile platform before the factory sees it, since the
  // component is created with that worker. The fixture keeps ownership, so callers must not delete
  // the result. If creation yields null, null is stored and returned, which is why callers that
  // use the component directly assert on it first.
  TFeskComponent* Kind(const QString& typeID) {
    worker.platform = TFeskPlatform::MtMobile;
    kinds_.emplace_back(FeskFactory().CreateComponent(typeID, nullptr, &worker, -1));
    return kinds_.back().get();
  }

  // Components from earlier loop rounds stay alive here, because the builder and the last row
  // still refer to them until the next FillEditor() clears both. As a member of the derived class,
  // the vector is destroyed before the builder in the base class.
  std::vector<std::unique_ptr<TFeskComponent>> kinds_;
};

TEST_F(MobileKindRows, EveryKindFillsEachOfItsRowsWithoutAMismatch) {
  // The rows a kind must at least offer. An empty list demands no particular row, but the kind's
  // rows are still filled below. QMap walks its keys in sorted order, so the kinds are not visited
  // in the order written here.
  const QMap<QString, QStringList> own{
      {"Switch", {"IsOpen", "OnColor", "OffColor"}},
      {"SwitchIOS", {"IsOpen", "OnColor", "OffColor"}},
      {"Slider", {"Progress"}},
      {"StatusBar(IOS)", {"ForegroundColor", "IsAutoTextColor"}},
      {"StatusBar(Android)", {"ForegroundColor", "IsAutoTextColor"}},
      {"NavigationBar", {"ForegroundColor", "IsAutoTextColor"}},
      {"Top ActionBar", {"ShowBack", "ShowMenu", "IconColor"}},
      {"Contexual ActionBar", {}},
      {"TableView", {"ItemHeight", "IconSize", "SeparatorColor", "ShowSeparator", "IconColor"}},
      {"LetterNavigation", {}},
      {"Tabs", {"IndicatorHeight", "IndicatorPercentWidth", "DividerPercentHeight", "Thickness", "DividerColor",
                "SelectedTextColor"}},
      {"ScopeBar", {"Radius", "RadiusIsPercent", "Thickness", "SelectedTextColor"}},
      {"Control PopOver", {}},
      {"TextField", {"InputModel", "PlaceHolder", "ShowIcon", "CanInput", "Status"}},
      {"Spinner", {"Status"}},
      {"PointyButton", {"PointyDirection", "ShowMenu", "Status"}},
      {"Keyboard", {"KeyBoardDirection", "KeyboardType"}},
      {"TimePicker", {}},
      {"TimePicker2", {}},
      {"QuickContact", {}},
      {"Avatar(Mobile)", {}},
  };
  for (auto it = own.begin(); it != own.end(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    TFeskComponent* com = Kind(it.key());
    ASSERT_NE(com, nullptr);
    builder.SetCurrentComList({com});
    builder.BuildComPropjects();
    // The names are copied out first because FillEditor() clears and rebuilds the builder's
    // property objects, which would pull the list away from a loop running over it directly.
    QStringList names;
    for (const auto& obj : builder.PropObjects()) names << obj->GetPropName();
    for (const QString& name : it.value()) EXPECT_TRUE(names.contains(name)) << name.toStdString();
    for (const QString& name : names) {
      // A mismatch shows up as a modal alert, which would block the test. RunWithAlert() closes it
      // and returns its text, so an empty string is the passing result and any other text is
      // printed with the row's name.
      const QString alert = RunWithAlert([&] { FillEditor({com}, name); });
      EXPECT_TRUE(alert.isEmpty()) << name.toStdString() << ": " << alert.toStdString();
    }
  }
}

TEST_F(MobileKindRows, EachOwnRowReportsOneChange) {
  Record();
  struct Case {
    const char* type;
    const char* prop;
  };
  for (const Case& c : {Case{"Switch", "IsOpen"}, Case{"StatusBar(IOS)", "IsAutoTextColor"},
                        Case{"Top ActionBar", "ShowBack"}, Case{"Top ActionBar", "ShowMenu"}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.prop);
    // Clearing before the editor is filled makes the count below cover the filling too: one report
    // after the change means that filling added none.
    reports.clear();
    TFeskComponent* com = Kind(QString::fromLatin1(c.type));
    auto* box = qobject_cast<QCheckBox*>(FillEditor({com}, QString::fromLatin1(c.prop)));
    ASSERT_NE(box, nullptr);
    // The start value matters as well: Qt's check box signals only a real change of state, so
    // clearing a box that was already clear would report nothing.
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].name, QString::fromLatin1(c.prop));
    EXPECT_EQ(reports[0].value, QVariant(false));
  }
  for (const Case& c : {Case{"SwitchIOS", "OnColor"}, Case{"Switch", "OffColor"},
                        Case{"NavigationBar", "ForegroundColor"}, Case{"Top ActionBar", "IconColor"}}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.prop);
    reports.clear();
    TFeskComponent* com = Kind(QString::fromLatin1(c.type));
    auto* colour = qobject_cast<TLsComboColorBox*>(FillEditor({com}, QString::fromLatin1(c.prop)));
    ASSERT_NE(colour, nullptr);
    // The expected colour is read from the component instead of being written out, so the check
    // holds whatever default the kind has.
    EXPECT_EQ(colour->Color(), com->property(c.prop).value<quint32>());
    colour->UpdateColor(nullptr, 0xFF0000FF, false, TNotifyChangeMode::cmChanged);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].name, QString::fromLatin1(c.prop));
    ASSERT_NE(reports[0].undo, nullptr);
    // The component is read after the change and still has to match the undo value. The editor
    // only reports; nothing here writes the new colour back to the component.
    EXPECT_EQ(reports[0].undo->GetValues(), QList<QVariant>{qint64(com->property(c.prop).value<quint32>())})
        << "the value before the change";
  }
  reports.clear();
  TFeskComponent* slider = Kind(QStringLiteral("Slider"));
  auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({slider}, QStringLiteral("Progress")));
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->value(), 30);
  spin->setValue(55);
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, QStringLiteral("Progress"));
}

TEST_F(MobileKindRows, TheControlKindsOwnRowsShowTheirValueAndReportOneChange) {
  Record();
  struct Combo {
    const char* type;
    const char* prop;
    QStringList texts;
    int current;
  };
  // The texts are compared in order, since the index is what the box selects by. The last number
  // is the index expected after filling, for example 1 for "Alphabet".
  for (const Combo& c : {Combo{"TextField", "InputModel", {"Text", "Password", "Number"}, 0},
                         Combo{"Keyboard", "KeyboardType", {"Symbol", "Alphabet", "Number"}, 1}}) {
    SCOPED_TRACE(c.prop);
    reports.clear();
    TFeskComponent* com = Kind(QString::fromLatin1(c.type));
    auto* box = qobject_cast<QComboBox*>(FillEditor({com}, QString::fromLatin1(c.prop)));
    ASSERT_NE(box, nullptr);
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(box->currentIndex(), c.current);
    EXPECT_TRUE(reports.isEmpty());
    // Index 2 differs from both start indexes, 0 and 1, so the selection really moves in each
    // case.
    box->setCurrentIndex(2);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].name, QString::fromLatin1(c.prop));
  }
  struct Spin {
    const char* type;
    const char* prop;
    int value;
  };
  for (const Spin& c : {Spin{"TableView", "IconSize", 24}, Spin{"Tabs", "IndicatorHeight", 3},
                        Spin{"ScopeBar", "Radius", 100}}) {
    SCOPED_TRACE(c.prop);
    reports.clear();
    TFeskComponent* com = Kind(QString::fromLatin1(c.type));
    auto* spin = qobject_cast<TLsSpinBox*>(FillEditor({com}, QString::fromLatin1(c.prop)));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->value(), c.value);
    // One below the start value is a change in each case: 24 becomes 23, 3 becomes 2 and 100
    // becomes 99.
    spin->setValue(c.value - 1);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].name, QString::fromLatin1(c.prop));
  }
  struct Icons {
    const char* type;
    const char* prop;
    int buttons;
  };
  for (const Icons& c : {Icons{"Keyboard", "KeyBoardDirection", 2}, Icons{"PointyButton", "PointyDirection", 3}}) {
    SCOPED_TRACE(c.prop);
    reports.clear();
    TFeskComponent* com = Kind(QString::fromLatin1(c.type));
    auto* group = qobject_cast<TIconEnumGroup*>(FillEditor({com}, QString::fromLatin1(c.prop)));
    ASSERT_NE(group, nullptr);
    // This stops the test on a wrong count, so the access to the first button below cannot run
    // past an empty list.
    ASSERT_EQ(group->Items().size(), c.buttons);
    group->show();
    QTest::mouseClick(group->Items()[0], Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].name, QString::fromLatin1(c.prop));
  }
}

}  // namespace
}  // namespace tavlo::test
