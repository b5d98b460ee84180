#pragma once

// The real window over a project opened from a file, reached through its own
// events: clicks on the view and the page tree, the tree's menu, keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QMenu>
#include <QTest>
#include <functional>
#include <optional>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/panels/project_tree.h"
#include "app/panels/simple_project_tree.h"
#include "components/base/fesk_root_group.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "main_window_project_fixture.h"
#include "support/manual_timeline.h"

namespace tavlo::test {

// A Label's control element at x 20, 120 x 30, stacked by y.
inline QString LabelControl(const char* id, int y, const char* text) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="Label" x="20" y="%2" w="120" h="30" zOrder="%3">)"
                        R"(<text>%4</text></control>)")
      .arg(QLatin1String(id))
      .arg(y)
      .arg(y)
      .arg(QLatin1String(text));
}

// Names the fragment files the tree menu asks for, answers its questions with
// `answer` and records what it was asked and shown.
class FragmentDialogs final : public IProjectManagerDialogs {
 public:
  int AskYesNoCancel(const QString& AText, const QString&) override {
    asked << AText;
    return answer;
  }
  QString AskSaveFileName(const QString&) override { return {}; }
  void ShowAlertWithLink(const QString& AText, const QString&, const QString&) override { shown << AText; }
  QString AskFragmentSaveFileName(const QString& AProposedName) override {
    proposed << AProposedName;
    return saveName;
  }
  QString AskFragmentOpenFileName() override { return openName; }
  int answer = mrYes;
  QString saveName;
  QString openName;
  QStringList proposed;
  QStringList asked;
  QStringList shown;
};

class WindowReachFixture : public MainWindowProjectFixture {
 protected:
  void TearDown() override {
    RegisterFragmentImport({});
    MainWindowProjectFixture::TearDown();
  }

  // Opens a new project through the window; shape may change the document first.
  TFeskPageWorker* OpenInWindow(TFeskPlatform platform, const std::function<void(TFeskDocument*)>& shape) {
    // A window left with its project open would make the next one offer a recovery.
    if (win != nullptr) {
      EXPECT_TRUE(win->CloseProject(false));
    }
    win = &ShownWindow();
    win->activateWindow();
    static int made = 0;
    path = MakeProject(QStringLiteral("reach%1").arg(++made), platform, shape);
    RegisterProjectTreeDisplay();
    RegisterProjectFragmentImport();
    win->OpenProjectFromFile(path, true);
    TFeskPageWorker* worker = win->FeskPageWorker();
    EXPECT_NE(worker, nullptr);
    return worker;
  }
  TFeskProjectTree* Tree() const { return dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display()); }
  TFeskDocument* Document() const { return win->ProjectManager()->GetDocument(); }
  QGraphicsView* View() const { return win->PageWorkContainer()->ScrollArea()->View(); }
  QWidget* Viewport() const { return View()->viewport(); }
  // A point of an item of the page, in the view's viewport.
  QPoint OnView(const QGraphicsItem* item, QPointF local) const { return View()->mapFromScene(item->mapToScene(local)); }
  TFeskComponent* Com(const char* id) const {
    return win->FeskPageWorker()->GetRootGroup()->GetComByID(QString::fromLatin1(id), true);
  }
  static TFeskAbstractNode* NodeTitled(TFeskDocument* document, const QString& title) {
    for (TFeskAbstractNode* node : document->GetAllNodes({TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData})) {
      if (node->Title() == title) return node;
    }
    return nullptr;
  }
  TFeskTreeViewItem* TreeItem(const QString& title) const {
    TFeskAbstractNode* node = NodeTitled(Document(), title);
    return node != nullptr ? Tree()->FindTreeViewItem(node) : nullptr;
  }
  // A right click on the tree item, through the window as the system delivers it.
  QMenu* RightClickOn(TFeskTreeViewItem* item) {
    TFeskProjectTree* tree = Tree();
    const QPoint at = tree->viewport()->mapTo(win, tree->visualItemRect(item).center());
    QTest::mouseClick(win->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
    QMenu* menu = win->ProjectsPopup();
    EXPECT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << "the tree menu opens";
    return menu;
  }
  // A click on the menu's item; false when it is missing or disabled.
  static bool ClickMenuItem(QMenu* menu, const char* name) {
    QAction* item = menu->findChild<QAction*>(QString::fromLatin1(name));
    // The window's own actions are shown in menus without being their children.
    for (QAction* shown : menu->actions()) {
      if (item == nullptr && shown->objectName() == QLatin1String(name)) item = shown;
    }
    if (item == nullptr || !item->isEnabled() || !item->isVisible()) return false;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    return WaitUntil([&] { return !menu->isVisible(); });
  }
  // Waits for the idle update pass to offer the action, the action list not suspended.
  bool Offered(const char* name) const {
    return WaitUntil([&] {
      win->RequestActionsUpdate();
      return win->Actions()->Action(name)->isEnabled() && !win->Actions()->Suspended();
    });
  }

  app::TFrm_Main* win = nullptr;
  // The project file last opened.
  QString path;
};

// Window tests that run a preview on a manual timeline.
class PreviewReachFixture : public WindowReachFixture {
 protected:
  // A preview left running ends with the test.
  void EndPreview() {
    if (win != nullptr && win->PreviewController() != nullptr) {
      win->StopPreview();
      if (timeline) timeline->Advance(20);
    }
    timeline.reset();
  }

  std::optional<ManualTimeline> timeline;
};

}  // namespace tavlo::test
