// The style library panel's sync, new-library and manager buttons on the real
// main window, against the style library service on the loopback stand-in.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "account/user_manager.h"
#include "app/panels/prop_panel_container.h"
#include "app/panels/style_library_frame.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "libraries/stylelib/style_library_list_dialog.h"
#include "libraries/stylelib/style_library_manager.h"
#include "libraries/stylelib/style_share_dialog.h"
#include "main_window_project_fixture.h"
#include "modal_recorder.h"
#include "support/style_lib_service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// Runs the real window against a local style service: SetUp points the program's addresses and
// token at it, OpenWindow selects a button so that the panel loads its libraries, and WhenShown
// lets a test work inside a dialog that blocks the click which opened it.
class StyleSyncWindowTest : public MainWindowProjectFixture {
 protected:
  void SetUp() override {
    MainWindowProjectFixture::SetUp();
    // A fatal failure in SetUp skips the test body, so no test talks to a service that is not
    // listening.
    ASSERT_TRUE(server.IsListening());
    GetServiceSettings().ApiBase = server.ApiBase();
    // The request addresses are built from the settings, so they have to be refreshed after each
    // change of ApiBase, here and in TearDown.
    TURLHelper::RefreshURLs();
    SetHttpToken(QStringLiteral("tok-window"));
    // The service has to know the same token the program sends, or the requests would belong to no
    // account.
    service.SetAccount(QStringLiteral("tok-window"), kMe);
    TComStyleLibraryManager::Reset();
    TComStyleLibraryManager::I().SetDefaultPackageFile(MakeTempFolder(QStringLiteral("nopkg")) + QStringLiteral("/none.zip"));
  }
  void TearDown() override {
    TFrm_EnterpriseStyleShareDlg::SetPickerFactory({}, {});
    // Requests still running are let finish while the token, the window and the service addresses
    // are in place; the steps below take these away.
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    MainWindowProjectFixture::TearDown();
    TComStyleLibraryManager::Reset();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  TFrm_Main* OpenWindow() {
    TFrm_Main* win = &ShownWindow();
    win->resize(1400, 900);
    const QString path = MakeProject(QStringLiteral("stylesync"), TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
      SetControls(document->GetFirstPage(),
                  QStringLiteral(R"(<control controlID="B1" controlTypeID="Button" x="20" y="40" w="120" h="40" zOrder="0"/>)"));
    });
    RegisterProjectTreeDisplay();
    win->OpenProjectFromFile(path, true);
    // Selecting the button loads the account's libraries into the panel.
    TFeskComponent* com = win->FeskPageWorker()->GetRootGroup()->GetComByID(QStringLiteral("B1"), false);
    QGraphicsView* view = win->PageWorkContainer()->ScrollArea()->View();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->mapFromScene(com->mapToScene(QPointF(com->Width() / 2, com->Height() / 2))));
    // The libraries arrive some time after the selection, so a non-empty combo box marks the panel
    // as ready for the tests.
    EXPECT_TRUE(WaitUntil([&] { return Frame(win)->LibraryCombo()->count() > 0; }));
    return win;
  }
  static TFrameComStyleLibrary* Frame(TFrm_Main* win) { return win->PropPanelContainer()->ComStylePanel(); }
  static void Click(QAbstractButton* AButton) {
    QTest::mouseClick(AButton, Qt::LeftButton, Qt::NoModifier, AButton->rect().center());
  }
  static QStringList ComboTexts(QComboBox* ACombo) {
    QStringList texts;
    for (int i = 0; i < ACombo->count(); ++i) texts << ACombo->itemText(i);
    return texts;
  }
  // Runs AStep on the modal dialog of type T once it is shown.
  template <typename T>
  static void WhenShown(std::function<void(T*)> AStep) {
    // Call this before the click that opens the dialog: the click blocks, and the queued step runs
    // inside the dialog's event loop. WhenShown returns at once, so AStep is copied, and what it
    // captures by reference must live until the dialog closes.
    QTimer::singleShot(0, [AStep] {
      WaitUntil([] { return qobject_cast<T*>(QApplication::activeModalWidget()) != nullptr; });
      // The wait can time out, so the dialog is looked up again; without one the step is skipped
      // and the values it should have filled stay empty.
      if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) AStep(dialog);
    });
  }

  const QString kMe = QStringLiteral("designer@example.org");
  ServiceStandIn server;
  // Built from server, so it has to be declared after it: members are made in this order and
  // destroyed in reverse.
  StyleLibServiceStandIn service{server};
};

