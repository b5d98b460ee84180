#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "account/dialog_steps.h"
#include "cloud/cloud_project_info_dialog.h"
#include "cloud/publish_manager.h"
#include "cloud/publish_result.h"
#include "cloud/send_review.h"
#include "cloud/share_password.h"
#include "export/html_options_frame.h"
#include "foundation/app_option.h"
#include "foundation/http_call.h"
#include "foundation/http_test_support.h"
#include "foundation/shell.h"
#include "interactions/preview/qr_code.h"
#include "support/cloud_service_stand_in.h"
#include "support/english_texts.h"
#include "support/fake_team_services.h"
#include "support/test_environment.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/window_compositing.h"

namespace tavlo::test {
namespace {

// Searches all live widgets by type, so a hidden toast counts until it is deleted. The widgets
// come in no set order, so the tests compare the whole list only where a single toast is expected.
QStringList PublishToasts() {
  QStringList texts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) texts << toast->Label()->text();
  }
  return texts;
}

void DropPublishToasts() {
  // Collects first and deletes afterwards, because deleting one widget also deletes its children.
  // A guarded pointer turns null when its toast has already gone that way, and deleting null does
  // nothing.
  QList<QPointer<TToast>> toasts;
  for (QWidget* widget : QApplication::allWidgets()) {
    if (auto* toast = qobject_cast<TToast*>(widget)) toasts << toast;
  }
  for (const QPointer<TToast>& toast : toasts) delete toast.data();
}

// What zbarimg reads from a picture; empty when it finds no code.
QString DecodeResultQR(const QImage& AImage) {
  // The picture passes through a file because the tool is a separate process, which has to be on
  // the PATH. If it cannot start, the output is empty, just as when it finds no code.
  const QString file = MakeTempFolder(QStringLiteral("qr")) + QStringLiteral("/qr.png");
  AImage.save(file);
  QProcess zbar;
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  zbar.waitForFinished(60000);
  // The tool ends its output with a line break, which has to go before the text can equal an
  // address.
  return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

// The main form, the opener, the token and the installed texts outlive a single test, so what
// SetUp installs TearDown takes away again.
class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallMessageStrs(BuiltInTable(2));
    // A fatal failure here makes gtest skip the test body, so no dialog waits for a server that is
    // not listening.
    ASSERT_TRUE(server_.IsListening());
    PointServicesAt(server_);
    SetHttpToken(QStringLiteral("tok"));
    main_.resize(900, 700);
    main_.show();
    SetMainForm(&main_);
    // Records the address and reports success, so no browser starts and a test can compare what
    // would have been opened. The opener it replaces is kept for TearDown.
    previous_ = SetDesktopOpener([this](const QUrl& AUrl) {
      opened << AUrl.toString();
      return true;
    });
    CloudServiceStandIn::Project p;
    p.cloudID = QStringLiteral("c1");
    p.title = QStringLiteral("Shop");
    cloud_.AddProject(p);
  }
  void TearDown() override {
    DropPublishToasts();
    // The recording opener captures this and the main form points at a member, so both must be
    // replaced before the fixture is destroyed.
    SetDesktopOpener(previous_);
    SetMainForm(nullptr);
    SetHttpToken(QString());
    FreeCloudProjectManager();
    ForgetInstalledTexts();
  }
  static TCloudProjectInfo Info(TFeskPlatform APlatform, const QString& AURL = QStringLiteral("https://run.example/p/c1")) {
    TCloudProjectInfo info;
    info.ID = QStringLiteral("c1");
    info.Name = QStringLiteral("Shop");
    info.key = QStringLiteral("K1");
    info.ShareURL = AURL;
    info.platform = APlatform;
    info.PublishedState = true;
    return info;
  }

  // Must stay declared before cloud_, which is built from it and has to be destroyed before it.
  ServiceStandIn server_;
  CloudServiceStandIn cloud_{server_};
  QWidget main_;
  QStringList opened;
  DesktopOpener previous_;
};

