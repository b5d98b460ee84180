/*
 * Opens the popup that edits a property's value per component state by clicking the state button
 * in the Color row, then checks its lines, its position and what closes it. The fixture puts a
 * common panel into a real window and stands in for the page editor: its change handler logs each
 * report and stores the reported state in the last selected component. The popup manager is
 * reached through a global accessor, so each test ends by closing and freeing it before the panel
 * goes. Presses reach the popup's hooks only in the test that installs the window filter.
 */
#include "properties/prop_state_manager.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "components/base/fesk_component.h"
#include "core/component_state.h"
#include "prop_panel_test_support.h"
#include "properties/combo_color_box.h"
#include "properties/prop_panels.h"
#include "properties/state_button.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo::test {
namespace {

// Runs the window's mouse-down hooks for every press inside it, in the
// window's coordinates, as the main window does.
class WindowMouseHooks : public QObject {
 public:
  // Filters on the application, because presses go to child widgets and a filter on the window
  // alone would miss them. The window is not owned and must outlive this object.
  explicit WindowMouseHooks(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
  ~WindowMouseHooks() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The cast gives null for receivers that are not widgets, such as the native window object
    // that gets the press first. Those must not use up the timestamp, or the widget's press would
    // be ignored.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress && widget != nullptr && widget->window() == window_) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      // A press travels up the parents as copies; the hooks run once for it.
      if (mouse->timestamp() == lastPress_) return false;
      lastPress_ = mouse->timestamp();
      // Goes through global coordinates because the event's own position is relative to whichever
      // child received it.
      const QPointF at = window_->mapFromGlobal(mouse->globalPosition());
      GetRootUI().GetManager().ExecHookMouseDown(mouse->button(), mouse->modifiers(), static_cast<float>(at.x()),
                                                 static_cast<float>(at.y()));
    }
    // Never swallows the press: the hooks run first and the widget under the mouse still gets its
    // click.
    return false;
  }

 private:
  QWidget* window_;
  quint64 lastPress_ = 0;
};

// Owns the window and the panel for each test. Tests load components, click the Color row's state
// button, and read the popup through GetPropStateManager.
class StatePopupTest : public PropPanelTest {
 protected:
  void SetUp() override {
    PropPanelTest::SetUp();
    window.resize(700, 600);
    panel = new TCommonPropertyPanel(&window);
    panel->setGeometry(400, 10, 260, 560);
    panel->Initia();
    // The state is null for an ordinary edit and set for an edit of a state line. The last
    // component is the target, matching the one whose values the popup shows, so a selection must
    // be loaded before a state is reported. Undo values are dropped here, and the report always
    // records them as null.
    panel->Builder()->OnPropertyValueChange = [this](QObject*, const QString& name, const QVariant& value,
                                                     TFeskComState* state, IUndoValuePtr, bool) {
      reports << PropReport{name, value, nullptr, false};
      // The page editor's part: the component's state list takes the state.
      if (state != nullptr) panel->Builder()->ComList().last()->States()->UpdateItem(state);
    };
    window.show();
  }
  void TearDown() override {
    // Closing and freeing come before the panel is deleted, as the popup works with a button that
    // belongs to it.
    GetPropStateManager().Close();
    FreePropStateManager();
    // Deleting the child takes it out of the window's children, so the window's own destructor
    // does not delete it twice.
    delete panel;
    PropPanelTest::TearDown();
  }

  TStateButton* ColorStateButton() const {
    TPropLayout* row = panel->FindRow(QStringLiteral("Color"));
    return row != nullptr ? row->StateButton() : nullptr;
  }
  // A failed assertion leaves just this helper, not the calling test, which is why callers go on
  // to check IsPopup themselves.
  void ClickColorStateButton() {
    TStateButton* button = ColorStateButton();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
  }
  // Gives null both when the line has no row and when its editor is of another kind.
  TLsComboColorBox* LineEditor(TStateCheckBox* box) const {
    return box->PropLayout != nullptr ? qobject_cast<TLsComboColorBox*>(box->PropLayout->Editor()) : nullptr;
  }

