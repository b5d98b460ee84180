// The preview in the real main window over a three-page phone project, driven
// through the window's own events on a manual timeline: F5 and Escape, clicks
// on the page, the navigation keys and the letter shortcuts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QTest>
#include <functional>
#include <optional>

#include "app/main_form.h"
#include "app/panels/fesk_tree_view.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/fesk_text_component.h"
#include "components/containers/content_panel.h"
#include "components/containers/scroll_area.h"
#include "core/app_status.h"
#include "core/enum_names.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/runtime_options.h"
#include "interactions/page_view.h"
#include "interactions/preview/controller_panel.h"
#include "foundation/message_strs.h"
#include "toolkit/virtual_keys.h"
#include "interactions/preview/navigate_bar.h"
#include "interactions/preview/overlay_layers.h"
#include "interactions/preview/page_remark.h"
#include "interactions/preview/preview_controller.h"
#include "interactions/preview/text_input_manager.h"
#include "modal_recorder.h"
#include "properties/percent_combo_edit.h"
#include "support/manual_timeline.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/prompt_windows.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Looks through the widgets of the whole application, so a toast is found whatever its parent is.
// The order of the list is not fixed. Tests compare the whole list where no toast or a single one
// can exist, and otherwise ask whether it contains a text.
QStringList ToastTexts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  }
  return texts;
}

// Gathers guarded pointers first and deletes afterwards. Should deleting one toast destroy
// another, the QPointer of that other one turns null, and deleting null does nothing.
void DropToasts() {
  QList<QPointer<TToast>> toasts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) toasts << toast;
  }
  for (const QPointer<TToast>& toast : toasts) delete toast.data();
}

// Tests follow one order: OpenPages, then option or component changes, then StartRunning, then
// events mixed with timeline->Advance. ASSERT macros inside the void helpers return from the
// helper alone, so the test body goes on after a failed helper.
class PreviewWindowTest : public test::PreviewReachFixture {
 protected:
  void TearDown() override {
    // The preview is ended before viewer mode is switched off, so it ends in the mode it ran in.
    // Resetting the runtime options also clears an isLinkDraging flag left set by a test that
    // stopped halfway.
    DropToasts();
    EndPreview();
    SetViewerMode(false);
    TAppRuntimeOptions::Reset();
    test::WindowReachFixture::TearDown();
  }

  // Opens the three-page phone project (or the same pages in another
  // platform); the editor shows its first page.
  TFeskPageWorker* OpenPages(TFeskPlatform platform = TFeskPlatform::MtMobile, QSize pageSize = QSize()) {
    // The fixture is cut up as plain text below instead of being loaded as a project: its three
    // control lists are put into pages the opened document already has.
    const QString xml = QString::fromUtf8(test::ReadFileBytes(test::FixturePath(QStringLiteral("preview/phone_pages.xml"))));
    TFeskPageWorker* worker = OpenInWindow(platform, [&](TFeskDocument* document) {
      const QList<TFeskPage*> all = document->GetAllPages();
      ASSERT_GE(all.size(), 3);
      // Links in the fixture name their target as PAGE-2. The real ID of this document's second
      // page replaces that text, or the links would point at a page that does not exist.
      const QString second = all[1]->ID();
      int from = 0;
      for (int i = 0; i < 3; ++i) {
        // The 10 is the length of "<controls>", so start is the first character after the tag: a
        // tag found at index 40 gives start 50. The closing tag is searched from there, and its
        // position becomes the starting point for the next page's list.
        const int start = xml.indexOf(QStringLiteral("<controls>"), from) + 10;
        const int end = xml.indexOf(QStringLiteral("</controls>"), start);
        from = end;
        QString controls = xml.mid(start, end - start);
        stored << controls;
        controls.replace(QStringLiteral("PAGE-2"), second);
        test::SetControls(all[i], controls);
        // A default QSize is -1 x -1 and so not valid, which leaves the pages at the size they
        // have.
        if (pageSize.isValid()) all[i]->GetPageDocument()->SetPageSize(pageSize);
      }
    });
    // The list is read again from the window's document. The worker may show another page after
    // opening, and the tests rely on pages[0] being the one shown.
    pages = Document()->GetAllPages();
    if (worker != nullptr && worker->GetCurrentPage() != pages[0]) worker->LoadPage(pages[0], false, false);
    win->activateWindow();
    // EXPECT is used because an ASSERT cannot stand in a function that returns a value. The window
    // must be active, since a widget of an inactive window does not report focus and several tests
    // check it.
    EXPECT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
    // The navigation bar keeps to the bottom-right corner, off the page's components.
    GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
    // Done last, so that opening the project and waiting for activation still run on real time.
    // From here the preview's delays move only by Advance. A second OpenPages in the same test
    // replaces the earlier timeline with a fresh one.
    timeline.emplace();
    return worker;
  }

  // These three ask the window each time and keep no pointer, because the controller is created
  // and freed within a test and the shown page changes.
  TFeskPageWorker* Worker() const { return win->FeskPageWorker(); }
  TFeskPreviewController* Controller() const { return win->PreviewController(); }
  TFeskPage* Shown() const { return Worker()->GetCurrentPage(); }
  void Key(Qt::Key key, const QString& text = QString()) {
    // The key goes to the native window, not to a chosen widget, so it takes the way of a real key
    // press and ends at whichever widget has the focus. Press and release are both sent, without
    // modifiers.
    QTest::keyClick(win->windowHandle(), key, Qt::NoModifier);
    Q_UNUSED(text);
  }
  // A click where the user sees the component, through the window.
  void ClickOn(const char* id) {
    TFeskComponent* com = Com(id);
    ASSERT_NE(com, nullptr) << id;
    // The centre of a 100 x 40 component is (50, 20) in its own coordinates. OnView turns that
    // into viewport coordinates and mapTo into window coordinates, which the event needs. The
    // component must lie in view on the shown page.
    const QPoint at = Viewport()->mapTo(win, OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  // A click on a point of the page, in root-group coordinates.
  void ClickOnPage(QPointF local) {
    // Root-group coordinates keep the target on the same spot of the page at any zoom or scroll.
    // The tests mostly use this with a blank spot such as (330, 600) to end a text input.
    const QPoint at = Viewport()->mapTo(win, OnView(Worker()->GetRootGroup(), local));
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  }
  QString TextOf(const char* id) const { return Com(id)->property("Text").toString(); }
  // F5, then the reveal and the after-load step.
  void StartRunning() {
    // The veil lasts exactly 1000 ms, so this stops at the moment of the reveal. On-load
    // interactions need another 100 ms and are still pending here; a test that depends on them
    // advances further.
    Key(Qt::Key_F5);
    ASSERT_NE(Controller(), nullptr);
    timeline->Advance(1000);
    ASSERT_TRUE(Controller()->isVisible());
  }
  // Escape, then the controller's freeing.
  void EndByEscape() {
    // The application status is normal again as soon as Escape is handled, but the controller
    // lives for 10 ms more. After this step Controller() returns null, unless an F5 was made in
    // between.
    Key(Qt::Key_Escape);
    timeline->Advance(10);
  }

  // Pages of the project opened last, filled again by each OpenPages. Pointers kept from an
  // earlier project must not be used after it.
  QList<TFeskPage*> pages;
  // The fixture's controls of each page, as written there.
  QStringList stored;
};

// The times traced are 0 ms (veil up, panels hidden, presses held by the controller), 999 ms
// (nothing changed), 1000 ms (veil gone, hook added) and 1100 ms (the on-load move of S2 from 100
// to 300 is done).
TEST_F(PreviewWindowTest, F5VeilsThePageForASecondThenHooksTheWindowAndStartsOnLoadInteractions) {
  ASSERT_NE(OpenPages(), nullptr);
  ASSERT_FALSE(win->IsFullScreen());
  Key(Qt::Key_F5);
  TFeskPreviewController* controller = Controller();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asPreview);
  EXPECT_TRUE(Worker()->GetIsPreview());
  ASSERT_NE(controller->Prompt(), nullptr);
  EXPECT_TRUE(controller->Prompt()->isVisible());
  EXPECT_EQ(controller->Prompt()->InfoTitle()->text(), QStringLiteral("Loading..."));
  for (const char* name : {"Rect_LeftPanel", "Lay_RightPanel", "Rect_Toolbar", "Rect_StatusBar"}) {
    EXPECT_FALSE(win->Control(QString::fromLatin1(name))->isVisible()) << name;
  }
  EXPECT_TRUE(win->IsFullScreen());
  EXPECT_TRUE(controller->HitTest()) << "the controller takes the presses while it starts";
  // Counted while the veil is still up. The difference of one after the reveal shows that the key
  // hook is added then and not at F5, whatever other hooks exist.
  const int hooksBefore = GetRootUI().GetManager().KeyDownCount();

  // Advancing by 999 and then by 1 pins the delay from both sides: a shorter one fails the check
  // before the last step, a longer one the check after it.
  timeline->Advance(999);
  EXPECT_NE(controller->Prompt(), nullptr);
  EXPECT_EQ(Com("S2")->GetX(), 100) << "on-load interactions wait for the delay";
  timeline->Advance(1);
  EXPECT_EQ(controller->Prompt(), nullptr);
  EXPECT_TRUE(controller->isVisible());
  EXPECT_FALSE(controller->HitTest());
  EXPECT_EQ(GetRootUI().GetManager().KeyDownCount(), hooksBefore + 1);
  timeline->Advance(100);
  EXPECT_EQ(Com("S2")->GetX(), 300);
}

// The sizes at which any veil is painted, from its creation on.
class VeilPaints final : public QObject {
 public:
  // The filter sits on the application because the veil is created by F5 and does not exist yet
  // when the recording has to begin.
  VeilPaints() { qApp->installEventFilter(this); }
  ~VeilPaints() override { qApp->removeEventFilter(this); }
  // Notes the size and returns false, so each paint still reaches its widget. The size is read as
  // the event arrives, which makes the first entry the size of the veil's first paint.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (auto* veil = qobject_cast<TFullScreenAlertWindow*>(watched)) sizes << veil->size();
    }
    return false;
  }
  QList<QSize> sizes;
};

