// The revisions dialog of a team project against the loopback stand-in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>
#include <optional>

#include "app/file_dialog_answer.h"
#include "app/modal_recorder.h"
#include "document/backup_manager.h"
#include "document/team_index_info.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/fake_project_displays.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"
#include "team/revisions_dialog.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {
namespace {

using test::StandInReply;

// Checks what a user sees and gets when browsing and saving the stored revisions of a team
// project: row texts, buttons, the comment bubble, the clipboard, toasts and the written file. The
// fixture seeds a local server with one project of three revisions, whose bodies TeamContainer
// builds, and points the settings, token and addresses at it before the dialog is made. The tests
// show the dialog, wait for the list call to end, then send mouse events and compare widgets or
// files. A save passes through a converter that the fixture installs, which records its flag and
// can be told to refuse.
QByteArray TeamContainer(const QByteArray& AText) {
  return test::TeamServiceStandIn::Container(
      {{QStringLiteral("Main.tvlk"), "<project ID=\"P1\"><enterprise syncid=\"s1\"/><note>" + AText + "</note></project>"}});
}

// Searches the widgets of the whole application, so a toast from an earlier step still counts
// until it is deleted.
QStringList Toasts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  return texts;
}

class RevisionsDialogTest : public ::testing::Test {
 protected:
  // RefreshURLs has to follow the new ApiBase, and both come before the dialog is created, so that
  // its calls go to the local server.
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tA"));
    server.AddUser(QStringLiteral("tA"), {1, QStringLiteral("Ann"), QStringLiteral("a@t.test")});
    test::TeamStandInProject project;
    project.syncID = QStringLiteral("s1");
    project.owner = 1;
    // The service versions are 10, 20 and 30 while the rows should read 1 to 3, so a row showing
    // the service's number instead of its place would fail. The note inside each body is 1, 2 or 3
    // and tells the saved files apart.
    for (int v = 1; v <= 3; ++v)
      test::TeamProjectCalls::Stored(project.share, v * 10, QStringLiteral("Ann"), QStringLiteral("a@t.test"),
                                     QStringLiteral("comment %1").arg(v), TeamContainer(QByteArray::number(v)));
    // Index 0 was stored first and is listed last. The change must come before the next line,
    // which copies the project into the server's map.
    project.share.revisions[0].previewURL = QStringLiteral("-");
    server.projects[project.syncID] = project;
    // Stands in for the real conversion to a personal project: it strips the team information from
    // a copy of the stream, and nullopt means that the conversion failed. The lambda holds this,
    // so TearDown has to remove it before the fixture goes away.
    TBackupManager::SetTeamProjectExportProc([this](const QByteArray& AStream, bool ANewID) -> std::optional<QByteArray> {
      newIDs << ANewID;
      if (refuseConversion) return std::nullopt;
      QByteArray personal = AStream;
      if (!ClearStreamIndexTeamInfo(personal)) return std::nullopt;
      return personal;
    });
    folder = test::MakeTempFolder(QStringLiteral("revisions"));
    dialog = std::make_unique<TFormTeamProjectRevisions>();
    dialog->SetProjectID(QStringLiteral("s1"));
    dialog->SetProjectName(QStringLiteral("Plan"));
    dialog->FOnDownloaded = [this](const QString& AFile) { downloaded << AFile; };
    // Toasts need a window to appear on.
    SetMainForm(dialog.get());
  }
  // The main form pointer is cleared before the dialog it points to is destroyed. Running network
  // calls are waited for before the token and addresses change, so that they don't reach into the
  // next test.
  void TearDown() override {
    SetMainForm(nullptr);
    dialog.reset();
    TPromptMessage::HidePrompt();
    TBackupManager::SetTeamProjectExportProc({});
    test::WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // The rows arrive with the server's reply, some time after show(). The helper returns void
  // because gtest's fatal assertions need that.
  void ShowAndWait(int ARows) {
    dialog->show();
    ASSERT_TRUE(test::WaitUntil([&] { return dialog->Rows().size() == ARows; }));
  }
  // A click on the row, as the user picks it.
  void ClickRow(int ARow) {
    QListWidget* list = dialog->Lst_Version;
    const QRect rect = list->visualItemRect(list->item(ARow));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list widget itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
  }
  TFrameHistoryItemRender* Row(int ARow) const { return dialog->Rows()[ARow]->ItemRender(); }
  // Saves row 0 as AName through the save dialog's answer.
  void SaveFirstRowAs(const QString& AName) {
    // Selecting comes first, because the download button is visible on the selected row only.
    ClickRow(0);
    ASSERT_TRUE(Row(0)->Btn_Download->isVisible());
    // The answer is set up before the click that asks for a file name.
    test::FileDialogAnswer answer(folder + QLatin1Char('/') + AName);
    QTest::mouseClick(Row(0)->Btn_Download, Qt::LeftButton);
    ASSERT_TRUE(answer.Answered());
  }

  test::RecordingProjectFactory factory;  // the containers' ZIP
  test::TeamServiceStandIn server;
  std::unique_ptr<TFormTeamProjectRevisions> dialog;
  QString folder;
  QStringList downloaded;
  // One entry for each conversion asked for, holding the flag it was called with.
  QList<bool> newIDs;
  // Read when the converter runs, so a test can change it between two saves of the same dialog.
  bool refuseConversion = false;
};

