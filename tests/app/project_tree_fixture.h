#pragma once

// A real project file opened through the project manager with the page tree
// registered: folder "F" holding "P1" and "P2", then page "P3"; the options
// record "P2" as the last open page. Page changes reach a recording receiver.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/panels/project_tree.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "foundation/app_option.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "support/fake_project_displays.h"
#include "support/fake_project_events.h"
#include "support/test_environment.h"
#include "team/project_helper.h"
#include "team/team_services_impl.h"
#include "toolkit/dialog_form.h"
#include "toolkit/fesk_form.h"
#include "toolkit/main_form.h"

namespace tavlo::test {

inline void InstallTreeTexts() {
  TFeskMessageStrs strs = MessageStrs();
  using M = TFeskMessageID;
  strs[M::msgProject] = QStringLiteral("Project");
  strs[M::msgHome] = QStringLiteral("Home");
  strs[M::msgPage] = QStringLiteral("Page");
  strs[M::msgModule] = QStringLiteral("Folder");
  strs[M::msgProjectPageTrash] = QStringLiteral("Recycle Bin");
  strs[M::msgSureWantToDeleteSingle] = QStringLiteral("Are you sure you want to delete the selected item(s)?");
  strs[M::msgProjectRenamePageErrorByFormat] = QStringLiteral("A name cannot hold \\ / : * ? \" < > | ,");
  strs[M::msgProjectOpeningPage] = QStringLiteral("Opening page. Please wait...");
  strs[M::msgProjectCloneError] = QStringLiteral("Project clone failed.");
  strs[M::msgEnterpriseProjectTreeRenameInvalid] = QStringLiteral("The name is invalid.");
  strs[M::msgProjectCopyTo] = QStringLiteral("Copy to");
  strs[M::msgProjectMoveTo] = QStringLiteral("Move to");
  strs[M::msgOK] = QStringLiteral("OK");
  strs[M::msgCancel] = QStringLiteral("Cancel");
  InstallMessageStrs(strs);
}

// Answers every modal dialog shown while it lives with `answer` and keeps the texts it showed.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(int answer) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      auto* dialog = qobject_cast<TFrm_Dialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty()) shown_ << label->text();
      dialog->SetFormCanClose(true);
      dialog->done(answer);
    });
    timer_.start();
  }
  bool Showed(const QString& text) const { return shown_.join(u'|').contains(text); }

 private:
  QTimer timer_;
  QStringList shown_;
};

class ProjectTreeFixture : public ::testing::Test {
 public:
  void SetUp() override {
    savedTexts = MessageStrs();
    InstallTreeTexts();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    GetAppOption().Project().LastOpenPages->Clear();
    GetAppOption().Project().LastMoveToPageID.clear();
    form = std::make_unique<TFeskForm>();
    form->resize(800, 600);
    SetMainForm(form.get());
    panel = new QWidget(form.get());
    panel->setGeometry(0, 0, 300, 600);
    form->show();
    folder = MakeTempFolder(QStringLiteral("tree"));
  }

  void TearDown() override {
    manager.reset();
    RegisterProjectDisplayFactory({});
    SetMainForm(nullptr);
    form.reset();
    GetAppOption().Project().LastOpenPages->Clear();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    InstallMessageStrs(savedTexts);
  }

  std::unique_ptr<TProjectManager> NewManager() {
    auto result = std::make_unique<TProjectManager>();
    result->SetDialogs(&dialogs);
    result->Events()->RegisterEvents(&events);
    return result;
  }