// Drops what the window system says of a window's size and exposure.
class SizeKeeper final : public QObject {
 public:
  // The window is kept as a raw pointer that the destructor uses again, so it must outlive this
  // object.
  explicit SizeKeeper(QObject* window) : window_(window) { window->installEventFilter(this); }
  ~SizeKeeper() override { window_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    // Returning true swallows the event before the window handles it. The widgets then never learn
    // of a new size, which imitates a window system that leaves the window as it is.
    return event->type() == QEvent::Resize || event->type() == QEvent::Expose;
  }

 private:
  QObject* window_;
};

// Nothing is painted between F5 and the window's full-screen size: the veil's
// first paint is at that size. A window whose size does not change (a window
// system without a window manager) shows the veil after a short wait.
TEST_F(PreviewWindowTest, TheVeilIsFirstPaintedAtTheFullScreenSize) {
  ASSERT_NE(OpenPages(), nullptr);
  const QSize screen = win->screen()->geometry().size();
  // If the window already had the size of the screen, going full screen would change nothing and
  // the first half would pass without testing anything.
  ASSERT_NE(win->size(), screen) << "the window must change size to test this";
  {
    // The inner scope ends this recorder before the second half creates its own, so sizes from the
    // first preview cannot satisfy the second check.
    VeilPaints paints;
    Key(Qt::Key_F5);
    ASSERT_NE(Controller()->Prompt(), nullptr);
    // Paint events come from the real event loop, so this waits in real time while the manual
    // timeline stands still. The preview therefore remains in its veil phase however long the wait
    // takes.
    ASSERT_TRUE(test::WaitUntil([&] { return !paints.sizes.isEmpty(); })) << "the veil was never painted";
    EXPECT_EQ(win->size(), screen);
    for (const QSize& size : paints.sizes) EXPECT_EQ(size, screen);
    EndByEscape();
  }

  // The second half must start from a normal window again, or there would be no size change for
  // SizeKeeper to hold back.
  ASSERT_FALSE(win->IsFullScreen());
  // The window system keeps the window as it is, sending no new size.
  SizeKeeper keeper(win->windowHandle());
  VeilPaints paints;
  Key(Qt::Key_F5);
  ASSERT_NE(Controller()->Prompt(), nullptr);
  // 300 ms is past the short wait for a size but well inside the 1000 ms of the veil. The prompt
  // is checked before and after, so a missing paint cannot be explained by a veil that has already
  // gone.
  timeline->Advance(300);
  ASSERT_NE(Controller()->Prompt(), nullptr);
  EXPECT_TRUE(test::WaitUntil([&] { return !paints.sizes.isEmpty(); })) << "no size came and the veil was never painted";
}

// In the viewer F11 switches full screen during a preview: the preview bar
// learns each state, so the next F11 asks for the other one.
TEST_F(PreviewWindowTest, F11InTheViewersPreviewTogglesFullScreenAndTheBarFollows) {
  ASSERT_NE(OpenPages(), nullptr);
  SetViewerMode(true);
  Key(Qt::Key_F5);
  ASSERT_NE(Controller(), nullptr);
  timeline->Advance(1000);
  TFrame_navigateBar* bar = Controller()->NavigateBar();
  QToolButton* button = bar->Button(QStringLiteral("Btn_FullScreen"));
  ASSERT_TRUE(button != nullptr && !button->isHidden());
  // Three rounds cover both directions, and the third shows that the state still follows after a
  // full cycle. If the bar missed one change, the next F11 would ask for the state the window is
  // already in.
  for (int i = 0; i < 3; ++i) {
    const bool before = win->IsFullScreen();
    // The key as the window's key handler hands it to the hooks.
    quint16 key = VirtualKeyFromQt(Qt::Key_F11);
    QChar none;
    GetRootUI().GetManager().ExecHookKeyDown(key, none, Qt::NoModifier);
    ASSERT_EQ(win->IsFullScreen(), !before) << i;
    EXPECT_EQ(bar->IsFullScreen(), !before) << i;
    // The tooltip names what the next press will do. When the window was full screen before the
    // key it is now normal, so the button offers full screen, and the other way round.
    EXPECT_EQ(button->toolTip(), MessageStrs()[before ? TFeskMessageID::msgFullscreen : TFeskMessageID::msgExitFullscreen] +
                                     QStringLiteral(" (F11)"))
        << i;
  }
}

TEST_F(PreviewWindowTest, StartsAreRefusedWhileOneRunsAndWhileALinkIsDragged) {
  ASSERT_NE(OpenPages(), nullptr);
  // While this runtime flag is set F5 creates no controller at all. It is cleared right afterwards
  // so that the next F5 is refused or taken for its own reasons.
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), true);
  Key(Qt::Key_F5);
  EXPECT_EQ(Controller(), nullptr);
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), false);

  Key(Qt::Key_F5);
  QPointer<TFeskPreviewController> first = Controller();
  Key(Qt::Key_F5);
  EXPECT_EQ(Controller(), first.data());
  // Comparing Controller() alone would miss a second controller created beside the first, so the
  // window's children are counted as well.
  EXPECT_EQ(win->findChildren<TFeskPreviewController*>().size(), 1);
  timeline->Advance(1000);

  Key(Qt::Key_Escape);
  // Status and lifetime end at different times: the status changes with the key, while the guarded
  // pointer turns null only after the 10 ms step below.
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  timeline->Advance(10);
  EXPECT_EQ(first, nullptr) << "freed 10 ms after the end";
}

// Records the editor's state, has the preview change page, zoom, visibility and positions, and
// then compares each part after Escape.
TEST_F(PreviewWindowTest, EscapeBringsBackTheEditorAsItWas) {
  ASSERT_NE(OpenPages(), nullptr);
  TFeskPageWorkContainer* container = win->PageWorkContainer();
  // The ruler is switched on and the right panel hidden before the start. The end must bring back
  // this state, so the right panel is expected to stay hidden while the left one and the toolbar
  // return.
  container->SetIsShowRuler(true);
  win->SetRightPanelHidden(true);
  const float zoom = Worker()->GetScaleValue();
  const TShellOS os = Worker()->GetShellOS();
  const TShellDrawMode drawMode = Worker()->GetShellDrawMode();
  QMenu* pageMenu = container->ScrollArea()->PopupMenu();
  QMenu* comMenu = Worker()->ComPopupMenu();

  StartRunning();
  // 100 ms past the reveal, S2 has made its on-load move from 100 to 300. The restored position
  // checked at the end thus differs from the one in the preview.
  timeline->Advance(100);
  ClickOn("B1");
  timeline->Advance(110);
  ASSERT_TRUE(Com("S1")->IsShow());
  ASSERT_EQ(Com("S2")->GetX(), 300);
  ClickOn("B2");
  // The sum is 10 ms until the link acts, 300 ms for its animated transition and 100 ms until the
  // new page's on-load interactions. Other tests that follow B2 use the same sum.
  timeline->Advance(10 + 300 + 100);
  ASSERT_EQ(Shown(), pages[1]);
  // The panel's zoom box takes percent, so 150 becomes a worker scale of 1.5. This makes the later
  // comparison with the old zoom meaningful.
  Controller()->LeftPanel()->FZoomComboEdit->SetText(QStringLiteral("150"));
  ASSERT_FLOAT_EQ(Worker()->GetScaleValue(), 1.5f);

  EndByEscape();
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  EXPECT_FALSE(Worker()->GetIsPreview());
  // Page 2 was on view when the preview ended. The editor returns to the page it showed at the
  // start, loaded afresh, so the shape shown by B1 is hidden again and S2 is back at 100.
  EXPECT_EQ(Shown(), pages[0]) << "page 1 is loaded for editing";
  EXPECT_EQ(Com("S2")->GetX(), 100);
  EXPECT_FALSE(Com("S1")->IsShow());
  EXPECT_FLOAT_EQ(Worker()->GetScaleValue(), zoom);
  EXPECT_EQ(Worker()->GetShellOS(), os);
  EXPECT_EQ(Worker()->GetShellDrawMode(), drawMode);
  EXPECT_EQ(container->ScrollArea()->PopupMenu(), pageMenu);
  EXPECT_EQ(Worker()->ComPopupMenu(), comMenu);
  EXPECT_FALSE(win->IsFullScreen());
  EXPECT_TRUE(win->Control(QStringLiteral("Rect_LeftPanel"))->isVisible());
  EXPECT_FALSE(win->Control(QStringLiteral("Lay_RightPanel"))->isVisible());
  EXPECT_TRUE(win->Control(QStringLiteral("Rect_Toolbar"))->isVisible());
  EXPECT_TRUE(container->IsShowRuler());
  // No key-down hook may stay behind, or letter keys pressed in the editor would still reach the
  // ended preview.
  EXPECT_EQ(GetRootUI().GetManager().KeyDownCount(), 0);
  EXPECT_EQ(Controller(), nullptr);
}

