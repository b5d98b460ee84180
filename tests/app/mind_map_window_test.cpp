// The mind map reached in the real main window: the project panel's button,
// keys, clicks, drags and renames on the map through the window's own events,
// and what the project holds once the map is left.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>

#include "app/main_form_mind_map.h"
#include "app/panels/project_panel.h"
#include "file_dialog_answer.h"
#include "core/app_status.h"
#include "document/page_tree.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_frame.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "flowchart/mindmap/trash_content.h"
#include "foundation/app_option.h"
#include "modal_recorder.h"
#include "toolkit/dialog_form.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

using mindmap::TDiagramWorker;
using mindmap::TNode;

class MindMapWindowTest : public test::WindowReachFixture {
 protected:
  void TearDown() override {
    if (win != nullptr && Presenter() != nullptr) delete Presenter();
    WindowReachFixture::TearDown();
  }

  // Folder F with pages A and B, pages C (last open) and D, page T in the trash.
  void OpenFixture(const std::function<void(TFeskDocument*)>& AMore = {}) {
    ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                           [&](TFeskDocument* document) {
                             NodeTitled(document, "P1")->SetTitle(QStringLiteral("A"));
                             NodeTitled(document, "P2")->SetTitle(QStringLiteral("B"));
                             NodeTitled(document, "P3")->SetTitle(QStringLiteral("C"));
                             document->AddPage(document->GetMainModule(), QStringLiteral("D"));
                             document->AddPage(document->GetMainModule(), QStringLiteral("T"))->MoveToTrash();
                             if (AMore) AMore(document);
                           }),
              nullptr);
  }
  mindmap::TMindMapPresenter* Presenter() const { return win->MindMap()->Presenter(); }
  TDiagramWorker* Map() const { return Presenter()->MindMapContent(); }
  mindmap::TFrame_MindMap* Frame() const { return dynamic_cast<mindmap::TFrame_MindMap*>(Presenter()->MindMapView()); }
  QWidget* MapButton() const { return win->MainProjectPanel()->Button(QStringLiteral("Btn_MindMap")); }
  TNode* MapNode(const QString& ATitle) const {
    TNode* found = nullptr;
    Map()->EnumItems(Map()->RootNode(), [&](TNode* ANode) {
      if (found == nullptr && ANode->Title() == ATitle) found = ANode;
    });
    return found;
  }
  QPoint OnMap(const TNode* ANode) const { return Map()->mapFromScene(ANode->sceneBoundingRect().center()); }

  void OpenMap() {
    ASSERT_TRUE(test::WaitUntil([&] {
      win->RequestActionsUpdate();
      return MapButton()->isVisible() && MapButton()->isEnabled();
    }));
    QTest::mouseClick(MapButton(), Qt::LeftButton);
    ASSERT_NE(Presenter(), nullptr) << "the button opens the map";
    ASSERT_TRUE(test::WaitUntil([&] { return Map()->RootNode() != nullptr && Map()->isVisible(); }));
    // The page open in the window is selected a moment after the map is built.
    ASSERT_TRUE(test::WaitUntil([&] { return Map()->SelNode() != nullptr; }));
  }
  void ClickNode(const QString& ATitle) {
    TNode* node = MapNode(ATitle);
    ASSERT_NE(node, nullptr) << ATitle.toStdString();
    QTest::mouseClick(Map()->viewport(), Qt::LeftButton, {}, OnMap(node));
    ASSERT_TRUE(test::WaitUntil([&] { return Map()->SelNode() == MapNode(ATitle); }));
  }
  static void Key(int AKey, Qt::KeyboardModifiers AModifiers = {}) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(AKey), AModifiers);
  }
  QLineEdit* OpenEditor() const {
    QLineEdit* editor = nullptr;
    test::WaitUntil([&] {
      editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      return editor != nullptr && editor->isVisible();
    });
    return editor;
  }
  // Runs AOpen, which shows modal windows, and AAct on each while it is open
  // until AAct answers that it closed one; false when it never did.
  static bool WhileModal(const std::function<void()>& AOpen, const std::function<bool(QWidget*)>& AAct) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || acted) return;
      acted = AAct(modal);
    });
    poll.start();
    AOpen();
    return acted;
  }
  QWidget* ExportButton() const { return Frame()->findChild<QToolButton*>(QStringLiteral("Btn_ExportBitmap")); }
  bool Closed() const {
    return test::WaitUntil([&] { return Presenter() == nullptr; }) &&
           GetAppStatusManager().AppStatus() != TFeskAppStatus::asSuspend;
  }
};

