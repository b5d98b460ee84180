/*
 * Drives the library manager and the dialogs for adding a component and for a library's details.
 * The manager's flow runs through replaceable hooks: RunAddComDialog stands in for the modal
 * dialog, and its result decides whether OnAddComToLib is called to store the component. The
 * dialogs are also built directly, without the manager, to check which libraries they offer, which
 * names they accept and with what result they close.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "foundation/message_strs.h"
#include "libraries/userlib/user_lib_dialogs.h"
#include "libraries/userlib/user_lib_ui_fixture.h"
#include "toolkit/drawer.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

using UserLibManager = UserLibPanelTest;

TEST_F(UserLibManager, LoadingTheSameAccountTwiceReadsNothingAndNobodySignedInDoesNothing) {
  Library(QStringLiteral("Kit"), {QStringLiteral("a")});
  TFeskUserLibManager& manager = GetUserLibManager();
  ASSERT_TRUE(manager.Load(QStringLiteral("a@b.c")));
  ASSERT_EQ(Group()->UserLibList().size(), 1);
  // Were the disk read again, the library would be gone.
  QDir(Account()).removeRecursively();
  // The false result means that nothing was loaded, not that something failed; the list in memory
  // stays as it was.
  EXPECT_FALSE(manager.Load(QStringLiteral("a@b.c")));
  EXPECT_EQ(Group()->UserLibList().size(), 1);

  Panel();
  users.LogOut();
  EXPECT_FALSE(manager.Load(QStringLiteral("b@c.d")));
  manager.Clear();
  // The panel keeps its one grid although the manager was just cleared, since a build without an
  // account returns before touching it. The same call after signing in removes the grid and resets
  // the opened index to -1.
  manager.BuildLibrary(true, QString());
  EXPECT_EQ(panel->Grids().size(), 1) << "nobody signed in: no build";
  users.LogIn(QStringLiteral("a@b.c"));
  manager.BuildLibrary(true, QString());
  EXPECT_TRUE(panel->Grids().isEmpty());
  EXPECT_EQ(GetAppOption().UserLibOpenedIndex, -1);
}

TEST_F(UserLibManager, TheAddFlowTakesUpToFiveHundredComponentsAndRunsOneDialogAtATime) {
  TFeskUserLibAsset* lib = Library(QStringLiteral("Kit"), {});
  // 499 components leave room for exactly one more, so the first run below succeeds and the second
  // meets the limit of 500.
  for (int i = 0; i < 499; ++i) lib->Add(Entry(QStringLiteral("c%1").arg(i)));
  const QString libID = lib->ID();
  TFeskUserLibManager& manager = GetUserLibManager();
  manager.Load(QStringLiteral("a@b.c"));
  QStringList added;
  // The manager only reports the wish to add; the handler has to store the component itself, or
  // the count would never grow.
  manager.Event().OnAddComToLib = [&](TFeskUserLibAsset* ALib, const QString& AName) {
    added << AName;
    ALib->Add(Entry(AName));
  };
  int dialogs = 0;
  manager.RunAddComDialog = [&](TFrm_AddComToLibDlg& ADialog) {
    ++dialogs;
    // A second flow while this dialog is open does nothing.
    manager.ShowAddComToMyLibDlg(nullptr, QStringLiteral("again"));
    // The blanks around the name are gone when it reaches the handler as "Btn".
    ADialog.Edt_Name()->setText(QStringLiteral("  Btn  "));
    return 1;
  };
  manager.ShowAddComToMyLibDlg(nullptr, QStringLiteral("x"));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(added, QStringList{"Btn"});
  // The refused inner flow is silent: it opens no dialog and shows no toast.
  EXPECT_TRUE(toasts.isEmpty());
  manager.ShowAddComToMyLibDlg(nullptr, QStringLiteral("x"));
  EXPECT_EQ(added.size(), 1);
  EXPECT_EQ(toasts, QStringList{Msg(TFeskMessageID::msgUserLibExceedMaxComsHint)});
  EXPECT_EQ(Group()->FindLib(libID)->GetAvailableComCount(), 500);

  // The library is full by now, yet the dialog still runs and can throw, so the limit is not a
  // check made before it opens.
  manager.RunAddComDialog = [](TFrm_AddComToLibDlg&) -> int { throw EOlvarError(QStringLiteral("broken")); };
  EXPECT_THROW(manager.ShowAddComToMyLibDlg(nullptr, QStringLiteral("x")), EOlvarError);
  // The mark for an open dialog must be cleared on the way out of an exception too, or every later
  // flow would be turned away.
  EXPECT_FALSE(manager.IsShowAddComToLibDlg());
  manager.RunAddComDialog = [](TFrm_AddComToLibDlg&) { return 2; };
  manager.ShowAddComToMyLibDlg(nullptr, QStringLiteral("x"));
  EXPECT_FALSE(manager.IsShowAddComToLibDlg());
}

TEST_F(UserLibManager, TheAddDialogOffersChangeableLibrariesTheLastUsedFirst) {
  TFeskUserLibAsset* a = Library(QStringLiteral("A"), {});
  TFeskUserLibAsset* b = Library(QStringLiteral("B"), {});
  {
    TFrm_AddComToLibDlg dialog;
    dialog.SetUserLibGroup(Group());
    EXPECT_EQ(dialog.Combo_UserLibs()->count(), 2);
    EXPECT_EQ(dialog.GetUserLibID(), a->ID()) << "no last choice: the first";
  }
  GetAppOption().UserLibAddComLibGuid = b->ID();
  TFrm_AddComToLibDlg dialog;
  dialog.SetUserLibGroup(Group());
  dialog.SetComName(QStringLiteral("Btn"));
  // The remembered identifier wins over the order of the list, in which B is second.
  EXPECT_EQ(dialog.GetUserLibID(), b->ID());
  EXPECT_TRUE(dialog.Btn_Yes()->isEnabled());
  // A name of blanks counts as empty, so the button is disabled again.
  dialog.Edt_Name()->setText(QStringLiteral("   "));
  EXPECT_FALSE(dialog.Btn_Yes()->isEnabled());

  // Only public libraries shown: a new library's name is asked for instead.
  for (TFeskUserLibAsset* lib : Group()->ShowUserLibList()) lib->UserLibInfo().FIsPublicLib = true;
  TFrm_AddComToLibDlg fresh;
  fresh.SetUserLibGroup(Group());
  fresh.SetComName(QStringLiteral("Btn"));
  // The dialog is never shown, so isVisible would be false for both fields; isVisibleTo tells
  // which of them would appear.
  EXPECT_FALSE(fresh.Combo_UserLibs()->isVisibleTo(&fresh));
  EXPECT_TRUE(fresh.Edt_AddUserLibName()->isVisibleTo(&fresh));
  EXPECT_FALSE(fresh.Btn_Yes()->isEnabled());
  fresh.Edt_AddUserLibName()->setText(QStringLiteral("A"));
  EXPECT_TRUE(fresh.Btn_Yes()->isEnabled()) << "a name in use is accepted";
}

TEST_F(UserLibManager, NamesAreCheckedAsFileNamesAndCappedInLength) {
  TFrm_AddLibDlg dialog;
  dialog.show();
  ASSERT_TRUE(WaitUntil([&] { return dialog.isVisible(); }));
  struct Row {
    const char* name;
    bool enabled;
    bool warning;
  } rows[] = {{"a.b", false, true}, {"   ", false, false}, {"a/b", false, true}, {"Kit 2", true, false}};
  for (const Row& row : rows) {
    dialog.Edt_Name()->setText(QString::fromLatin1(row.name));
    EXPECT_EQ(dialog.Btn_Yes()->isEnabled(), row.enabled) << row.name;
    const TPromptMessage* prompt = TPromptMessage::Current();
    EXPECT_EQ(prompt != nullptr && prompt->isVisible(), row.warning) << row.name;
    if (row.warning) {
      EXPECT_EQ(prompt->TextLabel()->text(), Msg(TFeskMessageID::msgUserLibNameErrorByFormatHint));
    }
  }
  dialog.Edt_Name()->clear();
  dialog.Edt_Name()->setFocus();
  // The text is typed key by key, as a user would enter it, one character past the limit of 50;
  // the last key has no effect.
  QTest::keyClicks(dialog.Edt_Name(), QString(51, u'n'));
  EXPECT_EQ(dialog.Edt_Name()->text().size(), 50);
  dialog.Memo_Description()->setFocus();
  QTest::keyClicks(dialog.Memo_Description(), QString(201, u'd'));
  EXPECT_EQ(dialog.Memo_Description()->toPlainText().size(), 200);
  // Closes with the cancelling result, so the description and name typed above lead to no library.
  dialog.done(2);

  TFrm_AddComToLibDlg add;
  add.SetUserLibGroup(Group());
  add.Edt_Name()->setFocus();
  QTest::keyClicks(add.Edt_Name(), QString(51, u'n'));
  EXPECT_EQ(add.Edt_Name()->text().size(), 50);
  QTest::keyClicks(add.Edt_AddUserLibName(), QString(51, u'n'));
  EXPECT_EQ(add.Edt_AddUserLibName()->text().size(), 50);
}

TEST_F(UserLibManager, TheDetailsDialogFitsAPictureAndAnUnchangedEditCancels) {
  TFeskUserLibAsset* lib = Library(QStringLiteral("Kit"), {});
  const QString wide = MakeTempFolder() + QStringLiteral("/wide.png");
  // Scaled to fit a square of 150, the picture becomes 150 by 75. Centred, it leaves about 37 rows
  // free above and below, so row 10 and row 130 are transparent while row 75 is red.
  QImage picture(300, 150, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(wide));
  {
    TFrm_AddLibDlg dialog;
    ASSERT_TRUE(dialog.PickThumb(wide));
    const QImage& thumb = dialog.ThumbImage();
    EXPECT_EQ(thumb.size(), QSize(150, 150));
    EXPECT_EQ(thumb.pixel(75, 10), 0u) << "transparent above";
    EXPECT_EQ(thumb.pixel(75, 75), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(thumb.pixel(75, 130)), 0) << "transparent below";
    // 75 rows of picture in the middle.
    int rows = 0;
    // Counts opaque pixels down one column, so a stretched or cropped picture would give 150
    // instead of 75.
    for (int y = 0; y < 150; ++y) rows += qAlpha(thumb.pixel(75, y)) == 255;
    EXPECT_EQ(rows, 75);
    EXPECT_TRUE(dialog.IsThumbMotified());
  }
  TFrm_AddLibDlg edit;
  edit.SetUserLib(lib);
  EXPECT_EQ(edit.Edt_Name()->text(), QStringLiteral("Kit"));
  EXPECT_TRUE(edit.Btn_Yes()->isEnabled());
  // Accepting with 1 is turned into 2, the cancelling result, when neither text nor thumbnail
  // differs, so the caller has nothing to save. A changed name alone is enough to keep the 1.
  edit.done(1);
  EXPECT_EQ(edit.result(), 2) << "nothing changed";
  TFrm_AddLibDlg changed;
  changed.SetUserLib(lib);
  changed.Edt_Name()->setText(QStringLiteral("Kit 2"));
  changed.done(1);
  EXPECT_EQ(changed.result(), 1);
}

}  // namespace
}  // namespace tavlo::test
