// The style library manager, information and share dialogs over the signed-in
// account's libraries and the style library service on the loopback stand-in.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "account/access_manager.h"
#include "account/member_list_item.h"
#include "account/user_manager.h"
#include "libraries/stylelib/style_library_list_dialog.h"
#include "libraries/stylelib/style_library_manager.h"
#include "libraries/stylelib/style_share_dialog.h"
#include "style_sync_fixture.h"
#include "toolkit/list_box.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {
namespace {

using json = nlohmann::ordered_json;

// Refuses the one operation given to the constructor and grants any other, whichever role or
// target is asked about. Role information is dropped, so an answer cannot change while a test
// runs. SetPermissionAccess gets a bare pointer to it, so the object must outlive its
// installation.
class StyleRefusing final : public IPermissionAccess {
 public:
  explicit StyleRefusing(TOperationName refused) : refused_(refused) {}
  void SetUserRoleInfo(TEnterpriseRole) override {}
  void SetUserProjectRoleInfo(TEnterpriseProjectRole) override {}
  bool HaveTeamPermission(TOperationName op) override { return op != refused_; }
  bool HaveTeamPermisionToOther(TEnterpriseRole, TOperationName op) override { return op != refused_; }
  bool HaveProjectPermission(TOperationName op) override { return op != refused_; }
  bool HaveProjectPermissionToOther(TEnterpriseProjectRole, TOperationName op) override { return op != refused_; }

 private:
  TOperationName refused_;
};

// Builds the service's plain answer envelope; JsonReplyText(5, "quota") gives
// {"code":5,"message":"quota"}. The ordered json type keeps code before message.
StandInReply JsonReplyText(int ACode, const char* AMessage) {
  return StandInReply::Text(QByteArray::fromStdString(json{{"code", ACode}, {"message", AMessage}}.dump()), "application/json");
}

// Walks the application's whole widget list without asking for visibility or age, so a toast left
// over from an earlier step is still counted while it exists. Tests therefore look for a text with
// contains() and do not compare the full list.
QStringList Toasts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  }
  return texts;
}

class StyleDialogTest : public StyleSyncTest {
 protected:
  // The order matters: the main window is registered first, then the manager is reset, given its
  // package file and clock, and only then told of the sign-in. The index and account folder are
  // read after that notification, because they belong to the signed-in account.
  void SetUp() override {
    StyleSyncTest::SetUp();
    // Toasts and alerts sit on the main window.
    mainForm_ = std::make_unique<QWidget>();
    mainForm_->resize(800, 600);
    mainForm_->show();
    SetMainForm(mainForm_.get());
    TComStyleLibraryManager::Reset();
    // The path lies in a newly made folder into which nothing is written here, so no default
    // package is found and new libraries start without one.
    Manager().SetDefaultPackageFile(MakeTempFolder(QStringLiteral("nopkg")) + QStringLiteral("/none.zip"));
    // A fixed clock makes the names of new libraries predictable: 2024-03-05 14:07:09 becomes "New
    // style library 03052024140709", in the order month, day, year, hour, minute, second.
    Manager().SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    TUserMessage message(TLoginStatus::LsAlreadyLoggedIn);
    Manager().DoObserverNotify(&message);
    // Borrowed from the manager, not owned; TearDown clears the pointer once the manager has been
    // reset.
    index = &Manager().LibraryIndex();
    account = Manager().AccountFolder();
    // The account starts with no library of its own.
    while (index->Count() > 0) index->DeleteLibSource(index->Items(0));
    // Writes the emptied list to disk as well, so that a later read of the index file does not
    // bring the removed libraries back.
    index->Save();
  }
  void TearDown() override {
    // The factories are static and may hold lambdas that capture a test's local variables by
    // reference. Empty functions replace them before another test can call into a finished one.
    TFrm_EnterpriseStyleShareDlg::SetPickerFactory({}, {});
    // Covers a test that ended early while its own permission object, a local variable, was still
    // installed.
    SetPermissionAccess(nullptr);
    TComStyleLibraryManager::Reset();
    index = nullptr;
    // The registered pointer is withdrawn before the window is destroyed, so nothing can reach a
    // dead main form.
    SetMainForm(nullptr);
    mainForm_.reset();
    StyleSyncTest::TearDown();
  }
  std::unique_ptr<QWidget> mainForm_;
  static TComStyleLibraryManager& Manager() { return TComStyleLibraryManager::I(); }
  // The manager dialog, shown and loaded.
  std::unique_ptr<TFormComStyleLibrarys> OpenList(int ARows) {
    auto dialog = std::make_unique<TFormComStyleLibrarys>();
    dialog->show();
    // Waits for the row count and for the end of the loading animation together, since either
    // alone could hold while loading is under way. EXPECT is used because ASSERT returns without a
    // value and does not compile in a function that returns the dialog.
    EXPECT_TRUE(WaitUntil([&] { return dialog->Lst_Libs->count() == ARows && !dialog->Ani_Loading->isVisible(); }));
    return dialog;
  }
  // Gives the first row whose library has this name, or null when there is none. Null is a normal
  // answer here: one test polls this method until a new library's row turns up.
  static TLibListBoxItem* RowNamed(TFormComStyleLibrarys& ADialog, const QString& AName) {
    for (int i = 0; i < ADialog.Lst_Libs->count(); ++i) {
      if (ADialog.Row(i)->Lib().Name == AName) return ADialog.Row(i);
    }
    return nullptr;
  }
  // The state mark's colour as the row paints it.
  static QRgb StateColour(TLibListBoxItem* ARow) {
    // Renders the mark into an image and reads its centre pixel, away from edges and smoothing.
    // The result is an opaque 0xFFRRGGBB value that compares directly with the expected constants.
    auto* mark = ARow->Part<TLibStateMark>("state");
    return mark->grab().toImage().pixel(mark->width() / 2, mark->height() / 2);
  }
  // Sends a mouse press and release to the middle of the button, so its own event handling decides
  // what happens, as with a user's click.
  static void Click(QAbstractButton* AButton) { QTest::mouseClick(AButton, Qt::LeftButton, Qt::NoModifier, AButton->rect().center()); }
};