TEST_F(PublishTest, TheResultDialogShowsCodesOnlyForPhoneAndPadProjects) {
  struct Case {
    TFeskPlatform platform;
    int height;
    bool codes;
  };
  // Both result dialogs go through the same table: with codes the back panel is 450 high, without
  // them 300.
  const Case cases[] = {{TFeskPlatform::MtMobile, 450, true},
                        {TFeskPlatform::MtPad, 450, true},
                        {TFeskPlatform::MtWeb, 300, false},
                        {TFeskPlatform::MtDesktop, 300, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.platform));
    TFrm_PublishComplete dialog(&main_);
    dialog.SetCloudProjectInfo(Info(c.platform));
    dialog.show();
    EXPECT_EQ(dialog.RectBack()->height(), c.height);
    // isVisibleTo asks whether the row would show together with the dialog, so the result depends
    // on the hidden flags between the two and not on the window being on screen.
    EXPECT_EQ(dialog.Lay_QRCode->isVisibleTo(&dialog), c.codes);
    EXPECT_EQ(dialog.Lay_Key->isVisibleTo(&dialog), c.codes);
    EXPECT_EQ(dialog.Edt_URL->text(), QStringLiteral("https://run.example/p/c1"));
    if (c.codes) {
      EXPECT_EQ(dialog.Edt_Key->text(), QStringLiteral("K1"));
      // Decoding the widget as drawn covers the whole way from address to picture; a code that
      // looks right but holds another text fails here.
      EXPECT_EQ(DecodeResultQR(dialog.QRCode()->grab().toImage()), QStringLiteral("https://run.example/p/c1"));
    }
    TFrm_ReleaseAlert alert(&main_);
    alert.SetParam(nullptr, {QStringLiteral("c1"), QStringLiteral("K1"), QString(), QStringLiteral("https://x/p"),
                             QString(), true, c.platform},
                   {});
    alert.show();
    EXPECT_EQ(alert.RectBack()->height(), c.height);
    EXPECT_EQ(alert.Lay_QRCode->isVisibleTo(&alert), c.codes);
    EXPECT_FALSE(alert.Lay_DownloadURL->isVisibleTo(&alert));
  }
}

