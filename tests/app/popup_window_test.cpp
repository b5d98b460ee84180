// Pop-up panels reached in the real window: the selection turned into a
// pop-up panel from the component menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGraphicsView>
#include <QMenu>
#include <QTest>
#include <algorithm>

#include "app/main_manager.h"
#include "editor/page_worker_content.h"
#include "components/containers/popup_panels.h"
#include "core/undo_manager.h"
#include "foundation/app_option.h"
#include "modal_recorder.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// Drives the editor with mouse and key events sent to its widgets. A test calls Open first, since
// View and Root go through the window's open project.
class PopupWindowTest : public WindowReachFixture {
 protected:
  TFeskPageWorker* Open(const QString& controls) {
    return OpenInWindow(TFeskPlatform::MtWeb,
                        [&](TFeskDocument* document) { SetControls(document->GetFirstPage(), controls); });
  }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QWidget* Viewport() const { return View()->viewport(); }
  // Item coordinates go through the scene to viewport pixels. The result holds only for the
  // current scroll and zoom, so a point has to be worked out again after either changes.
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskRootGroup* Root() const { return win->FeskPageWorker()->GetRootGroup(); }
  // Both shapes selected with clicks (the second with Shift), then the
  // window's own command, once the idle pass offers it for the selection.
  bool SelectBothAndConvert(TFeskComponent* first, TFeskComponent* second) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(first, QPointF(50, 30)));
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::ShiftModifier, OnView(second, QPointF(50, 30)));
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void. A wrong
    // count is reported and the code still goes on to the command.
    EXPECT_EQ(Root()->SelItems().size(), 2);
    // False means the command was not offered. True says only that it was triggered: the refusal
    // test also gets true, and then looks for the message.
    if (!Offered("Act_TranstoPopupPanel")) return false;
    win->Actions()->Action("Act_TranstoPopupPanel")->trigger();
    return true;
  }
  // A click on the menu's item, found among the menu's actions.
  static bool ClickAction(QMenu* menu, const char* name) {
    // Fails for a missing, disabled or hidden item, and also when the menu stays open after the
    // click. The geometry of an action is in the menu's own coordinates, so the click goes to the
    // menu.
    for (QAction* item : menu->actions()) {
      if (item->objectName() != QLatin1String(name)) continue;
      if (!item->isEnabled() || !item->isVisible()) return false;
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
      return WaitUntil([&] { return !menu->isVisible(); });
    }
    return false;
  }
  void DoubleClick(QPoint at) {
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes where the focus is, and to the window only if nothing has it, so what a key
    // does depends on the widget focused before the call.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QTest::keyClick(target, key, modifiers);
  }
  void FocusFrame() {
    View()->setFocus();
    win->FeskPageWorker()->GetSelFrame()->AsControl()->setFocus();
    // Key looks up the focus widget at the moment of the call, so this wait keeps the next key
    // from going to another widget.
    EXPECT_TRUE(WaitUntil([&] { return QApplication::focusWidget() == View(); }));
  }
  // Looks at the root's direct items only. Null stands for no pop-up as well as for more than one,
  // so a non-null result also proves that there is exactly one.
  TFeskPopupPanelBase* OnlyPopup() const {
    TFeskPopupPanelBase* found = nullptr;
    int count = 0;
    for (TFeskComponent* com : Root()->Items()) {
      if (auto* popup = qobject_cast<TFeskPopupPanelBase*>(com)) {
        found = popup;
        ++count;
      }
    }
    return count == 1 ? found : nullptr;
  }
};

TEST_F(PopupWindowTest, TwoSelectedShapesBecomeAPopupPanelInTwoUndoSteps) {
  TFeskPageWorker* worker = Open(ShapeControl(QStringLiteral("s1"), 0, 20, 20) +
                                 ShapeControl(QStringLiteral("s2"), 1, 60, 200));
  ASSERT_NE(worker, nullptr);
  const int steps = worker->GetUndoManager()->CurrentPage()->Header();
  ASSERT_TRUE(SelectBothAndConvert(Com("s1"), Com("s2")));

  TFeskPopupPanelBase* popup = OnlyPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->TypeID(), QStringLiteral("PopupPanel"));
  EXPECT_EQ(Com("s1"), nullptr);
  EXPECT_EQ(Com("s2"), nullptr);
  TFeskGroup* content = popup->GetContentGroup();
  ASSERT_NE(content, nullptr);
  ASSERT_EQ(content->Items().size(), 2);
  // The content starts at the selection's top-left and the copies keep their places on the page.
  EXPECT_EQ(content->Position(), QPointF(20, 20));
  // The expected places are the page positions less the content's own: (20, 20) gives (0, 0), and
  // (60, 200) gives (40, 180).
  QList<QPointF> places;
  for (TFeskComponent* copy : content->Items()) {
    EXPECT_NE(copy->ID(), QStringLiteral("s1"));
    EXPECT_NE(copy->ID(), QStringLiteral("s2"));
    EXPECT_EQ(copy->TypeID(), QStringLiteral("Shape"));
    places.append(copy->Position());
  }
  // Sorted from top to bottom, so the check does not depend on the order in which the copies were
  // added.
  std::sort(places.begin(), places.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
  EXPECT_EQ(places, (QList<QPointF>{QPointF(0, 0), QPointF(40, 180)}));
  EXPECT_EQ(worker->GetUndoManager()->CurrentPage()->Header(), steps + 2);
}

