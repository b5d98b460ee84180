#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "account/dialog_steps.h"
#include "cloud/cloud_progress_dialog.h"
#include "cloud/cloud_project_info_dialog.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "support/english_texts.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// The defaulted comparison checks buttons and flags in one go. The button list is ordered, so an
// expected row must name them in the order Seen collects them: upload, download, finish, cancel.
struct Blocks {
  QStringList buttons;
  bool stateIcon, conflictIcon, comment, detail, bottom;
  bool operator==(const Blocks&) const = default;
};

// isVisibleTo asks whether a widget would show if the dialog did, and a widget inside a hidden
// container counts as hidden. The result therefore reflects the dialog's own choice of blocks, not
// whether its window is on screen.
Blocks Seen(TForm_CloudProgress& d) {
  Blocks b{};
  for (QPushButton* button : {d.Btn_Upload, d.Btn_Download, d.Btn_Finish, d.Btn_Cancel}) {
    if (button->isVisibleTo(&d)) b.buttons << button->objectName();
  }
  b.stateIcon = d.Lay_StateIcon->isVisibleTo(&d);
  b.conflictIcon = d.Lay_Conflict->isVisibleTo(&d);
  b.comment = d.Lay_Comment->isVisibleTo(&d);
  b.detail = d.Lay_Detail->isVisibleTo(&d);
  b.bottom = d.Lay_Buttons->isVisibleTo(&d);
  return b;
}

class CloudDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallMessageStrs(BuiltInTable(2)); }
  void TearDown() override { ForgetInstalledTexts(); }
};