TEST_F(MindMapWindowTest, TheButtonOpensTheMapAndEscapeLeavesTheProjectUntouched) {
  OpenFixture();
  Document()->SetIsModified(false);
  OpenMap();
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asSuspend);
  EXPECT_EQ(Frame()->geometry(), win->rect());
  ClickNode("D");
  Key(Qt::Key_Escape);
  ASSERT_TRUE(Closed());
  EXPECT_FALSE(Document()->GetIsModified());
}

// Enter makes a sibling page whose editor opens a moment later; a title with a
// full stop is refused; leaving writes the new page back with a new ID.
TEST_F(MindMapWindowTest, KeysAndRenamesOnTheMapReachTheProject) {
  OpenFixture();
  OpenMap();
  ClickNode("C");
  Key(Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return MapNode("Page") != nullptr; })) << "Enter makes a page";
  ASSERT_TRUE(test::WaitUntil([&] { return MapNode("Page")->IsEditTitle(); })) << "its editor opens";
  QLineEdit* editor = OpenEditor();
  ASSERT_NE(editor, nullptr) << "the new page's editor opens";
  QTest::keyClicks(editor, QStringLiteral("Zed"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return MapNode("Zed") != nullptr; }));
  ASSERT_TRUE(test::WaitUntil([&] { return Map()->SelNode() == MapNode("Zed") && !MapNode("Zed")->IsEditTitle(); }));
  Key(Qt::Key_F2);
  editor = OpenEditor();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("a.b"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(test::WaitUntil(
      [&] { return Map()->findChild<QWidget*>(TDiagramWorker::kRenameAlertName) != nullptr; }));
  EXPECT_NE(MapNode("Zed"), nullptr);
  EXPECT_EQ(MapNode("a.b"), nullptr);
  if (MapNode("Zed")->IsEditTitle()) QTest::keyClick(MapNode("Zed")->Edit(), Qt::Key_Escape);
  ClickNode("Zed");
  Key(Qt::Key_Escape);
  ASSERT_TRUE(Closed());
  TFeskAbstractNode* main = Document()->GetMainModule();
  EXPECT_EQ(test::ProjectTreeFixture::Titles(main), QStringList({"F", "C", "D", "Zed"}));
  EXPECT_TRUE(Document()->GetIsModified());
  EXPECT_NE(TreeItem("Zed"), nullptr) << "the project tree shows the new page";
}

// Every dialog the map opens, and any activation of the window, hand the focus
// back to the map's node; the Return that closes "Export completed." goes down
// in the message and up in the map, and adds nothing.
TEST_F(MindMapWindowTest, AfterADialogOrAnActivationTheKeysStillReachTheMap) {
  OpenFixture();
  OpenMap();
  ClickNode("C");
  const QString file = test::MakeTempFolder(QStringLiteral("map-keys")) + QStringLiteral("/map.png");
  QWidget other;
  other.resize(200, 100);
  other.show();
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the export's save dialog, cancelled",
       [&] {
         EXPECT_TRUE(WhileModal([&] { QTest::mouseClick(ExportButton(), Qt::LeftButton); },
                                [](QWidget* d) {
                                  static_cast<QDialog*>(d)->reject();
                                  return true;
                                }));
       }},
      {"\"Export completed.\" closed with Return",
       [&] {
         test::FileDialogAnswer answer(file);
         EXPECT_TRUE(WhileModal([&] { QTest::mouseClick(ExportButton(), Qt::LeftButton); },
                                [&](QWidget* d) {
                                  // The save dialog is answered; the message after it is the one.
                                  if (qobject_cast<QFileDialog*>(d) != nullptr) return false;
                                  QTest::keyPress(d, Qt::Key_Return);
                                  return true;
                                }));
         ASSERT_TRUE(QFileInfo::exists(file));
         ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
         win->activateWindow();
         ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
         // The key comes up where the focus is now.
         QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Return);
         EXPECT_EQ(MapNode("Page"), nullptr) << "no page from the message's Return";
       }},
      {"another window activated, then this one",
       [&] {
         other.activateWindow();
         ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &other; }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    // The window system activates the window again once a dialog is gone.
    win->activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
    Key(Qt::Key_Up);
    EXPECT_EQ(Map()->SelNode(), MapNode("F"));
    Key(Qt::Key_Down);
    EXPECT_EQ(Map()->SelNode(), MapNode("C"));
  }
  EXPECT_EQ(MapNode("Page"), nullptr);
  Key(Qt::Key_Escape);
  EXPECT_TRUE(Closed());
}