TEST_F(StyleSyncWindowTest, TheSyncButtonBringsTheCloudLibrariesIntoThePanel) {
  auto& brand = service.AddLibrary(QStringLiteral("Brand"), kMe);
  StyleLibServiceStandIn::AddStyle(brand, QStringLiteral("s1"));
  TFrm_Main* win = OpenWindow();
  TFrameComStyleLibrary* frame = Frame(win);
  ASSERT_TRUE(frame->SyncButton()->isVisible());
  EXPECT_TRUE(frame->ManagerButton()->isVisible());
  EXPECT_TRUE(frame->AddLibraryButton()->isVisible());
  ModalRecorder recorder;
  Click(frame->SyncButton());
  ASSERT_TRUE(WaitUntil([&] { return !recorder.shown.isEmpty(); }));
  // A recorded dialog is one string with its parts divided by bars; the part before the first bar
  // is the message.
  EXPECT_EQ(recorder.shown.first().section(u'|', 0, 0), QStringLiteral("Sync successfully."));
  EXPECT_TRUE(ComboTexts(frame->LibraryCombo()).contains(QStringLiteral("Brand")));
  EXPECT_EQ(TComStyleLibraryManager::I().Veil(), nullptr);
  // The panel's own library went up to the service.
  EXPECT_EQ(service.Libraries().size(), 2);
}

TEST_F(StyleSyncWindowTest, TheNewLibraryAndManagerButtonsOpenTheirDialogs) {
  TFrm_Main* win = OpenWindow();
  TFrameComStyleLibrary* frame = Frame(win);
  WhenShown<TFormComStyleLibraryInfo>([](TFormComStyleLibraryInfo* info) {
    QTest::keyClicks(info->Edt_Name, QStringLiteral("Campaign"));
    info->Btn_Yes()->click();
  });
  Click(frame->AddLibraryButton());
  // Needs no wait: the click returned after the dialog had closed.
  EXPECT_TRUE(ComboTexts(frame->LibraryCombo()).contains(QStringLiteral("Campaign")));

  // The manager lists both local libraries; the share button of an uploaded
  // one opens the share dialog.
  QStringList rows;
  QString shareTitle;
  WhenShown<TFormComStyleLibrarys>([&](TFormComStyleLibrarys* list) {
    // The rows count as final once both libraries are listed and the loading animation is gone;
    // reading earlier could miss one.
    WaitUntil([&] { return list->Lst_Libs->count() == 2 && !list->Ani_Loading->isVisible(); });
    for (int i = 0; i < list->Lst_Libs->count(); ++i) rows << list->Row(i)->Lib().Name;
    // Synchronise the new one from its row: it is uploaded and gains a share button.
    for (int i = 0; i < list->Lst_Libs->count(); ++i) {
      if (list->Row(i)->Lib().Name != QLatin1String("Campaign")) continue;
      Click(list->Row(i)->Part<QToolButton>("sync"));
      // The upload runs in the background, and the share button is looked at after it has ended,
      // because it depends on the library being on the service.
      WaitUntil([&] { return !list->ActionRunning(); });
      auto* share = list->Row(i)->Part<QToolButton>("share");
      if (share->isVisibleTo(list->Row(i)->Row()) && share->isEnabled()) {
        // Queued before the click on the share button, as that dialog opens on top of the manager
        // and blocks in the same way.
        WhenShown<TFrm_EnterpriseStyleShareDlg>([&](TFrm_EnterpriseStyleShareDlg* dialog) {
          WaitUntil([&] { return dialog->Btn_Add->isEnabled(); });
          shareTitle = dialog->Lab_ShareCount->text();
          dialog->Btn_Close->click();
        });
        Click(share);
      }
    }
    // Closing the manager lets the outer click return, after which rows and shareTitle can be
    // read.
    list->Btn_Ok->click();
  });
  Click(frame->ManagerButton());
  rows.sort();
  EXPECT_EQ(rows.size(), 2);
  EXPECT_TRUE(rows.contains(QStringLiteral("Campaign")));
  // shareTitle stays empty when the share button or its dialog did not come up, so this also
  // proves that the nested steps ran.
  EXPECT_EQ(shareTitle, QStringLiteral("0 shares"));
  // Campaign alone was synchronised from its row; the other local library stays off the service.
  EXPECT_EQ(service.Libraries().size(), 1);
  EXPECT_EQ(service.Libraries().first().name, QStringLiteral("Campaign"));
}

}  // namespace
}  // namespace tavlo::test