TEST_F(RevisionsDialogTest, RowsAreNumberedByPlaceAndOnlyTheSelectedRowOffersItsButtons) {
  ShowAndWait(3);
  for (int i = 0; i < 3; ++i) {
    // Row 0 is the newest: for i = 0 both the number and the comment end in 3, though the service
    // calls that version 30.
    EXPECT_EQ(Row(i)->Lab_Version->text(), QString::number(3 - i));
    EXPECT_EQ(Row(i)->Lab_Comment->text(), QStringLiteral("comment %1").arg(3 - i));
    EXPECT_EQ(Row(i)->Lab_Owner->text(), QStringLiteral("Ann"));
    // Checks the shape alone, such as 01/02/2024 09:30, so the test doesn't depend on the current
    // time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$")).match(Row(i)->Lab_Date->text()).hasMatch())
        << Row(i)->Lab_Date->text().toStdString();
    EXPECT_FALSE(Row(i)->Lay_Download->isVisible());
  }
  EXPECT_EQ(Row(0)->Lab_Version->width(), dialog->findChild<QWidget*>(QStringLiteral("Head_Version"))->width());
  // The oldest revision's preview address is "-": it never offers copying.
  ClickRow(2);
  EXPECT_TRUE(Row(2)->Lay_Download->isVisible());
  EXPECT_FALSE(Row(2)->Lay_Copy->isVisible());
  ClickRow(1);
  EXPECT_FALSE(Row(2)->Lay_Download->isVisible());
  EXPECT_TRUE(Row(1)->Lay_Download->isVisible());
  ASSERT_TRUE(Row(1)->Lay_Copy->isVisible());
  QTest::mouseClick(Row(1)->Btn_Copy, Qt::LeftButton);
  // Row 1 shows the number 2, but its address carries the service's version, 2 * 10 = 20.
  EXPECT_EQ(QApplication::clipboard()->text(), server.BaseURL() + QStringLiteral("/preview?p=s1&v=20"));
  EXPECT_TRUE(Toasts().contains(Msg(TFeskMessageID::msgCloudCopyURLSuccess)));
}