// Tab adds a child page to the selected node, its title editor open, the
// focus kept in the map.
TEST_F(MindMapWindowTest, TabAddsAChildPage) {
  OpenFixture();
  OpenMap();
  ClickNode("D");
  Key(Qt::Key_Tab);
  ASSERT_TRUE(test::WaitUntil([&] { return MapNode("Page") != nullptr; })) << "Tab makes a page";
  EXPECT_EQ(MapNode("Page")->ParentNode(), MapNode("D"));
  EXPECT_TRUE(Map()->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == Map());
}

// The window's close box while the map is open: the map is left with its
// change written back, then the window closes, asking to save.
TEST_F(MindMapWindowTest, TheCloseBoxLeavesTheMapThenClosesTheWindow) {
  OpenFixture();
  OpenMap();
  ClickNode("D");
  Key(Qt::Key_Delete);
  ASSERT_EQ(MapNode("D"), nullptr);
  test::FragmentDialogs dialogs;
  dialogs.answer = IProjectManagerDialogs::mrNo;
  win->ProjectManager()->SetDialogs(&dialogs);
  win->windowHandle()->close();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(test::ProjectTreeFixture::Titles(Document()->GetMainModule()), QStringList({"F", "C"}));
  EXPECT_TRUE(test::WaitUntil([&] { return !win->isVisible(); })) << "the window closed after the map";
  EXPECT_EQ(dialogs.asked.size(), 1) << "the close asked to save";
}

// The window's close box while the export's save dialog is open: the dialog
// is answered No, the map is left, the window closes, and the settings file
// has the theme the user chose.
TEST_F(MindMapWindowTest, TheCloseBoxDuringTheExportLeavesTheMapAndKeepsItsSettings) {
  OpenFixture();
  OpenMap();
  auto* theme = Frame()->findChild<QComboBox*>(QStringLiteral("Cmb_Theme"));
  ASSERT_NE(theme, nullptr);
  theme->setCurrentIndex(static_cast<int>(mindmap::TWorkerTheme::wtGreen));
  Document()->SetIsModified(false);
  const QString file = test::MakeTempFolder(QStringLiteral("map-close")) + QStringLiteral("/map.png");
  bool answered = false;
  EXPECT_TRUE(WhileModal([&] { QTest::mouseClick(ExportButton(), Qt::LeftButton); },
                         [&](QWidget* d) {
                           auto* dialog = qobject_cast<QFileDialog*>(d);
                           if (dialog == nullptr) return false;
                           dialog->selectFile(file);
                           win->close();
                           answered = test::WaitUntil([&] { return !dialog->isVisible(); });
                           if (!answered) dialog->reject();
                           return true;
                         }));
  EXPECT_TRUE(answered) << "the close answers the dialog";
  EXPECT_TRUE(Closed());
  EXPECT_TRUE(test::WaitUntil([&] { return !win->isVisible(); })) << "the window closed after the map";
  EXPECT_FALSE(QFileInfo::exists(file));
  const std::unique_ptr<TAppOption> stored = LoadAppOption();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->MindMap().Theme, mindmap::WorkerThemeToName(mindmap::TWorkerTheme::wtGreen));
}

// The shipped demo, its map opened and left with no change: nothing to save.
TEST_F(MindMapWindowTest, TheDemoStaysUnmodifiedAfterItsMapIsOpenedAndLeftUnchanged) {
  const QString demo = test::MakeTempFolder(QStringLiteral("map-demo")) + QStringLiteral("/Demo.tvlp");
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../demo/Demo.tvlp"), demo));
  win = &ShownWindow();
  win->activateWindow();
  path = demo;
  win->OpenProjectFromFile(demo, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return win->FeskPageWorker() != nullptr; }));
  EXPECT_FALSE(Document()->GetIsModified()) << "after open";
  OpenMap();
  EXPECT_FALSE(Document()->GetIsModified()) << "map open";
  // Every node looked at with a click.
  QList<TNode*> nodes;
  Map()->EnumItems(Map()->RootNode(), [&](TNode* ANode) { nodes << ANode; });
  for (TNode* node : nodes) {
    QTest::mouseClick(Map()->viewport(), Qt::LeftButton, {}, OnMap(node));
    EXPECT_FALSE(Map()->IsModified()) << node->Title().toStdString();
  }
  Key(Qt::Key_Escape);
  ASSERT_TRUE(Closed());
  EXPECT_FALSE(Document()->GetIsModified());
}