TEST_F(PreviewWindowTest, APreviewLeavesAnUnchangedProjectUnmodified) {
  ASSERT_NE(OpenPages(), nullptr);
  // Checked first, because a project already modified by the opening would make the last checks
  // meaningless.
  ASSERT_FALSE(Document()->GetIsModified());
  StartRunning();
  // The run includes a page change, so both the start page and a page reached by a link are loaded
  // in preview. Neither the document's flag nor any page's own flag may be set by that.
  ClickOn("B2");
  timeline->Advance(10 + 300 + 100);
  EndByEscape();
  EXPECT_FALSE(Document()->GetIsModified());
  for (TFeskPage* page : pages) EXPECT_FALSE(page->IsModified()) << page->Title().toStdString();
}

TEST_F(PreviewWindowTest, AShellSystemChosenInThePanelIsWrittenToTheProjectOnlyWhenItChanged) {
  ASSERT_NE(OpenPages(), nullptr);
  TFeskPreviewParam& param = Document()->PreviewParam();
  // The value is set before the counter is attached, so this write is not counted as a change.
  param.SetShellOS(TShellOS::SoIOS);
  int changes = 0;
  param.OnChange = [&](TFeskPreviewParam*) { ++changes; };
  StartRunning();
  EndByEscape();
  EXPECT_EQ(param.ShellOS(), TShellOS::SoIOS);
  // The first run ends without touching the panel. Comparing the value alone would not notice a
  // write of the same value; the counter does.
  EXPECT_EQ(changes, 0);
  timeline->Advance(1500);

  StartRunning();
  // The enum's ordinal serves as the combo box index, so the entries of Cmb_OS must stay in the
  // order of TShellOS.
  Controller()->LeftPanel()->Cmb_OS->setCurrentIndex(Ord(TShellOS::SoAndroid));
  EXPECT_EQ(Worker()->GetShellOS(), TShellOS::SoAndroid);
  EndByEscape();
  EXPECT_EQ(param.ShellOS(), TShellOS::SoAndroid);
  EXPECT_GE(changes, 1);
  // The callback refers to a local variable of this test while the parameter belongs to the
  // document, so it is removed before that variable goes out of scope.
  param.OnChange = nullptr;
}

// Every F5 once a preview has ended is taken: one pressed before the ended
// controller is freed starts the next preview when it is, one after at once.
TEST_F(PreviewWindowTest, F5RightAfterLeavingAPreviewStartsTheNext) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  // Escape is sent without the usual 10 ms step, which leaves the ended controller alive. F5 then
  // arrives in the gap between the end of the preview and the freeing of its controller.
  Key(Qt::Key_Escape);
  ASSERT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  QPointer<TFeskPreviewController> ended = Controller();
  ASSERT_NE(ended, nullptr);
  Key(Qt::Key_F5);
  // The same 10 ms step frees the old controller and starts the waiting preview. The guarded
  // pointer proves the first, the non-null Controller() the second.
  timeline->Advance(10);
  EXPECT_EQ(ended, nullptr);
  ASSERT_NE(Controller(), nullptr) << "the F5 made while the last preview wound down was dropped";
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asPreview);
  timeline->Advance(1000);
  EXPECT_TRUE(Controller()->isVisible());

  // In the second half the old controller is already gone, so F5 must create the next one without
  // any advance of the timeline.
  EndByEscape();
  ASSERT_EQ(Controller(), nullptr);
  Key(Qt::Key_F5);
  ASSERT_NE(Controller(), nullptr) << "an F5 right after the end was dropped";
  timeline->Advance(1000);
  EXPECT_TRUE(Controller()->isVisible());
  EndByEscape();
  EXPECT_EQ(Controller(), nullptr);
}

// The panels of an ended preview serve the next one, showing what new ones
// would: the settings as they are now, one page tree listing the project's
// pages as they are now, the bar shown, and their buttons working on the new
// preview. The viewer's bar has its own buttons.
TEST_F(PreviewWindowTest, TheNextPreviewTakesThePanelsOfTheLastAsNew) {
  ASSERT_NE(OpenPages(), nullptr);
  // A reference to the application's own settings, so what is written here between two previews is
  // what the next one reads.
  TPreviewData& option = GetAppOption().Preview();
  option.IsPreviewDisplayLinkArea = false;
  option.IsShowControllerPanel = true;
  StartRunning();
  // Guarded pointers tell reuse from replacement: they stay non-null while the panels live on
  // after their controller, and the next preview must return the same objects.
  const QPointer<TFrame_PreviewControllerPanel> panel = Controller()->LeftPanel();
  const QPointer<TFrame_navigateBar> bar = Controller()->NavigateBar();
  // The box is left ticked when the first preview ends. Below, the option is set back to false, so
  // an unticked box later can only come from reading the settings again.
  panel->Chk_ShowLinks->click();
  ASSERT_TRUE(Worker()->Params()->IsDisplayLinkArea());
  EndByEscape();
  ASSERT_EQ(Controller(), nullptr);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isVisible());
  ASSERT_NE(panel->Tree(), nullptr);
  auto* keptTree = dynamic_cast<QTreeWidget*>(panel->Tree()->Widget());
  ASSERT_NE(keptTree, nullptr);
  EXPECT_EQ(keptTree->topLevelItemCount(), 0) << "a kept tree points at no page of the project";

  option.IsPreviewDisplayLinkArea = false;
  // The value is flipped and not set, so it differs from what the kept panel last showed whatever
  // it was.
  option.IsShowRemarkFlag = !option.IsShowRemarkFlag;
  TFeskPage* added = Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Added between"));
  StartRunning();
  ASSERT_EQ(Controller()->LeftPanel(), panel.data());
  ASSERT_EQ(Controller()->NavigateBar(), bar.data());
  EXPECT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->x(), 0);
  EXPECT_FALSE(panel->Chk_ShowLinks->isChecked()) << "the setting changed after the last preview";
  EXPECT_EQ(panel->Chk_ShowRemarkFlag->isChecked(), option.IsShowRemarkFlag);
  EXPECT_FALSE(Worker()->Params()->IsDisplayLinkArea());
  // findChildren searches all levels, so a tree left over from the first preview would make the
  // count two.
  EXPECT_EQ(panel->findChildren<QTreeWidget*>().size(), 1) << "one page tree";
  ASSERT_NE(panel->Tree(), nullptr);
  EXPECT_TRUE(panel->Tree()->Widget()->isVisible());
  // Looks the tree up on each call, because the panel builds its list for each preview. Null means
  // either that the tree has another type or that the node is not listed.
  const auto treeItem = [&](TFeskAbstractNode* node) {
    auto* tree = dynamic_cast<TFeskTreeView*>(panel->Tree()->Widget());
    return tree != nullptr ? tree->FindTreeViewItem(node) : nullptr;
  };
  EXPECT_NE(treeItem(added), nullptr) << "a page added since the last preview is listed";
  EXPECT_TRUE(bar->isVisible()) << "the end of the last preview hid it";
  EXPECT_FALSE(Controller()->PageRemark()->IsShow());
  // One click has to switch the link area on for the current worker. A handler still tied to the
  // freed controller would leave the parameter at false.
  panel->Chk_ShowLinks->click();
  EXPECT_TRUE(Worker()->Params()->IsDisplayLinkArea()) << "the box works on this preview";
  QToolButton* exit = bar->Button(QStringLiteral("Btn_Exit"));
  ASSERT_TRUE(exit != nullptr && exit->isVisible());
  // The click goes straight to the button, so the kept bar's connection to the new controller is
  // tested apart from hit testing in the window.
  QTest::mouseClick(exit, Qt::LeftButton);
  timeline->Advance(10);
  EXPECT_EQ(Controller(), nullptr) << "the exit button ends this preview";
  EXPECT_FALSE(Worker()->GetIsPreview());

  // Another project: the tree lists its pages, none of the last project's.
  ASSERT_NE(OpenPages(), nullptr);
  TFeskPage* other = Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Only in the second"));
  StartRunning();
  TFrame_PreviewControllerPanel* shown = Controller()->LeftPanel();
  ASSERT_NE(shown->Tree(), nullptr);
  EXPECT_EQ(shown->findChildren<QTreeWidget*>().size(), 1);
  auto* tree = dynamic_cast<TFeskTreeView*>(shown->Tree()->Widget());
  ASSERT_NE(tree, nullptr);
  EXPECT_NE(tree->FindTreeViewItem(other), nullptr);
  // Compared by caption and not by page pointer, because the page named "Added between" belongs to
  // the project opened before. The iterator visits items of all levels, so nested pages are
  // included.
  QStringList captions;
  for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) captions << (*it)->text(0);
  EXPECT_FALSE(captions.join(u'|').contains(QStringLiteral("Added between"))) << captions.join(u'|').toStdString();
  EXPECT_TRUE(captions.join(u'|').contains(QStringLiteral("Only in the second"))) << captions.join(u'|').toStdString();
  EndByEscape();

  SetViewerMode(true);
  Key(Qt::Key_F5);
  ASSERT_NE(Controller(), nullptr);
  timeline->Advance(1000);
  // Viewer mode takes a bar of its own, in which the exit button is hidden and the full-screen
  // button offered; the editor's bar is not reused for it.
  EXPECT_NE(Controller()->NavigateBar(), bar.data());
  EXPECT_TRUE(Controller()->NavigateBar()->Button(QStringLiteral("Btn_Exit"))->isHidden());
  EXPECT_FALSE(Controller()->NavigateBar()->Button(QStringLiteral("Btn_FullScreen"))->isHidden());
}