TEST_F(PopupWindowTest, AMasterInstanceInTheSelectionIsRefused) {
  TFeskPageWorker* worker = Open(ShapeControl(QStringLiteral("s1"), 0, 20, 20) +
                                 ShapeControl(QStringLiteral("s2"), 1, 60, 200));
  ASSERT_NE(worker, nullptr);
  QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, OnView(Com("s2"), QPointF(50, 30)));
  QMenu* menu = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }));
  ASSERT_TRUE(ClickAction(menu, "Act_Master"));
  TFeskComponent* master = Root()->Items().back();
  ASSERT_EQ(master->TypeID(), QStringLiteral("Master"));

  // Must exist before the command runs, because the refusal is read from its list of shown
  // dialogs.
  ModalRecorder modals;
  ASSERT_TRUE(SelectBothAndConvert(Com("s1"), master));
  ASSERT_TRUE(WaitUntil([&] { return !modals.shown.isEmpty(); }));
  EXPECT_TRUE(modals.shown.first().contains(QStringLiteral("Cannot convert current component to pop-up panel.")));
  EXPECT_EQ(OnlyPopup(), nullptr);
}

// The pop-up placed by the search, opened by a double click on its marker and
// filled with a letter key under the mouse, then left with Escape and saved.
TEST_F(PopupWindowTest, ALabelTypedIntoTheOpenedContentStaysWhereTheMouseIsAndIsSaved) {
  TFeskPageWorker* worker = Open(QString());
  ASSERT_NE(worker, nullptr);
  auto* popup = qobject_cast<TFeskPopupPanelBase*>(
      app::TMainManager(*win).InsertComponentFromLibrary(QStringLiteral("PopupPanel"), true, QPointF()));
  ASSERT_NE(popup, nullptr);
  // A copy of the place and size, so it can still be compared after the pop-up was opened, closed
  // and loaded anew from the file.
  const QRectF marker(popup->Position(), popup->Size());
  auto* content = qobject_cast<TFeskGroup*>(popup->Content());
  ASSERT_NE(content, nullptr);
  // A shortcut does nothing while its action is disabled, so saving must be on offer before the
  // key is sent.
  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);

  // The same spot is kept twice: in viewport pixels for the mouse events, and in page coordinates
  // for the check of the Label's corner.
  const QPoint onMarker = OnView(popup, QPointF(23, 20));
  const QPointF underMouse = worker->Content()->mapFromScene(View()->mapToScene(onMarker));
  DoubleClick(onMarker);
  ASSERT_TRUE(WaitUntil([&] { return worker->GetActiveGroup() == content; })) << "the content is opened";

  GetAppOption().IsUseSingleLetterShortcut = true;
  // A simulated click carries its position in the event and leaves the system cursor where it was,
  // so the cursor is moved here.
  QCursor::setPos(Viewport()->mapToGlobal(onMarker));
  FocusFrame();
  Key(Qt::Key_A);
  ASSERT_EQ(content->Items().size(), 1);
  TFeskComponent* label = content->Items().first();
  EXPECT_EQ(label->TypeID(), QStringLiteral("Label"));
  // The Label's corner is where the mouse is, on the page.
  EXPECT_EQ(worker->Content()->mapFromScene(label->mapToScene(QPointF(0, 0))), underMouse);
  EXPECT_TRUE(label->isVisible());

  Key(Qt::Key_Escape);
  Key(Qt::Key_Escape);
  EXPECT_EQ(worker->GetActiveGroup(), Root());
  EXPECT_FALSE(popup->IsEditing());
  EXPECT_EQ(QRectF(popup->Position(), popup->Size()), marker) << "the marker is back";
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FALSE(content->isVisible()) << "the content hides with the marker";

  ASSERT_TRUE(Offered("Act_ProjectSave"));
  Key(Qt::Key_S, Qt::ControlModifier);
  // popup, content and label belong to the project closed here, so everything after this is looked
  // up again in the one read from the file.
  ASSERT_TRUE(win->CloseProject(false));
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->FeskPageWorker(), nullptr);
  TFeskPopupPanelBase* again = OnlyPopup();
  ASSERT_NE(again, nullptr);
  auto* savedContent = qobject_cast<TFeskGroup*>(again->Content());
  ASSERT_NE(savedContent, nullptr);
  ASSERT_EQ(savedContent->Items().size(), 1);
  EXPECT_EQ(savedContent->Items().first()->TypeID(), QStringLiteral("Label"));
  EXPECT_EQ(QRectF(again->Position(), again->Size()), marker);
}

}  // namespace
}  // namespace tavlo::test