TEST_F(PublishTest, ViewProjectOpensOnlyWebLinksAndCopyAlwaysToasts) {
  struct Case {
    const char* url;
    bool opens;
  };
  // Only the https address reaches the opener. The file, script and empty addresses are still
  // copied, but a click on the view button opens nothing.
  const Case cases[] = {{"https://run.example/p/c1", true},
                        {"file:///etc/passwd", false},
                        {"javascript:x", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    // A copy toast left from the round before would satisfy the check below even if this click
    // showed none.
    DropPublishToasts();
    TFrm_PublishComplete dialog(&main_);
    dialog.SetCloudProjectInfo(Info(TFeskPlatform::MtWeb, QString::fromUtf8(c.url)));
    dialog.show();
    QTest::mouseClick(dialog.Btn_ViewProject, Qt::LeftButton);
    EXPECT_EQ(opened, c.opens ? QStringList{QString::fromUtf8(c.url)} : QStringList{});
    QTest::mouseClick(dialog.Btn_CopyURL, Qt::LeftButton);
    // In the last round the address is empty, so the clipboard must lose the text of the round
    // before.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8(c.url));
    EXPECT_TRUE(PublishToasts().contains(QStringLiteral("Copied to clipboard.")));
  }
}

TEST_F(PublishTest, TheTeamResultDialogHidesSettingsForTheSampleAndResetsThroughTheService) {
  FakeTeamServices team;
  // The sample's key is recognised without regard to case or surrounding blanks: " demo " and
  // "DEMO" both hide the settings button, and K1 shows it.
  for (const char* key : {" demo ", "DEMO", "K1"}) {
    SCOPED_TRACE(key);
    TFrm_ReleaseAlert alert(&main_);
    alert.SetParam(nullptr, {QStringLiteral("t1"), QString::fromUtf8(key), QString(), QStringLiteral("https://x/p"),
                             QString(), true, TFeskPlatform::MtMobile},
                   {});
    alert.show();
    EXPECT_EQ(alert.Btn_Settings->isVisibleTo(&alert), QString::fromUtf8(key) == QLatin1String("K1"));
  }
  struct Case {
    TTeamReply reply;
    QString url, key, toast;
  };
  // Reply code 0 brings in the new address and key. Code 3 leaves the old ones in place and shows
  // the service's own message as the toast.
  const Case cases[] = {{{0, QString()}, QStringLiteral("https://x/new"), QStringLiteral("NEW"), QStringLiteral("Reset successfully.")},
                        {{3, QStringLiteral("Too many resets")}, QStringLiteral("https://x/p"), QStringLiteral("K1"), QStringLiteral("Too many resets")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toast.toStdString());
    DropPublishToasts();
    // The new address and key are prepared in both rounds, so the refused one proves that the
    // dialog ignores them when the code is not 0.
    team.resetReply = c.reply;
    team.resetURL = QStringLiteral("https://x/new");
    team.resetKey = QStringLiteral("NEW");
    TFrm_ReleaseAlert alert(&main_);
    alert.SetParam(nullptr, {QStringLiteral("t1"), QStringLiteral("K1"), QString(), QStringLiteral("https://x/p"),
                             QString(), true, TFeskPlatform::MtMobile},
                   {});
    alert.show();
    QTest::mouseClick(alert.Btn_ResetURL, Qt::LeftButton);
    // The reply may come after the click has returned, so the toast is the signal that the fields
    // can be read.
    ASSERT_TRUE(WaitUntil([] { return !PublishToasts().isEmpty(); }));
    EXPECT_EQ(PublishToasts(), QStringList{c.toast});
    EXPECT_EQ(alert.Edt_URL->text(), c.url);
    EXPECT_EQ(alert.Edt_Key->text(), c.key);
    // The code must follow the address, or a phone would still be sent to the link that was just
    // replaced.
    EXPECT_EQ(alert.QRCode()->Text(), c.url);
  }
}

TEST_F(PublishTest, ThePersonalResultDialogResetsThroughTheCloudService) {
  TFrm_PublishComplete dialog(&main_);
  dialog.SetCloudProjectInfo(Info(TFeskPlatform::MtMobile));
  dialog.show();
  QTest::mouseClick(dialog.Btn_ResetURL, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([] { return !PublishToasts().isEmpty(); }));
  EXPECT_EQ(PublishToasts(), QStringList{QStringLiteral("Reset successfully.")});
  EXPECT_EQ(dialog.Edt_URL->text(), server_.BaseURL() + QStringLiteral("/p/reset-c1"));
  // The record inside the dialog is checked as well as the field, because code that reads the
  // record back would otherwise get the old key.
  EXPECT_EQ(dialog.CloudProjectInfo().key, QStringLiteral("Rc1"));
  EXPECT_EQ(dialog.Edt_Key->text(), QStringLiteral("Rc1"));
}

// ---- share settings ----------------------------------------------------------------

TEST_F(PublishTest, ShareSettingsChainUploadConfigAndPasswordAndStopAtAFailure) {
  struct Case {
    const char* failAt;
    QStringList calls;
    bool closed;
  };
  // The steps run in the order upload, config, password, and each starts only after the one before
  // succeeded. With failAt "config" the list ends at config:c1 and the password is not sent.
  const Case cases[] = {
      {"", {"upload", "config:c1", "password:c1:pw"}, true},
      {"upload", {"upload"}, false},
      {"config", {"upload", "config:c1"}, false},
      {"password", {"upload", "config:c1", "password:c1:pw"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failAt);
    cloud_.ClearPublishCalls();
    cloud_.ClearFailures();
    // The round without a step name sets no failure; it is the one that runs to the end and closes
    // the dialog.
    if (*c.failAt != 0) cloud_.FailOn(QString::fromUtf8(c.failAt), QStringLiteral("refused"));
    DropPublishToasts();
    // The dialog ticks this option, so its value afterwards tells whether the choice was stored.
    // It is set back in each round because the successful first round leaves it true.
    GetAppOption().ExportData().IsHtmlShowControllerPanel = false;
    TPublishManager manager;
    ModalSteps steps;
    bool openAfter = false;
    bool busyAfter = true;
    QStringList toasts;
    // The step runs while ShowHtmlOptionsForm is still inside its modal loop, so it copies what it
    // sees into locals that are checked after the call.
    steps.On<TForm_PublishOptions>([&](TForm_PublishOptions* d) {
      d->OptionFrame()->LoadIcon();
      d->OptionFrame()->Chk_ShowControlPanel->setChecked(true);
      d->OptionFrame()->Edt_Password->setText(QStringLiteral("pw"));
      QTest::mouseClick(d->ButtonOK(), Qt::LeftButton);
      const int expected = static_cast<int>(c.calls.size());
      // Waits for the number of calls and for a closed or idle dialog together. The count alone
      // can be reached while the last reply is still on its way.
      WaitUntil([&] { return cloud_.PublishCalls().size() >= expected && (!d->isVisible() || !d->IsBusy()); });
      openAfter = d->isVisible();
      busyAfter = d->IsBusy();
      toasts = PublishToasts();
      // A refused step leaves the dialog open, and the modal call would not return unless it is
      // closed here.
      if (d->isVisible()) d->done(2);
    });
    TCloudProjectInfo handedBack;
    manager.ShowHtmlOptionsForm(&main_, Info(TFeskPlatform::MtMobile),
                                [&](const TCloudProjectInfo& AInfo) { handedBack = AInfo; });
    ASSERT_TRUE(steps.Done());
    QStringList expected;
    for (const QString& call : c.calls) expected << call;
    EXPECT_EQ(cloud_.PublishCalls(), expected);
    EXPECT_EQ(openAfter, !c.closed);
    EXPECT_FALSE(busyAfter);
    EXPECT_EQ(GetAppOption().ExportData().IsHtmlShowControllerPanel, c.closed);
    EXPECT_EQ(handedBack.ID, QStringLiteral("c1")) << "the record comes back whatever the result";
    if (!c.closed) {
      EXPECT_EQ(toasts, QStringList{QStringLiteral("refused")});
    } else {
      const QJsonObject config = QJsonDocument::fromJson(cloud_.Find(QStringLiteral("c1"))->config).object();
      EXPECT_EQ(config.value(QStringLiteral("logo")).toString(), server_.BaseURL() + QStringLiteral("/logo.png"));
      EXPECT_TRUE(config.value(QStringLiteral("showControlPanel")).toBool());
    }
  }
}

TEST_F(PublishTest, ShareSettingsRowsLieApartAboveTheButtons) {
  // The destructor removes the replaced query even when an ASSERT leaves the test early, so later
  // tests see the real window system again.
  struct TRestore {
    ~TRestore() { SetWindowCompositingQuery(nullptr); }
  } restore;
  for (const bool composites : {false, true})
  for (const TFeskPlatform platform : {TFeskPlatform::MtMobile, TFeskPlatform::MtWeb}) {
    SCOPED_TRACE(QStringLiteral("platform %1, %2").arg(static_cast<int>(platform)).arg(composites ? "shadows" : "no shadows").toStdString());
    // With or without a compositing window system the dialog has or lacks its shadow margins.
    SetWindowCompositingQuery([composites] { return composites; });
    TPublishManager manager;
    ModalSteps steps;
    QList<QPair<QString, QRect>> parts;
    int buttonsTop = 0;
    steps.On<TForm_PublishOptions>([&](TForm_PublishOptions* d) {
      TFrm_HtmlOptions* frame = d->OptionFrame();
      const QList<QWidget*> widgets{frame->Chk_ShowControlPanel, frame->Chk_ShowPreviewTools, frame->Chk_ShowiOSGuide,
                                    frame->Chk_ShowQRCode,       frame->Chk_ShowAllPages,     frame->Lab_StartIcon,
                                    frame->Image_Icon,           frame->Lab_Password,         frame->Edt_Password};
      for (QWidget* w : widgets) {
        // Rows hidden on this platform are left out. Positions are mapped into the dialog because
        // the widgets need not share a parent, and rectangles compare only within one coordinate
        // system.
        if (w->isVisibleTo(d)) parts.append({w->objectName() + w->property("text").toString(), QRect(w->mapTo(d, QPoint(0, 0)), w->size())});
      }
      buttonsTop = d->ButtonOK()->mapTo(d, QPoint(0, 0)).y();
      d->done(2);
    });
    manager.ShowHtmlOptionsForm(&main_, Info(platform), nullptr);
    ASSERT_TRUE(steps.Done());
    // Keeps the loops below from passing with little to compare: nine widgets are listed, so a
    // platform may hide at most two.
    ASSERT_GE(parts.size(), 7);
    for (qsizetype i = 0; i < parts.size(); ++i) {
      EXPECT_LE(parts[i].second.bottom(), buttonsTop) << parts[i].first.toStdString();
      // Starting at i + 1 takes each pair once and no part against itself; seven parts give 21
      // pairs.
      for (qsizetype j = i + 1; j < parts.size(); ++j) {
        EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
            << parts[i].first.toStdString() << " lies over " << parts[j].first.toStdString();
      }
    }
  }
}

TEST_F(PublishTest, SharePasswordsAreTwelveCharactersWithoutBlanks) {
  struct Case {
    const char* typed;
    QString sent;  // null: nothing sent
    QString toast;
  };
  // Thirteen letters are cut to twelve, so the m is lost. An empty password is sent as it is, and
  // a blank inside stops the send with a toast.
  const Case cases[] = {{"abcdefghijklm", QStringLiteral("abcdefghijkl"), QString()},
                        {"", QStringLiteral(""), QString()},
                        {"a b", QString(), QStringLiteral("The password cannot contain spaces.")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    cloud_.ClearPublishCalls();
    DropPublishToasts();
    TForm_SetSharePassword dialog(&main_);
    TCloudProjectInfo info = Info(TFeskPlatform::MtMobile);
    info.Password = QStringLiteral("old");
    dialog.SetProject(info);
    dialog.show();
    // The old password is shown selected, so typing would replace it. The field is still cleared
    // below, because the round that types nothing would otherwise keep "old".
    EXPECT_EQ(dialog.Edt_Password->selectedText(), QStringLiteral("old"));
    dialog.Edt_Password->clear();
    QTest::keyClicks(dialog.Edt_Password, QString::fromUtf8(c.typed));
    QTest::keyClick(dialog.Edt_Password, Qt::Key_Return);
    // An empty QStringLiteral is not null, while QString() is, and that separates an empty
    // password that is sent from no request at all.
    if (c.sent.isNull()) {
      // There is no change to wait for when nothing is sent, so the posted events are run to give
      // a wrong request the chance to appear.
      DrainPostedEvents();
      EXPECT_EQ(PublishToasts(), QStringList{c.toast});
      EXPECT_TRUE(cloud_.PublishCalls().isEmpty());
      EXPECT_TRUE(dialog.isVisible());
      continue;
    }
    ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(dialog.NewPassword(), c.sent);
    EXPECT_EQ(cloud_.PublishCalls(), QStringList{QStringLiteral("password:c1:") + c.sent});
  }
}

// ---- review invitations -------------------------------------------------------------

TEST_F(PublishTest, ReviewsFillAddressesAndMessageAndSendOnlyValidAddresses) {
  FakeTeamServices team;
  team.contributors = {{QStringLiteral("Ann"), QStringLiteral("ann@example.com")},
                       {QStringLiteral("Bob"), QStringLiteral("bob@example.com")}};
  struct Case {
    const char* name;
    QString password;
    QString typed;  // null keeps the contributors
    QString sentEmails;
  };
  // The 39 letters and the 12 characters of the domain part with its sign make 51.
  const QString longAddress = QString(39, QLatin1Char('a')) + QStringLiteral("@example.com");  // 51
  const Case cases[] = {
      {"contributors", QStringLiteral("pw"), QString(), QStringLiteral("ann@example.com,bob@example.com")},
      {"only invalid lines", QString(), QStringLiteral("not an address\nx@"), QString()},
      {"a 51-character address is dropped", QString(), longAddress + QStringLiteral("\n ok@example.com "),
       QStringLiteral("ok@example.com")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    team.calls.clear();
    ModalSteps steps;
    QString content;
    QString emails;
    int caret = -1;
    // The second function holds the step back until the contributors' addresses are in the memo,
    // since the first one reads them at once.
    steps.On<TForm_SendReview>(
        [&](TForm_SendReview* d) {
          emails = d->Mmo_Emails->toPlainText();
          caret = d->Mmo_Emails->textCursor().position();
          // Copied before Enter is pressed, so the added line break does not disturb the
          // comparison with the expected message.
          content = d->Mmo_Content->toPlainText();
          QTest::keyClick(d->Mmo_Content, Qt::Key_Return);
          EXPECT_TRUE(team.calls.filter(QStringLiteral("review:")).isEmpty()) << "Enter in a memo is a line break";
          EXPECT_EQ(d->Mmo_Content->toPlainText().count(QLatin1Char('\n')), content.count(QLatin1Char('\n')) + 1);
          if (!c.typed.isNull()) d->Mmo_Emails->setPlainText(c.typed);
          QTest::mouseClick(d->Btn_Send, Qt::LeftButton);
        },
        [](TForm_SendReview* d) { return !d->Mmo_Emails->toPlainText().isEmpty(); });
    // Queued before the dialog opens, for the alert that follows the send.
    steps.Answer(1);
    TPublishManager manager;
    TCloudProjectInfo info = Info(TFeskPlatform::MtWeb);
    info.Password = c.password;
    manager.ShowReviewForm(&main_, info);
    ASSERT_TRUE(steps.Done());
    EXPECT_EQ(emails, QStringLiteral("ann@example.com\nbob@example.com"));
    // The caret has to stand behind the last address: 15 characters, a line break and 15 more put
    // it at 31.
    EXPECT_EQ(caret, emails.size());
    QString expected = QStringLiteral("The prototype \"Shop\" has been updated. Please review.\n\nView address: https://run.example/p/c1");
    // The password line belongs to the message only when the project has a password; the other
    // rounds must end at the address.
    if (!c.password.isEmpty()) expected += QStringLiteral("\nView password: pw");
    EXPECT_EQ(content, expected);
    EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("Sent successfully")});
    // The recorded call is divided by bars: first the project's ID after the prefix, then the
    // addresses joined with commas.
    const QStringList sent = team.calls.filter(QStringLiteral("review:"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].section(QLatin1Char('|'), 1, 1), c.sentEmails);
    EXPECT_EQ(sent[0].section(QLatin1Char('|'), 0, 0), QStringLiteral("review:c1"));
  }
}

TEST_F(PublishTest, SendNeedsAddressesAndWithoutTheServiceSaysItIsNotAvailable) {
  // No FakeTeamServices is created in this test, so opening the dialog already shows the toast
  // about the absent service.
  TForm_SendReview dialog(&main_);
  dialog.SetCloudProjectInfo(Info(TFeskPlatform::MtWeb));
  dialog.show();
  ASSERT_TRUE(WaitUntil([] { return !PublishToasts().isEmpty(); }));
  EXPECT_EQ(PublishToasts(), QStringList{QStringLiteral("The collaboration service is not available.")});
  // The button follows the text of the address memo: empty or blank text keeps it disabled, and an
  // address enables it even without the service.
  EXPECT_FALSE(dialog.Btn_Send->isEnabled());
  dialog.Mmo_Emails->setPlainText(QStringLiteral("  "));
  EXPECT_FALSE(dialog.Btn_Send->isEnabled());
  dialog.Mmo_Emails->setPlainText(QStringLiteral("a@example.com"));
  EXPECT_TRUE(dialog.Btn_Send->isEnabled());
  ModalSteps steps;
  // Registered before the click, because the alert can open while the click is still being
  // handled.
  steps.Answer(1);
  QTest::mouseClick(dialog.Btn_Send, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return steps.Done(); }));
  EXPECT_EQ(steps.alerts, QStringList{QStringLiteral("The collaboration service is not available.")});
  // A failed send keeps the dialog open, so the typed addresses and message are not lost.
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace tavlo::test