// The same on the window's own timers: Escape, then F5 at once, many times
// over; each F5 brings the next preview up.
TEST_F(PreviewWindowTest, F5AtOnceAfterEscapeStartsThePreviewOnRealTimers) {
  ASSERT_NE(OpenPages(), nullptr);
  // OpenPages installed a manual timeline. Dropping it lets the preview run on its real timers, so
  // this test waits by condition instead of calling Advance.
  timeline.reset();
  // A non-null controller is not enough, since one exists from F5 on while the veil still covers
  // the page. The start must have finished and the controller must be showing.
  const auto running = [&] { return Controller() != nullptr && Controller()->IsStarted() && Controller()->isVisible(); };
  Key(Qt::Key_F5);
  ASSERT_TRUE(test::WaitUntil(running));
  for (int round = 0; round < 3; ++round) {
    Key(Qt::Key_Escape);
    // The preview ends within the handling of Escape, so this needs no wait. The next F5 follows
    // without waiting for the old controller to be freed, which is the race under test.
    ASSERT_FALSE(Worker()->GetIsPreview());
    Key(Qt::Key_F5);
    ASSERT_TRUE(test::WaitUntil(running)) << "the F5 made at once after leaving was not taken, round " << round;
    EXPECT_TRUE(Worker()->GetIsPreview());
  }
  Key(Qt::Key_Escape);
  EXPECT_TRUE(test::WaitUntil([&] { return Controller() == nullptr; }));
}

TEST_F(PreviewWindowTest, ClosingTheWindowDuringAPreviewEndsThePreviewAndKeepsTheWindow) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  // close() returns false when the window refuses its close event. The request is used up by
  // ending the preview, so the window stays open with the editor in it.
  EXPECT_FALSE(win->close());
  EXPECT_TRUE(win->isVisible());
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  EXPECT_FALSE(Worker()->GetIsPreview());
}

TEST_F(PreviewWindowTest, InViewerModeThePreviewStartsWithoutAVeilAndItsEndClosesTheWindow) {
  ASSERT_NE(OpenPages(), nullptr);
  SetViewerMode(true);
  Key(Qt::Key_F5);
  ASSERT_NE(Controller(), nullptr);
  // No time has passed since F5. The missing prompt and the visible controller show that the veil
  // phase is skipped and not just shortened.
  EXPECT_EQ(Controller()->Prompt(), nullptr);
  EXPECT_TRUE(Controller()->isVisible());
  EXPECT_GT(GetRootUI().GetManager().KeyDownCount(), 0) << "ReadyContinue ran at once";
  EXPECT_TRUE(Controller()->NavigateBar()->Button(QStringLiteral("Btn_Exit"))->isHidden());
  timeline->Advance(1000);
  Key(Qt::Key_Escape);
  // In this mode there is no editor to go back to, so the end of the preview takes the window with
  // it, unlike the close request in the editor, which leaves the window open.
  EXPECT_FALSE(win->isVisible());
}

// --- switching containers ---

// A content panel whose three layers include the pages P2, P3 and P4: in the
// running preview the shown layer holds the components of its page, and a
// layer switched to holds those of its own.
TEST_F(PreviewWindowTest, AContentPanelShowsThePagesOfItsLayers) {
  // Both lists share one index. The sizes all differ, so the size of the component found in a
  // layer tells which page it came from.
  const QStringList titles{QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4")};
  const QList<QSize> sizes{QSize(77, 33), QSize(55, 22), QSize(44, 11)};
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
    document->AddPage(document->GetMainModule(), QStringLiteral("P4"));
    for (TFeskPage* each : document->GetAllPages()) {
      // Pages are matched by title, and a page with any other title gives -1 and is left alone.
      // For P3 the index is 1, so its page gets a shape S1 of 55 x 22.
      const auto i = titles.indexOf(each->Title());
      if (i < 0) continue;
      test::SetControls(each, QStringLiteral(R"(<control controlID="S%1" controlTypeID="Shape" x="10" y="10" w="%2" h="%3" zOrder="0"/>)")
                                  .arg(i)
                                  .arg(sizes[i].width())
                                  .arg(sizes[i].height()));
    }
  });
  ASSERT_NE(worker, nullptr);
  TFeskDocument* document = Document();
  TFeskRootGroup* root = worker->GetRootGroup();
  auto* panel = qobject_cast<TFeskContentPanel*>(root->CreateNewCom(QStringLiteral("ContentPanel"), QPointF(20, 300), false, QString()));
  ASSERT_NE(panel, nullptr);
  // Two more layers are added, for three in all, one for each title; GetItemCount is checked
  // against 3 in the running preview.
  panel->AppendPanel();
  panel->AppendPanel();
  for (int i = 0; i < 3; ++i) {
    // The link is given to the layer selected at that moment, so the selection has to move before
    // each call. Otherwise the three links would all land on the same layer.
    panel->SetSelectedIndex(i);
    __TFeskLink picked;
    for (TFeskPage* each : document->GetAllPages()) {
      if (each->Title() == titles[i]) picked.SetTargetPageID(each->ID());
    }
    panel->SetLinktoChildren(&picked);
  }
  // Back to the first layer, because the preview is expected to open on the selection stored here.
  panel->SetSelectedIndex(0);
  // The preview loads the page anew, so the component is found again by its ID and the
  // editing-time pointer is not used after the start.
  const QString id = panel->ID();
  // This project does not come from OpenPages, so the window activation, the bar's corner position
  // and the manual timeline are set up here in the same order.
  win->activateWindow();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
  GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
  timeline.emplace();

  StartRunning();
  auto* shown = qobject_cast<TFeskContentPanel*>(Worker()->GetRootGroup()->GetComByID(id, true));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetItemCount(), 3);
  EXPECT_EQ(shown->GetSelectedIndex(), 0);
  // Expects exactly one item in the layer. None would mean the page was never loaded, two that it
  // was loaded twice or that the old content was kept. The trace adds the layer's index to a
  // failure.
  const auto holdsItsPage = [&](int i) {
    SCOPED_TRACE(i);
    auto* port = shown->Layer(i)->ViewPort();
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->Items().size(), 1) << "the layer holds its page's components";
    EXPECT_EQ(port->Items().first()->TypeID(), QStringLiteral("Shape"));
    EXPECT_EQ(port->Items().first()->Size(), QSizeF(sizes[i]));
  };
  holdsItsPage(0);
  EXPECT_TRUE(shown->Layer(0)->IsShow());
  EXPECT_GT(shown->Layer(0)->zValue(), shown->Layer(1)->zValue()) << "the first layer is drawn on top";
  // A layer not shown yet takes its page's components when it is switched to.
  shown->SetSelectedIndex(2);
  // Gives the switch ample time, including any animation it has, before the content is checked.
  timeline->Advance(1000);
  holdsItsPage(2);
  EndByEscape();
}

// --- navigation ---

TEST_F(PreviewWindowTest, AClickShowsAHiddenShapeWhichThenTakesClicks) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  ClickOn("B1");
  // The show interaction acts 10 ms after the click. S1 must really be visible before it is
  // clicked, as a hidden shape would not take the press.
  timeline->Advance(10);
  ASSERT_TRUE(Com("S1")->IsShow());
  timeline->Advance(100);
  ClickOn("S1");
  timeline->Advance(110);
  // The position proves that the click on S1 ran its own interaction and did not fall through to
  // what lies beneath.
  EXPECT_EQ(Com("S1")->GetX(), 220);
}

TEST_F(PreviewWindowTest, AnAnimatedLinkShowsTheNextPageAfterItsDurationAndThenItsOnLoadInteractions) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  ClickOn("B2");
  timeline->Advance(10);
  // The new page is current after 10 ms already, while the page view still covers it with the
  // transition for 300 ms. Shown() therefore does not tell whether the transition is over.
  EXPECT_EQ(Shown(), pages[1]);
  TPageView* view = Controller()->PageView();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->isVisible());
  timeline->Advance(299);
  EXPECT_TRUE(view->isVisible());
  timeline->Advance(1);
  EXPECT_FALSE(view->isVisible());
  // S3 must still be at its stored place when the view hides. Had its move started with the page
  // load, it would have run unseen behind the transition.
  EXPECT_EQ(Com("S3")->GetX(), 50) << "on-load interactions start after the transition";
  timeline->Advance(100);
  EXPECT_EQ(Com("S3")->GetX(), 250);
  EXPECT_EQ(Controller()->BackPageList(), QList<TFeskPage*>{pages[0]});
}

