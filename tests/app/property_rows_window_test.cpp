// The side panel's own rows of a component at the window's normal size with
// the outline pane open: the rows edited most are in sight after a pick, every
// row can be scrolled to, and typing meant for Text lands in the Text row.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/panels/prop_page_fitter.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/style_library_frame.h"
#include "components/base/fesk_root_group.h"
#include "editor/overlays/outline_tree.h"
#include "properties/prop_layout.h"
#include "properties/prop_panel_base.h"
#include "properties/prop_panels.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

class PropertyRowsWindowTest : public test::WindowReachFixture {
 protected:
  void TearDown() override {
    if (win != nullptr && win->ProjectManager() != nullptr) win->CloseProject(false);
    test::WindowReachFixture::TearDown();
  }
  void OpenLabels() {
    ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                           [](TFeskDocument* document) {
                             test::SetControls(document->GetFirstPage(), test::LabelControl("l1", 20, "one") +
                                                                             test::LabelControl("l2", 80, "two"));
                           }),
              nullptr);
    // The window as it starts: its normal size, the outline pane open.
    ASSERT_EQ(win->size(), QSize(1200, 700));
    ASSERT_EQ(win->OutlineTree()->ExpandState(), TLibsExpandState::esNormal);
    ASSERT_TRUE(test::WaitUntil([&] { return !win->OutlineTree()->ContentScollBox()->viewport()->visibleRegion().isEmpty(); }));
  }
  TFeskPropPanelContainer* Panel() const { return win->PropPanelContainer(); }
  TPropLayout* Row(const char* name) const { return Panel()->CommonPropPanel()->FindRow(QString::fromLatin1(name)); }
  // The row's editor shows for the selection and some of it is in sight.
  bool InSight(const char* name) const {
    TPropLayout* row = Row(name);
    return row != nullptr && row->isVisible() && row->Editor() != nullptr && !row->Editor()->visibleRegion().isEmpty();
  }
  bool Loaded(TFeskComponent* com) const {
    return Panel()->CurrentComList() == QList<TFeskComponent*>{com} && Panel()->LayoutProp()->isVisible();
  }
  void ClickOnView(TFeskComponent* com) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(com, QPointF(8, 8)));
  }
  void ClickInOutline(TFeskComponent* com, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    TOutlineTreeView* tree = win->OutlineTree();
    TOutlineTreeItem* found = nullptr;
    ASSERT_TRUE(test::WaitUntil([&] {
      for (const auto& child : tree->RootItem()->ChildNodes()) {
        if (child->ComData() == com) found = child.get();
      }
      return found != nullptr;
    })) << "the outline lists the component";
    QWidget* rows = tree->ContentScollBox()->viewport();
    rows->repaint();
    const QRectF r = tree->RowRectInViewport(found);
    const QPoint at(static_cast<int>(r.left()) + 24 + found->Leave() * 20 + 44, static_cast<int>(r.center().y()));
    ASSERT_TRUE(rows->rect().contains(at));
    QTest::mouseClick(rows, Qt::LeftButton, modifiers, at);
  }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  // A click into the Text row and a new text typed over the old one.
  void TypeIntoTextRow(const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(Row("Text")->Editor());
    ASSERT_NE(edit, nullptr);
    ASSERT_FALSE(edit->visibleRegion().isEmpty());
    const QPoint at = edit->visibleRegion().boundingRect().center();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(test::WaitUntil([&] { return edit->hasFocus(); })) << "the click puts the focus in the row";
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  static QString TextOf(TFeskComponent* com) { return com->GetComponentPropValue(QStringLiteral("Text")).toString(); }
  // Turns the rows' box by the wheel until the row is in sight or the box ends.
  bool WheelTo(const char* name) {
    QScrollArea* box = Panel()->findChild<QScrollArea*>(QStringLiteral("CommonPropPanelScrollBox"));
    QWidget* port = box->viewport();
    for (int turn = 0; turn < 40 && !InSight(name); ++turn) {
      const QPointF at(port->width() / 2.0, port->height() / 2.0);
      QWheelEvent wheel(at, port->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(port, &wheel);
    }
    return InSight(name);
  }
};

// Right after opening, a label picked on the canvas shows Caption, Visible,
// Color and Text in sight; the rows below them scroll into sight; the text
// typed into the Text row becomes the label's.
TEST_F(PropertyRowsWindowTest, APickedLabelShowsItsRowsAtTheNormalWindowSizeAndTakesTypedText) {
  OpenLabels();
  if (HasFatalFailure()) return;
  ClickOnView(Com("l1"));
  ASSERT_TRUE(test::WaitUntil([&] { return Loaded(Com("l1")); }));
  for (const char* name : {"Caption", "IsShow", "Color", "Text"}) {
    EXPECT_TRUE(test::WaitUntil([&] { return InSight(name); })) << name << " is out of sight";
  }
  EXPECT_FALSE(Panel()->LayoutTopProp()->visibleRegion().isEmpty()) << "position and size stay in sight";
  // The label has more rows than fit: the box shows its scroll bar, beside
  // the rows rather than over their editors.
  QScrollArea* box = Panel()->findChild<QScrollArea*>(QStringLiteral("CommonPropPanelScrollBox"));
  ASSERT_TRUE(test::WaitUntil([&] { return box->verticalScrollBar()->isVisible(); }));
  for (const char* name : {"Caption", "Text"}) {
    QWidget* editor = Row(name)->Editor();
    EXPECT_TRUE(test::WaitUntil([&] { return editor->visibleRegion().boundingRect().right() == editor->rect().right(); }))
        << name << ": the rows' scroll bar covers the editor's right end";
  }

  TypeIntoTextRow(QStringLiteral("Hello"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(test::WaitUntil([&] { return TextOf(Com("l1")) == QLatin1String("Hello"); })) << TextOf(Com("l1")).toStdString();
  EXPECT_EQ(TextOf(Com("l2")), QStringLiteral("two"));

  // The lowest row shown can be scrolled to.
  QByteArray lowest;
  int lowestY = -1;
  for (const TPropControlCache& cache : Panel()->CommonPropPanel()->PropControlCacheList()) {
    QWidget* row = cache.Control != nullptr ? cache.Control->parentWidget() : nullptr;
    if (row == nullptr || !row->isVisible()) continue;
    const int y = row->mapTo(Panel()->CommonPropPanel(), QPoint()).y();
    if (y > lowestY) {
      lowestY = y;
      lowest = cache.Name.toLatin1();
    }
  }
  ASSERT_FALSE(lowest.isEmpty());
  ASSERT_FALSE(InSight(lowest.constData())) << "the label has more rows than the page shows at once";
  EXPECT_TRUE(WheelTo(lowest.constData())) << lowest.constData() << " cannot be scrolled to";
}

// Select all, a nudge and its undo, then the label picked in the outline: the
// panel shows the rows and typing goes to the label's Text row, not the canvas.
TEST_F(PropertyRowsWindowTest, AfterSelectAllANudgeAndUndoALabelPickedInTheOutlineShowsItsRows) {
  OpenLabels();
  if (HasFatalFailure()) return;
  ClickOnView(Com("l1"));
  ASSERT_TRUE(test::WaitUntil([&] { return Loaded(Com("l1")); }));
  const QPointF l1At = Com("l1")->Position();
  const QPointF l2At = Com("l2")->Position();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  ASSERT_TRUE(Offered("Act_SelAllCom"));
  Press(Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->CurrentComList().size() == 2; }));
  ASSERT_TRUE(Offered("Act_MoveComRight"));
  Press(Qt::Key_Right);
  ASSERT_TRUE(test::WaitUntil([&] { return Com("l2")->Position() != l2At; }));
  ASSERT_TRUE(Offered("Act_Undo"));
  Press(Qt::Key_Z, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return Com("l2")->Position() == l2At; }));

  // A plain click on a row of the selection keeps the selection: both labels'
  // rows, then Ctrl+click takes the other label out.
  ClickInOutline(Com("l2"));
  if (HasFatalFailure()) return;
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->CurrentComList().size() == 2 && Panel()->LayoutProp()->isVisible(); }));
  for (const char* name : {"Caption", "IsShow", "Color", "Text"}) {
    EXPECT_TRUE(test::WaitUntil([&] { return InSight(name); })) << name << " is out of sight for both labels";
  }
  ClickInOutline(Com("l1"), Qt::ControlModifier);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(test::WaitUntil([&] { return Loaded(Com("l2")); }));
  for (const char* name : {"Caption", "IsShow", "Color", "Text"}) {
    EXPECT_TRUE(test::WaitUntil([&] { return InSight(name); })) << name << " is out of sight";
  }
  ASSERT_EQ(qobject_cast<QLineEdit*>(Row("Text")->Editor())->text(), QStringLiteral("two"));
  TypeIntoTextRow(QStringLiteral("Second"));
  if (HasFatalFailure()) return;
  EXPECT_TRUE(test::WaitUntil([&] { return TextOf(Com("l2")) == QLatin1String("Second"); })) << TextOf(Com("l2")).toStdString();
  EXPECT_EQ(TextOf(Com("l1")), QStringLiteral("one"));
  EXPECT_EQ(Com("l1")->Position(), l1At) << "no key reached the canvas";
  EXPECT_EQ(Com("l2")->Position(), l2At);
}

