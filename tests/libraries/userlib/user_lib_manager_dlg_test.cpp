// The library manager and public-library dialogs over the signed-in account,
// against the library stand-in.
#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

#include "libraries/userlib/user_lib_manager.h"
#include "libraries/userlib/user_lib_manager_dlg.h"
#include "libraries/userlib/user_lib_panel.h"
#include "libraries/userlib/user_lib_public_dlg.h"
#include "libraries/userlib/user_lib_share_dlg.h"
#include "foundation/enum_str_manager.h"
#include "account/enterprise_types.h"
#include "toolkit/list_box.h"
#include "libraries/userlib/user_lib_sync.h"
#include "libraries/userlib/user_lib_sync_all.h"
#include "support/next_dialog.h"
#include "toolkit/speed_button.h"
#include "user_lib_sync_fixture.h"

namespace tavlo::test {
namespace {

class UserLibDialogsTest : public UserLibSyncTest {
 protected:
  void SetUp() override {
    UserLibSyncTest::SetUp();
    // Answers every question with yes, so a click on delete goes through without a window waiting
    // for input.
    UserLibPrompts().Confirm = [](const QString&) { return true; };
    // Loading an account that is already loaded returns false, so this holds only because TearDown
    // frees the manager after each test.
    ASSERT_TRUE(GetUserLibManager().Load(QStringLiteral("a@b.c")));
  }
  void TearDown() override {
    host.reset();
    FreeUserLibManager();
    UserLibSyncTest::TearDown();
  }
  TFeskUserLibGroup* Group() { return GetUserLibManager().UserLibGroup(); }
  // The items come from a list that arrives after show, so the dialog is handed out once it
  // reports itself listed. A timeout is recorded as a failure, but the dialog is still returned.
  std::unique_ptr<TFrm_UserLibManagerDlg> Manager() {
    auto dialog = std::make_unique<TFrm_UserLibManagerDlg>();
    dialog->SetUserLibGroup(Group());
    dialog->show();
    EXPECT_TRUE(WaitUntil([&] { return dialog->IsListed(); }));
    return dialog;
  }
  // A library of another account shared with this one, as the list records it.
  QString OthersLibrary(const QString& ACloudID) {
    UserLibServiceStandIn::Library lib;
    lib.cloudID = ACloudID;
    lib.ownerEmail = QStringLiteral("c@d.e");
    lib.rootAttrs = {{QStringLiteral("name"), QStringLiteral("Theirs")}};
    lib.shares << QStringLiteral("a@b.c");
    libs.AddLibrary(lib);
    return ACloudID;
  }
  // The result follows the fixed order of the buttons below, so expected lists must be written in
  // that order. It asks isHidden, the widget's own state, so an item scrolled out of view or in a
  // window not yet shown still counts its buttons.
  static QList<QWidget*> Shown(TFrame_UserLibItem* AItem) {
    QList<QWidget*> shown;
    for (QWidget* w : std::initializer_list<QWidget*>{AItem->Btn_Edit(), AItem->Btn_Sync(), AItem->Btn_Export(),
                                                      AItem->Btn_Delete(), AItem->Btn_Publish(), AItem->Btn_Share(),
                                                      AItem->Chk_LibShow()})
      if (!w->isHidden()) shown << w;
    return shown;
  }