// A link to the shown page loads it again behind its transition and runs its
// on-load interactions again, with no history entry.
TEST_F(PreviewWindowTest, ALinkToTheShownPageReloadsItAndRunsItsOnLoadInteractionsAgain) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  timeline->Advance(100);
  ASSERT_EQ(Com("S2")->GetX(), 300);
  // The link of B2 is redirected to the page that is on view. This changes the component loaded
  // for the preview, so it has to be done after StartRunning.
  Com("B2")->Links()->Items(0)->SetTargetPageID(pages[0]->ID());
  ClickOn("B2");
  timeline->Advance(10);
  EXPECT_EQ(Shown(), pages[0]);
  // S2 stood at 300 from the first on-load run. Being back at 100 shows a real reload, and
  // reaching 300 again below shows a second run.
  EXPECT_EQ(Com("S2")->GetX(), 100) << "the page is loaded again";
  timeline->Advance(300);
  TPageView* view = Controller()->PageView();
  // Either outcome is accepted: the view may have been removed or merely hidden once the
  // transition is over.
  EXPECT_TRUE(view == nullptr || !view->isVisible());
  timeline->Advance(100);
  EXPECT_EQ(Com("S2")->GetX(), 300) << "its on-load interactions ran again";
  EXPECT_TRUE(Controller()->BackPageList().isEmpty());
}

TEST_F(PreviewWindowTest, AWebProjectsAnimatedLinkChangesPageWithoutATransition) {
  ASSERT_NE(OpenPages(TFeskPlatform::MtWeb), nullptr);
  StartRunning();
  ClickOn("B2");
  timeline->Advance(10);
  EXPECT_EQ(Shown(), pages[1]);
  EXPECT_TRUE(Controller()->PageView() == nullptr || !Controller()->PageView()->isVisible());
  // There is no 300 ms transition to wait for here, so the on-load interactions are done 110 ms
  // after the click, against 410 ms in a phone project.
  timeline->Advance(100);
  EXPECT_EQ(Com("S3")->GetX(), 250);
}

TEST_F(PreviewWindowTest, NavigationKeysAndLinksKeepTheHistory) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  TFeskPreviewController* controller = Controller();
  // The navigation keys depend on the focus being on the controller, so this is made certain
  // before the first key is sent.
  ASSERT_EQ(QApplication::focusWidget(), controller);

  Key(Qt::Key_Left);
  // With no page to go back to, the key reports this in a toast and changes nothing. The exact
  // comparison also rules out a second toast.
  EXPECT_EQ(ToastTexts(), QStringList{QStringLiteral("No previous step")});
  DropToasts();
  Key(Qt::Key_Home);
  EXPECT_EQ(Shown(), pages[0]);
  EXPECT_TRUE(controller->BackPageList().isEmpty()) << "Home on the first page does nothing";

  ClickOn("B2");
  timeline->Advance(10 + 300 + 100);
  ASSERT_EQ(Shown(), pages[1]);
  // The click may have moved the focus, so it is put back before the next navigation key.
  controller->setFocus();
  Key(Qt::Key_Left);
  EXPECT_EQ(Shown(), pages[0]);
  // Going back moves the page just left to the forward list, from which the Right key takes it
  // again.
  EXPECT_EQ(controller->NextPageList(), QList<TFeskPage*>{pages[1]});
  Key(Qt::Key_Right);
  EXPECT_EQ(Shown(), pages[1]);
  Key(Qt::Key_Home);
  EXPECT_EQ(Shown(), pages[0]);
  Key(Qt::Key_Return);
  // Home went from page 2 to page 1, so Return leads back to page 2 and not to the start of the
  // project.
  EXPECT_EQ(Shown(), pages[1]) << "playback goes back to the page left";

  // command:back
  ClickOn("B4");
  timeline->Advance(10);
  EXPECT_EQ(Shown(), pages[0]);

  // Links, keys and a link to the shown page in turn: the back list never
  // holds the same page twice in a row, nor ends with the page shown.
  const auto historySound = [&] {
    const QList<TFeskPage*>& back = Controller()->BackPageList();
    for (qsizetype i = 1; i < back.size(); ++i) {
      if (back[i] == back[i - 1]) return false;
    }
    // An empty list is fine. Otherwise its last entry must differ from the shown page, or the next
    // Left key would seem to do nothing.
    return back.isEmpty() || back.last() != Shown();
  };
  // The steps mix links, back, forward, Home and playback, so each acts on a history left by
  // another kind of move. Their order matters, as it decides which page is shown when a button is
  // clicked.
  const std::function<void()> steps[] = {
      [&] { ClickOn("B2"); },       [&] { ClickOn("B5"); }, [&] { Key(Qt::Key_Home); },
      [&] { Key(Qt::Key_Return); }, [&] { ClickOn("B5"); }, [&] { Key(Qt::Key_Left); },
      [&] { Key(Qt::Key_Right); },  [&] { ClickOn("B4"); }, [&] { Key(Qt::Key_Return); },
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    controller->setFocus();
    steps[i]();
    // 410 ms is enough for the slowest case, an animated link with on-load interactions. Steps
    // without a transition are merely waited out longer.
    timeline->Advance(10 + 300 + 100);
    EXPECT_TRUE(historySound()) << "after step " << i;
  }

  // The navigation keys act only while the controller has the focus.
  TFeskPage* before = Shown();
  // With the focus in the zoom box, Home and Right belong to its text cursor. The page must not
  // change even though the preview is running.
  Controller()->LeftPanel()->FZoomComboEdit->setFocus();
  Key(Qt::Key_Home);
  Key(Qt::Key_Right);
  EXPECT_EQ(Shown(), before);
}

TEST_F(PreviewWindowTest, ALinkToADeletedPageIsReportedAndEmptied) {
  ASSERT_NE(OpenPages(), nullptr);
  // The preview starts on the page the editor shows, so loading the third page first makes it the
  // start page.
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  // Loading a page empties its links to missing pages; the target goes
  // missing while the page is shown.
  Com("B6")->Links()->Items(0)->SetTargetPageID(QStringLiteral("PAGE-GONE"));
  // Created before the click, so that the message the link brings up is already recorded when it
  // appears.
  test::ModalRecorder modals;
  ClickOn("B6");
  timeline->Advance(10);
  ASSERT_TRUE(test::WaitUntil([&] { return !modals.shown.isEmpty(); }));
  EXPECT_TRUE(modals.shown.front().contains(
      QStringLiteral("Target page doesn't exist. Please check if it has been deleted.")));
  EXPECT_EQ(Shown(), pages[2]);
  // The dead target is cleared from the link after the report, and the page on view stays where it
  // was.
  EXPECT_TRUE(Com("B6")->Links()->Items(0)->TargetPageID().isEmpty());
}

// --- text input ---

TEST_F(PreviewWindowTest, TextInputsTakeTypingInAnEditorOverTheirInputRectangle) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  ClickOn("T1");
  // The editor is reached through static functions, so the tests ask for it again after each click
  // that may open another input.
  QLineEdit* edit = TTextInputManager::Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(edit->text(), QStringLiteral("Old"));
  EXPECT_EQ(edit->placeholderText(), QStringLiteral("Your name"));
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  TFeskComponent* t1 = Com("T1");
  // The component's rectangle goes from its own coordinates to the scene and then to the view,
  // which includes zoom and scroll. The tolerances of 2 and 3 pixels below allow for rounding on
  // the way.
  const QRect onView = View()->mapFromScene(t1->mapRectToScene(QRectF(0, 0, t1->Width(), t1->Height()))).boundingRect();
  EXPECT_LE((edit->geometry().center() - onView.center()).manhattanLength(), 2);
  // Inside the border lines, which stay in sight on every side.
  EXPECT_GT(edit->geometry().top(), onView.top());
  EXPECT_LT(edit->geometry().bottom(), onView.bottom());
  EXPECT_GT(edit->geometry().left(), onView.left());
  EXPECT_LT(edit->geometry().right(), onView.right());
  // The editor may be at most 3 pixels lower than the component: it leaves the border lines free
  // but fills the rest.
  EXPECT_LE(std::abs(edit->height() - onView.height()), 3);
  EXPECT_TRUE(edit->hasFocus());

  // A press inside the editor ends nothing and reaches no hook (the
  // controller would take the focus).
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, edit->mapTo(win, edit->rect().center()));
  EXPECT_TRUE(TTextInputManager::GetIsFocusedInInput());
  EXPECT_TRUE(edit->isVisible());
  EXPECT_TRUE(edit->hasFocus());

  // W, P and C only type.
  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("wpc"));
  // Long enough for the panel or the remark to have moved had a letter been taken as a shortcut;
  // other tests wait 200 ms for those toggles.
  timeline->Advance(300);
  EXPECT_EQ(edit->text(), QStringLiteral("wpc"));
  EXPECT_FALSE(Controller()->PageRemark()->IsShow());
  EXPECT_TRUE(ToastTexts().isEmpty());

  ClickOnPage(QPointF(330, 600));
  EXPECT_FALSE(edit->isVisible());
  // The text is handed to the component when a press outside closes the editor. The same path
  // writes an empty text, as the second half shows.
  EXPECT_EQ(TextOf("T1"), QStringLiteral("wpc"));
  // Leaving an emptied edit empties the component.
  ClickOn("T1");
  TTextInputManager::Edit()->clear();
  ClickOnPage(QPointF(330, 600));
  EXPECT_EQ(TextOf("T1"), QString());
}