TEST_F(StyleDialogTest, RowsShowTheirStateColourOwnerShareCountAndButtons) {
  // "Mine" exists on both sides under one cloud identifier, while "Theirs" belongs to another
  // account and reaches the list through the share with kMe, without a local copy.
  auto& mine = service.AddLibrary(QStringLiteral("Mine"), kMe);
  auto& theirs = service.AddLibrary(QStringLiteral("Theirs"), QStringLiteral("other@example.com"));
  theirs.shared << kMe;
  AddLocal(QStringLiteral("Mine"), {"a"}, mine.cloudID, 1, true);
  AddLocal(QStringLiteral("Fresh"), {"b"});
  AddLocal(QStringLiteral("Gone"), {"c"}, QStringLiteral("c-gone"), 1, true);
  auto& edited = service.AddLibrary(QStringLiteral("Edited"), kMe);
  // The description is changed on the record that AddLocal returns, before the index is saved, so
  // the local text differs from the service's.
  AddLocal(QStringLiteral("Edited"), {"d"}, edited.cloudID, 1, true).Description = QStringLiteral("changed here");
  index->Save();
  // Four local libraries plus "Theirs" make five rows; "Mine" and "Edited" exist on both sides but
  // are merged into one row each by their cloud identifier.
  auto dialog = OpenList(5);
  struct Row {
    const char* name;
    QRgb colour;
    bool struck, shareVisible, countVisible;
  };
  // Green stands for both sides agreeing, amber for a local change, dark blue for a library
  // without a cloud identifier, and red with a struck name for an identifier the service does not
  // know. The share button needs a cloud identifier and ownership; another owner's library shows
  // its share count instead.
  for (const Row& row : {Row{"Mine", 0xFF33CC00, false, true, false}, Row{"Theirs", 0xFF33CC00, false, false, true},
                         Row{"Edited", 0xFFCC9900, false, true, false}, Row{"Fresh", 0xFF003366, false, false, false},
                         Row{"Gone", 0xFF990000, true, true, false}}) {
    SCOPED_TRACE(row.name);
    TLibListBoxItem* item = RowNamed(*dialog, QString::fromLatin1(row.name));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(StateColour(item), row.colour);
    EXPECT_EQ(item->Part<QLabel>("libname")->font().strikeOut(), row.struck);
    // isVisibleTo asks whether the part would show if its row did, so the answer does not depend
    // on the row being scrolled into view.
    EXPECT_EQ(item->Part<QToolButton>("share")->isVisibleTo(item->Row()), row.shareVisible);
    EXPECT_EQ(item->Part<QLabel>("sharecount")->isVisibleTo(item->Row()), row.countVisible);
    EXPECT_EQ(item->Part<QLabel>("ownertitle")->text(), QStringLiteral("Owner"));
  }
  // theirs.shared holds one address, hence the 1; the text has no separate singular form.
  EXPECT_EQ(RowNamed(*dialog, QStringLiteral("Theirs"))->Part<QLabel>("sharecount")->text(), QStringLiteral("1 shares"));
  // A library that is gone from the service can be neither edited nor synchronized, whereas one
  // that exists only locally can still be sent up.
  EXPECT_FALSE(RowNamed(*dialog, QStringLiteral("Gone"))->Part<QToolButton>("edit")->isEnabled());
  EXPECT_FALSE(RowNamed(*dialog, QStringLiteral("Gone"))->Part<QToolButton>("sync")->isEnabled());
  EXPECT_TRUE(RowNamed(*dialog, QStringLiteral("Fresh"))->Part<QToolButton>("sync")->isEnabled());
  // The developer's picture of the rows.
  dialog->grab().save(MakeTempFolder(QStringLiteral("shots")) + QStringLiteral("/style_list.png"));
}