  std::unique_ptr<QWidget> host;
};

TEST_F(UserLibDialogsTest, DeletingTheTwelfthOfTwelveKeepsTheOthersWithTheirNames) {
  // Two digits with a leading zero give L00 to L11, so sorting by name agrees with the numbers;
  // unpadded, L10 would come before L2.
  for (int i = 0; i < 12; ++i) ASSERT_NE(Group()->CreateLib(QStringLiteral("L%1").arg(i, 2, 10, QChar(u'0')), QString()), nullptr);
  auto dialog = Manager();
  ASSERT_EQ(dialog->Items().size(), 12);
  QStringList names;
  for (TFrame_UserLibItem* item : dialog->Items()) names << item->Lab_Name()->text();
  TFrame_UserLibItem* last = dialog->Items().last();
  // Names count from zero, so the twelfth item is Item_11.
  EXPECT_EQ(last->objectName(), QStringLiteral("Item_11"));
  QTest::mouseClick(last->Btn_Delete(), Qt::LeftButton);
  ASSERT_EQ(dialog->Items().size(), 11);
  // The item is still read after its own button's click has removed it, so it must be hidden at
  // that point and not yet destroyed.
  EXPECT_TRUE(last->isHidden());
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(dialog->Items()[i]->objectName(), QStringLiteral("Item_%1").arg(i));
    EXPECT_EQ(dialog->Items()[i]->Lab_Name()->text(), names[i]);
    // Items are stacked 130 pixels apart without a gap, so the last of the eleven stands at 1300.
    EXPECT_EQ(dialog->Items()[i]->y(), 130 * i);
  }
  EXPECT_EQ(Group()->UserLibList().size(), 11);
  EXPECT_EQ(toasts.last(), QStringLiteral("You have deleted the library successfully."));
}

TEST_F(UserLibDialogsTest, WhatEachItemOffersFollowsOwnerAndState) {
  TFeskUserLibAsset* own = Group()->CreateLib(QStringLiteral("Own"), QString());
  ASSERT_NE(own, nullptr);
  // Publishing comes first because it changes what the owner is offered: the item then shows Share
  // and no longer Publish.
  ASSERT_EQ(Run([&](TUserLibSyncCallBack p) { GetUserLibManager().UserLibSync()->PublishUserLib(own->ID(), p); }).Code, 0);
  OthersLibrary(QStringLiteral("their1"));
  // A public library of another account, neither subscribed nor downloaded: not listed.
  UserLibServiceStandIn::Library pub;
  pub.cloudID = QStringLiteral("pub1");
  pub.ownerEmail = QStringLiteral("c@d.e");
  pub.rootAttrs = {{QStringLiteral("name"), QStringLiteral("Public")}};
  pub.isPublic = true;
  libs.AddLibrary(pub);
  // This brings the public library into the local group, so the count of two below shows that the
  // manager dialog filters it out.
  ASSERT_EQ(Run([&](TUserLibSyncCallBack p) { GetUserLibManager().UserLibSync()->GetAllPublicLibInfo(nullptr, p); }).Code, 0);
  auto dialog = Manager();
  ASSERT_EQ(dialog->Items().size(), 2);
  // The order of the two items is not taken for granted; they are told apart by the name shown.
  TFrame_UserLibItem* mine = dialog->Items()[0]->Lab_Name()->text() == QLatin1String("Own") ? dialog->Items()[0] : dialog->Items()[1];
  TFrame_UserLibItem* theirs = mine == dialog->Items()[0] ? dialog->Items()[1] : dialog->Items()[0];
  EXPECT_EQ(theirs->Lab_Name()->text(), QStringLiteral("Theirs"));
  EXPECT_EQ(Shown(mine), (QList<QWidget*>{mine->Btn_Edit(), mine->Btn_Sync(), mine->Btn_Export(), mine->Btn_Delete(),
                                          mine->Btn_Share(), mine->Chk_LibShow()}));
  // Someone else's library can be synced and shown or hidden, but not edited, exported, deleted or
  // shared on.
  EXPECT_EQ(Shown(theirs), (QList<QWidget*>{theirs->Btn_Sync(), theirs->Chk_LibShow()}));
  // The owner stops sharing: the next list marks it, and the item offers delete only.
  dialog.reset();
  libs.Find(QStringLiteral("their1"))->shares.clear();
  // The old item pointers died with the first dialog, so the item has to be searched for again. A
  // new dialog is needed because the list is fetched when one opens.
  dialog = Manager();
  theirs = nullptr;
  for (TFrame_UserLibItem* item : dialog->Items())
    if (item->Lab_Name()->text() == QLatin1String("Theirs")) theirs = item;
  ASSERT_NE(theirs, nullptr);
  // Nothing is left to sync once the share has ended; deleting clears the local copy away.
  EXPECT_EQ(Shown(theirs), (QList<QWidget*>{theirs->Btn_Delete()}));
  EXPECT_TRUE(theirs->Lab_Name()->font().strikeOut());
  EXPECT_EQ(theirs->Lab_Name()->toolTip(), QStringLiteral("Sharing has been cancelled"));
}

TEST_F(UserLibDialogsTest, DetailsClosedUnchangedChangeNothingAndExportWritesAPackage) {
  TFeskUserLibAsset* kit = Group()->CreateLib(QStringLiteral("Kit"), QStringLiteral("d"));
  ASSERT_NE(kit, nullptr);
  // Taken before the dialog opens, so the comparison covers opening and listing as well as the
  // cancelled edit.
  const QStringList before = TreeHash(Account());
  auto dialog = Manager();
  ASSERT_EQ(dialog->Items().size(), 1);
  TFrame_UserLibItem* item = dialog->Items().first();
  // The answer is set up ahead of the click, because the details dialog has come and gone by the
  // time mouseClick returns.
  NextDialog cancel([](QDialog* ADialog) { ADialog->reject(); });
  QTest::mouseClick(item->Btn_Edit(), Qt::LeftButton);
  EXPECT_TRUE(cancel.Answered());
  EXPECT_EQ(TreeHash(Account()), before);
  const QString target = MakeTempFolder(QStringLiteral("export")) + QStringLiteral("/Kit.fskl");
  QString offered;
  // The prompt receives the library's name without an extension as its suggestion; the path it
  // returns is used for the package as it is.
  UserLibPrompts().ChooseExportFile = [&](const QString& AName) {
    offered = AName;
    return target;
  };
  QTest::mouseClick(item->Btn_Export(), Qt::LeftButton);
  EXPECT_EQ(offered, QStringLiteral("Kit"));
  EXPECT_TRUE(QFileInfo(target).isFile());
  EXPECT_EQ(toasts.last(), QStringLiteral("Export completed."));
  // The package is read back as a zip archive, which shows that the file is more than an empty or
  // half-written one.
  const ZipEntries entries = ReadZipBytes([&] {
    QFile f(target);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }());
  EXPECT_FALSE(entries.isEmpty());
}

TEST_F(UserLibDialogsTest, ThePublicDialogListsSubscribesAndShowsTheFetchedThumbnail) {
  // A failed list shows its message.
  libs.SetFault(QStringLiteral("/v6/lib/publiclibs"), StandInReply::Json(5, QStringLiteral("down for repair")));
  {
    TFrm_PublicLibManagerDlg dialog;
    dialog.SetUserLibGroup(Group());
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.IsListed(); }));
    // The service's own message takes the place of the list, and the scroll area is hidden with
    // it.
    EXPECT_EQ(dialog.Lab_NoLibs()->text(), QStringLiteral("down for repair"));
    EXPECT_TRUE(dialog.ScrollBox_Download()->isHidden());
  }
  libs.ClearFaults();
  // The account's own public library: "Unsubscribe" though not subscribed; a click subscribes.
  UserLibServiceStandIn::Library pub;
  pub.cloudID = QStringLiteral("pub7");
  pub.ownerEmail = QStringLiteral("a@b.c");
  pub.rootAttrs = {{QStringLiteral("name"), QStringLiteral("Mine")}};
  pub.isPublic = true;
  // A plain red picture makes the fetched thumbnail easy to tell from one the program made for
  // itself.
  QImage red(8, 8, QImage::Format_ARGB32);
  red.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  red.save(&buffer, "PNG");
  pub.files.insert(QStringLiteral("thumb.png"), png);
  libs.AddLibrary(pub);
  TFrm_PublicLibManagerDlg dialog;
  dialog.SetUserLibGroup(Group());
  dialog.show();
  ASSERT_TRUE(WaitUntil([&] { return dialog.IsListed(); }));
  ASSERT_EQ(dialog.Items().size(), 1);
  TFrame_PublicLibItem* item = dialog.Items().first();
  EXPECT_EQ(item->Lab_Subscrib()->text(), QStringLiteral("Unsubscribe"));
  EXPECT_FALSE(item->Img_IsDownload()->isHidden());
  // The fetched thumbnail shows and becomes the library's own.
  ASSERT_TRUE(WaitUntil([&] { return !item->Timer_LoadThumb()->isActive(); }));
  EXPECT_EQ(QImage(item->UserLib()->GetThumbFile()).pixelColor(1, 1), QColor(Qt::red));
  QTest::mouseClick(item->Lab_Subscrib(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return toasts.contains(QStringLiteral("You have subscribed this library successfully.")); }));
  EXPECT_TRUE(libs.Find(QStringLiteral("pub7"))->subscribers.contains(QStringLiteral("a@b.c")));
}