TEST_F(PreviewWindowTest, TheEditorTakesTheInputsAlignmentAndWeight) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  // Changes the inputs before the preview starts, so the editor must take its look from the
  // component's current settings and not from fixed defaults.
  const auto look = [this](const char* id, THoriAlign hori, bool bold) {
    auto* input = qobject_cast<TFeskTextComponent*>(Com(id));
    ASSERT_NE(input, nullptr) << id;
    input->SetTextHAlign(hori);
    input->SetTextFontStyles(bold ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
  };
  look("T1", THoriAlign::HaCenter, true);
  look("T2", THoriAlign::HaRight, false);
  StartRunning();
  const struct {
    const char* id;
    Qt::Alignment hori;
    bool bold;
  } cases[] = {{"T1", Qt::AlignHCenter, true}, {"T2", Qt::AlignRight, false}};
  for (const auto& c : cases) {
    ClickOn(c.id);
    QLineEdit* edit = TTextInputManager::Edit();
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(edit->isVisible());
    // Makes sure the editor now belongs to this input and is not still the one from the round
    // before.
    ASSERT_EQ(TTextInputManager::Com(), Com(c.id));
    // alignment() also carries a vertical flag, so the horizontal part is masked out before
    // comparing.
    EXPECT_EQ(edit->alignment() & Qt::AlignHorizontal_Mask, c.hori) << c.id;
    EXPECT_EQ(edit->font().bold(), c.bold) << c.id;
    auto* input = qobject_cast<TFeskTextComponent*>(Com(c.id));
    EXPECT_EQ(edit->font().family(), input->GetTextFont().family()) << c.id;
    ClickOnPage(QPointF(330, 600));
    EXPECT_FALSE(edit->isVisible());
  }
}

TEST_F(PreviewWindowTest, ASearchBoxTakesAnyTypingInAOneLineEditorWithoutPrompt) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  ClickOn("S1");
  QLineEdit* edit = TTextInputManager::Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  EXPECT_EQ(TTextInputManager::Com(), Com("S1"));
  EXPECT_EQ(edit->text(), QStringLiteral("seed"));
  EXPECT_TRUE(edit->placeholderText().isEmpty());
  EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
  auto* search = dynamic_cast<TFeskTextComponent*>(Com("S1"));
  ASSERT_NE(search, nullptr);
  // The input rectangle of a search box is smaller than the whole component. The editor must be
  // centred on the first and narrower than the second, which two lines below checks.
  const QRect onView = View()->mapFromScene(search->mapRectToScene(search->InputRect())).boundingRect();
  EXPECT_LE((edit->geometry().center() - onView.center()).manhattanLength(), 2);
  EXPECT_LT(edit->width(), View()->mapFromScene(search->mapRectToScene(search->LocalRect())).boundingRect().width());
  // No character is refused.
  edit->selectAll();
  // The text mixes letters, digits, punctuation, a percent sign and a space, so a filter on any of
  // these kinds would show as a missing character.
  QTest::keyClicks(edit, QStringLiteral("a1.-%B z"));
  EXPECT_EQ(edit->text(), QStringLiteral("a1.-%B z"));
  ClickOnPage(QPointF(330, 600));
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(TextOf("S1"), QStringLiteral("a1.-%B z"));
}

TEST_F(PreviewWindowTest, APhoneTextFieldOpensTheEditorOverItsInputRectangle) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  ClickOn("F1");
  QLineEdit* edit = TTextInputManager::Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  ASSERT_EQ(TTextInputManager::Com(), Com("F1"));
  EXPECT_EQ(edit->placeholderText(), QStringLiteral("Phone"));
  auto* field = qobject_cast<TFeskTextComponent*>(Com("F1"));
  ASSERT_NE(field, nullptr);
  const QRect input = View()->mapFromScene(field->mapRectToScene(field->InputRect())).boundingRect();
  EXPECT_LE((edit->geometry().center() - input.center()).manhattanLength(), 2);
  // The border's pixel above and below stays in sight.
  EXPECT_LE(std::abs(edit->height() - input.height()), 3);
  // The letter is dropped while typing: "1a2" leaves "12" in the editor, and that is also what the
  // component receives.
  QTest::keyClicks(edit, QStringLiteral("1a2"));
  EXPECT_EQ(edit->text(), QStringLiteral("12")) << "the number model takes digits only";
  ClickOnPage(QPointF(330, 620));
  EXPECT_FALSE(edit->isVisible());
  EXPECT_EQ(TextOf("F1"), QStringLiteral("12"));
}

TEST_F(PreviewWindowTest, PasswordNumberAndMemoEditorsAndPressesThatOpenNone) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  ClickOn("T2");
  ASSERT_NE(TTextInputManager::Edit(), nullptr);
  EXPECT_EQ(TTextInputManager::Edit()->echoMode(), QLineEdit::Password);
  ClickOn("T3");
  ASSERT_EQ(TTextInputManager::Com(), Com("T3"));
  // This input takes digits, the point and the minus sign, so "1a2.-b" loses its two letters and
  // leaves "12.-". It is less strict than the phone field F1, which takes digits only.
  QTest::keyClicks(TTextInputManager::Edit(), QStringLiteral("1a2.-b"));
  EXPECT_EQ(TTextInputManager::Edit()->text(), QStringLiteral("12.-"));

  // The memo keeps the old text when left empty, and writes a typed one.
  ClickOn("A1");
  QPlainTextEdit* memo = TTextInputManager::Memo();
  ASSERT_NE(memo, nullptr);
  ASSERT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("Notes"));
  // An emptied memo does not overwrite the component, unlike the one-line editor, where an empty
  // text is written. Keep the two rules apart when changing how inputs are closed.
  memo->clear();
  ClickOnPage(QPointF(330, 600));
  EXPECT_EQ(Com("A1")->property("MultilineText").toString(), QStringLiteral("Notes"));
  ClickOn("A1");
  TTextInputManager::Memo()->setPlainText(QStringLiteral("New notes"));
  ClickOnPage(QPointF(330, 600));
  EXPECT_EQ(Com("A1")->property("MultilineText").toString(), QStringLiteral("New notes"));

  // A Border lying over an input lets the press through to it.
  ClickOn("T5");
  // The press is meant for T5 although a Border lies on top of it. Checking the input's component
  // shows which of the two took it.
  EXPECT_EQ(TTextInputManager::Com(), Com("T5"));
  ClickOnPage(QPointF(330, 600));

  // An input carrying a page link follows it and opens no editor.
  ClickOn("T4");
  // The link wins over the input. No editor is opened at all, and 10 ms later the target page is
  // shown.
  EXPECT_EQ(TTextInputManager::Com(), nullptr);
  timeline->Advance(10);
  EXPECT_EQ(Shown(), pages[1]);
}

// --- the page editor's place beside the panels ---

TEST_F(PreviewWindowTest, TheClipMarkersOfATallPhonePageHideForThePreviewAndComeBackAtItsStoredBand) {
  ASSERT_NE(OpenPages(TFeskPlatform::MtMobile, QSize(360, 2000)), nullptr);
  // The band starts at 80 and is 1820 high, so its lower edge is at 1900. These are the two values
  // the clip manager must report again after the preview.
  pages[0]->GetPageDocument()->SetClipArea(QRectF(0, 80, 360, 1820));
  // The first page is already loaded, so going to another page and back makes the markers take up
  // the area that was just stored.
  Worker()->LoadPage(pages[1], false, false);
  Worker()->LoadPage(pages[0], false, false);
  TScrollClipManager* clip = win->ScrollClipManager();
  TClipScrollWorker* markers = clip->ClipScrollWorker();
  ASSERT_NE(markers, nullptr);
  ASSERT_TRUE(markers->isVisible() && clip->IsCtrlPointVisible());
  ASSERT_EQ(clip->TopValue(), 80);

  StartRunning();
  EXPECT_TRUE(clip->IsPreview());
  EXPECT_FALSE(markers->isVisible()) << "the markers stay off the previewed page";
  EXPECT_FALSE(clip->IsCtrlPointVisible());
  ClickOn("B2");
  timeline->Advance(10 + 300 + 100);
  ASSERT_EQ(Shown(), pages[1]);
  // A page change could bring the markers back, since loading a page in the editor places them.
  // They have to stay hidden until the preview ends.
  EXPECT_FALSE(markers->isVisible()) << "a page changed in preview shows no markers either";

  EndByEscape();
  EXPECT_FALSE(clip->IsPreview());
  EXPECT_TRUE(markers->isVisible());
  EXPECT_TRUE(clip->IsCtrlPointVisible());
  EXPECT_TRUE(clip->Enabled());
  EXPECT_EQ(clip->TopValue(), 80);
  EXPECT_EQ(clip->BottomValue(), 1900);
  // Hiding and showing the markers must not write to the page: the stored band is the same and the
  // page is not marked as modified.
  EXPECT_EQ(pages[0]->GetPageDocument()->GetClipArea(), QRectF(0, 80, 360, 1820));
  EXPECT_FALSE(pages[0]->IsModified());
}