TEST_F(StyleDialogTest, ARowActionKeepsTheDialogOpenAndRemovingTheLastLibraryLoadsAgain) {
  auto& remote = service.AddLibrary(QStringLiteral("Only"), kMe);
  AddLocal(QStringLiteral("Only"), {"a"}, remote.cloudID, 1, true);
  auto dialog = OpenList(1);
  // The answer reports success but is held back, which keeps the removal unfinished while the
  // dialog's blocked state is examined.
  StandInReply held = StandInReply::Text(R"({"code":0,"message":""})", "application/json");
  held.held = true;
  service.SetFault(QStringLiteral("remove"), held);
  // Must exist before the click, because the confirmation is modal and is shown and answered
  // inside Click.
  ModalRecorder recorder;  // answers the confirmation with OK
  Click(RowNamed(*dialog, QStringLiteral("Only"))->Part<QToolButton>("del"));
  ASSERT_EQ(recorder.shown.size(), 1);
  EXPECT_TRUE(recorder.shown.first().contains(QStringLiteral("Are you sure you want to delete the style library?")));
  // A pending reply proves that the request has reached the server, so the checks that follow
  // really run in the middle of the action.
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  EXPECT_TRUE(dialog->ActionRunning());
  EXPECT_FALSE(dialog->Lst_Libs->isEnabled());
  // Tries both ways out, Escape and the OK button; neither may close the dialog while the action
  // runs.
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  dialog->Btn_Ok->click();
  EXPECT_TRUE(dialog->isVisible());
  // Counted before the reply is released, so the check for one more list request measures just the
  // reload caused by the removal.
  const int lists = static_cast<int>(server.RequestsTo(QStringLiteral("/v6/style/list")).size());
  server.ReleaseHeldReplies();
  // The last library went: the manager made a new one and the list loads again.
  ASSERT_TRUE(WaitUntil([&] { return RowNamed(*dialog, QStringLiteral("New style library 03052024140709")) != nullptr; }));
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/v6/style/list")).size(), lists + 1);
  EXPECT_TRUE(Toasts().contains(QStringLiteral("Deleted successfully.")));
  // The new row can appear before the action is over, so its end is awaited separately before the
  // list must be enabled again.
  ASSERT_TRUE(WaitUntil([&] { return !dialog->ActionRunning(); }));
  EXPECT_TRUE(dialog->Lst_Libs->isEnabled());
  dialog->Btn_Ok->click();
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(StyleDialogTest, EditingARowChangesItOnlyWhenTheRoleAllowsIt) {
  auto& remote = service.AddLibrary(QStringLiteral("Kit"), kMe);
  const QString id = AddLocal(QStringLiteral("Kit"), {"a"}, remote.cloudID, 1, true).ID;
  // The refused pass comes first because it leaves the library as "Kit", which is what the allowed
  // pass starts from. In the other order the refused pass would find "Renamed".
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    // Lives for one pass of the loop, so it has to be uninstalled at the end of the body, before
    // it is destroyed.
    StyleRefusing refusing(TOperationName::soComStyleLibUpdate);
    SetPermissionAccess(allowed ? nullptr : &refusing);
    auto dialog = OpenList(1);
    TLibListBoxItem* row = dialog->Row(0);
    // The information dialog is answered with a new name.
    QTimer::singleShot(0, [] {
      WaitUntil([] { return qobject_cast<TFormComStyleLibraryInfo*>(QApplication::activeModalWidget()) != nullptr; });
      auto* info = qobject_cast<TFormComStyleLibraryInfo*>(QApplication::activeModalWidget());
      info->Edt_Name->setText(QStringLiteral("Renamed"));
      info->Btn_Yes()->click();
    });
    // Returns after the modal information dialog has closed. That is why its answer is queued
    // beforehand with a zero timer, which fires in the dialog's own event loop.
    Click(row->Part<QToolButton>("edit"));
    EXPECT_EQ(row->Part<QLabel>("libname")->text(), allowed ? QStringLiteral("Renamed") : QStringLiteral("Kit"));
    // An accepted edit turns the row amber, as for any local change not yet synchronized; a
    // refused one leaves it green.
    EXPECT_EQ(StateColour(row), allowed ? 0xFFCC9900 : 0xFF33CC00);
    EXPECT_EQ(index->ItemByID(id)->Name, allowed ? QStringLiteral("Renamed") : QStringLiteral("Kit"));
    EXPECT_FALSE(dialog->ActionRunning());
    SetPermissionAccess(nullptr);
  }
}