// The reply is held back so that the dialog is certain to be destroyed while its request is under
// way. The late reply must then find no dialog to call and add nothing to the group.
TEST_F(UserLibDialogsTest, ClosingThePublicDialogWhileItListsCancelsTheList) {
  StandInReply held = StandInReply::Json(0, QString());
  held.held = true;
  libs.SetFault(QStringLiteral("/v6/lib/publiclibs"), held);
  auto dialog = std::make_unique<TFrm_PublicLibManagerDlg>();
  dialog->SetUserLibGroup(Group());
  dialog->show();
  // One pending reply proves that the request has reached the server; closing any sooner might
  // test a dialog that had asked for nothing.
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  dialog.reset();
  server.ReleaseHeldReplies();
  // Waits for the network services to finish, so a late callback would have run before the group
  // is checked.
  EXPECT_TRUE(WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; }));
  EXPECT_TRUE(Group()->UserLibList().isEmpty());
}

TEST_F(UserLibDialogsTest, SyncAllPassesOverUnsharedPublicAndVanishedLibraries) {
  // Only an unshared public library: nothing to sync.
  TFeskPublicLibInfo pub;
  pub.LibID = QStringLiteral("gone-pub");
  pub.Name = QStringLiteral("Pub");
  pub.OwnerEmail = QStringLiteral("c@d.e");
  // The group is given the public library directly, as if a list had just arrived, and then told
  // that it was removed, without a request to the service.
  ASSERT_TRUE(Group()->AfterGetAllPublicLibInfoComplete({pub}));
  TFeskUserLibAsset* lib = Group()->UserLibList().first();
  ASSERT_TRUE(Group()->AfterRemovePublicLibComplete(lib->ID()));
  TUserLibSyncAll all(nullptr);
  // Start succeeds even with nothing to sync; the outcome is reported by a toast when the run
  // ends.
  ASSERT_TRUE(all.Start(&GetUserLibManager()));
  ASSERT_TRUE(WaitUntil([&] { return !all.IsRunning(); }));
  EXPECT_EQ(toasts.last(), QStringLiteral("No library found for syncing."));
  // A library removed while the list runs is passed over; the other one reports.
  TFeskUserLibAsset* keep = Group()->CreateLib(QStringLiteral("Keep"), QString());
  // Both libraries are new and unknown to the service, so without the removal each would have to
  // be uploaded.
  TFeskUserLibAsset* drop = Group()->CreateLib(QStringLiteral("Drop"), QString());
  ASSERT_NE(keep, nullptr);
  ASSERT_NE(drop, nullptr);
  // An empty list held back keeps the run waiting at a known point, which gives the test time to
  // remove a library.
  StandInReply held = StandInReply::Text(R"({"code":0,"message":"","libs":[]})", "application/json");
  held.held = true;
  libs.SetFault(QStringLiteral("/v6/lib/list"), held);
  ASSERT_TRUE(all.Start(&GetUserLibManager()));
  ASSERT_TRUE(WaitUntil([&] { return server.PendingReplies() == 1; }));
  // The run has already started, so it must find out that this library is gone instead of using a
  // pointer it noted earlier.
  ASSERT_TRUE(Group()->RemoveLib(drop, true));
  server.ReleaseHeldReplies();
  ASSERT_TRUE(WaitUntil([&] { return !all.IsRunning(); }));
  EXPECT_EQ(toasts.last(), QStringLiteral("Libraries have been synchronized successfully."));
  const auto uploads = server.RequestsTo(QStringLiteral("/v6/lib/upload"));
  // Just the kept library was uploaded, and the vanished one did not turn the final message into a
  // failure.
  EXPECT_EQ(uploads.size(), 1);
}