TEST_F(PreviewWindowTest, ThePageSitsBetweenThePanelsPerPlatformAndZoom) {
  // Controller 1280 x 1000, controller panel shown (260 wide), page 375 x 667
  // without a device shell; W x H is the editor's size.
  // Blank pages are placed by the scroll area, at the page's remembered scroll.
  enum Place { Kept, Centred, Scrolled };
  enum Bars { Left, ByOverflow };
  const struct {
    TFeskPlatform platform;
    float zoom;
    Place x;
    Place y;
    Bars bars;
  } rows[] = {
      {TFeskPlatform::MtMobile, 1, Centred, Centred, ByOverflow}, {TFeskPlatform::MtMobile, 2, Centred, Centred, ByOverflow},
      {TFeskPlatform::MtPad, 2, Centred, Centred, ByOverflow},    {TFeskPlatform::MtDesktop, 2, Centred, Centred, ByOverflow},
      {TFeskPlatform::MtWeb, 1, Centred, Kept, Left},             {TFeskPlatform::MtWeb, 2, Centred, Kept, Left},
      {TFeskPlatform::MtBlank, 1, Scrolled, Scrolled, Left},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << EnumToName(row.platform).toStdString() << " at zoom " << row.zoom);
    // The options are set before the preview starts, because the controller reads panel, remark,
    // shell and zoom from them.
    GetAppOption().Preview().IsShowControllerPanel = true;
    GetAppOption().Preview().IsPreviewDisplayPageRemark = false;
    GetAppOption().Preview().PreviewShellDrawMode = TShellDrawMode::SmNone;
    GetAppOption().Preview().PreviewScale = row.zoom;
    ASSERT_NE(OpenPages(row.platform, QSize(375, 667)), nullptr);
    StartRunning();
    TFeskPreviewController* controller = Controller();
    // Negative coordinates cannot result from centring, which never goes below zero, so they show
    // clearly whether the layout has set a position.
    const QPointF before(-7, -9);
    Worker()->SetPosition(before);
    TFeskPageWorkScrollArea* area = win->PageWorkContainer()->ScrollArea();
    const bool barsBefore = area->IsShowScrollBars();
    const QPointF remembered(0, 120);
    // A remembered scroll of 120 down is unlike the page's starting position, so the blank page's
    // row can tell that it was used.
    Shown()->SetLastPagePosition(remembered);
    controller->resize(1280, 1000);
    controller->LayoutPageWorker(true, false);
    ASSERT_FLOAT_EQ(Worker()->GetScaleValue(), row.zoom);
    const double w = Worker()->Width() * row.zoom;
    const double h = Worker()->Height() * row.zoom;
    EXPECT_EQ(win->PageWorkContainer()->PaddingLeft(), 260);
    if (row.x == Scrolled) {
      EXPECT_EQ(area->GetPosValue(), QSizeF(remembered.x(), remembered.y()));
    } else {
      // With the panel's 260 taken off, 1020 remain. An editor 375 wide at zoom 1 gets (1020 -
      // 375) / 2 = 322.5, cut to 322; at zoom 2 it is 750 wide and gets 135.
      EXPECT_EQ(Worker()->x(), row.x == Kept ? before.x() : std::max(0.0, std::trunc((1280 - 260 - w) / 2)));
    }
    // A kept Y is the scroll area's to place.
    if (row.y == Centred) {
      // An editor 667 high at zoom 1 gets (1000 - 667) / 2 = 166.5, cut to 166. At zoom 2 it is
      // 1334 high, the result is negative, and the page is placed at 0 so that its top stays
      // reachable.
      EXPECT_EQ(Worker()->y(), std::max(0.0, std::trunc((1000 - h) / 2)));
    }
    // The width is compared with the controller's full 1280, not with the 1020 beside the panel.
    // At zoom 2 a height of 1334 is over 1000 and brings the bars up by itself.
    EXPECT_EQ(area->IsShowScrollBars(), row.bars == Left ? barsBefore : (h > 1000 || w > 1280));
    EndByEscape();
    timeline->Advance(1500);
    EXPECT_EQ(win->PageWorkContainer()->PaddingLeft(), 0);
    // Dropped so that the next row's project opens on real timers as the first one did. OpenPages
    // then installs a new timeline.
    timeline.reset();
  }
}

// --- keys ---

TEST_F(PreviewWindowTest, LetterKeysToggleThePanelAndTheRemarkAndCopyTheText) {
  ASSERT_NE(OpenPages(), nullptr);
  GetAppOption().Preview().IsShowControllerPanel = false;
  GetAppOption().Preview().IsPreviewDisplayPageRemark = false;
  StartRunning();
  TFeskPreviewController* controller = Controller();
  ASSERT_TRUE(controller->LeftPanel()->isHidden());

  // Held: the key repeats, the panel toggles once.
  QTest::keyPress(win->windowHandle(), Qt::Key_W);
  // Two presses without a release between them imitate a held key. If each press toggled the
  // panel, the second would hide it again and the check below would fail.
  QTest::keyPress(win->windowHandle(), Qt::Key_W);
  QTest::keyRelease(win->windowHandle(), Qt::Key_W);
  // 200 ms let the panel finish sliding in, after which its left edge is at 0.
  timeline->Advance(200);
  EXPECT_TRUE(controller->LeftPanel()->isVisible());
  EXPECT_EQ(controller->LeftPanel()->x(), 0);

  Key(Qt::Key_P);
  timeline->Advance(200);
  EXPECT_TRUE(controller->PageRemark()->IsShow());
  // The key also changes the stored option, so the next preview would start with the remark shown.
  EXPECT_TRUE(GetAppOption().Preview().IsPreviewDisplayPageRemark);

  QApplication::clipboard()->clear();
  Key(Qt::Key_C);
  // Asks for the label's text within the clipboard, as the key copies the text of the whole page
  // and other texts may surround it.
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Welcome home")));
  EXPECT_TRUE(ToastTexts().contains(QStringLiteral("Copied to clipboard.")));
}

TEST_F(PreviewWindowTest, LettersTypedIntoATextControlOnlyType) {
  ASSERT_NE(OpenPages(), nullptr);
  GetAppOption().Preview().IsShowControllerPanel = true;
  GetAppOption().Preview().IsPreviewDisplayPageRemark = false;
  StartRunning();
  QLineEdit* edit = Controller()->LeftPanel()->FZoomComboEdit->lineEdit();
  edit->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return edit->hasFocus(); }));
  QApplication::clipboard()->clear();
  // The panel is on view and the remark hidden at the start, so W would hide the one, P show the
  // other and C fill the clipboard. Each letter has its own check below.
  for (Qt::Key key : {Qt::Key_W, Qt::Key_P, Qt::Key_C}) Key(key);
  timeline->Advance(300);
  EXPECT_EQ(Controller()->LeftPanel()->x(), 0);
  EXPECT_FALSE(Controller()->PageRemark()->IsShow());
  EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

TEST_F(PreviewWindowTest, TheOneLineEditorStandsInForItsComponentsHoverAndPressStates) {
  ASSERT_NE(OpenPages(), nullptr);
  Worker()->LoadPage(pages[2], false, false);
  StartRunning();
  TFeskComponent* t6 = Com("T6");
  // Both values are read before the pointer touches the input, as they are what must come back
  // after hover and press.
  const QVariant color = t6->property("Color");
  const QVariant size = t6->property("TextSize");
  ClickOn("T6");
  QLineEdit* edit = TTextInputManager::Edit();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  const QPoint inside = edit->mapTo(win, edit->rect().center());

  // Two moves, the first 3 pixels aside: the pointer may already rest on the spot after the click,
  // and a move to the same place would bring no event.
  QTest::mouseMove(win->windowHandle(), inside + QPoint(3, 0));
  QTest::mouseMove(win->windowHandle(), inside);
  // The hover colour is opaque red, written as alpha, red, green, blue. The style sheet of the
  // editor must show the same colour as rgba(255,0,0,255), since the editor covers the component.
  EXPECT_TRUE(test::WaitUntil([&] { return t6->property("Color").toUInt() == 0xFFFF0000u; })) << "hovered";
  EXPECT_TRUE(edit->styleSheet().contains(QStringLiteral("background: rgba(255,0,0,255)")))
      << edit->styleSheet().toStdString();

  edit->selectAll();
  QTest::keyClicks(edit, QStringLiteral("typed"));
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(t6->property("TextSize").toInt(), 20) << "pressed";
  // The text reaches the component with the press, before the editor closes. The editor itself
  // remains open after the release.
  EXPECT_EQ(TextOf("T6"), QStringLiteral("typed")) << "the press hands the text over";
  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(t6->property("TextSize"), size) << "released";
  EXPECT_TRUE(edit->isVisible());

  // Leaving ends the input and the hover state.
  QTest::mouseMove(win->windowHandle(), Viewport()->mapTo(win, OnView(Worker()->GetRootGroup(), QPointF(330, 600))));
  // Here the input ends because the pointer leaves, without a click elsewhere. The colour returns
  // to its old value and the typed text stays.
  EXPECT_TRUE(test::WaitUntil([&] { return TTextInputManager::Com() == nullptr; }));
  EXPECT_EQ(t6->property("Color"), color);
  EXPECT_EQ(TextOf("T6"), QStringLiteral("typed"));
}

// --- overlay layers ---

