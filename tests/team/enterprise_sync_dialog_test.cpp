// The sync dialog under offscreen, driven by clicks and typing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "foundation/errors.h"
#include "foundation/language_manager.h"
#include "support/test_environment.h"
#include "team/enterprise_sync_dialog.h"
#include "toolkit/alert_forms.h"

namespace tavlo {
namespace {

// Drives the sync dialog through its widgets and checks the window height, conflict list, comment
// text and closing result that follow. Conflicts builds the check result that decides whether the
// dialog shows its conflict area. With conflicts, a click on Btn_Sync opens a second modal dialog,
// which ConfirmationAnswer fills in and closes from a timer, so it has to exist before that click.
// The expected texts are those of the default language, which the fixture loads before each test.
TSyncCheckInfo Conflicts(const QStringList& APages, const QStringList& AMasters, const QString& AShareURL = {}) {
  TSyncCheckInfo info;
  info.PageConflictInfo.ServerMessage = APages;
  info.MasterConflictInfo.ServerMessage = AMasters;
  info.ShareURL = AShareURL;
  return info;
}

// Types into the confirmation that opens next and presses OK, or cancels it.
class ConfirmationAnswer {
 public:
  // The click that opens the confirmation returns only after it is closed, so the answer has to
  // come from inside its event loop. The timer looks every 10 ms and ignores each tick until the
  // active modal widget is a TFrm_Input.
  ConfirmationAnswer(const QString& AText, bool AOk) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, AText, AOk] {
      auto* input = qobject_cast<TFrm_Input*>(QApplication::activeModalWidget());
      if (input == nullptr) return;
      // Stopped before typing, so that a later tick cannot type the answer a second time.
      timer_.stop();
      prompt = input->LabelText();
      QTest::keyClicks(input->Edit(), AText);
      okEnabled = input->ButtonOK()->isEnabled();
      // A disabled OK also ends in the other branch. Without it a wrong word would leave the modal
      // loop running and the test would hang.
      if (AOk && okEnabled) QTest::mouseClick(input->ButtonOK(), Qt::LeftButton);
      else input->done(2);
    });
    timer_.start();
  }
  QString prompt;
  bool okEnabled = false;

 private:
  QTimer timer_;
};

class EnterpriseSyncDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage()); }
};

TEST_F(EnterpriseSyncDialogTest, ModesAndConflictsSetTheHeightAndTheList) {
  TFrm_EnterpriseSyncDlg dialog;
  dialog.SetSyncState(TEnterpriseSyncState::ssPush);
  EXPECT_EQ(dialog.ClientHeight(), 425);
  EXPECT_TRUE(dialog.Lay_Conflict->isHidden());
  dialog.SetSyncState(TEnterpriseSyncState::ssSync);
  // Choosing ssSync opens the tall layout before any check result is known; the empty result below
  // takes it back from 675 to 425.
  EXPECT_EQ(dialog.ClientHeight(), 675);
  dialog.SetSyncCheckInfo({});
  EXPECT_EQ(dialog.ClientHeight(), 425) << "no conflict shrinks it back";
  EXPECT_TRUE(dialog.Lay_Conflict->isHidden());
  EXPECT_TRUE(dialog.Lab_Preview->isHidden()) << "no share address, no link";

  dialog.SetSyncCheckInfo(Conflicts({QStringLiteral("Home"), QStringLiteral("Cart")}, {QStringLiteral("Header")},
                                    QStringLiteral("https://share.example/p")));
  EXPECT_EQ(dialog.ClientHeight(), 675);
  EXPECT_FALSE(dialog.Lay_Conflict->isHidden());
  EXPECT_FALSE(dialog.Lab_Preview->isHidden());
  // Pages are listed before masters: Home and Cart take rows 0 and 1, Header takes row 2.
  ASSERT_EQ(dialog.Lst_Conflict->count(), 3);
  EXPECT_EQ(dialog.Lst_Conflict->item(0)->text(), QStringLiteral("Home"));
  EXPECT_EQ(dialog.Lst_Conflict->item(2)->text(), QStringLiteral("Header"));
  EXPECT_TRUE(dialog.Radio_Mine->isChecked());

  dialog.SetProjectName(QStringLiteral("Shop"));
  EXPECT_EQ(dialog.Txt_Project->text(), QString::fromUtf8("Current project：Shop"));
  EXPECT_THROW(dialog.SetSyncState(static_cast<TEnterpriseSyncState>(7)), EOlvarError);
}

TEST_F(EnterpriseSyncDialogTest, CommentsStopAtTheirLimitAndComeBackTrimmed) {
  TFrm_EnterpriseSyncDlg dialog;
  dialog.show();
  EXPECT_FALSE(dialog.Txt_Comments->isHidden());
  // 122 characters are typed, two blanks and 120 letters, and 100 of them stay.
  QTest::keyClicks(dialog.Memo_Comments, QStringLiteral("  ") + QString(120, QLatin1Char('x')));
  EXPECT_EQ(dialog.Memo_Comments->toPlainText().size(), 100);
  EXPECT_TRUE(dialog.Txt_Comments->isHidden());
  // The memo keeps its blanks; GetSyncComments returns the text without them.
  dialog.Memo_Comments->setPlainText(QStringLiteral("  fixed the cart \t"));
  EXPECT_EQ(dialog.GetSyncComments(), QStringLiteral("fixed the cart"));
}

TEST_F(EnterpriseSyncDialogTest, SyncClosesAtOnceWithoutConflictsAndAsksForTheWordWithThem) {
  {
    TFrm_EnterpriseSyncDlg dialog;
    dialog.SetSyncState(TEnterpriseSyncState::ssPush);
    // Queued before ShowModal blocks, so the click arrives inside its event loop.
    QTimer::singleShot(0, &dialog, [&] { QTest::mouseClick(dialog.Btn_Sync, Qt::LeftButton); });
    EXPECT_EQ(dialog.ShowModal(), 1);
  }
  struct Row {
    const char* name;
    bool mine;
    QString typed;
    bool ok;
    bool closes;
  };
  // The typed word must match the chosen side, ignoring case. The last row types the right word
  // but cancels, so the word alone does not close the dialog.
  const Row rows[] = {
      {"mine in capitals", true, QStringLiteral("MINE"), true, true},
      {"theirs", false, QStringLiteral("theirs"), true, true},
      {"the wrong word", true, QStringLiteral("theirs"), true, false},
      {"the confirmation cancelled", false, QStringLiteral("theirs"), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TFrm_EnterpriseSyncDlg dialog;
    dialog.SetSyncState(TEnterpriseSyncState::ssSync);
    dialog.SetSyncCheckInfo(Conflicts({QStringLiteral("Home")}, {}));
    dialog.show();
    QTest::mouseClick(row.mine ? dialog.Radio_Mine : dialog.Radio_Theris, Qt::LeftButton);
    ConfirmationAnswer answer(row.typed, row.ok);
    QTest::mouseClick(dialog.Btn_Sync, Qt::LeftButton);
    EXPECT_TRUE(answer.prompt.contains(row.mine ? QStringLiteral("“mine”") : QStringLiteral("“theirs”")))
        << answer.prompt.toStdString();
    EXPECT_EQ(dialog.isVisible(), !row.closes);
    // 1 is the same result ShowModal gives above; a dialog that stays open still has 0.
    EXPECT_EQ(dialog.result(), row.closes ? 1 : 0);
    EXPECT_EQ(dialog.IsUseMine(), row.mine);
  }
}

}  // namespace
}  // namespace tavlo