  QWidget window;
  TCommonPropertyPanel* panel = nullptr;
};

TEST_F(StatePopupTest, OneUntickedLinePerStateUntilTickingRecordsTheCurrentValue) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  button->SetColor(0xFF112233);
  panel->LoadProperties({button});
  ClickColorStateButton();
  TFeskPropStateManager& popup = GetPropStateManager();
  ASSERT_TRUE(popup.IsPopup());
  ASSERT_TRUE(popup.MainPanel()->isVisible());
  EXPECT_EQ(popup.TitleLabel()->text(), QStringLiteral("State - Color"));
  ASSERT_EQ(popup.CheckBoxes().size(), static_cast<qsizetype>(button->StatesSupported().size()));
  ASSERT_GE(popup.CheckBoxes().size(), 2);
  // Lines follow the order of StatesSupported. Until ticked, each is disabled and shows the
  // component's own colour, because there is no stored state to read.
  for (int i = 0; i < popup.CheckBoxes().size(); ++i) {
    TStateCheckBox* box = popup.CheckBoxes()[i];
    SCOPED_TRACE(i);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(box->PropLayout->isEnabled());
    EXPECT_EQ(box->PropLayout->TextControl()->text(), button->StatesSupported()[static_cast<size_t>(i)].Caption);
    ASSERT_NE(LineEditor(box), nullptr);
    EXPECT_EQ(LineEditor(box)->Color(), 0xFF112233u);
  }
  EXPECT_FALSE(ColorStateButton()->HasStateFlag());

  TStateCheckBox* first = popup.CheckBoxes().front();
  // Clicks near the left edge instead of the centre, halfway down the line.
  QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(8, first->height() / 2));
  ASSERT_TRUE(first->isChecked());
  EXPECT_TRUE(first->PropLayout->isEnabled());
  // Ticking alone is an edit: it reports once and stores the colour currently shown, without the
  // colour being picked again.
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].name, QStringLiteral("Color"));
  const QString firstType = button->StatesSupported().front().StateType;
  const TFeskComState* stored = button->States()->FindItem(QStringLiteral("Color"), firstType);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsChecked());
  // The mask makes the check independent of sign. Held as a signed 32-bit number, 0xFF112233 is
  // negative and would widen to 0xFFFFFFFFFF112233; the low 32 bits are the colour either way.
  EXPECT_EQ(stored->Value().toLongLong() & 0xFFFFFFFF, 0xFF112233);
  EXPECT_EQ(button->States()->Count(), 1);

  popup.Close();
  EXPECT_FALSE(popup.MainPanel()->isVisible());
  EXPECT_TRUE(ColorStateButton()->HasStateFlag());  // the button refreshed its flag
}

TEST_F(StatePopupTest, NearTheWindowsBottomThePanelOpensAboveWithTheCalloutDown) {
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  panel->LoadProperties({button});
  TStateButton* state = ColorStateButton();
  ASSERT_NE(state, nullptr);
  // Measured once in window coordinates. It stays valid when the window's height changes, because
  // the panel was placed with a fixed geometry.
  const QRect at(state->mapTo(&window, QPoint(0, 0)), state->size());
  struct Case {
    int windowHeight;
    TCalloutPosition callout;
  };
  // At a height of 600 the popup opens below the button with its callout on top. The second height
  // leaves about 40 pixels under the button, which forces it above with the callout at its bottom.
  for (const Case& c : {Case{600, TCalloutPosition::cpTop}, Case{at.bottom() + 40, TCalloutPosition::cpBottom}}) {
    SCOPED_TRACE(c.windowHeight);
    window.resize(700, c.windowHeight);
    ClickColorStateButton();
    TMainPanel* shown = GetPropStateManager().MainPanel();
    ASSERT_TRUE(GetPropStateManager().IsPopup());
    EXPECT_EQ(shown->CalloutPosition(), c.callout);
    // QRect::bottom is the last row inside the rectangle, hence the + 1 for touching edges: a
    // button at y 100 with height 20 has bottom 119, and the popup starts at 120.
    if (c.callout == TCalloutPosition::cpTop)
      EXPECT_EQ(shown->y(), at.bottom() + 1);
    else
      EXPECT_EQ(shown->geometry().bottom() + 1, at.top());
    // The callout points at the middle of the button.
    const QPointF tip = shown->mapTo(&window, shown->CalloutTip().toPoint());
    // One pixel of tolerance covers the rounding of the tip to whole pixels and of the button's
    // centre.
    EXPECT_NEAR(tip.x(), at.center().x(), 1.0);
    EXPECT_LE(shown->geometry().right(), window.width() - 4);
    // Without this the click in the next pass would close the open popup instead of opening it at
    // the new place.
    GetPropStateManager().Close();
  }
}