TEST_F(PreviewWindowTest, CommentComponentsOfThePageFloatInTheCommentLayerAndGoBack) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  TPreviewCommontLayer* layer = Controller()->CommontLayer();
  ASSERT_NE(layer, nullptr);
  TFeskComponent* n1 = Com("N1");
  EXPECT_EQ(layer->ComList(), QList<TFeskComponent*>{n1}) << "only direct children of the root group";
  EXPECT_EQ(n1->parentItem(), layer);
  EXPECT_FALSE(n1->acceptedMouseButtons()) << "comments take no presses";
  // Compared in scene coordinates, because the parent changed: the comment's own position may
  // differ, but it must still appear at (200, 420) of the page.
  EXPECT_EQ(n1->mapToScene(QPointF(0, 0)), Worker()->GetRootGroup()->mapToScene(QPointF(200, 420)))
      << "lifted where it lay";
  TFeskComponent* n2 = Com("N2");
  // N2 sits inside another group, so it stays with that group and is not lifted into the layer.
  EXPECT_EQ(n2->parentItem(), n2->ParentGroup());
  EXPECT_NE(n2->ParentGroup(), Worker()->GetRootGroup());
  EXPECT_TRUE(layer->isVisible());

  // The layer follows the zoom, and the panel's check hides it.
  Controller()->LeftPanel()->FZoomComboEdit->SetText(QStringLiteral("150"));
  EXPECT_FLOAT_EQ(layer->ScaleValue(), 1.5f);
  // After zooming, the comment and the page point must still coincide. This fails if the layer
  // scales about another origin than the page or is not moved along with it.
  EXPECT_EQ(n1->mapToScene(QPointF(0, 0)), Worker()->GetRootGroup()->mapToScene(QPointF(200, 420)));
  Controller()->LeftPanel()->Chk_ShowCommentComs->click();
  EXPECT_FALSE(layer->isVisible());
  Controller()->LeftPanel()->Chk_ShowCommentComs->click();
  EXPECT_TRUE(layer->isVisible());

  // A page change gives the comments back first; page 2 has none.
  ClickOn("B2");
  timeline->Advance(10 + 300 + 100);
  ASSERT_EQ(Shown(), pages[1]);
  EXPECT_TRUE(layer->ComList().isEmpty());
  Controller()->setFocus();
  Key(Qt::Key_Left);
  ASSERT_EQ(Shown(), pages[0]);
  // N1 is looked up again instead of using the earlier pointer, because the page was loaded anew
  // on the way back.
  EXPECT_EQ(layer->ComList(), QList<TFeskComponent*>{Com("N1")});

  EndByEscape();
  // At the end the comment is a child of the root group again. Left in the layer, it would be
  // missing from the edited page.
  EXPECT_EQ(Com("N1")->parentItem(), Worker()->GetRootGroup());
  EXPECT_TRUE(Com("N1")->isVisible());
}

TEST_F(PreviewWindowTest, TheRemarkBubbleFollowsTheMouseAndLetsPressesThrough) {
  ASSERT_NE(OpenPages(), nullptr);
  GetAppOption().Preview().IsPreviewDisplayRemark = true;
  StartRunning();
  TRemarkLayer* bubble = Controller()->RemarkLayer();
  // Gives the centre of a component in window coordinates, worked out anew on each call.
  const auto pointOn = [&](const char* id) {
    TFeskComponent* com = Com(id);
    return Viewport()->mapTo(win, OnView(com, QPointF(com->Width() / 2, com->Height() / 2)));
  };
  // From another point first: a move to where the pointer already rests (an
  // earlier test may have left it there) brings no event.
  QTest::mouseMove(win->windowHandle(), pointOn("L1"));
  QTest::mouseMove(win->windowHandle(), pointOn("B1"));
  ASSERT_TRUE(test::WaitUntil([&] { return bubble->isVisible(); }));
  EXPECT_EQ(bubble->Text(), QStringLiteral("Shows the shape"));
  // The bubble's top-left corner lies exactly at the pointer, in the controller's coordinates.
  // That is why the press below has to pass through it.
  EXPECT_EQ(bubble->pos(), Controller()->mapFrom(win, pointOn("B1")));
  EXPECT_TRUE(bubble->LastRowText().isEmpty());
  // Drawn where the user sees it, not clipped away by the controller's mask.
  const QColor fill = win->grab().toImage().pixelColor(bubble->mapTo(win, QPoint(24, 24)));
  EXPECT_GT(fill.red(), 200) << fill.name().toStdString();
  EXPECT_GT(fill.green(), 170) << fill.name().toStdString();
  EXPECT_LT(fill.blue(), 140) << fill.name().toStdString();

  // The bubble lies under the mouse point, yet the click reaches the button.
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, pointOn("B1"));
  timeline->Advance(10);
  EXPECT_TRUE(Com("S1")->IsShow());

  QTest::mouseMove(win->windowHandle(), pointOn("L1"));
  EXPECT_TRUE(test::WaitUntil([&] { return bubble->isHidden(); })) << "no remark, no bubble";

  Controller()->LeftPanel()->Chk_ShowRemark->click();
  QTest::mouseMove(win->windowHandle(), pointOn("B1"));
  // Nothing is expected to happen, so there is no condition to wait for. Handling the pending
  // events gives a wrongly shown bubble the chance to appear before the check.
  QApplication::processEvents();
  EXPECT_TRUE(bubble->isHidden()) << "hover remarks switched off";
}

TEST_F(PreviewWindowTest, TheRemarkBubbleCutsLongTextAndOpensAwayFromTheEdges) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  TRemarkLayer* bubble = Controller()->RemarkLayer();
  const QSize room = Controller()->size();
  const QString shortText = QStringLiteral("Short");
  QString longText;
  // Sixty lines are far more than the bubble's greatest height can hold, which forces the text to
  // be cut.
  for (int i = 0; i < 60; ++i) longText += QStringLiteral("line %1\n").arg(i);

  bubble->ShowLayer(shortText, 10, 10);
  const QSize small = bubble->size();
  EXPECT_LT(small.height(), 100);
  const struct {
    const char* name;
    QString text;
    QPoint mouse;
    bool left, above, cut;
  } cases[] = {
      {"short, room everywhere", shortText, {10, 10}, false, false, false},
      {"short, at the right edge", shortText, {room.width() - 5, 10}, true, false, false},
      {"short, at the bottom edge", shortText, {10, room.height() - 5}, false, true, false},
      {"long", longText, {10, 10}, false, false, true},
  };
  for (const auto& c : cases) {
    // ShowLayer takes the vertical coordinate first, then the horizontal one, so y is passed
    // before x.
    bubble->ShowLayer(c.text, static_cast<float>(c.mouse.y()), static_cast<float>(c.mouse.x()));
    EXPECT_TRUE(bubble->isVisible()) << c.name;
    // Near the right edge the bubble opens to the left. In a room 1000 wide the mouse is at 995,
    // and a bubble 120 wide is placed at 875, ending at the pointer. The vertical check works the
    // same way with the height.
    EXPECT_EQ(bubble->x(), c.left ? c.mouse.x() - bubble->width() : c.mouse.x()) << c.name;
    EXPECT_EQ(bubble->y(), c.above ? c.mouse.y() - bubble->height() : c.mouse.y()) << c.name;
    EXPECT_EQ(bubble->LastRowText(), c.cut ? QStringLiteral("...") : QString()) << c.name;
    if (c.cut) {
      // A cut text fills the greatest height exactly, and its last row is replaced by three dots.
      EXPECT_EQ(bubble->height(), TRemarkLayer::kMaxHeight) << c.name;
    }
  }
}

TEST_F(PreviewWindowTest, TheRubberBandCopiesTheTextItTouchesAndHoldsThePreviewWhileDragged) {
  ASSERT_NE(OpenPages(), nullptr);
  StartRunning();
  TSelectLayer* band = Controller()->SelectLayer();
  QToolButton* button = Controller()->NavigateBar()->Button(QStringLiteral("Btn_copySelText"));
  ASSERT_NE(button, nullptr);
  const auto onPage = [&](QPointF local) {
    return Viewport()->mapTo(win, OnView(Worker()->GetRootGroup(), local));
  };

  // A release without a drag copies nothing.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(band->isVisible());
  // The band covers the whole controller, so a drag may begin anywhere on it.
  EXPECT_EQ(band->geometry(), Controller()->rect());
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, onPage({10, 10}));
  EXPECT_TRUE(band->isHidden());
  // The clipboard was given a known text beforehand. An empty selection must leave it alone
  // instead of replacing it with nothing.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

  // From above the label down over it and the text-less shape below it.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(band->isVisible());
  QTest::mousePress(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, onPage({30, 130}));
  QTest::mouseMove(win->windowHandle(), onPage({320, 230}));
  // The dragged area touches the label and a shape, yet one item is expected, since a component
  // without text is not selected.
  ASSERT_TRUE(test::WaitUntil([&] { return band->SelComRectItems().size() == 1; }));
  const QRectF label = band->SelComRectItems().first();
  // Selected rectangles are in the band's coordinates, so the label's width is multiplied by the
  // zoom and its corner is mapped through the window.
  EXPECT_NEAR(label.width(), Com("L1")->Width() * Worker()->GetScaleValue(), 0.01);
  EXPECT_EQ(label.topLeft().toPoint(), band->mapFrom(win, Viewport()->mapTo(win, OnView(Com("L1"), QPointF(0, 0)))));
  EXPECT_TRUE(band->IsSelecting());

  // Neither Escape nor a navigation key ends anything during the drag.
  Key(Qt::Key_Escape);
  Key(Qt::Key_Home);
  // The button is still down at this point. If Escape ended the preview here, the band would be
  // taken away in the middle of its drag.
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asPreview);

  QTest::mouseRelease(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, onPage({320, 230}));
  EXPECT_TRUE(band->isHidden());
  EXPECT_FALSE(band->IsSelecting());
  // The copy happens on release and holds just the label's text, without anything from the shape
  // that was also touched.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Welcome home"));
  EXPECT_TRUE(ToastTexts().contains(QStringLiteral("Copied to clipboard.")));
}

}  // namespace
}  // namespace tavlo::app