TEST_F(StyleDialogTest, TheInformationDialogNeedsANameAndLimitsItsBoxes) {
  TFormComStyleLibraryInfo info;
  info.show();
  ASSERT_TRUE(WaitUntil([&] { return info.isVisible(); }));
  // Blanks alone count as an empty name, so the confirming button stays disabled.
  QTest::keyClicks(info.Edt_Name, QStringLiteral("   "));
  EXPECT_FALSE(info.Btn_Yes()->isEnabled());
  // Leaving the box (offscreen windows never hold the focus, so the event is sent).
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(info.Edt_Name, &leave);
  ASSERT_NE(TPromptMessage::Current(), nullptr);
  EXPECT_EQ(TPromptMessage::Current()->TextLabel()->text(), QStringLiteral("Style library name cannot be empty."));
  {
    // Drawn on a yellow ground: the commonest colour of the bubble.
    const QImage drawn = TPromptMessage::Current()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    QRgb ground = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) {
        // Keeps a running leader: a pixel's colour takes over once its count exceeds the leader's.
        // The starting value 0 has no alpha and cannot occur in an RGB32 image, so its count stays
        // 0 and the first pixel replaces it. Text and border cover fewer pixels than the ground
        // and lose.
        if (++counts[drawn.pixel(x, y)] > counts.value(ground)) ground = drawn.pixel(x, y);
      }
    }
    EXPECT_EQ(QColor(ground).name(), QStringLiteral("#facf4e"));
  }
  info.Edt_Name->clear();
  // Types one character more than the box takes: of 21 letters 20 remain. The description box
  // below does the same with 101 and 100.
  QTest::keyClicks(info.Edt_Name, QString(21, u'n'));
  EXPECT_EQ(info.Edt_Name->text(), QString(20, u'n'));
  EXPECT_TRUE(info.Btn_Yes()->isEnabled());
  QTest::keyClicks(info.Memo_Description, QString(101, u'd'));
  EXPECT_EQ(info.Memo_Description->toPlainText(), QString(100, u'd'));

  TFormComStyleLibraryInfo change;
  TLibraryRec rec;
  rec.ID = QStringLiteral("local-1");
  rec.LibID = QStringLiteral("cloud-1");
  rec.Name = QStringLiteral("Kit");
  rec.Description = QStringLiteral("old");
  // Fills the dialog from an existing record, whose two identifiers must come back unchanged or
  // the edit would no longer belong to the same library.
  change.ModifyLibRec(rec);
  change.Memo_Description->setPlainText(QStringLiteral("  new  "));
  change.Btn_Yes()->click();
  // The caller owns the returned record, which may be null, hence the check before it is read.
  const std::unique_ptr<TLibraryRec> out = change.Lib();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->ID, QStringLiteral("local-1"));
  EXPECT_EQ(out->LibID, QStringLiteral("cloud-1"));
  // Blanks at both ends are cut, so "  new  " becomes "new"; since that differs from "old", the
  // record is marked as modified.
  EXPECT_EQ(out->Description, QStringLiteral("new"));
  EXPECT_TRUE(out->IsModify());
}