// The rows keep their share whatever the page's height; the style frame takes
// the rest up to its full height and steps aside below one row of tiles.
TEST_F(PropertyRowsWindowTest, TheStyleFrameYieldsToTheRowsOnAShortPageOnly) {
  struct Case {
    int page;
    int top;
    int frame;
  };
  constexpr int full = TPropPageFitter::kStyleFrameHeight;
  constexpr int share = TPropPageFitter::kRowsShare;
  constexpr int gap = TPropPageFitter::kStyleFrameGap;
  constexpr int least = TPropPageFitter::kStyleFrameLeast;
  for (const Case& c : {Case{416, 172, 0}, Case{661, 172, full}, Case{2000, 110, full},
                        Case{172 + share + gap + least, 172, least}, Case{172 + share + gap + least - 1, 172, 0},
                        Case{561, 172, 561 - 172 - share - gap}, Case{0, 172, 0}}) {
    EXPECT_EQ(TPropPageFitter::StyleFrameHeightFor(c.page, c.top), c.frame) << c.page << " " << c.top;
  }

  // In the window: a taller window gives the frame back at its full height.
  OpenLabels();
  if (HasFatalFailure()) return;
  ClickOnView(Com("l1"));
  ASSERT_TRUE(test::WaitUntil([&] { return Loaded(Com("l1")); }));
  TFrameComStyleLibrary* frame = Panel()->ComStylePanel();
  EXPECT_TRUE(frame->isHidden()) << "no room for it at 1200 x 700";
  win->resize(1600, 1000);
  ASSERT_TRUE(test::WaitUntil([&] { return Panel()->LayoutProp()->height() >= 172 + share + gap + full; }))
      << Panel()->LayoutProp()->height();
  EXPECT_TRUE(test::WaitUntil([&] { return frame->isVisible() && frame->height() == full; }));
  for (const char* name : {"Caption", "IsShow", "Color", "Text"}) {
    EXPECT_TRUE(test::WaitUntil([&] { return InSight(name); })) << name << " is out of sight at 1600 x 1000";
  }
}

}  // namespace
}  // namespace tavlo::app
