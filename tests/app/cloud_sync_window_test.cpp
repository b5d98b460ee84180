/*
 * Drives project sync in the main window against scripted replies of a loopback service, and
 * checks what is asked, sent, merged and alerted. A test makes its project, scripts the replies,
 * queues its dialog answers in a ModalSteps and then starts the run; that order matters because
 * the dialogs come up while the run is being waited for. A run counts as over when the steps are
 * done and the sync manager is no longer running. The options, the cloud records and the container
 * limits are shared by the whole process, so a test sets the values it relies on.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>

#include "account/dialog_steps.h"
#include "app/main_actions.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "cloud_window_fixture.h"
#include "cloud/cloud_progress_dialog.h"
#include "cloud/cloud_state.h"
#include "document/container_limits.h"
#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "main_window_rig.h"
#include "project_tree_fixture.h"
#include "support/cloud_service_stand_in.h"
#include "support/manual_timeline.h"
#include "support/service_stand_in.h"
#include "support/threaded_file_server.h"
#include "support/zip_bytes.h"
#include "cloud/cloud_sync_manager.h"
#include "foundation/shell.h"
#include "toolkit/alert_forms.h"
#include "toolkit/speed_button.h"

namespace tavlo::app {
namespace {

using test::CloudServiceStandIn;
using test::ModalSteps;
using test::StandInReply;
using test::StandInRequest;
using test::WaitUntil;

const QString kToken = QStringLiteral("tok-cloud-1");

// The temporary folder, where patches are made, is a folder of the test's own
// while this lives, to see them go.
class TOwnTempFolder {
 public:
  // The folder is made and the old value read before TMPDIR changes, so the new folder does not
  // depend on the redirected variable. A test declares this first, so it is destroyed last and
  // covers the whole sync.
  explicit TOwnTempFolder(const QString& AName) : path_(test::MakeTempFolder(AName)), old_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", path_.toUtf8());
  }
  ~TOwnTempFolder() { qputenv("TMPDIR", old_); }
  // A copy would put the old value back when it dies, while the first object still counts on the
  // redirected folder.
  TOwnTempFolder(const TOwnTempFolder&) = delete;
  TOwnTempFolder& operator=(const TOwnTempFolder&) = delete;
  const QString& Path() const { return path_; }

 private:
  QString path_;
  QByteArray old_;
};

// What a sync dialog showed when it came up.
struct DialogLook {
  QStringList buttons;  // visible, in order
  bool stateIcon = false;
  bool conflictIcon = false;
  bool comment = false;
};

// isVisibleTo asks whether a widget would show once the dialog does, so the answer does not depend
// on the dialog being on screen yet. The button names come in the order of the loop, and expected
// lists must follow it: Upload, Download, Finish, Cancel.
DialogLook Look(TForm_CloudProgress* ADialog) {
  DialogLook look;
  for (QPushButton* b : {ADialog->Btn_Upload, ADialog->Btn_Download, ADialog->Btn_Finish, ADialog->Btn_Cancel}) {
    if (b->isVisibleTo(ADialog)) look.buttons << b->objectName();
  }
  look.stateIcon = ADialog->Lay_StateIcon->isVisibleTo(ADialog);
  look.conflictIcon = ADialog->Lay_Conflict->isVisibleTo(ADialog);
  look.comment = ADialog->Lay_Comment->isVisibleTo(ADialog);
  return look;
}

// The real main window with the real personal-cloud manager, against the
// loopback stand-in of the project service.
class CloudSyncWindowTest : public CloudWindowFixture {
 protected:
  CloudSyncWindowTest() : CloudWindowFixture(kToken) {}
  // The tree display is registered after the project is made and before a window opens it, which
  // is why the tests go through here or repeat both calls themselves.
  QString Project(const QString& AName) {
    const QString path = MakeProject(AName);
    RegisterProjectTreeDisplay();
    return path;
  }
  // A window that is already there is used again, so a test can open several projects one after
  // another in the same form. The check is an EXPECT because ASSERT cannot be used in a function
  // that returns a value.
  TFrm_Main& OpenInWindow(const QString& APath) {
    TFrm_Main& form = window ? *window : ShownWindow();
    form.OpenProjectFromFile(APath, true);
    EXPECT_NE(form.ProjectManager(), nullptr);
    return form;
  }
  // Ctrl+F5 to the window, once the rules have enabled the command.
  void PressSync(TFrm_Main& AForm) {
    QAction* action = AForm.Actions()->Action("Act_CloudProjectSync");
    // A shortcut does nothing while its action is disabled, so the key waits until the rules have
    // enabled the command and the actions are no longer suspended.
    ASSERT_TRUE(WaitUntil([&] { return action->isEnabled() && !AForm.Actions()->Suspended(); }));
    AForm.activateWindow();
    QTest::keyClick(&AForm, Qt::Key_F5, Qt::ControlModifier);
  }
  // Runs the command as the menu does, once the rules have enabled it.
  static void TriggerWhenReady(TFrm_Main& AForm, const char* AName) {
    QAction* action = AForm.Actions()->Action(AName);
    ASSERT_TRUE(WaitUntil([&] { return action->isEnabled() && !AForm.Actions()->Suspended(); })) << AName;
    action->trigger();
  }
  // The body is captured by value and answers each check until another script replaces it, so a
  // test that opens or syncs several times must script anew when the answer should differ.
  void ScriptCheck(const QByteArray& ABody) {
    // A script wins over the cloud stand-in's own answer.
    services.SetResponder(QStringLiteral("/v6/sync/preSync"),
                          [ABody](const StandInRequest&) { return StandInReply::Text(ABody, "application/json"); });
  }
  struct TUploaded {
    QString path;
    TFrm_Main* form = nullptr;
    QString cloudID;  // empty when the upload failed
  };
  // "Shop" opened and uploaded once; its patches come from APeer, a file peer on a thread of its own.
  TUploaded UploadShopServedBy(test::ThreadedFileServer& APeer, CloudServiceStandIn& ACloud) {
    EXPECT_TRUE(APeer.IsListening());
    ACloud.ServePatchesFrom(&APeer);
    TUploaded shop;
    shop.path = Project(QStringLiteral("Shop"));
    shop.form = &OpenInWindow(shop.path);
    shop.cloudID = UploadOnce(*shop.form, ACloud);
    return shop;
  }
  // The cloud knows the project after one upload; returns its cloud identifier.
  QString UploadOnce(TFrm_Main& AForm, CloudServiceStandIn& ACloud) {
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Upload->click(); });
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                  [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
    PressSync(AForm);
    EXPECT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    return ACloud.Projects().isEmpty() ? QString() : ACloud.Projects().first().cloudID;
  }
  // Counts the requests to a path since the test began. The number keeps growing, so tests that
  // sync more than once take it before a run and compare the difference.
  int Sent(const char* APath) const { return static_cast<int>(services.RequestsTo(QString::fromLatin1(APath)).size()); }
};

// Shows that the check goes by whether push and pull are present and not null, not by what they
// hold. Each row runs in the same window, and the buttons, icons and comment box are read while
// the dialog is up, before Cancel ends the run.
TEST_F(CloudSyncWindowTest, TheCheckAnswersEachReplyAsTheTableSays) {
  struct Case {
    const char* name;
    QByteArray reply;
    QString alert;            // empty: none
    QStringList buttons;      // empty: no dialog
    bool conflictIcon = false;
  };
  // A missing pull is not the same as a null one: without the key a download is offered, with null
  // there is none. In the same way a push whose added list is empty still offers the upload.
  const Case cases[] = {
      {"in step", R"({"code":0,"ID":"c1","push":null,"pull":null})", QStringLiteral("The cloud data is already up to date."), {}},
      {"push null without pull wants a pull", R"({"code":0,"ID":"c1","push":null})", {}, {"Btn_Download", "Btn_Cancel"}},
      {"an empty added array still pushes", R"({"code":0,"ID":"c1","push":{"index":{"added":[]}},"pull":null})", {},
       {"Btn_Upload", "Btn_Cancel"}},
      {"both ways", R"({"code":0,"ID":"c1","push":{"index":{"updated":[]}},"pull":{"index":{}}})", {},
       {"Btn_Upload", "Btn_Download", "Btn_Cancel"}, true},
      {"a refusal", R"({"code":1,"message":"quota"})", QStringLiteral("quota"), {}},
  };
  TFrm_Main& form = OpenInWindow(Project(QStringLiteral("Shop")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptCheck(c.reply);
    ModalSteps steps;
    // Stays empty unless the dialog step runs, which tells a dialog that did not come from one
    // that showed nothing.
    std::optional<DialogLook> look;
    if (!c.alert.isEmpty()) steps.Answer(1);
    if (!c.buttons.isEmpty()) {
      steps.On<TForm_CloudProgress>([&](TForm_CloudProgress* d) {
        look = Look(d);
        d->Btn_Cancel->click();
      });
    }
    const int before = Sent("/v6/sync/preSync");
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_EQ(Sent("/v6/sync/preSync"), before + 1);
    // The whole list is compared, so a second alert or an unexpected one fails the row too.
    EXPECT_EQ(steps.alerts, c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
    if (!c.buttons.isEmpty()) {
      ASSERT_TRUE(look.has_value());
      EXPECT_EQ(look->buttons, c.buttons);
      EXPECT_EQ(look->conflictIcon, c.conflictIcon);
      EXPECT_EQ(look->stateIcon, !c.conflictIcon);
      // The comment box belongs to a plain upload: the row with the empty added array shows it,
      // while "both ways" has an Upload button but also the conflict icon, and so no box.
      EXPECT_EQ(look->comment, c.buttons.contains(QStringLiteral("Btn_Upload")) && !c.conflictIcon);
    }
  }
}

// The service answers the check with status 500 and an HTML body. The alert must carry some text,
// but none of the markup, so a user does not get a raw page to read.
TEST_F(CloudSyncWindowTest, AServerErrorPageAlertsTheTransportsText) {
  TFrm_Main& form = OpenInWindow(Project(QStringLiteral("Shop")));
  services.SetResponder(QStringLiteral("/v6/sync/preSync"), [](const StandInRequest&) {
    return StandInReply::Text("<html><body>Internal error</body></html>", "text/html", 500);
  });
  ModalSteps steps;
  steps.Answer(1);
  PressSync(form);
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
  ASSERT_EQ(steps.alerts.size(), 1);
  EXPECT_FALSE(steps.alerts.first().isEmpty());
  EXPECT_FALSE(steps.alerts.first().contains(QStringLiteral("<html>"))) << "the page itself is not shown";
}

// Publishing comes with its own issue; the check's publish rows run here with
// a continuation of the test's own.
TEST_F(CloudSyncWindowTest, APublishCheckUploadsAtOnceThenGoesOnAndAFailedOneStops) {
  const QString path = Project(QStringLiteral("Shop"));
  // With this on, opening a project sends a check of its own, as
  // OpenAndCloseChecksMoveOnlyWhatTheirRowsSay shows, and that would mix with the checks made
  // here.
  GetAppOption().IsPromptySyncWithOpenProject = false;
  OpenInWindow(path);
  ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
  EXPECT_TRUE(cloud.CanPublish()) << "a logged-in user can publish";
  struct Case {
    const char* name;
    QByteArray check;
    bool dialog;
    QStringList alerts;
    bool goesOn;
  };
  const Case cases[] = {
      {"in step", R"({"code":0,"ID":"c1","push":null,"pull":null})", false, {}, true},
      {"needs an upload", R"({"code":0,"ID":"c1","push":{"index":{"added":[{"name":"Main.tvlk"}]}},"pull":null})", true, {},
       true},
      {"refused", R"({"code":2,"message":"blocked"})", false, {QStringLiteral("blocked")}, false},
  };
  // The push succeeds in this test, so the row that needs an upload can go on to its continuation.
  services.SetReply(QStringLiteral("/v6/sync/push"), StandInReply::Text(R"({"code":0,"ID":"c1"})", "application/json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptCheck(c.check);
    const int pushes = Sent("/v6/sync/push");
    ModalSteps steps;
    bool sawDialog = false;
    // Starts as true, so the expectation below holds only if the dialog step ran and found neither
    // the box nor the button.
    bool commentShown = true;
    if (c.dialog) {
      // Auto start: the upload begins on show, and the dialog closes by itself.
      steps.On<TForm_CloudProgress>([&](TForm_CloudProgress* d) {
        sawDialog = true;
        commentShown = d->Lay_Comment->isVisible() || d->Btn_Upload->isVisible();
      });
    }
    for (int i = 0; i < c.alerts.size(); ++i) steps.Answer(1);
    bool wentOn = false;
    cloud.CheckSyncInfo(TSyncTrigger::stPublish, [&] { wentOn = true; });
    // No step closes the dialog here, so the wait also asks that no modal widget is left: it has
    // to go by itself.
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !cloud.IsRuning() && QApplication::activeModalWidget() == nullptr; }));
    if (c.goesOn) {
      // The continuation may come after the manager has stopped running, so it is waited for on
      // its own.
      ASSERT_TRUE(WaitUntil([&] { return wentOn; }));
    } else {
      // To show that something does not happen, events already posted must run first; otherwise a
      // late continuation would slip past the check.
      test::DrainPostedEvents();
      EXPECT_FALSE(wentOn);
    }
    EXPECT_EQ(steps.alerts, c.alerts);
    EXPECT_EQ(sawDialog, c.dialog);
    if (c.dialog) {
      EXPECT_FALSE(commentShown) << "no comment box and no buttons with auto start";
      EXPECT_EQ(Sent("/v6/sync/push"), pushes + 1);
    }
  }
}

// Follows one project through the cloud and back: copy A uploads whole, then uploads a change, and
// copy B, which still has A's first state, pulls that change. The order matters, since B's page
// count is judged against the count A had after its change.
TEST_F(CloudSyncWindowTest, TwoCopiesOfOneProjectMeetThroughTheCloud) {
  CloudServiceStandIn cloud(services);
  const QString a = Project(QStringLiteral("Shop"));
  const QString copyFolder = test::MakeTempFolder(QStringLiteral("copyB"));
  const QString b = copyFolder + QStringLiteral("/Shop.tvlp");
  // Copied before A is opened or uploaded, so B has the same content and project identity but
  // knows nothing of what A does later.
  ASSERT_TRUE(QFile::copy(a, b));

  // Copy A goes up whole, with a comment.
  TFrm_Main& form = OpenInWindow(a);
  {
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) {
      // The comment must be in the box before Upload is pressed, as it travels with that push and
      // is read back from the first revision.
      d->Mmo_Comment->setPlainText(QStringLiteral("first upload"));
      d->Btn_Upload->click();
    });
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                  [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
  }
  ASSERT_EQ(cloud.Projects().size(), 1);
  const CloudServiceStandIn::Project& up = cloud.Projects().first();
  EXPECT_EQ(up.revisions.value(0).message, QStringLiteral("first upload"));
  EXPECT_TRUE(up.entries.contains(QStringLiteral("Main.tvlk")));
  for (const QString& name : up.entries.keys()) EXPECT_FALSE(name.contains(QStringLiteral("9A5BF20F"))) << name.toStdString();
  // The link to the cloud is looked up by project ID and name together, and a successful upload
  // records it.
  EXPECT_EQ(TCloudStateManager::I().GetCloudIDBy(form.ProjectManager()->GetID(), QStringLiteral("Shop")), up.cloudID);

  // A new page in A: exactly the changed entries travel.
  TFeskDocument* document = form.ProjectManager()->GetDocument();
  document->AddPage(document->GetMainModule(), QStringLiteral("Added in A"));
  ASSERT_TRUE(form.ProjectManager()->Save());
  // Counts the page just added, so the older copy B is expected to have one page less.
  const int pagesInA = document->GetAllPageCount();
  {
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Upload->click(); });
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                  [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
  }
  ASSERT_EQ(cloud.PushedEntries().size(), 2);
  // There is one list of entries for each push: index 0 is the whole project, index 1 the change.
  // Main.tvlk is among the changed entries because adding a page alters it as well.
  const QStringList second = cloud.PushedEntries().at(1);
  EXPECT_TRUE(second.contains(QStringLiteral("Main.tvlk")));
  EXPECT_LT(second.size(), cloud.PushedEntries().at(0).size()) << "only what changed goes up the second time";

  // Copy B, still as A was first, comes down to A's state when synchronised.
  GetAppOption().IsPromptySyncWithOpenProject = false;
  form.OpenProjectFromFile(b, true);
  ASSERT_EQ(form.ProjectManager()->FileName(), b);
  EXPECT_EQ(form.ProjectManager()->GetDocument()->GetAllPageCount(), pagesInA - 1);
  {
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) {
      // B has no changes of its own, so the dialog offers the download alone.
      EXPECT_FALSE(d->Btn_Upload->isVisible());
      d->Btn_Download->click();
    });
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                  [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
  }
  ASSERT_NE(form.ProjectManager(), nullptr);
  // The manager and the document are fetched again after the download, because the file was loaded
  // anew; document above still refers to the one from A.
  EXPECT_EQ(form.ProjectManager()->GetDocument()->GetAllPageCount(), pagesInA) << "the merged file was reloaded";
  bool found = false;
  for (TFeskPage* page : form.ProjectManager()->GetDocument()->GetAllPages()) found |= page->Title() == QStringLiteral("Added in A");
  EXPECT_TRUE(found);
}

// Checks what a sync check may do on its own. On open, local changes are left alone, and cloud
// changes are pulled at once when the prompt is off. On close, the user is asked, and cloud
// changes lead to no dialog.
TEST_F(CloudSyncWindowTest, OpenAndCloseChecksMoveOnlyWhatTheirRowsSay) {
  const QString path = Project(QStringLiteral("Shop"));
  TAppOption& option = GetAppOption();
  option.IsPromptySyncWithOpenProject = true;
  // Open, local changes only: nothing is offered.
  ScriptCheck(R"({"code":0,"ID":"c1","push":{"index":{"updated":[{"name":"Main.tvlk"}]}},"pull":null})");
  TFrm_Main& form = OpenInWindow(path);
  ASSERT_TRUE(WaitUntil([&] { return Sent("/v6/sync/preSync") == 1 && !GetCloudProjectSyncManager().IsRuning(); }));
  // A dialog could still be waiting in the event queue, so the queue is emptied before its absence
  // is checked.
  test::DrainPostedEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(Sent("/v6/sync/push"), 0);

  // Open, cloud changes, the prompt switched off by the time the answer comes: pulled at once.
  StandInReply held = StandInReply::Text(R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[]}}})", "application/json");
  // Holding the reply makes room between the request and its answer, in which the option is
  // switched off. The answer must then be handled by the option's value at that time, not by the
  // one at sending.
  held.held = true;
  services.SetResponder(QStringLiteral("/v6/sync/preSync"), [held](const StandInRequest&) { return held; });
  // The pull is refused with the text "later". Seeing that text in an alert proves the pull was
  // asked for, and the refusal keeps the project from being changed.
  services.SetReply(QStringLiteral("/v6/sync/pull"), StandInReply::Json(7, QStringLiteral("later")));
  form.OpenProjectFromFile(Project(QStringLiteral("Other")), true);
  // The count is two because the first open already sent one check.
  ASSERT_TRUE(WaitUntil([&] { return Sent("/v6/sync/preSync") == 2; }));
  option.IsPromptySyncWithOpenProject = false;
  {
    ModalSteps steps;
    steps.Answer(1);  // the pull's own failure text
    services.ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntil([&] { return steps.Done(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("later")});
  }
  // The steps hold no answer for a sync dialog, and the pull went out all the same.
  EXPECT_EQ(Sent("/v6/sync/pull"), 1) << "no dialog came between";

  // Close of a changed, linked project: asked once; the answer decides, a pull is never taken on close.
  struct CloseCase {
    const char* name;
    int answer;
    int checks;
  };
  // Answer 6 is yes and leads to one check before the close; 7 is no and closes without asking the
  // service.
  for (const CloseCase& c : {CloseCase{"yes checks", 6, 1}, CloseCase{"no goes on", 7, 0}}) {
    SCOPED_TRACE(c.name);
    option.IsPromptSyncWithClose = true;
    // The script reports cloud changes, the very case in which a pull could be offered; the close
    // must still go through without a dialog.
    ScriptCheck(R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[]}}})");
    form.OpenProjectFromFile(path, true);
    ASSERT_TRUE(WaitUntil([&] { return !GetCloudProjectSyncManager().IsRuning(); }));
    TProjectManager* project = form.ProjectManager();
    // The record links the project to the cloud, and the page added and saved below makes it
    // differ from what was synced. The question about closing is expected with both in place.
    TCloudStateManager::I().AddRecord(project->GetID(), project->GetName(), QStringLiteral("c1"));
    project->GetDocument()->AddPage(project->GetDocument()->GetMainModule(), QStringLiteral("More"));
    ASSERT_TRUE(project->Save());
    // Taken after opening and saving, so the difference counts the checks of the close alone.
    const int before = Sent("/v6/sync/preSync");
    ModalSteps steps;
    QStringList asked;
    steps.On<TFrm_PromptAgain>([&](TFrm_PromptAgain* d) {
      // The question's text is gathered from the dialog's labels before done ends it, since the
      // labels go with the dialog.
      for (QLabel* label : d->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) asked << label->text();
      }
      d->done(c.answer);
    });
    QAction* close = form.Actions()->Action("Act_ProjectClose");
    ASSERT_TRUE(WaitUntil([&] { return close->isEnabled(); }));
    close->trigger();
    // The project manager is null once the project has closed, so this waits for the close itself
    // and not just for the answer.
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && form.ProjectManager() == nullptr; }));
    EXPECT_TRUE(asked.contains(QStringLiteral("The project is modified. Sync it now?"))) << asked.join(u'|').toStdString();
    EXPECT_EQ(Sent("/v6/sync/preSync") - before, c.checks);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// Runs three failures in a row on one project: an upload that gets no answer, a download that
// breaks off, and a patch with an entry outside the project. After each the project file must be
// byte for byte what it was at the start.
TEST_F(CloudSyncWindowTest, NothingIsLostWhenTheServiceFails) {
  const TOwnTempFolder temp(QStringLiteral("patches"));
  CloudServiceStandIn cloud(services);
  const QString path = Project(QStringLiteral("Shop"));
  TFrm_Main& form = OpenInWindow(path);
  const QByteArray before = test::ReadFileBytes(path);

  // The upload is dropped unanswered.
  services.SetResponder(QStringLiteral("/v6/sync/push"), [](const StandInRequest&) {
    StandInReply reply;
    reply.drop = true;
    return reply;
  });
  {
    ModalSteps steps;
    // Upload is pressed and the alert answered, and there is no step for closing: after a failed
    // upload the dialog goes by itself.
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Upload->click(); });
    steps.Answer(1);
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Unable to sync. Please check the network connection and try again.")});
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed";
  // At least one and not exactly one, since a request dropped without an answer may be sent again.
  EXPECT_GE(Sent("/v6/sync/push"), 1);
  EXPECT_TRUE(QDir(temp.Path()).entryList(QDir::Files).isEmpty()) << "the patch file is gone";
  EXPECT_EQ(test::ReadFileBytes(path), before);
  // A link is recorded after a successful upload, so a failed one must leave the lookup empty.
  EXPECT_TRUE(TCloudStateManager::I().GetCloudIDBy(form.ProjectManager()->GetID(), QStringLiteral("Shop")).isEmpty());

  // A download cut short leaves the file and the dialog ready again.
  ScriptCheck(R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[{"name":"x.xml"}]}}})");
  // The address of the patch points back to the same loopback service, which is how /files/cut.zip
  // can be scripted below.
  const QByteArray pulled = "{\"code\":0,\"ID\":\"c1\",\"URL\":\"" + services.BaseURL().toUtf8() + "/files/cut.zip\"}";
  services.SetResponder(QStringLiteral("/v6/sync/pull"),
                        [pulled](const StandInRequest&) { return StandInReply::Text(pulled, "application/json"); });
  StandInReply cut = StandInReply::Text(test::StandInZip({{QStringLiteral("x.xml"), QByteArray(4000, 'x')}}), "application/zip");
  // The cut falls inside the archive however well its data shrinks: the entry's local header takes
  // 30 + 5 bytes, its directory record 46 + 5 and the end record 22, which is 108 before the data
  // is counted.
  cut.cutAfter = 100;
  services.SetReply(QStringLiteral("/files/cut.zip"), cut);
  {
    ModalSteps steps;
    bool readyAgain = false;
    // The same dialog serves the first and third step, with the alert between them. Unlike a
    // failed upload, a failed download leaves the dialog open, so Cancel is needed to end the run.
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Download->click(); });
    steps.Answer(1);
    steps.On<TForm_CloudProgress>([&](TForm_CloudProgress* d) {
      // Read before Cancel is pressed: the download can be tried again and the dialog is free to
      // close.
      readyAgain = d->Btn_Download->isEnabled() && d->FormCanClose();
      d->Btn_Cancel->click();
    });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Failed to download.")});
    EXPECT_TRUE(readyAgain);
  }
  EXPECT_EQ(test::ReadFileBytes(path), before);

  // A patch that reaches outside the project is refused; the file stays.
  services.SetReply(QStringLiteral("/files/cut.zip"),
                    StandInReply::Text(test::StandInZip({{QStringLiteral("../x"), "x"}}), "application/zip"));
  {
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Download->click(); });
    steps.Answer(1);
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Cancel->click(); });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Errors in merging patch packages into the current project.")});
  }
  EXPECT_EQ(test::ReadFileBytes(path), before);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).absolutePath() + QStringLiteral("/../x")));
}

// An upload under way can be stopped from its dialog: Cancel closes it, the
// request ends unanswered, nothing is recorded and no patch is left behind.
TEST_F(CloudSyncWindowTest, CancelStopsAnUploadUnderWay) {
  const TOwnTempFolder temp(QStringLiteral("cancelled"));
  CloudServiceStandIn cloud(services);
  const QString path = Project(QStringLiteral("Shop"));
  TFrm_Main& form = OpenInWindow(path);
  const QByteArray before = test::ReadFileBytes(path);
  // The service takes the upload and never answers while the test looks.
  StandInReply silent = StandInReply::Text(R"({"code":0,"ID":"c9"})", "application/json");
  silent.held = true;
  services.SetResponder(QStringLiteral("/v6/sync/push"), [silent](const StandInRequest&) { return silent; });
  {
    ModalSteps steps;
    bool cancelOffered = false;
    steps.On<TForm_CloudProgress>([&](TForm_CloudProgress* d) {
      QTest::mouseClick(d->Btn_Upload, Qt::LeftButton);
      // Waiting inside the dialog step lets the request reach the service first; pressed earlier,
      // Cancel might stop the run before there was an upload to stop.
      ASSERT_TRUE(WaitUntil([&] { return Sent("/v6/sync/push") == 1; }));
      cancelOffered = d->Btn_Cancel->isVisible() && d->Btn_Cancel->isEnabled();
      QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton);
    });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_TRUE(cancelOffered);
    EXPECT_TRUE(steps.alerts.isEmpty());
  }
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the dialog closed";
  EXPECT_TRUE(QDir(temp.Path()).entryList(QDir::Files).isEmpty()) << "the patch file is gone";
  // The held answer reports success with the ID c9. It is released after the cancel and the events
  // are drained, so a late answer that still recorded a link would show in the next check.
  services.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_TRUE(TCloudStateManager::I().GetCloudIDBy(form.ProjectManager()->GetID(), QStringLiteral("Shop")).isEmpty());
  EXPECT_EQ(test::ReadFileBytes(path), before);
}

// A download under way stops alike by Cancel, by Escape and by the close box:
// the dialog closes, nothing is merged and no temporary file is left behind.
TEST_F(CloudSyncWindowTest, EveryWayOfClosingStopsADownloadAndLeavesNoFile) {
  const TOwnTempFolder temp(QStringLiteral("pulls"));
  CloudServiceStandIn cloud(services);
  const QString path = Project(QStringLiteral("Shop"));
  TFrm_Main& form = OpenInWindow(path);
  const QByteArray before = test::ReadFileBytes(path);
  ScriptCheck(R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[{"name":"x.xml"}]}}})");
  const QByteArray pulled = "{\"code\":0,\"ID\":\"c1\",\"URL\":\"" + services.BaseURL().toUtf8() + "/files/held.zip\"}";
  services.SetResponder(QStringLiteral("/v6/sync/pull"),
                        [pulled](const StandInRequest&) { return StandInReply::Text(pulled, "application/json"); });
  // The archive itself is valid. Were it merged in spite of the cancel, the project file would
  // change and the last comparison would fail.
  StandInReply held = StandInReply::Text(test::StandInZip({{QStringLiteral("x.xml"), "<x/>"}}), "application/zip");
  held.held = true;
  services.SetReply(QStringLiteral("/files/held.zip"), held);
  // The mouse ways use the dialog's own buttons, while Escape is sent to whichever widget has the
  // focus, as a key press from the user would be.
  const std::function<void(TForm_CloudProgress*)> ways[] = {
      [](TForm_CloudProgress* d) { QTest::mouseClick(d->Btn_Cancel, Qt::LeftButton); },
      [](TForm_CloudProgress*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [](TForm_CloudProgress* d) { QTest::mouseClick(d->BtnCloseWin(), Qt::LeftButton); },
  };
  const char* const names[] = {"Cancel", "Escape", "close box"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([&](TForm_CloudProgress* d) {
      QTest::mouseClick(d->Btn_Download, Qt::LeftButton);
      // Requests add up over the rounds and each round fetches the file once, so the first round
      // waits for 1, the second for 2 and the third for 3.
      ASSERT_TRUE(WaitUntil([&] { return Sent("/files/held.zip") == i + 1; }));
      ways[i](d);
    });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    EXPECT_TRUE(steps.alerts.isEmpty()) << steps.alerts.join(QLatin1Char('|')).toStdString();
    // Closing may finish a little after the run has ended, so the dialog's going is waited for
    // before the folder is looked at.
    EXPECT_TRUE(WaitUntil([] { return QApplication::activeModalWidget() == nullptr; })) << "the dialog closed";
    EXPECT_TRUE(QDir(temp.Path()).entryList(QDir::Files).isEmpty()) << QDir(temp.Path()).entryList(QDir::Files).join(
                                                                        QLatin1Char(' ')).toStdString();
  }
  // All three held downloads are let go at the end, so the file comparison also covers answers
  // that arrive after their dialogs have closed.
  services.ReleaseHeldReplies();
  test::DrainPostedEvents();
  EXPECT_EQ(test::ReadFileBytes(path), before);
}

// Lowers the page limits and offers patches that each break one of them. The alert must name the
// page, and the project file must stay the same, including for the good entry that stands in the
// archive ahead of the page.
TEST_F(CloudSyncWindowTest, APageBeyondThePageLimitsRefusesThePatchWithNothingMerged) {
  // ContainerLimits gives access to shared values. The destructor puts them back even when an
  // ASSERT leaves the test early, so later tests do not run with the small limits.
  struct TRestoreLimits {
    TContainerLimits saved = ContainerLimits();
    ~TRestoreLimits() { ContainerLimits() = saved; }
  } restoreLimits;
  ContainerLimits().MaxElementsPerPage = 500;
  ContainerLimits().MaxPageBytes = 20000;
  ContainerLimits().MaxCharactersPerText = 100;
  CloudServiceStandIn cloud(services);
  const QString path = Project(QStringLiteral("Shop"));
  TFrm_Main& form = OpenInWindow(path);
  const QByteArray before = test::ReadFileBytes(path);
  ScriptCheck(R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[{"name":"TVLB/PG-9.tvlb"}]}}})");
  const QByteArray pulled = "{\"code\":0,\"ID\":\"c1\",\"URL\":\"" + services.BaseURL().toUtf8() + "/files/pages.zip\"}";
  services.SetResponder(QStringLiteral("/v6/sync/pull"),
                        [pulled](const StandInRequest&) { return StandInReply::Text(pulled, "application/json"); });
  const QByteArray head = R"(<page version="5.0" minAllowVersion="5.0"><controls>)";
  const QByteArray tail = "</controls></page>";
  // Each page breaks a single limit. 600 elements pass 500 but take about 2400 bytes, far below
  // 20000; 30000 bytes in a comment pass 20000 without adding elements; a text of 150 characters
  // passes 100 in a small page.
  const struct {
    const char* what;
    QByteArray page;
  } cases[] = {
      {"elements", head + QByteArray("<a/>").repeated(600) + tail},
      {"bytes", head + "<!--" + QByteArray(30000, 'x') + "-->" + tail},
      {"text", head + R"(<control controlID="C1" controlTypeID="Label"><text>)" + QByteArray(150, 'x') +
                   "</text></control>" + tail},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The picture is valid and comes first. If entries were merged as they are read, it would be
    // in the project before the page was refused.
    services.SetReply(QStringLiteral("/files/pages.zip"),
                      StandInReply::Text(test::StandInZip({{QStringLiteral("images/new.png"), "picture"},
                                                           {QStringLiteral("TVLB/PG-9.tvlb"), c.page}}),
                                         "application/zip"));
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Download->click(); });
    steps.Answer(1);
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Cancel->click(); });
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    ASSERT_EQ(steps.alerts.size(), 1);
    EXPECT_TRUE(steps.alerts.first().startsWith(QStringLiteral("Page \"TVLB/PG-9.tvlb\" cannot be loaded")))
        << steps.alerts.first().toStdString();
    EXPECT_EQ(test::ReadFileBytes(path), before) << "nothing of the patch was merged";
  }
}

// Bytes that do not shrink in a ZIP.
QByteArray Noise(qsizetype ABytes, quint32 ASeed) {
  QByteArray bytes(ABytes, Qt::Uninitialized);
  QRandomGenerator(ASeed).fillRange(reinterpret_cast<quint32*>(bytes.data()), ABytes / 4);
  return bytes;
}

// Takes a large patch through the whole path, from the peer's thread to the project file on disk.
// The project is uploaded first, so the entry set in the cloud afterwards is the one difference
// and leads to a download.
TEST_F(CloudSyncWindowTest, ASeventyMegabytePatchComesDownAndIsMerged) {
  test::ThreadedFileServer peer;
  CloudServiceStandIn cloud(services);
  const TUploaded shop = UploadShopServedBy(peer, cloud);
  ASSERT_FALSE(shop.cloudID.isEmpty());
  // Another copy added 70 MB; the patch is larger than an upload may be without a question.
  const QByteArray big = Noise(70 * 1024 * 1024, 7);
  cloud.SetEntry(shop.cloudID, QStringLiteral("images/big.bin"), big);
  ModalSteps steps;
  steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Download->click(); });
  steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
  PressSync(*shop.form);
  // The wait is given 120000 milliseconds, because fetching and merging 70 MB takes far longer
  // than the small patches elsewhere.
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }, 120000));
  EXPECT_TRUE(steps.alerts.isEmpty()) << steps.alerts.join(QLatin1Char('|')).toStdString();
  // The upload before took nothing from the peer, so the one request is the patch, fetched once.
  EXPECT_EQ(peer.Requests(), 1);
  QByteArray merged;
  // The entry is read back from the project's archive on disk, which shows that the merge reached
  // the file and not just the open document.
  for (const auto& [name, bytes] : test::ReadZipBytes(test::ReadFileBytes(shop.path))) {
    if (name == QLatin1String("images/big.bin")) merged = bytes;
  }
  EXPECT_EQ(merged.size(), big.size());
  // Comparing inside EXPECT_TRUE keeps a failure from printing two arrays of 70 MB each.
  EXPECT_TRUE(merged == big) << "the entry came whole";
  EXPECT_NE(shop.form->ProjectManager(), nullptr);
}

// A patch over the size limit would be too large on a second try as well, so the Download button
// must end up disabled. That differs from the broken-off download in
// NothingIsLostWhenTheServiceFails, where the button is ready again.
TEST_F(CloudSyncWindowTest, APatchPastTheCapFailsOnceAndIsNotOfferedAgain) {
  struct TRestoreLimits {
    TContainerLimits saved = ContainerLimits();
    ~TRestoreLimits() { ContainerLimits() = saved; }
  } restoreLimits;
  test::ThreadedFileServer peer;
  CloudServiceStandIn cloud(services);
  const TUploaded shop = UploadShopServedBy(peer, cloud);
  ASSERT_FALSE(shop.cloudID.isEmpty());
  // No patch may be larger than a project may hold: here 2 MiB.
  ContainerLimits().MaxTotalSize = 2 * 1024 * 1024;
  cloud.SetEntry(shop.cloudID, QStringLiteral("images/big.bin"), Noise(4 * 1024 * 1024, 9));
  const QByteArray before = test::ReadFileBytes(shop.path);
  ModalSteps steps;
  // Starts as true, so a step that did not run could not pass for a disabled button.
  bool offeredAgain = true;
  steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Download->click(); });
  steps.Answer(1);
  steps.On<TForm_CloudProgress>(
      [&](TForm_CloudProgress* d) {
        offeredAgain = d->Btn_Download->isEnabled();
        d->Btn_Cancel->click();
      },
      [](TForm_CloudProgress* d) { return d->FormCanClose(); });
  PressSync(*shop.form);
  ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
  ASSERT_EQ(steps.alerts.size(), 1);
  EXPECT_TRUE(steps.alerts.first().startsWith(QStringLiteral("Failed to download. "))) << steps.alerts.first().toStdString();
  // The alert must be longer than its fixed beginning, so a reason has to follow, whatever its
  // wording.
  EXPECT_GT(steps.alerts.first().size(), QStringLiteral("Failed to download. ").size()) << "the reason follows";
  EXPECT_FALSE(offeredAgain);
  EXPECT_EQ(peer.Requests(), 1) << "fetched once";
  EXPECT_EQ(test::ReadFileBytes(shop.path), before);
}

// Reaches the cloud commands by the toolbar button, by the submenu and by their actions. The
// project file is removed near the end, because the revisions command behaves differently once the
// file is gone.
TEST_F(CloudSyncWindowTest, TheButtonTheMenuAndTheKeysReachTheCloud) {
  const QString path = Project(QStringLiteral("Shop"));
  GetAppOption().IsPromptySyncWithOpenProject = false;
  TFrm_Main& form = OpenInWindow(path);
  QStringList opened;
  // Pages that would open in the desktop's browser are collected in opened instead. The function
  // refers to this local list, so the previous opener has to be back in place before the test
  // ends.
  const DesktopOpener previous = SetDesktopOpener([&](const QUrl& AUrl) {
    opened << AUrl.toString();
    return true;
  });
  ScriptCheck(R"({"code":0,"ID":"c1","push":null,"pull":null})");
  {
    // The toolbar button runs the sync.
    ModalSteps steps;
    steps.Answer(1);
    QWidget* button = form.Control(QStringLiteral("Btn_SyncProject"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return button->isEnabled(); }));
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return steps.Done(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("The cloud data is already up to date.")});
  }
  // The main menu's cloud submenu: help opens a page, revisions of a file
  // that is gone alert that the project is new.
  QMenu* cloud = form.MainHotPopup()->findChild<QMenu*>(QStringLiteral("Mu_CloudProject_Hot"));
  ASSERT_NE(cloud, nullptr);
  const QStringList wanted{"Act_CloudProjectSync", "Act_CloudProjectShare", "Act_CloudProjectManage",
                           "Act_CloudProjectVersion", "Act_CloudProjectHelp"};
  QStringList enabled;
  // The rules look again once the run has ended.
  EXPECT_TRUE(WaitUntil([&] {
    enabled.clear();
    for (QAction* item : cloud->actions()) {
      if (item->isEnabled()) enabled << item->objectName();
    }
    return enabled == wanted;
  })) << enabled.join(u',').toStdString();
  TriggerWhenReady(form, "Act_CloudProjectHelp");
  EXPECT_EQ(opened.size(), 1);
  // The project stays open in the window while its file disappears, which makes the revisions
  // command treat it as one that was not saved.
  ASSERT_TRUE(QFile::remove(path));
  {
    ModalSteps steps;
    steps.Answer(1);
    TriggerWhenReady(form, "Act_CloudProjectVersion");
    ASSERT_TRUE(WaitUntil([&] { return steps.Done(); }));
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Current project is a new one. Please save and then continue.")});
  }
  SetDesktopOpener(previous);
}

// Separates a service that is down from one that answers no. Replies with status 503 keep the link
// and are tried again until the third failure; a proper reply then either changes the link or
// removes it.
TEST_F(CloudSyncWindowTest, OnlyTheServicesNoUnlinksAndThreeFailuresStopTheRetries) {
  // In place before the window opens the project, so the retry timer runs on this clock and waits
  // for Advance instead of real time.
  test::ManualTimeline clock;
  const QString path = Project(QStringLiteral("Shop"));
  // Kept as a copy, since another project is made further down and the lookups must go on using
  // the ID of this one.
  const QString id = projectID;
  // The link exists before the project is opened, so that opening it gives the manager something
  // to ask the service about.
  TCloudStateManager::I().AddRecord(id, QStringLiteral("Shop"), QStringLiteral("c1"));
  GetAppOption().IsPromptySyncWithOpenProject = false;
  services.SetReply(QStringLiteral("/v6/sync/exists"), StandInReply::Text("<html>down</html>", "text/html", 503));
  TFrm_Main& form = OpenInWindow(path);
  // The count and the timer are not reached through the interface, so the concrete manager is
  // needed.
  auto* manager = dynamic_cast<TCloudProjectSyncManager*>(&GetCloudProjectSyncManager());
  ASSERT_NE(manager, nullptr);
  for (int failures = 1; failures <= 3; ++failures) {
    SCOPED_TRACE(failures);
    ASSERT_TRUE(WaitUntil([&] { return manager->CheckCount() == failures; }));
    // The timer is still running after the first and second failure and stopped after the third.
    // The last Advance therefore starts nothing, and the total below stays at 3.
    EXPECT_EQ(manager->IsCheckTimerActive(), failures < 3);
    EXPECT_EQ(TCloudStateManager::I().GetCloudIDBy(id, QStringLiteral("Shop")), QStringLiteral("c1"));
    clock.Advance(TCloudProjectSyncManager::kCheckInterval);
  }
  EXPECT_EQ(Sent("/v6/sync/exists"), 3);

  struct Case {
    const char* reply;
    QString cloudID;
  };
  // The service's ID replaces the recorded one, so c1 becomes c9; the answer that the project does
  // not exist then leaves no link.
  for (const Case& c : {Case{R"({"code":0,"exist":true,"ID":"c9"})", QStringLiteral("c9")},
                        Case{R"({"code":0,"exist":false})", QString()}}) {
    services.SetReply(QStringLiteral("/v6/sync/exists"), StandInReply::Text(c.reply, "application/json"));
    // The same file again would open nothing: another one comes between.
    form.OpenProjectFromFile(Project(QStringLiteral("Between")), true);
    ASSERT_TRUE(WaitUntil([&] { return !GetCloudProjectSyncManager().IsRuning(); }));
    test::DrainPostedEvents();
    // Counted after the project in between has settled, so the wait below is met by the check for
    // this project and by no earlier one.
    const int before = Sent("/v6/sync/exists");
    form.OpenProjectFromFile(path, true);
    ASSERT_TRUE(WaitUntil([&] { return Sent("/v6/sync/exists") == before + 1; }));
    ASSERT_TRUE(WaitUntil([&] { return TCloudStateManager::I().GetCloudIDBy(id, QStringLiteral("Shop")) == c.cloudID; }));
  }
}

// Marks the border of the question about size: 200 pages go up directly, 201 bring up a question
// first. The window is used for both projects, and the number of pushes is compared with the count
// before each run.
TEST_F(CloudSyncWindowTest, TwoHundredPagesGoUpWithoutAQuestionAndOneMoreAsks) {
  for (const int pages : {200, 201}) {
    SCOPED_TRACE(pages);
    // Pages are added until the total is reached, so the pages a new project already has are
    // counted in.
    const QString path = MakeProject(QStringLiteral("Big%1").arg(pages), TFeskPlatform::MtWeb, [pages](TFeskDocument* d) {
      while (d->GetAllPageCount() < pages) d->AddPage(d->GetMainModule(), QStringLiteral("Page"));
    });
    RegisterProjectTreeDisplay();
    GetAppOption().IsPromptySyncWithOpenProject = false;
    TFrm_Main& form = OpenInWindow(path);
    ASSERT_EQ(form.ProjectManager()->GetDocument()->GetAllPageCount(), pages);
    ScriptCheck(R"({"code":0,"ID":"c1","push":{"index":{"added":[{"name":"Main.tvlk"}]}},"pull":null})");
    services.SetReply(QStringLiteral("/v6/sync/push"), StandInReply::Text(R"({"code":0,"ID":"c1"})", "application/json"));
    const int before = Sent("/v6/sync/push");
    ModalSteps steps;
    steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Upload->click(); });
    // With 201 pages the question comes after Upload is pressed. Answer 7 is No, which ends the
    // run, so there is no Finish to wait for as there is with 200.
    if (pages > 200) {
      steps.Answer(7);
    } else {
      steps.On<TForm_CloudProgress>([](TForm_CloudProgress* d) { d->Btn_Finish->click(); },
                                    [](TForm_CloudProgress* d) { return d->Btn_Finish->isVisible(); });
    }
    PressSync(form);
    ASSERT_TRUE(WaitUntil([&] { return steps.Done() && !GetCloudProjectSyncManager().IsRuning(); }));
    if (pages > 200) {
      ASSERT_EQ(steps.alerts.size(), 1);
      EXPECT_TRUE(steps.alerts.first().startsWith(QStringLiteral("The current project is overlarge.")));
      EXPECT_EQ(Sent("/v6/sync/push"), before) << "No sends nothing";
    } else {
      EXPECT_TRUE(steps.alerts.isEmpty());
      EXPECT_EQ(Sent("/v6/sync/push"), before + 1);
    }
  }
}

// Logs out before the project is opened and runs both an open and a close check. Neither may send
// a sync request, and the close must not be held up by the missing login.
TEST_F(CloudSyncWindowTest, WithoutALoginNothingReachesTheService) {
  const QString path = Project(QStringLiteral("Shop"));
  users.LogOut();
  TFrm_Main& form = OpenInWindow(path);
  form.ProjectManager();
  GetCloudProjectSyncManager().CheckSyncInfo(TSyncTrigger::stOpen);
  bool closed = false;
  GetCloudProjectSyncManager().CheckSyncInfo(TSyncTrigger::stClose, [&] { closed = true; });
  // Looked at right after the call and without waiting, so the continuation must run inside
  // CheckSyncInfo itself.
  EXPECT_TRUE(closed) << "a close goes on at once";
  test::DrainPostedEvents();
  // Goes through the paths of the recorded requests after the events are drained, so a sync
  // request that was merely posted would be found as well.
  for (const StandInRequest& r : services.Requests()) EXPECT_FALSE(r.path.startsWith(QStringLiteral("/v6/sync"))) << r.path.toStdString();
}

}  // namespace
}  // namespace tavlo::app