TEST_F(UserLibDialogsTest, AnItemsShareButtonOpensTheShareDialogAndTheCountFollows) {
  RegisterAccountEnumTexts(EnumStrManager());
  EnumStrManager().RegisterEnumStrings();
  TFeskUserLibAsset* own = Group()->CreateLib(QStringLiteral("Own"), QString());
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(Run([&](TUserLibSyncCallBack p) { GetUserLibManager().UserLibSync()->PublishUserLib(own->ID(), p); }).Code, 0);
  // The share is added behind the program's back, so the local count can learn of it only from the
  // service. The cloud identifier used for the search exists because the library was published
  // above.
  libs.Find(own->UserLibInfo().FLibID)->shares << QStringLiteral("c@d.e");
  auto dialog = Manager();
  ASSERT_EQ(dialog->Items().size(), 1);
  TFrame_UserLibItem* item = dialog->Items().first();
  // Starts at -1 so that a callback that stopped early is told apart from an empty list. An ASSERT
  // inside the lambda leaves the lambda alone, and the test goes on to the checks below.
  int rows = -1;
  NextDialog share([&](QDialog* ADialog) {
    auto* shareDlg = qobject_cast<TFrm_EnterpriseLibShareDlg*>(ADialog);
    ASSERT_NE(shareDlg, nullptr);
    // The users are fetched after the dialog opens, so the rows are counted once it is no longer
    // busy.
    ASSERT_TRUE(WaitUntil([&] { return !shareDlg->IsBusy(); }));
    rows = shareDlg->Lst_User()->count();
    ADialog->reject();
  });
  QTest::mouseClick(item->Btn_Share(), Qt::LeftButton);
  ASSERT_TRUE(share.Answered());
  EXPECT_EQ(rows, 1);
  // The text has no singular form, so one share reads "1 shares".
  EXPECT_EQ(item->Lab_Sharecount()->text(), QStringLiteral("1 shares"));
}

}  // namespace
}  // namespace tavlo::test
