/*
 * Drives a real main form over a fake page worker and checks what it shows: the page status text,
 * the selection name, the alert for a page load error and the page lock. Tests set the worker's
 * current page, platform and content size, make a TMainManager on the form, then read the label
 * back by its control name. Others go through the message bus or the GetMain() facade and check
 * the selection, the worker's calls or the display log. The form and the facade are given raw
 * pointers to the project and worker, so tests detach them before those objects go.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/group_test_support.h"
#include "core/editor_messages.h"
#include "core/enum_display_texts.h"
#include "foundation/enum_str_manager.h"
#include "foundation/language_manager.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "support/english_texts.h"
#include "modal_recorder.h"
#include "platform/message_bus.h"
#include "project_tree_fixture.h"
#include "support/fake_page_worker.h"
#include "support/fake_project_displays.h"

namespace tavlo::app {
namespace {

class MainLabelsTest : public test::GroupTest {
 protected:
  // The form is wired to the project and worker before the worker gets a page, so a test starts
  // with the project's first page current and root as the active group.
  void SetUp() override {
    GroupTest::SetUp();
    project = std::make_unique<TProjectManager>();
    ASSERT_TRUE(project->CreateNew(&host, nullptr, TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000))));
    form = std::make_unique<TFrm_Main>();
    form->SetProjectManager(project.get());
    form->SetPageWorker(&worker, &worker);
    worker.currentPage = project->GetDocument()->GetFirstPage();
    worker.activeGroup = root;
  }
  // Takes things down in reverse: the form lets go of the worker, then goes itself, and the
  // project it points to goes after it. The project type is global, so it is put back to personal
  // for the next test.
  void TearDown() override {
    form->SetPageWorker(nullptr, nullptr);
    form.reset();
    project.reset();
    SetCurrentProjectType(TFeskProjectType::ptPersonalProject);
    GroupTest::TearDown();
  }
  QString Label(const char* name) const { return form->Control<QLabel>(QString::fromLatin1(name))->text(); }

  test::RecordingProjectFactory factory;
  test::FakeProjectDisplays displays;
  QWidget host;
  std::unique_ptr<TProjectManager> project;
  std::unique_ptr<TFrm_Main> form;
};

TEST_F(MainLabelsTest, TheWorkStatusShowsTheProjectThePageAndItsSize) {
  // The root folder bears the project's title: the name comes once, then the
  // folders down to the page.
  TFeskDocument* document = project->GetDocument();
  ASSERT_EQ(document->GetMainModule()->Title(), project->GetName());
  TFeskAbstractNode* folder = document->AddModule(document->GetMainModule(), QStringLiteral("Folder"));
  ASSERT_NE(folder, nullptr);
  worker.currentPage = document->AddPage(folder, QStringLiteral("Home"));
  const QString head = project->GetName() + QStringLiteral(" - Folder - Home");
  // A reference into the document's own parameters, so the default page size set for each row is
  // what the next update reads.
  TFeskProjectParams& params = project->GetDocument()->ProjectParam().Params;
  // Stays the same for every row. Web and custom print it as 1024 x 768, while the mobile row
  // prints 375 × 667 from the default page size, and the pad row, with a width of 0, reads Custom.
  worker.contentSize = QSize(1024, 768);
  const struct {
    TFeskPlatform platform;
    QSize defaultPage;
    QString expected;
  } cases[] = {
      {TFeskPlatform::MtBlank, {}, head},
      {TFeskPlatform::MtWeb, {}, head + QStringLiteral(" [ 1024 x 768 ]")},
      {TFeskPlatform::MtCustom, {}, head + QStringLiteral(" [ 1024 x 768 ]")},
      {TFeskPlatform::MtMobile, {375, 667}, head + QString::fromUtf8(" [ 375 \u00D7 667 ]")},
      {TFeskPlatform::MtPad, {0, 1024}, head + QStringLiteral(" Custom")},
  };
  for (const auto& c : cases) {
    worker.platform = c.platform;
    params.FDefaultPageSize = c.defaultPage;
    TMainManager(*form).UpdatePageWorkStatus(false, true);
    EXPECT_EQ(Label("Lab_PageWokeStatus"), c.expected) << EnumToName(c.platform).toStdString();
  }
}

TEST_F(MainLabelsTest, TheSelectionLabelNamesThePageOneComponentOrTheCount) {
  TFeskComponent* a = AddCom(root);
  TFeskComponent* b = AddCom(root);
  TFeskComponent* label = AddCom(root, QRectF(0, 0, 10, 10), -1, QStringLiteral("Label"));
  const QString button = a->GetDisplayName();
  // With equal names the last row could not tell a mixed selection from a uniform one: two alike
  // give the shared name and (2), two different give Components (2).
  ASSERT_NE(button, label->GetDisplayName());
  const struct {
    QList<TFeskComponent*> selected;
    QString expected;
  } cases[] = {
      {{}, worker.currentPage->Title()},
      {{a}, button},
      {{a, b}, button + QStringLiteral(" (2)")},
      {{a, label}, QStringLiteral("Components (2)")},
  };
  for (const auto& c : cases) {
    // Drops the previous row's selection; without it the components would pile up and the counts
    // would be wrong.
    root->SelNone(false);
    for (TFeskComponent* com : c.selected) root->AddComToSelItems(com);
    TMainManager(*form).UpdateSelComName();
    EXPECT_EQ(Label("Tx_SelComName"), c.expected);
  }
}

TEST_F(MainLabelsTest, OnlyAPageLoadErrorIsShown) {
  worker.currentPage = nullptr;
  for (const QString& name : {QStringLiteral("ErrSavePage"), QStringLiteral("ErrLoadPage")}) {
    // A fresh recorder for each error, so the count starts at zero: ErrSavePage must leave it
    // there and ErrLoadPage must bring it to one.
    test::ModalRecorder modals;
    TMainManager(*form).OnError(name);
    EXPECT_EQ(modals.shown.size(), name == QStringLiteral("ErrLoadPage") ? 1 : 0) << name.toStdString();
  }
}

TEST_F(MainLabelsTest, ATeamPageLockedMessageClearsTheSelection) {
  // The drawer's category names come with a language.
  RegisterCoreEnumTexts(EnumStrManager());
  ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
  ASSERT_TRUE(form->FormCreate());
  TFeskComponent* a = AddCom(root);
  for (TFeskProjectType type : {TFeskProjectType::ptPersonalProject, TFeskProjectType::ptTeamProject}) {
    SetCurrentProjectType(type);
    root->AddComToSelItems(a);
    // False locks the page and true unlocks it, but the lock and the cleared selection are
    // expected for a team project alone. The checks follow at once, with no event loop run, so
    // they rely on Publish delivering before it returns.
    platform::MessageBus::Default().Publish(TFeskPageLockedMessage(false));
    const bool team = type == TFeskProjectType::ptTeamProject;
    EXPECT_EQ(root->SelItems().isEmpty(), team);
    EXPECT_EQ(form->PageIsLocked(), team);
    platform::MessageBus::Default().Publish(TFeskPageLockedMessage(true));
    EXPECT_FALSE(form->PageIsLocked());
  }
}

TEST_F(MainLabelsTest, TheFacadeDoesNothingWithoutAnEditorAndLocksOnlySynchronisedTeamPages) {
  // Without an editor or a project, nothing reaches either.
  GetMain().SetPageWorker(nullptr);
  GetMain().SetProjectManager(nullptr);
  GetMain().EditAction().Undo();
  GetMain().EditAction().UnGroup();
  GetMain().ProjectAction().NewPage();
  GetMain().ProjectAction().Save();
  EXPECT_TRUE(worker.calls.isEmpty());
  EXPECT_TRUE(displays.log.filter(QStringLiteral("ExecuteAction")).isEmpty());

  GetMain().SetProjectManager(project.get());
  // Drops what was logged so far, so the filters below see just the lock requests.
  displays.log.clear();
  GetMain().ProjectAction().LockEditorCurrentPage();
  EXPECT_TRUE(displays.log.filter(QStringLiteral("ExecuteAction")).isEmpty()) << "never synchronised";
  // The same request is repeated with a SyncID set; that is the one change that lets a single
  // paLockPage through.
  project->GetDocument()->EnterpriseParams().SyncID = QStringLiteral("sync-1");
  GetMain().ProjectAction().LockEditorCurrentPage();
  EXPECT_EQ(displays.log.filter(QStringLiteral("ExecuteAction")), QStringList{QStringLiteral("ExecuteAction paLockPage")});
  // The facade is reached globally and outlives this test, so it must forget the project before
  // TearDown frees it.
  GetMain().SetProjectManager(nullptr);
}

class LargeProjectLabelTest : public test::ProjectTreeFixture {
 protected:
  void SetUp() override {
    ProjectTreeFixture::SetUp();
    InstallMessageStrs(test::BuiltInTable(2));
  }
};

TEST_F(LargeProjectLabelTest, ALargeProjectShowsTheSavingNoticeWhenAsked) {
  const QString path = MakeProject(QStringLiteral("large"), TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    // Adds pages Q0 to Q59 to make the project large; the small project of the fixture above gets
    // the ordinary page text from the same call.
    for (int i = 0; i < 60; ++i) document->AddPage(document->GetMainModule(), QStringLiteral("Q%1").arg(i));
  });
  ASSERT_NE(Open(path), nullptr);
  test::FakePageWorker worker;
  worker.currentPage = manager->GetDocument()->GetFirstPage();
  TFrm_Main form;
  form.SetProjectManager(manager.get());
  form.SetPageWorker(&worker, &worker);
  TMainManager(form).UpdatePageWorkStatus(false, true);
  EXPECT_EQ(form.Control<QLabel>(QStringLiteral("Lab_PageWokeStatus"))->text(),
            QStringLiteral("Saving large ..."));
  // With the second argument false even this large project gets the ordinary text, which for a web
  // page ends with the bracketed size.
  TMainManager(form).UpdatePageWorkStatus(false, false);
  EXPECT_TRUE(form.Control<QLabel>(QStringLiteral("Lab_PageWokeStatus"))->text().endsWith(QStringLiteral("]")));
  form.SetPageWorker(nullptr, nullptr);
}

}  // namespace
}  // namespace tavlo::app