// A trash page dragged from the list onto a node goes under it and leaves the list.
TEST_F(MindMapWindowTest, ATrashPageDraggedOntoANodeIsRestoredThere) {
  OpenFixture();
  OpenMap();
  QTest::mouseClick(Frame()->findChild<QToolButton*>("Btn_Trash"), Qt::LeftButton);
  mindmap::TTrashContent* trash = Presenter()->TrashContent();
  ASSERT_TRUE(test::WaitUntil([&] { return trash->isVisible() && trash->count() == 1; }));
  test::StartListDrag(trash, trash->visualItemRect(trash->item(0)).center());
  ASSERT_TRUE(win->IsDragDrop());
  const QPoint target = Map()->viewport()->mapToGlobal(OnMap(MapNode("C")));
  win->DragMouseMove(target);
  win->DragMouseUp(target);
  ASSERT_TRUE(test::WaitUntil([&] { return MapNode("T") != nullptr; }));
  EXPECT_EQ(MapNode("T")->ParentNode(), MapNode("C"));
  EXPECT_EQ(trash->count(), 0);
  ClickNode("T");
  Key(Qt::Key_Escape);
  ASSERT_TRUE(Closed());
  EXPECT_EQ(test::ProjectTreeFixture::Titles(NodeTitled(Document(), "C")), QStringList({"T"}));
  EXPECT_TRUE(Document()->GetTrashModule()->AllNodeItems().isEmpty());
}

// Delete on a folder lists its pages in the trash; a double click on a page
// writes back and opens that page in the window.
TEST_F(MindMapWindowTest, DeletingAFolderThenOpeningAPageWritesBackAndOpensIt) {
  OpenFixture();
  OpenMap();
  ClickNode("F");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Presenter()->TrashContent()->count(), 3);
  ASSERT_EQ(MapNode("F"), nullptr);
  QTest::mouseDClick(Map()->viewport(), Qt::LeftButton, {}, OnMap(MapNode("D")));
  ASSERT_TRUE(Closed());
  EXPECT_EQ(test::ProjectTreeFixture::Titles(Document()->GetMainModule()), QStringList({"C", "D"}));
  EXPECT_EQ(test::ProjectTreeFixture::Titles(Document()->GetTrashModule()), QStringList({"T", "A", "B"}));
  ASSERT_TRUE(test::WaitUntil([&] {
    return win->FeskPageWorker()->GetCurrentPage() != nullptr &&
           win->FeskPageWorker()->GetCurrentPage()->Title() == QStringLiteral("D");
  }));
}

// The node menu, opened by a right click on the map: copy on a page, paste on
// the root; the root's menu offers no delete.
TEST_F(MindMapWindowTest, TheNodeMenuCopiesAPageAndPastesItUnderTheRoot) {
  OpenFixture();
  OpenMap();
  QMenu* menu = Frame()->GetMindMapPopupMenu();
  const auto rightClick = [&](TNode* ANode) {
    // Through the window, as the system delivers a right click (with its context-menu event).
    QTest::mouseClick(win->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      Map()->viewport()->mapTo(win, OnMap(ANode)));
    return test::WaitUntil([&] { return menu->isVisible(); });
  };
  ASSERT_TRUE(rightClick(MapNode("D")));
  ASSERT_TRUE(ClickMenuItem(menu, "Act_Copy"));
  ASSERT_TRUE(rightClick(Map()->RootNode()));
  QAction* remove = nullptr;
  for (QAction* item : menu->actions())
    if (item->objectName() == QLatin1String("Act_Delete")) remove = item;
  ASSERT_NE(remove, nullptr);
  EXPECT_FALSE(remove->isEnabled()) << "the root cannot be deleted";
  ASSERT_TRUE(ClickMenuItem(menu, "Act_PasteChild"));
  ASSERT_EQ(Map()->RootNode()->Items().size(), 4);
  EXPECT_EQ(Map()->RootNode()->Items().last()->Title(), QStringLiteral("D"));
  EXPECT_FALSE(Map()->RootNode()->Items().last()->IsSourceNode());
}

}  // namespace
}  // namespace tavlo::app