TEST_F(StyleDialogTest, TheShareDialogListsAddsThroughThePickerAndRemovesTickedMembers) {
  auto& remote = service.AddLibrary(QStringLiteral("Kit"), kMe);
  TLibraryRec rec;
  rec.LibID = remote.cloudID;
  rec.Name = QStringLiteral("Kit");
  {
    // A failed first list: a toast, and Add stays disabled.
    service.SetFault(QStringLiteral("sharedUsers"), JsonReplyText(5, "quota"));
    TFrm_EnterpriseStyleShareDlg dialog;
    dialog.show();
    dialog.SetLibInfo(rec);
    // Waits for the dialog to become idle, because after a failure Add is not enabled and could
    // not serve as the signal.
    ASSERT_TRUE(WaitUntil([&] { return !dialog.IsBusy(); }));
    EXPECT_TRUE(Toasts().contains(QStringLiteral("quota")));
    EXPECT_FALSE(dialog.Btn_Add->isEnabled());
  }
  // Asks for the same library again and now gets the real list, since the fault was used up by the
  // first request.
  TFrm_EnterpriseStyleShareDlg dialog;
  dialog.show();
  dialog.SetLibInfo(rec);
  ASSERT_TRUE(WaitUntil([&] { return dialog.Btn_Add->isEnabled(); }));
  EXPECT_EQ(dialog.Lab_ShareCount->text(), QStringLiteral("0 shares"));
  EXPECT_TRUE(dialog.Lab_NoMember->isVisibleTo(&dialog));
  EXPECT_EQ(dialog.Lab_NoMember->text(), QStringLiteral("You have not shared the library to anyone."));

  // The picker (answered here) gives two members, one of them twice.
  TEnterpriseMember a, b;
  a.FID = 100;
  a.FEmail = QStringLiteral("a@example.com");
  b.FID = 101;
  b.FEmail = QStringLiteral("b@example.com");
  TSelectMemberDlgInfo seen;
  // Takes two functions: the first creates the picker and the second reads the chosen members from
  // it. Both capture locals of this test, so they may not stay installed after it.
  TFrm_EnterpriseStyleShareDlg::SetPickerFactory(
      [&seen](QWidget* owner, const TSelectMemberDlgInfo& info) {
        seen = info;
        auto* picker = new TFrm_Dialog(owner);
        // The zero timer fires once the picker's modal loop runs and closes it with OK. Naming the
        // picker as context cancels the timer if the picker is destroyed first.
        QTimer::singleShot(0, picker, [picker] { picker->done(modal::mrOk); });
        return picker;
      },
      [&](TFrm_Dialog*) { return QList<TEnterpriseMember>{a, b}; });
  Click(dialog.Btn_Add);
  ASSERT_TRUE(WaitUntil([&] { return dialog.Lst_User->count() == 2 && !dialog.IsBusy(); }));
  EXPECT_EQ(seen.FTitle, QStringLiteral("Add members"));
  EXPECT_FALSE(seen.FIsContainSelf);
  EXPECT_EQ(remote.shared, (QStringList{"a@example.com", "b@example.com"}));
  EXPECT_EQ(dialog.Lab_ShareCount->text(), QStringLiteral("2 shares"));
  EXPECT_FALSE(dialog.Lab_NoMember->isVisibleTo(&dialog));
  // Picks the same two members again. The row count cannot show that this round is over, so the
  // wait counts share requests instead; the list and the share count must stay at 2.
  Click(dialog.Btn_Add);
  ASSERT_TRUE(WaitUntil([&] { return server.RequestsTo(QStringLiteral("/v6/style/share")).size() == 2 && !dialog.IsBusy(); }));
  EXPECT_EQ(dialog.Lst_User->count(), 2);
  EXPECT_EQ(dialog.ShareCount(), 2);

  // Tick the second row and remove it.
  const QRect second = dialog.Lst_User->visualItemRect(dialog.Lst_User->item(1));
  // visualItemRect gives viewport coordinates, so the click has to go to the viewport and not to
  // the list widget.
  QTest::mouseClick(dialog.Lst_User->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
  EXPECT_TRUE(dialog.Btn_Remove->isEnabled());
  Click(dialog.Btn_Remove);
  ASSERT_TRUE(WaitUntil([&] { return dialog.Lst_User->count() == 1 && !dialog.IsBusy(); }));
  EXPECT_EQ(static_cast<TMemberListBoxItem*>(dialog.Lst_User->item(0))->MemberInfo().FEmail, QStringLiteral("a@example.com"));
  // The ticked row has left the list, so nothing is ticked and the button is disabled again.
  EXPECT_FALSE(dialog.Btn_Remove->isEnabled());
  EXPECT_EQ(remote.shared, QStringList{"a@example.com"});
  EXPECT_EQ(dialog.ShareCount(), 1);
}

TEST_F(StyleDialogTest, TheModelNeverHoldsAMemberTwice) {
  TComStyleLibraryShareModel model;
  TEnterpriseMember a, b;
  a.FID = 1;
  b.FID = 2;
  // Only FID is set on the two members, so it is what tells them apart. They are then added in
  // reverse order and singly, and the count must still be 2.
  model.AddMember({a, b});
  model.AddMember({b, a});
  model.AddMember({a});
  EXPECT_EQ(model.MemberCount(), 2);
  model.RemoveMember({b});
  ASSERT_EQ(model.MemberCount(), 1);
  EXPECT_EQ(model.Members().first().FID, 1);
}

TEST_F(StyleDialogTest, SyncAllUnderTheVeilShowsEachLibraryAndLeavesANewOneWhenNoneRemains) {
  auto& remote = service.AddLibrary(QStringLiteral("Brand"), kMe);
  StyleLibServiceStandIn::AddStyle(remote, QStringLiteral("s1"));
  QStringList seen;
  QWidget host;
  host.resize(400, 300);
  host.show();
  ModalRecorder recorder;
  // The package waits until the veil was seen showing the library's name.
  StandInReply held = StandInReply::Text(service.PackageOf(remote), "application/zip");
  held.held = true;
  service.SetFault(QStringLiteral("package"), held);
  // Returns while the synchronization is still running, which is why the veil can be examined
  // straight afterwards.
  Manager().SyncAll();
  ASSERT_NE(Manager().Veil(), nullptr);
  EXPECT_EQ(Manager().Veil()->PromptDetail()->text(), QStringLiteral("Checking synchronization information..."));
  // The held reply is the package of "Brand", so the veil must now show that name in place of the
  // opening text.
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  EXPECT_EQ(Manager().Veil()->InfoTitle()->text(), QStringLiteral("Synchronizing..."));
  EXPECT_EQ(Manager().Veil()->PromptDetail()->text(), QStringLiteral("Brand"));
  server.ReleaseHeldReplies();
  ASSERT_TRUE(WaitUntil([&] { return !recorder.shown.isEmpty(); }));
  // The recorder joins the parts of a message with '|'; section 0 is the first part.
  EXPECT_EQ(recorder.shown.first().section(u'|', 0, 0), QStringLiteral("Sync successfully."));
  EXPECT_EQ(Manager().Veil(), nullptr);
  ASSERT_EQ(index->Count(), 1);
  EXPECT_EQ(index->Items(0)->Name, QStringLiteral("Brand"));

  // The service lost it and nothing changed here: it goes, and a new library is made.
  service.Libraries().clear();
  Manager().SyncAll();
  ASSERT_TRUE(WaitUntil([&] { return recorder.shown.size() == 2; }));
  // The count is 1 again, but for another library: "Brand" was removed and its replacement carries
  // the name made from the fixed clock.
  ASSERT_EQ(index->Count(), 1);
  EXPECT_EQ(index->Items(0)->Name, QStringLiteral("New style library 03052024140709"));
}

}  // namespace
}  // namespace tavlo::test