TEST_F(StatePopupTest, AClickInsideKeepsItTheSameButtonOrAClickElsewhereClosesIt) {
  WindowMouseHooks hooks(&window);
  auto* button = Add<FakeButton>(QStringLiteral("Button"));
  panel->LoadProperties({button});
  TFeskPropStateManager& popup = GetPropStateManager();

  ClickColorStateButton();
  ASSERT_TRUE(popup.IsPopup());
  QTest::mouseClick(popup.TitleLabel(), Qt::LeftButton);
  QTest::mouseClick(popup.CheckBoxes().back()->PropLayout, Qt::LeftButton);
  EXPECT_TRUE(popup.IsPopup());
  // This press runs the hooks before the button sees it. The popup must end up closed, so the hook
  // and the button's click may not undo each other.
  ClickColorStateButton();
  EXPECT_FALSE(popup.IsPopup());
  EXPECT_FALSE(popup.MainPanel()->isVisible());

  ClickColorStateButton();
  ASSERT_TRUE(popup.IsPopup());
  // The point lies well left of the panel, which begins at x = 400.
  QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_FALSE(popup.IsPopup());

  ClickColorStateButton();
  ASSERT_TRUE(popup.IsPopup());
  QTest::mouseClick(popup.CloseButton(), Qt::LeftButton);
  EXPECT_FALSE(popup.IsPopup());
  // Once closed, presses elsewhere reach no hook of the popup.
  EXPECT_EQ(GetRootUI().GetManager().MouseDownCount(), 0);
}

TEST_F(StatePopupTest, WithTwoSelectedTheLinesDescribeTheLast) {
  auto* first = Add<FakeButton>(QStringLiteral("Button"));
  auto* last = Add<FakeButton>(QStringLiteral("Button"));
  first->SetColor(0xFF000001);
  last->SetColor(0xFF0000AA);
  const QString secondType = last->StatesSupported().at(1).StateType;
  TFeskComState pressed(QStringLiteral("Color"), secondType);
  pressed.SetIsChecked(true);
  // Stores the colour as a signed number, -16711936 for 0xFF00FF00. The line must still show it as
  // the unsigned colour.
  pressed.SetValue(QVariant::fromValue<qint32>(static_cast<qint32>(0xFF00FF00)));
  last->States()->UpdateItem(&pressed);
  panel->LoadProperties({first, last});
  ClickColorStateButton();
  TFeskPropStateManager& popup = GetPropStateManager();
  ASSERT_TRUE(popup.IsPopup());
  ASSERT_EQ(popup.CheckBoxes().size(), 2);
  // The first state has nothing stored, so its line falls back to the last component's own
  // 0xFF0000AA, not the first component's colour. The second is ticked and shows the stored green.
  TStateCheckBox* untouched = popup.CheckBoxes()[0];
  TStateCheckBox* set = popup.CheckBoxes()[1];
  EXPECT_FALSE(untouched->isChecked());
  EXPECT_EQ(LineEditor(untouched)->Color(), 0xFF0000AAu);
  EXPECT_TRUE(set->isChecked());
  EXPECT_TRUE(set->PropLayout->isEnabled());
  EXPECT_EQ(LineEditor(set)->Color(), 0xFF00FF00u);
  EXPECT_TRUE(reports.isEmpty());  // filling the lines reports nothing
}

}  // namespace
}  // namespace tavlo::test
