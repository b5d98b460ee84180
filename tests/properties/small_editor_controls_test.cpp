/*
 * Drives five small property controls through their setters and through synthetic mouse input,
 * then reads back their state, geometry and pictures. The icon group tests share a fixture that
 * owns the pictures, while the other tests build a control of their own, in most cases inside a
 * window. Callback counters separate values set by code, which must stay silent, from picks by the
 * user, which must report. Controls that open a popup or repaint are shown and waited for first,
 * because those effects arrive through the event loop. The moc include at the end is needed
 * because a Q_OBJECT class is defined in this source.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/editor_records.h"
#include "core/editor_types.h"
#include "core/published_props.h"
#include "core/sync_state_pictures.h"
#include "foundation/errors.h"
#include "properties/font_selector.h"
#include "properties/icon_enum_group.h"
#include "properties/rectangle_border_mode_selector.h"
#include "properties/set_prop_panel.h"
#include "properties/sync_button.h"
#include "support/test_environment.h"
#include "toolkit/check_box.h"
#include "toolkit/speed_button.h"

namespace tavlo {
namespace {

// ---- icon group ----

class IconEnumGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      images_.emplace_back(16, 16, QImage::Format_ARGB32);
      // The red channel is ten times the index, so a button's picture can be traced to its value:
      // picture 2 has red 20.
      images_.back().fill(QColor(10 * i, 0, 0));
    }
    // Addresses are taken in a second loop, once the vector has stopped growing; taken in the
    // first loop, they could point into storage given up by a reallocation.
    for (const QImage& image : images_) icons_.Icons.append(&image);
    group_.OnChange = [this](QObject*) { ++changes_; };
  }

  // Describes a set-valued property with four member names. The value is the set's text form, such
  // as "[bmTop,bmBottom]", and the order of the names decides which button stands for which
  // member.
  static TIconEnumData SidesData(const QString& value) {
    return {QStringLiteral("Sides"), QStringLiteral("TShapeBorderModes"),
            TIconEnumDataKind::tkSet, EnumNames<TShapeBorderMode>(), value};
  }
  QList<bool> Checked() const {
    QList<bool> checked;
    for (TLSSpeedButton* button : group_.Items()) checked << button->IsChecked();
    return checked;
  }

  // The pictures are handed out by address, so this vector must not grow after SetUp. Being
  // declared first it is also destroyed last, after the group that shows them.
  std::vector<QImage> images_;
  TIconEnum icons_;
  TIconEnumGroup group_;
  int changes_ = 0;
};

// The first call carries no value type; the second has four names but only three pictures. Both
// must throw, and the empty item list at the end shows that a refused call leaves no buttons
// behind.
TEST_F(IconEnumGroupTest, RefusesDataWithoutAValueTypeOrAPicturePerValue) {
  try {
    group_.SetIconEnum(&icons_, TIconEnumData{});
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "TLsSpeedButtnGroup:Enumeration or Set type properites not found in TIconEnum, "
              "please check your class.");
  }
  icons_.Icons.removeLast();  // one picture short of the four values
  try {
    group_.SetIconEnum(&icons_, SidesData(QStringLiteral("[]")));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TLsSpeedButtnGroup:Icons''s count not enough.");
  }
  EXPECT_TRUE(group_.Items().isEmpty());
}

// The position of a name is its button index, so arLeft is expected at index 2.
TAVLO_ENUM(TTestArrow, arUp, arDown, arLeft, arRight)

// Published in this order, but by name Bold (a Boolean) comes first, then
// Direction, which the group shows; Sides is never reached.
class TTestArrowIcons : public TIconEnum {
  Q_OBJECT
  Q_PROPERTY(tavlo::TEnumSet<tavlo::TShapeBorderMode> Sides READ GetSides WRITE SetSides)
  Q_PROPERTY(bool Bold READ GetBold WRITE SetBold)
  Q_PROPERTY(tavlo::TTestArrow Direction READ GetDirection WRITE SetDirection)

 public:
  // Registration happens on construction, hence before a test can pass the object to the group and
  // have its properties looked up.
  TTestArrowIcons() { RegisterPublishedEnums<TShapeBorderMode, TTestArrow>(); }
  TEnumSet<TShapeBorderMode> GetSides() const { return sides_; }
  void SetSides(TEnumSet<TShapeBorderMode> v) { sides_ = v; }
  bool GetBold() const { return bold_; }
  void SetBold(bool v) { bold_ = v; }
  TTestArrow GetDirection() const { return direction_; }
  void SetDirection(TTestArrow v) { direction_ = v; }

 private:
  TEnumSet<TShapeBorderMode> sides_;
  bool bold_ = true;
  TTestArrow direction_ = TTestArrow::arLeft;
};

// The one-argument SetIconEnum has to find property, kind, type name and value by itself. The
// current value arLeft comes from the object, which is why index 2 is selected without a value
// being passed.
TEST_F(IconEnumGroupTest, TheDataPropertyIsFoundInThePublishedOnesByName) {
  TTestArrowIcons arrows;
  // Four pictures for the four arrow names; with fewer, the count check would throw before the
  // property could be examined.
  arrows.Icons = icons_.Icons;
  group_.SetIconEnum(&arrows);
  EXPECT_EQ(group_.DataPropInfo().PropName, "Direction");
  EXPECT_EQ(group_.DataTypeKind(), TIconEnumDataKind::tkEnumeration);
  EXPECT_EQ(group_.GetDataPropType(), "TTestArrow");
  EXPECT_EQ(group_.SelectedIndex(), 2);

  // A plain icon enumeration publishes nothing the group can show.
  EXPECT_EQ(IconEnumDataOf(icons_).Kind, TIconEnumDataKind::tkUnknown);
  EXPECT_THROW(group_.SetIconEnum(&icons_), Exception);
}

// Members are matched by name: bmTop and bmBottom sit at positions 1 and 3, so those two buttons
// start checked. Clicking button 0 switches it on and clicking button 3 switches it off, which
// leaves 0 and 1 checked.
TEST_F(IconEnumGroupTest, ASetChecksExactlyTheNamedMembersAndTogglesEachOnItsOwn) {
  group_.SetIconEnum(&icons_, SidesData(QStringLiteral("[bmTop,bmBottom]")));
  EXPECT_TRUE(group_.IsMultiSelect());
  EXPECT_EQ(group_.DataTypeKind(), TIconEnumDataKind::tkSet);
  EXPECT_EQ(group_.GetDataPropType(), "TShapeBorderModes");
  EXPECT_EQ(group_.SetValueStringList(), EnumNames<TShapeBorderMode>());
  EXPECT_EQ(Checked(), (QList<bool>{false, true, false, true}));
  EXPECT_EQ(changes_, 0);  // showing a value is no change
  EXPECT_EQ(group_.PropObjectList()[1].first, "bmTop");
  EXPECT_EQ(group_.Items()[2]->Bitmap().toImage().pixelColor(0, 0), QColor(20, 0, 0));

  group_.show();
  // One click is one toggle and one report, so two clicks take the counter from 0 to 2 while
  // buttons 1 and 2 keep their state.
  QTest::mouseClick(group_.Items()[0], Qt::LeftButton);
  QTest::mouseClick(group_.Items()[3], Qt::LeftButton);
  EXPECT_EQ(Checked(), (QList<bool>{true, true, false, false}));
  EXPECT_EQ(changes_, 2);

  // Showing a new value must also clear what the clicks left checked, here buttons 0 and 1.
  group_.SetIconEnum(&icons_, SidesData(QStringLiteral("[]")));
  EXPECT_EQ(Checked(), (QList<bool>{false, false, false, false}));
}

TEST_F(IconEnumGroupTest, AnEnumerationPressesOneButtonAndWrapsItsRows) {
  // Width 50 decides the wrapping: two buttons need 20 + 2 + 20 = 42 pixels, while a third would
  // end at 64. The height of 10 is only a start value that the group replaces.
  group_.resize(50, 10);
  const TIconEnumData data{QStringLiteral("Direction"), QStringLiteral("TFeskTextDirection"),
                           TIconEnumDataKind::tkEnumeration,
                           {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                            QStringLiteral("d")},
                           QStringLiteral("c")};
  group_.SetIconEnum(&icons_, data);
  EXPECT_FALSE(group_.IsMultiSelect());
  EXPECT_EQ(group_.SelectedIndex(), 2);
  EXPECT_EQ(changes_, 0);
  // 20-pixel buttons 2 apart: two fit in 50.
  QList<QPoint> places;
  for (TLSSpeedButton* button : group_.Items()) places << button->pos();
  EXPECT_EQ(places, (QList<QPoint>{{0, 0}, {22, 0}, {0, 22}, {22, 22}}));
  // Two rows of 20 with a gap of 2 between them and none below the last.
  EXPECT_EQ(group_.height(), 42);

  group_.show();
  QTest::mouseClick(group_.Items()[0], Qt::LeftButton);
  EXPECT_EQ(group_.SelectedIndex(), 0);
  EXPECT_EQ(Checked(), (QList<bool>{true, false, false, false}));
  // Pressing one button also releases another, so the test asks for at least one report and does
  // not fix the exact number.
  EXPECT_GE(changes_, 1);
}

// ---- border sides ----

TEST(RectangleBorderModeSelector, BitsSelectTheSidesAndAPressOnAStripToggles) {
  QWidget window;
  window.resize(200, 200);
  auto* selector = new TRectangleBorderModeSelector(&window);
  int changes = 0;
  selector->OnChange = [&](QObject*) { ++changes; };
  EXPECT_EQ(selector->GetBorder(), 15);  // every side selected at first

  // The value is a bit mask. 5 selects left and right, so those two hold bits 1 and 4; pressing
  // the top strip later gives 7, so top is bit 2, and the full value 15 leaves 8 for the bottom.
  selector->SetBorder(5);
  TRectanglePanel* panel = selector->Panel();
  EXPECT_TRUE(panel->LeftBorder()->Selected());
  EXPECT_TRUE(panel->RightBorder()->Selected());
  EXPECT_FALSE(panel->TopBorder()->Selected());
  EXPECT_FALSE(panel->BottomBorder()->Selected());
  EXPECT_EQ(selector->GetBorder(), 5);
  EXPECT_EQ(panel->TopBorder()->StrokeColor(), 0u);  // an unselected side is not drawn
  // Opaque black in ARGB order, as opposed to the fully transparent 0 of an unselected side.
  EXPECT_EQ(panel->LeftBorder()->StrokeColor(), 0xFF000000u);

  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(selector, Qt::LeftButton);
  ASSERT_TRUE(selector->IsDroppedDown());
  EXPECT_EQ(selector->Popup()->size(), QSize(100, 100));
  // The count restarts here so that only the press on the strip is measured, not the earlier
  // SetBorder or the click that opened the popup.
  changes = 0;
  QTest::mousePress(panel->TopBorder(), Qt::LeftButton);
  EXPECT_EQ(selector->GetBorder(), 7);
  EXPECT_EQ(changes, 1);
  // The popup is hidden directly, not through the selector, and the dropped-down state must still
  // follow it.
  selector->Popup()->hide();
  EXPECT_FALSE(selector->IsDroppedDown());
}

// ---- font chooser ----

TEST(FontSelector, OffersFamiliesWithoutTheIconFonts) {
  // One icon font is spelled in mixed case and one in capitals; both are left out, and the
  // remaining families keep their order.
  EXPECT_EQ(SelectableFontFamilies({QStringLiteral("Serif A"), QStringLiteral("ovFreeIcon"),
                                    QStringLiteral("OVICONFONTB"), QStringLiteral("Sans B")}),
            (QStringList{QStringLiteral("Serif A"), QStringLiteral("Sans B")}));
}

TEST(FontSelector, TheFaceOpensTheListAndOnlyAUserPickReports) {
  QWidget window;
  window.resize(300, 300);
  auto* selector = new TFontSelector(&window);
  EXPECT_EQ(selector->size(), QSize(80, 22));
  QStringList reports;
  selector->OnChanged = [&](QObject*) { reports << selector->FontName(); };
  selector->SetData({QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")});
  // Sets the name while the combo box is still empty. The face must show it at once, and the later
  // click must select it in the freshly loaded list.
  selector->SetFontName(QStringLiteral("Beta"));
  EXPECT_EQ(selector->Face()->findChild<QLabel*>()->text(), "Beta");
  EXPECT_EQ(selector->Combobox()->count(), 0);  // loaded on first use
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  QTest::mouseClick(selector->Face(), Qt::LeftButton);
  QComboBox* combo = selector->Combobox();
  EXPECT_EQ(combo->count(), 3);
  EXPECT_EQ(combo->currentText(), "Beta");
  EXPECT_FALSE(selector->Face()->isVisible());
  EXPECT_TRUE(combo->isVisible());
  QAbstractItemView* list = combo->view();
  // The list may become visible after the click has returned, so it is polled for; the next click
  // needs the list laid out to find the row's rectangle.
  ASSERT_TRUE(test::WaitUntil([&] { return list->isVisible(); }));
  EXPECT_TRUE(reports.isEmpty());

  // Row 2 is "Gamma". The click goes to the viewport because visualRect gives viewport
  // coordinates.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(2, 0)).center());
  EXPECT_EQ(reports, QStringList{QStringLiteral("Gamma")});
  // Once the list is loaded the setter has to move the combo box as well, still without a second
  // report.
  selector->SetFontName(QStringLiteral("Alpha"));
  EXPECT_EQ(combo->currentText(), "Alpha");
  EXPECT_EQ(reports.size(), 1);
}

// ---- set check boxes ----

TEST(SetPropPanel, RefusesToReadOrShowBeforeItsBoxesAreBuilt) {
  // The two calls fail with different messages: reading misses the check boxes, while showing a
  // value misses the type information from which the boxes would be built.
  TSetPropPanel panel;
  try {
    panel.GetValue();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SetPropPanel''checkbox list has not built.");
  }
  try {
    panel.SetValue(QStringLiteral("bmTop"));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "SetPropPanel can not build, typeinfo need.");
  }
}

TEST(SetPropPanel, ChecksExactlyTheNamedMembersAndReportsOnlyTheUsersToggles) {
  QWidget row;
  row.resize(200, 10);
  auto* panel = new TSetPropPanel(&row);
  int changes = 0;
  panel->OnValueChange = [&](QObject*) { ++changes; };
  panel->SetTypeInfo(QStringLiteral("TNoTextsForThisType"),
                     {QStringLiteral("spStart"), QStringLiteral("spEnd"), QStringLiteral("spMid")});
  const auto& boxes = panel->SetObjectList();
  ASSERT_EQ(boxes.size(), 3);
  EXPECT_EQ(boxes[1].second->text(), "spEnd");  // no display texts: the plain name
  // The box height depends on style and font, so the expected layout is computed from it. With a
  // height of 20 the boxes would start at 0, 24 and 48 and the row would become 72 high, including
  // a gap below the last box.
  const int h = boxes[0].second->height();
  EXPECT_EQ(boxes[1].second->y(), h + 4);
  EXPECT_EQ(boxes[2].second->y(), 2 * (h + 4));
  EXPECT_EQ(row.height(), 3 * (h + 4));

  panel->SetValue(QStringLiteral("spMid,spStart"));
  EXPECT_EQ(panel->GetValue(), "spStart,spMid");  // list order
  // An empty value must uncheck the two boxes set just before, and it reads back as empty text.
  panel->SetValue(QString());
  EXPECT_EQ(panel->GetValue(), QString());
  EXPECT_EQ(changes, 0);

  row.show();
  // On the box's mark; a click beside the caption does not toggle it.
  QTest::mouseClick(boxes[1].second, Qt::LeftButton, {}, QPoint(6, boxes[1].second->height() / 2));
  EXPECT_EQ(changes, 1);
  // The boxes were cleared above, so the toggled middle box alone makes up the value.
  EXPECT_EQ(panel->GetValue(), "spEnd");
}

// ---- sync state ----

TEST(SyncButton, ShowsThePictureOfItsStateAndRepaintsOnlyOnAChange) {
  TSyncButton button;
  button.resize(24, 24);
  EXPECT_EQ(button.SyncState(), TSyncState::SyNone);
  EXPECT_TRUE(button.Bitmap().isNull());
  int paints = 0;
  // Watches the button's events from outside. Returning false lets them pass on, so the button
  // still paints as usual.
  struct PaintCounter : QObject {
    int* count;
    explicit PaintCounter(int* c) : count(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*count;
      return false;
    }
  } counter(&paints);
  // Installed before the button is shown, so that its first paint is counted too.
  button.installEventFilter(&counter);
  button.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
  ASSERT_TRUE(test::WaitUntil([&] { return paints > 0; }));

  int before = paints;
  button.SetSyncState(TSyncState::SyConflict);
  EXPECT_EQ(button.Bitmap().toImage(), SyncStateExceptBmp().toImage());
  ASSERT_TRUE(test::WaitUntil([&] { return paints > before; }));
  before = paints;
  // The cache key identifies the pixmap's contents; an unchanged key after the repeated call shows
  // that the picture was not built and assigned again.
  const qint64 picture = button.Bitmap().cacheKey();
  button.SetSyncState(TSyncState::SyConflict);
  // A repaint posted by the repeated call would be delivered here, before the counts are compared.
  test::DrainPostedEvents();
  QApplication::processEvents();
  EXPECT_EQ(paints, before);
  EXPECT_EQ(button.Bitmap().cacheKey(), picture);

  // SyFinish shows the picture returned by SyncStateNoneBmp, whereas SyNone shows no picture at
  // all.
  button.SetSyncState(TSyncState::SyFinish);
  EXPECT_EQ(button.Bitmap().toImage(), SyncStateNoneBmp().toImage());
  button.SetSyncState(TSyncState::SyNone);
  EXPECT_TRUE(button.Bitmap().isNull());
}

}  // namespace
}  // namespace tavlo

#include "small_editor_controls_test.moc"