TEST_F(CloudDialogTest, TheSyncDialogShowsTheBlocksOfItsStateAndAutoStart) {
  using S = TCloudCheckedState;
  struct Case {
    const char* name;
    S state;
    bool autoStart;
    Blocks blocks;
    bool pushesOnShow;
  };
  // After the buttons the flags run stateIcon, conflictIcon, comment, detail, bottom. The conflict
  // row thus swaps one icon for the other, and with auto start no block is left visible.
  const Case cases[] = {
      {"push", S::csPush, false, {{"Btn_Upload", "Btn_Cancel"}, true, false, true, true, true}, false},
      {"pull", S::csPull, false, {{"Btn_Download", "Btn_Cancel"}, true, false, false, true, true}, false},
      {"conflict", S::csConflict, false, {{"Btn_Upload", "Btn_Download", "Btn_Cancel"}, false, true, false, true, true}, false},
      {"none", S::csNone, false, {{"Btn_Finish"}, true, false, false, true, true}, false},
      {"push with auto start", S::csPush, true, {{}, false, false, false, false, false}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm_CloudProgress dialog;
    int pushes = 0;
    dialog.OnPush = [&](QObject* AOwner, TCloudProjectInfo&, const QString&) {
      EXPECT_EQ(AOwner, &dialog);
      ++pushes;
    };
    TCloudProjectInfo info;
    info.Path = MakeTempFolder(QStringLiteral("dlg")) + QStringLiteral("/p.tvlp");
    WriteFileBytes(info.Path, "x");
    dialog.SetCloudProjectInfo(info);
    dialog.SetCheckedState(c.state);
    // Must come before show(): the pushes are counted right after it with no event loop in
    // between, so an automatic push has to start within show() itself.
    dialog.SetAutoStart(c.autoStart);
    dialog.show();
    EXPECT_EQ(Seen(dialog), c.blocks);
    EXPECT_EQ(pushes, c.pushesOnShow ? 1 : 0);
    if (c.state == S::csPush && !c.autoStart) {
      dialog.Mmo_Comment->setPlainText(QStringLiteral("why"));
      QString comment;
      // This callback just records the comment, so the upload stays under way until the test calls
      // Failed() or Complete().
      dialog.OnPush = [&](QObject*, TCloudProjectInfo&, const QString& AComment) { comment = AComment; };
      dialog.Btn_Upload->click();
      EXPECT_EQ(comment, QStringLiteral("why"));
      EXPECT_FALSE(dialog.Btn_Upload->isEnabled());
      EXPECT_TRUE(dialog.FormCanClose()) << "closing stops a transfer under way, as Cancel does";
      // A failure has to enable the button again, because click() on a disabled button does
      // nothing and the second upload below would not start.
      dialog.Failed();
      EXPECT_TRUE(dialog.Btn_Upload->isEnabled());
      EXPECT_TRUE(dialog.FormCanClose());
      dialog.Btn_Upload->click();
      dialog.Complete();
      EXPECT_EQ(Seen(dialog).buttons, QStringList{QStringLiteral("Btn_Finish")});
      EXPECT_EQ(dialog.Txt_SyncMsg->text(), QStringLiteral("Upload completed."));
      EXPECT_FALSE(dialog.Lay_Comment->isVisibleTo(&dialog));
    }
    dialog.hide();
  }
}

class RevisionsDialogTest : public CloudDialogTest {
 protected:
  // A failed ASSERT here makes gtest skip the test body, while TearDown still runs.
  void SetUp() override {
    CloudDialogTest::SetUp();
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    SetHttpToken(QStringLiteral("tok"));
  }
  // The base part comes last, so the message texts are still installed while the manager is freed.
  void TearDown() override {
    SetHttpToken(QString());
    FreeCloudProjectManager();
    CloudDialogTest::TearDown();
  }
  ServiceStandIn server_;
};

TEST_F(RevisionsDialogTest, RevisionsShowNewestFirstWithTheirButtonsAndProgress) {
  // The reply carries no version numbers, so the dialog has to count them: three revisions, newest
  // first, become 3, 2, 1.
  server_.SetReply(QStringLiteral("/v6/sync/revisions2"),
                   StandInReply::Text(R"({"code":0,"revisions":[)"
                                      R"({"Message":"third","AddTime":"2020-01-03T10:00:00.000Z","URL":"u","PreviewURL":"-"},)"
                                      R"({"Message":"second","AddTime":"2020-01-02T10:00:00.000Z","URL":"u","PreviewURL":"p2"},)"
                                      R"({"Message":"first","AddTime":"2020-01-01T10:00:00.000Z","URL":"u","PreviewURL":"p1"}]})",
                                      "application/json"));
  ModalSteps steps;
  QStringList versions;
  bool previewOnTop = true;
  bool previewOnSecond = false;
  QStringList progress;
  bool secondOpenReturned = false;
  // The last lambda is the condition for running the step: the reply has arrived and all three
  // rows exist, so indexing rows[0] and rows[1] is valid.
  steps.On<TFrm_CloudProjectInfoDlg>(
      [&](TFrm_CloudProjectInfoDlg* d) {
        const auto rows = d->Rows();
        for (auto* row : rows) versions << row->Lab_Version->text();
        EXPECT_TRUE(rows[0]->Btn_Download->isVisibleTo(rows[0]));
        EXPECT_FALSE(rows[1]->Btn_Download->isVisibleTo(rows[1])) << "only the selected row shows its buttons";
        previewOnTop = rows[0]->Btn_Preview->isVisibleTo(rows[0]);
        // Selecting the second row brings up its buttons. A preview button needs both the
        // selection and a real PreviewURL, which is why the first row lacks one even while
        // selected.
        d->Lst_ProjectInfo->setCurrentRow(1);
        previewOnSecond = rows[1]->Btn_Preview->isVisibleTo(rows[1]);
        // Both ends of the range hide the progress block: 0 gives "hidden", 50 gives "50%", 100
        // gives "hidden" again.
        for (int percent : {0, 50, 100}) {
          d->OnDownloadProgress(percent);
          progress << (d->Lay_Process->isVisibleTo(d) ? d->Lbl_Progress->text() : QStringLiteral("hidden"));
        }
        // Runs while the first dialog is still open. If this call opened a dialog of its own, it
        // would block here and the Cancel click below would not be reached.
        GetCloudProjectManager().ShowCloudProjectInfo(false, QStringLiteral("c1"), {}, QStringLiteral("Shop"));
        secondOpenReturned = true;
        d->Btn_Cancel->click();
      },
      [](TFrm_CloudProjectInfoDlg* d) { return !d->IsBusy() && d->Rows().size() == 3; });
  GetCloudProjectManager().ShowCloudProjectInfo(false, QStringLiteral("c1"), {}, QStringLiteral("Shop"));
  ASSERT_TRUE(steps.Done());
  EXPECT_EQ(versions, QStringList({"3", "2", "1"}));
  EXPECT_FALSE(previewOnTop) << "\"-\" has no preview";
  EXPECT_TRUE(previewOnSecond);
  EXPECT_EQ(progress, QStringList({"hidden", "50%", "hidden"}));
  EXPECT_TRUE(secondOpenReturned) << "a second open while one is shown does nothing";
  // A single request shows that the second open did not ask the server either.
  EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/sync/revisions2")).size(), 1);
}

TEST_F(RevisionsDialogTest, AFailedRequestLeavesTheBusyStateAndSampleModeShowsTheSample) {
  struct Case {
    const char* name;
    bool demo;
    StandInReply reply;
    QStringList versions;
    QString date;
  };
  const Case cases[] = {
      {"refused", false, StandInReply::Json(3, QStringLiteral("no access")), {}, {}},
      {"server error", false, StandInReply::Text("<html/>", "text/html", 500), {}, {}},
      {"sample", true, StandInReply::Json(0), {"1"}, QStringLiteral("2016-12-19")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The server is shared by all rows of the table; without clearing, the sample row would see
    // the requests of the two rows before it.
    server_.ClearRequests();
    server_.SetReply(QStringLiteral("/v6/sync/revisions2"), c.reply);
    ModalSteps steps;
    QStringList versions;
    QString date;
    bool noVersion = false;
    // Waits just for the busy state to end, since a failed request yields no rows to wait for.
    steps.On<TFrm_CloudProjectInfoDlg>(
        [&](TFrm_CloudProjectInfoDlg* d) {
          for (auto* row : d->Rows()) {
            versions << row->Lab_Version->text();
            // Converted to UTC first, so the calendar day does not depend on the time zone of the
            // machine. Without rows the date stays empty, as the failing cases expect.
            date = row->ProjectInfo().SyncTime.toUTC().date().toString(Qt::ISODate);
          }
          noVersion = d->Lab_NoVersion->isVisibleTo(d);
          d->Btn_Cancel->click();
        },
        [](TFrm_CloudProjectInfoDlg* d) { return !d->IsBusy(); });
    GetCloudProjectManager().ShowCloudProjectInfo(c.demo, QStringLiteral("c1"), {}, QStringLiteral("Shop"));
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(versions, c.versions);
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(noVersion, c.versions.isEmpty());
    // Sample mode must not contact the server, while the other two rows must have sent a request.
    EXPECT_EQ(server_.RequestsTo(QStringLiteral("/v6/sync/revisions2")).isEmpty(), c.demo);
  }
}

}  // namespace
}  // namespace tavlo::test
