/*
 * Tests the project panel at two levels, and the reading of file paths from the clipboard. The
 * first fixture puts the panel on a bare widget with a real project manager and fake displays, so
 * a test sets which actions the tree allows and reads from a log which ones it was asked to run.
 * The second works in the shown main window, where the update pass sets the buttons and mouse
 * clicks change the document.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "core/enum_names.h"
#include "app/panels/project_panel.h"
#include "app/panels/project_tree.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "foundation/language_manager.h"
#include "main_window_project_fixture.h"
#include "support/fake_project_displays.h"
#include "support/test_environment.h"
#include "toolkit/search_edit.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

class ProjectPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // A main window made by an earlier test registers the real dialog.
    TFrame_ProjectPanel::SetPageTemplateDialog({});
    // The project is created before the panel receives the manager, so the panel starts out with a
    // document to work on.
    manager = std::make_unique<TProjectManager>();
    host.resize(700, 500);
    ASSERT_TRUE(manager->CreateNew(&host, nullptr, TFeskProjectParams(TFeskPlatform::MtMobile, QSizeF(375, 667))));
    panel = new TFrame_ProjectPanel(&host);
    panel->setGeometry(0, 0, 700, 400);
    panel->SetProjectManager(manager.get());
    // Button clicks reach the tree through this facade, so it needs the same manager as the panel.
    GetMain().SetProjectManager(manager.get());
    host.show();
  }
  void TearDown() override {
    // The facade and the dialog hooks outlive the test. Without this the facade would keep a
    // pointer to the manager destroyed below, and the hooks would carry over into the next test.
    GetMain().SetProjectManager(nullptr);
    TFrame_ProjectPanel::SetPageTemplateDialog({});
    TFrame_ProjectPanel::SetContributorsDialog({});
    // Deleted by hand so that the panel goes before the manager it was given as a raw pointer. A
    // deleted child leaves its parent's list, so host does not delete it again.
    delete panel;
    manager.reset();
  }
  TFeskDocument* Document() const { return manager->GetDocument(); }
  TLSSpeedButton* Button(const char* name) const { return panel->Button(QString::fromLatin1(name)); }

  // As members, the fakes are built before SetUp creates the project, and they are destroyed after
  // the panel and the manager are gone.
  test::RecordingProjectFactory factory;
  test::FakeProjectDisplays displays;
  QWidget host;
  std::unique_ptr<TProjectManager> manager;
  TFrame_ProjectPanel* panel = nullptr;
};

TEST_F(ProjectPanelTest, ATeamProjectShowsContributorsAndAPersonalOneTheMindMap) {
  // The team project comes first, so the second round also shows that both buttons change back.
  // isHidden() reads the button's own flag, whatever the state of its parents.
  for (TFeskProjectType type : {TFeskProjectType::ptTeamProject, TFeskProjectType::ptPersonalProject}) {
    Document()->ProjectParam().ProjectType = type;
    panel->AfterCreateProjectAction();
    const bool team = type == TFeskProjectType::ptTeamProject;
    EXPECT_EQ(Button("Btn_Contributors")->isHidden(), !team);
    EXPECT_EQ(Button("Btn_MindMap")->isHidden(), team);
  }
}

TEST_F(ProjectPanelTest, PageTemplatesOnlyForMobileAndPadProjectsWithTheDialogPresent) {
  // The button needs three things: this action allowed by the tree, a dialog callback and a
  // fitting platform. The first and last checks each take away just one of them.
  displays.tree->enabledActions = {TProjectAction::paImportFragment};
  const auto enabledOn = [&](TFeskPlatform platform) {
    Document()->ProjectParam().Params.FeskPlatform = platform;
    // The platform is written straight into the document's parameters, so the state is worked out
    // again here before it is read.
    panel->SetButtonEnabledState();
    return Button("Btn_PageTemplate")->isEnabled();
  };
  EXPECT_FALSE(enabledOn(TFeskPlatform::MtMobile)) << "without the dialog";
  // The button depends on a callback being set. The test does not click it, so what the callback
  // returns plays no part.
  TFrame_ProjectPanel::SetPageTemplateDialog([](QWidget*, TProjectManager*) { return QString(); });
  for (TFeskPlatform platform : {TFeskPlatform::MtMobile, TFeskPlatform::MtPad, TFeskPlatform::MtWeb,
                                 TFeskPlatform::MtDesktop, TFeskPlatform::MtBlank, TFeskPlatform::MtCustom}) {
    EXPECT_EQ(enabledOn(platform), platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad)
        << EnumToName(platform).toStdString();
  }
  displays.tree->enabledActions.clear();
  EXPECT_FALSE(enabledOn(TFeskPlatform::MtMobile)) << "the tree cannot import";
}

TEST_F(ProjectPanelTest, TheHideButtonFollowsTheOpenAndSelectedPages) {
  displays.tree->enabledActions = {TProjectAction::paChangePageStatus};
  panel->SetButtonEnabledState();
  TLSSpeedButton* hide = Button("Btn_HideNode");
  TFeskPage* shown = Document()->GetFirstPage();
  TFeskPage* hidden = Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Hidden"));
  hidden->SetIsShowNode(false);
  TFeskPage* hidden2 = Document()->AddPage(Document()->GetMainModule(), QStringLiteral("Hidden too"));
  hidden2->SetIsShowNode(false);

  // Checked means that the page is hidden. A module as the open node leaves the button disabled
  // and unchecked.
  panel->OnPageChange(hidden);
  EXPECT_TRUE(hide->IsChecked());
  panel->OnPageChange(Document()->GetMainModule());
  EXPECT_FALSE(hide->isEnabled());
  EXPECT_FALSE(hide->IsChecked());

  // One visible page among the selected ones is enough to uncheck the button; it is checked when
  // both are hidden.
  panel->OnPageSelectedChange({shown, hidden});
  EXPECT_FALSE(hide->IsChecked());
  panel->OnPageSelectedChange({hidden, hidden2});
  EXPECT_TRUE(hide->IsChecked());
  // The button was already checked, so this shows only that an empty selection does not uncheck
  // it.
  panel->OnPageSelectedChange({});
  EXPECT_TRUE(hide->IsChecked());
}

TEST_F(ProjectPanelTest, TheButtonsGoThroughTheFacadeToTheTree) {
  displays.tree->enabledActions = {TProjectAction::paNewPage, TProjectAction::paNewModule,
                                   TProjectAction::paMovePrivious, TProjectAction::paMoveNext,
                                   TProjectAction::paChangePageStatus};
  panel->SetButtonEnabledState();
  // Drops what the set-up has logged, so that the log holds the clicks alone.
  displays.log.clear();
  for (const char* name : {"Btn_NewPage", "BtnNewFolder", "Btn_ProjectMoveUp", "Btn_ProjectMoveDown", "Btn_HideNode"}) {
    // The handler is called directly, with the button as its own sender, so no mouse event is
    // involved.
    Button(name)->OnClick(Button(name));
  }
  // The entries follow the order of the names above. Btn_HideNode asks for paShowNode, although
  // the allowed list names paChangePageStatus.
  EXPECT_EQ(displays.log, (QStringList{QStringLiteral("ExecuteAction paNewPage"), QStringLiteral("ExecuteAction paNewModule"),
                                       QStringLiteral("ExecuteAction paMovePrivious"),
                                       QStringLiteral("ExecuteAction paMoveNext"),
                                       QStringLiteral("ExecuteAction paShowNode")}));
}

TEST_F(ProjectPanelTest, AChineseTitleIsFoundByThePinyinOfItsCharacters) {
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("zh-CN")));
  TFeskModule* folder = Document()->AddModule(Document()->GetMainModule(), QStringLiteral("F"));
  Document()->AddPage(folder, QString::fromUtf8("首页"));
  Button("Btn_Search")->SetIsChecked(true);
  TLsSearchEdit* search = panel->SearchEdit();
  ASSERT_TRUE(test::WaitUntil([&] { return search->isVisible(); }));
  // Refreshed after the folder and the page were added, so that the search can find them.
  panel->Adapter().RefreshAdapter(manager.get());
  QStringList found;
  // The letters "sy" are the initials of "shou ye", the pinyin of the title; the second text is
  // its first character.
  for (const QString& typed : {QStringLiteral("sy"), QString::fromUtf8("首")}) {
    search->setText(typed);
    search->SearchNow();
    // Both searches add to one list, so the expected two equal paths mean one hit each, and an
    // extra hit would fail the check.
    for (ISearchData* data : search->SearchResultList()) found << data->GetDisplayName();
  }
  // The language manager is shared with other tests, so the language is set back before the
  // results are compared.
  ASSERT_TRUE(GetLanguageManager().SwitchLanguage(QStringLiteral("en-US")));
  const QString path = Document()->GetMainModule()->Title() + QString::fromUtf8("/F/首页");
  EXPECT_EQ(found, (QStringList{path, path}));
}

TEST(ClipboardFiles, WholePathsOfTheLocalFilesInOrder) {
  // 5 characters of folder, 291 letters and 4 of extension make 300, to show that a long path
  // comes back uncut.
  const QString longPath = QStringLiteral("/tmp/") + QString(291, QLatin1Char('a')) + QStringLiteral(".png");
  ASSERT_EQ(longPath.size(), 300);
  // The row without URLs puts plain text on the clipboard and expects an empty list. In the last
  // row the web address is left out and the local file stays.
  const struct {
    QList<QUrl> urls;
    QStringList expected;
  } cases[] = {
      {{}, {}},
      {{QUrl::fromLocalFile(QStringLiteral("/a/1.png")), QUrl::fromLocalFile(QStringLiteral("/b/2.jpg")),
        QUrl::fromLocalFile(QStringLiteral("/c/3.gif"))},
       {QStringLiteral("/a/1.png"), QStringLiteral("/b/2.jpg"), QStringLiteral("/c/3.gif")}},
      {{QUrl::fromLocalFile(longPath)}, {longPath}},
      {{QUrl(QStringLiteral("https://example.org/x.png")), QUrl::fromLocalFile(QStringLiteral("/d/4.png"))},
       {QStringLiteral("/d/4.png")}},
  };
  for (const auto& c : cases) {
    // The clipboard takes ownership of the data, so each round makes a new object and does not
    // delete it.
    auto* data = new QMimeData;
    if (!c.urls.isEmpty()) data->setUrls(c.urls);
    else data->setText(QStringLiteral("no files"));
    QApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(GetClipboardFileNames(), c.expected);
  }
}


// The panel inside the real window: nothing but the window's update pass turns
// its buttons on and off as the tree's selection changes, and mouse clicks on
// them change the project.
class ProjectPanelInWindowTest : public test::MainWindowProjectFixture {
 protected:
  TLSSpeedButton* Button(const char* name) const { return win->MainProjectPanel()->Button(QString::fromLatin1(name)); }
  // Waits for the window's idle pass, started by any input, to give the button the state.
  bool Becomes(const char* name, bool enabled) const {
    return test::WaitUntil([&] {
      // Sent again at each poll, so there is fresh input to start the pass for as long as the
      // state has not arrived.
      QTest::mouseMove(win, QPoint(5, 5));
      return Button(name)->isEnabled() == enabled;
    });
  }
  // A disabled button ignores the mouse, so the test waits with Becomes before each of these
  // clicks.
  void ClickButton(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center()); }
  // Null if the display is of another type, which is why the test registers the tree display
  // before it opens the project.
  TFeskProjectTree* Tree() const { return dynamic_cast<TFeskProjectTree*>(win->ProjectManager()->Display()); }
  // Returns the first page or folder with the title, or null, so titles must be unique in the
  // project for a certain answer.
  TFeskAbstractNode* NodeOf(const QString& title) const {
    for (TFeskAbstractNode* node : win->ProjectManager()->GetDocument()->GetAllNodes(
             {TNodeDataType::ndtPageData, TNodeDataType::ndtModuleData})) {
      if (node->Title() == title) return node;
    }
    return nullptr;
  }

  // Not owned. The test sets it from ShownWindow before it uses the helpers, which all go through
  // it except ClickButton.
  TFrm_Main* win = nullptr;
};

TEST_F(ProjectPanelInWindowTest, TheWindowsUpdatePassOffersTheButtonsAndTheirClicksChangeTheProject) {
  win = &ShownWindow();
  win->activateWindow();
  const QString path = MakeProject(QStringLiteral("panel"));
  RegisterProjectTreeDisplay();
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  TFeskAbstractNode* folderNode = NodeOf(QStringLiteral("F"));
  // The cast is unchecked and relies on P1 and P2 being pages. A null from NodeOf stays null and
  // is caught by the assertion below.
  auto* p1 = static_cast<TFeskPage*>(NodeOf(QStringLiteral("P1")));
  auto* p2 = static_cast<TFeskPage*>(NodeOf(QStringLiteral("P2")));
  ASSERT_TRUE(folderNode != nullptr && p1 != nullptr && p2 != nullptr);
  ASSERT_EQ(Titles(folderNode), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));

  // The first page of the folder cannot move up; the second can.
  Click(Tree(), Tree()->FindTreeViewItem(p1));
  ASSERT_TRUE(Becomes("Btn_ProjectMoveUp", false));
  ASSERT_TRUE(Becomes("Btn_ProjectMoveDown", true));
  Click(Tree(), Tree()->FindTreeViewItem(p2));
  ASSERT_TRUE(Becomes("Btn_ProjectMoveUp", true)) << "the pass follows the tree's selection";
  ClickButton(Button("Btn_ProjectMoveUp"));
  EXPECT_EQ(Titles(folderNode), (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
  // P2 is now the first of two and still selected, so it can move down, which brings back the
  // starting order.
  ASSERT_TRUE(Becomes("Btn_ProjectMoveDown", true));
  ClickButton(Button("Btn_ProjectMoveDown"));
  EXPECT_EQ(Titles(folderNode), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));

  ASSERT_TRUE(Becomes("Btn_HideNode", true));
  ASSERT_TRUE(p2->IsShowNode());
  ClickButton(Button("Btn_HideNode"));
  EXPECT_FALSE(p2->IsShowNode()) << "Hide page";

  ASSERT_TRUE(Becomes("Btn_ChangePageStatus", true));
  ClickButton(Button("Btn_ChangePageStatus"));
  QWidget* popup = win->MainProjectPanel()->PageStatusPopup();
  // The tag colour can be clicked only once the pop-up is on screen, so its visibility is awaited
  // first.
  ASSERT_TRUE(test::WaitUntil([&] { return popup->isVisible(); }));
  auto* red = popup->findChild<QWidget*>(QStringLiteral("Rect_PageStatusRed"));
  ASSERT_NE(red, nullptr);
  QTest::mouseClick(red, Qt::LeftButton, Qt::NoModifier, red->rect().center());
  EXPECT_EQ(p2->PageStatus(), TFeskPageStatus::psRed) << "Page tag";

  // Counted before the click, because the new folder is recognised only by one more module in the
  // document.
  const int modules = win->ProjectManager()->GetDocument()->GetAllNodes({TNodeDataType::ndtModuleData}).size();
  ASSERT_TRUE(Becomes("BtnNewFolder", true));
  ClickButton(Button("BtnNewFolder"));
  EXPECT_TRUE(test::WaitUntil([&] {
    return win->ProjectManager()->GetDocument()->GetAllNodes({TNodeDataType::ndtModuleData}).size() == modules + 1;
  })) << "New folder";
}

}  // namespace
}  // namespace tavlo::app