TEST_F(RevisionsDialogTest, AnEmptyPreviewAddressShowsCopyButCopiesNothing) {
  const auto answer = [](const test::StandInRequest&) {
    return StandInReply::Json(0, {}, R"([{"Message":"only","PreviewURL":""}])");
  };
  server.SetResponder(QStringLiteral("/v6/coprojectsync/revisions"), answer);
  ShowAndWait(1);
  // A known text on the clipboard tells an untouched clipboard from one overwritten with the empty
  // address.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  ClickRow(0);
  ASSERT_TRUE(Row(0)->Lay_Copy->isVisible());
  QTest::mouseClick(Row(0)->Btn_Copy, Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  EXPECT_FALSE(Toasts().contains(Msg(TFeskMessageID::msgCloudCopyURLSuccess)));
}

TEST_F(RevisionsDialogTest, AFailedListToastsAndStaysEmpty) {
  SetHttpToken(QStringLiteral("unknown"));
  dialog->show();
  // The token belongs to no user added in SetUp, so the list call is refused. The toast marks the
  // end of the call; counting the rows earlier would prove nothing.
  ASSERT_TRUE(test::WaitUntil([] { return Toasts().contains(QStringLiteral("Please sign in again.")); }));
  EXPECT_EQ(dialog->Lst_Version->count(), 0);
}

TEST_F(RevisionsDialogTest, TheCommentBubbleFollowsThePointerFromRowToRow) {
  ShowAndWait(3);
  QWidget* viewport = dialog->Lst_Version->viewport();
  // The label's centre is mapped to the viewport because the mouse moves are sent there.
  const auto commentPoint = [&](int ARow) {
    QLabel* comment = Row(ARow)->Lab_Comment;
    return comment->mapTo(viewport, QPoint(comment->width() / 2, comment->height() / 2));
  };
  QTest::mouseMove(viewport, commentPoint(0));
  ASSERT_TRUE(test::WaitUntil([] { return TPromptMessage::Current() != nullptr; }));
  // The QPointer turns null if the bubble is deleted, so the wait below can accept a deleted
  // bubble as well as a hidden one.
  QPointer<TPromptMessage> first = TPromptMessage::Current();
  EXPECT_EQ(first->TextLabel()->text(), QStringLiteral("comment 3"));
  QTest::mouseMove(viewport, commentPoint(1));
  ASSERT_TRUE(test::WaitUntil([&] { return first.isNull() || !first->isVisible(); }));
  // No second wait: once the first bubble is gone, the one for row 1 must already be up.
  ASSERT_NE(TPromptMessage::Current(), nullptr);
  EXPECT_EQ(TPromptMessage::Current()->TextLabel()->text(), QStringLiteral("comment 2"));
  // Over the row's number, not its comment: no bubble.
  const QPoint number = Row(2)->Lab_Version->mapTo(viewport, QPoint(4, 4));
  QTest::mouseMove(viewport, number);
  ASSERT_TRUE(test::WaitUntil([] { return TPromptMessage::Current() == nullptr; }));
}

TEST_F(RevisionsDialogTest, ASavedRevisionIsAPersonalCopyWrittenWhole) {
  ShowAndWait(3);
  SaveFirstRowAs(QStringLiteral("Plan.tvlp"));
  ASSERT_TRUE(test::WaitUntil([&] { return !downloaded.isEmpty(); }));
  EXPECT_EQ(downloaded, QStringList{folder + QStringLiteral("/Plan.tvlp")});
  EXPECT_EQ(dialog->result(), modal::mrOk);
  EXPECT_EQ(newIDs, QList<bool>{true});
  // Unpacks the saved file and reads its index. Note 3 proves that the newest revision was saved;
  // the enterprise element and the old project ID must both be gone.
  const QByteArray index = test::TeamServiceStandIn::Entries(test::ReadFileBytes(downloaded[0])).value(QStringLiteral("Main.tvlk"));
  EXPECT_TRUE(index.contains("<note>3</note>"));
  EXPECT_FALSE(index.contains("enterprise"));
  EXPECT_FALSE(index.contains("\"P1\""));
}

TEST_F(RevisionsDialogTest, NothingIsWrittenForAnHtmlPageACutDownloadOrAFailedConversion) {
  // Within this test the name Row means this struct and hides the fixture's Row() method.
  struct Row {
    const char* what;
    // nullopt keeps the server's own answer, which the last case needs so that a whole project
    // reaches the converter.
    std::optional<StandInReply> reply;
    bool refuse;
    bool alert;  // a failed download alerts; a body that is no project toasts
  };
  StandInReply cut = StandInReply::Text(TeamContainer("3"), "application/octet-stream");
  cut.cutAfter = 40;
  const Row rows[] = {
      {"an HTML page", StandInReply::Text("<html><body>Sign in</body></html>", "text/html"), false, false},
      {"a cut-short body", cut, false, true},
      {"a conversion that gives nothing", std::nullopt, true, false},
  };
  ShowAndWait(3);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    refuseConversion = row.refuse;
    if (row.reply) {
      const StandInReply reply = *row.reply;
      // The lambda stays in the server after this pass of the loop, so it holds its own copy of
      // the reply.
      server.SetResponder(QStringLiteral("/revisionfile"), [reply](const test::StandInRequest&) { return reply; });
    } else {
      // Puts the server's own answers back in place of the reply scripted by an earlier case.
      server.projectCalls.Install(server);
    }
    SaveFirstRowAs(QStringLiteral("Plan.tvlp"));
    test::ModalRecorder alerts;
    if (row.alert) {
      ASSERT_TRUE(test::WaitUntil([&] { return !alerts.shown.isEmpty(); }));
      EXPECT_TRUE(alerts.shown[0].contains(Msg(TFeskMessageID::msgRequestFileDownloadError)));
    } else {
      ASSERT_TRUE(test::WaitUntil([] { return Toasts().contains(Msg(TFeskMessageID::msgRequestFileDownloadError)); }));
    }
    EXPECT_TRUE(test::WaitUntil([&] { return dialog->Pb_Progress->isHidden(); }));
    // Hidden files are listed too, so a temporary file left behind would also be found.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(downloaded.isEmpty());
    // The first and last cases expect the same toast text. Without this clean-up the last one
    // could pass on the toast of the first. deleteLater takes effect when events are processed,
    // hence the drain.
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* toast = qobject_cast<TToast*>(widget)) toast->deleteLater();
    test::DrainPostedEvents();
  }
}

}  // namespace
}  // namespace tavlo