  // Builds and saves the fixture project; returns its path. AShape may change the document first.
  QString MakeProject(const QString& name, TFeskPlatform platform = TFeskPlatform::MtWeb,
                      const std::function<void(TFeskDocument*)>& AShape = {}) {
    FakeProjectDisplays fakes;  // saving needs a page tree
    auto maker = NewManager();
    EXPECT_TRUE(maker->CreateNew(nullptr, nullptr, TFeskProjectParams(platform, QSizeF(1100, 6000))));
    TFeskDocument* document = maker->GetDocument();
    TFeskMainModule* main = document->GetMainModule();
    TFeskPage* home = document->GetFirstPage();
    TFeskModule* f = document->AddModule(main, QStringLiteral("F"));
    document->AddPage(f, QStringLiteral("P1"));
    document->AddPage(f, QStringLiteral("P2"));
    home->SetTitle(QStringLiteral("P3"));
    main->RemoveNode(home, false);
    main->AddNode(home, false, false);
    main->SetIsExpanded(true);
    f->SetIsExpanded(true);
    if (AShape) AShape(document);
    for (TFeskPage* page : document->GetAllPages()) page->SetIsLastOpenDirect(false);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".tvlp");
    dialogs.saveNames.push_back(path);
    EXPECT_TRUE(maker->SaveAs()) << factory.alerts.join(u'\n').toStdString();
    projectID = maker->GetID();
    events.Clear();
    return path;
  }

  // Uploads AMaker's team project to the service the test serves and waits for its answers.
  static void UploadToTeam(TProjectManager& AMaker) {
    TProjectHelper* helper = TTeamServices::HelperOf(&AMaker);
    ASSERT_NE(helper, nullptr);
    helper->EnterpriseSync(nullptr, {});
    EXPECT_TRUE(WaitUntil([&] {
      return AMaker.SyncOperationState() == TEnterpriseProjectSyncOperation::psoNone && !helper->IsStateCheckPending() &&
             GetNetworkServiceGroup().Count() == 0;
    }));
  }
  // A team project file titled ATitle, made as the team's "New project" makes
  // one: AUpload, when given, uploads it (and waits for that); else it is only saved.
  QString TeamProjectFile(const QString& ATitle, const std::function<void(TProjectManager&)>& AUpload = {}) {
    SetCurrentProjectType(TFeskProjectType::ptTeamProject);
    std::optional<FakeProjectDisplays> fakes(std::in_place);  // saving needs a page tree
    auto maker = NewManager();
    EXPECT_TRUE(maker->CreateNew(nullptr, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000))));
    maker->GetDocument()->GetMainModule()->SetTitle(ATitle);
    maker->GetDocument()->ProjectParam().Title = ATitle;
    if (AUpload) {
      AUpload(*maker);
    } else {
      EXPECT_TRUE(maker->SaveAs());
    }
    const QString path = maker->FileName();
    maker.reset();
    fakes.reset();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    RegisterProjectTreeDisplay();
    return path;
  }

  void RecordLastOpen(const QString& pageID) {
    auto* record = new TProjectLastOpenPageBean;
    record->ProjectID = projectID;
    record->PageID = pageID;
    GetAppOption().Project().LastOpenPages->Add(record);
  }

  // Opens the file with the real tree registered.
  TFeskProjectTree* Open(const QString& path) {
    RegisterProjectTreeDisplay();
    manager = NewManager();
    EXPECT_TRUE(manager->OpenProject(panel, nullptr, path, false));
    auto* tree = dynamic_cast<TFeskProjectTree*>(manager->Display());
    if (tree != nullptr) {
      // Shown at its size before any click, not at the next layout pass.
      tree->setGeometry(panel->rect());
      tree->show();
    }
    return tree;
  }

  TFeskAbstractNode* Node(const QString& title) const {
    for (TFeskAbstractNode* node : manager->GetDocument()->GetAllNodes(
             {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData}))
      if (node->Title() == title) return node;
    return nullptr;
  }

  TFeskTreeViewItem* Item(TFeskTreeView* tree, const QString& title) const {
    return tree->FindTreeViewItem(Node(title));
  }

  // Titles of the children of a node, in order.
  static QStringList Titles(const TFeskAbstractNode* node) {
    QStringList result;
    for (const TFeskAbstractNode* child : node->AllNodeItems()) result << child->Title();
    return result;
  }
  // Captions of the child items, in order.
  static QStringList Captions(const TFeskTreeViewItem* item) {
    QStringList result;
    for (int i = 0; i < item->childCount(); ++i) result << item->child(i)->text(0);
    return result;
  }

  // A press and release on the item, as a user's click.
  static void Click(TFeskTreeView* tree, TFeskTreeViewItem* item, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPoint p = tree->visualItemRect(item).center();
    QMouseEvent press(QEvent::MouseButtonPress, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                      mods);
    QApplication::sendEvent(tree->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, tree->viewport()->mapToGlobal(p), Qt::LeftButton,
                        Qt::NoButton, mods);
    QApplication::sendEvent(tree->viewport(), &release);
  }

  RecordingProjectFactory factory;
  FakeProjectManagerDialogs dialogs;
  FakeProjectEvents events;
  std::unique_ptr<TFeskForm> form;
  QWidget* panel = nullptr;
  std::unique_ptr<TProjectManager> manager;
  QString folder;
  QString projectID;
  TFeskMessageStrs savedTexts;
};

}  // namespace tavlo::test
