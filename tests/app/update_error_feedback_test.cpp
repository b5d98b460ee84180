// The error report on the real window: an exception that reaches the event
// loop opens one "Submit error" dialog at a time, and the report reaches the
// feedback service with its fields in order.

#include <gtest/gtest.h>

#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <thread>

#include "account/dialogs/error_feedback_form.h"
#include "account/error_feedback.h"
#include "account/update_test_support.h"
#include "app/main_actions.h"
#include "app/startup.h"
#include "foundation/errors.h"
#include "foundation/http_request.h"
#include "foundation/http_test_support.h"
#include "foundation/stack_trace.h"
#include "main_window_rig.h"
#include "platform/application.h"
#include "support/log_lines.h"
#include "support/service_stand_in.h"

namespace tavlo::app {
namespace {

using test::ModalScript;
using test::StandInPart;
using test::StandInReply;
using test::WaitUntil;

const QString kFeedbackPath = QStringLiteral("/v6/feedback/error");

class ErrorFeedbackWindowTest : public ::testing::Test, public test::MainWindowRig {
 protected:
  void SetUp() override {
    StartUnits();
    InstallExceptionHandler();
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
  }
  // The handler is emptied first, so an error during the teardown opens no report. The wait then
  // lets the window's requests end while the units still exist, and the settings and URLs are
  // reset so the next test does not inherit this server's address.
  void TearDown() override {
    platform::SetUnhandledExceptionHandler({});
    window.reset();
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    EndUnits();
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // An error raised from a queued call on the window, its stack recorded where it is made.
  void RaiseQueued(TFrm_Main& AForm, const QString& AMessage) {
    // Queued, so the throw comes out of the event loop and not out of the test body. With the
    // window as context object, a call still waiting is dropped if the window is destroyed.
    QMetaObject::invokeMethod(
        &AForm,
        [AMessage] {
          // The stack has to be taken before the throw, because unwinding has destroyed the frames
          // by the time a handler runs.
          RecordExceptionStack();
          throw EOlvarError(AMessage);
        },
        Qt::QueuedConnection);
  }
  static bool ReportUp() { return GetErrorFeedBackManager().IsReportUp(); }
  static QStringList Names(const test::StandInRequest& ARequest) {
    QStringList names;
    for (const StandInPart& part : ARequest.Parts()) names << part.name;
    return names;
  }
  // The first part of that name wins. A missing part gives a null string, which equals an empty
  // one in a comparison, so only Names can show that an empty field was really sent.
  static QString Field(const test::StandInRequest& ARequest, const QString& AName) {
    for (const StandInPart& part : ARequest.Parts()) {
      if (part.name == AName) return QString::fromUtf8(part.data);
    }
    return QString();
  }

  test::ServiceStandIn server_;
};

TEST_F(ErrorFeedbackWindowTest, OneDialogAtATimeForQueuedCallsAndWindowActions) {
  test::ScopedLogLines log(QStringLiteral("feedback-test"));
  TFrm_Main& form = ShownWindow();
  bool secondRaised = false;
  ModalScript script;
  script.Then([&](QWidget* modal) {
    EXPECT_TRUE(modal->windowFlags() & Qt::WindowStaysOnTopHint);
    // A second error while the first report is up shows nothing and is logged.
    RaiseQueued(form, QStringLiteral("second"));
    // This wait runs the event loop inside the first dialog's step, which is what delivers the
    // second throw while the report is still up. Escape pressed earlier would let the second error
    // open a dialog of its own.
    EXPECT_TRUE(WaitUntil([&] { return log.Errors().contains(QStringLiteral("second")); }));
    secondRaised = true;
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  RaiseQueued(form, QStringLiteral("first"));
  // Done() alone is not enough: an error raised while the manager still counts the report as up is
  // dropped, and the next part needs its own dialog.
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && !ReportUp(); }));
  EXPECT_TRUE(secondRaised);
  EXPECT_EQ(script.classes, QStringList{QStringLiteral("tavlo::TFrm_ErrorFeedback")});
  EXPECT_TRUE(script.shown.first().contains(QStringLiteral("Sorry, an error occurred.")));
  EXPECT_TRUE(log.Errors().contains(QStringLiteral("error report already shown; dropped: second")));

  // After it closed, an error in a window action's handler opens a new one.
  form.Actions()->Bind(QStringLiteral("Act_AboutExecute"), [] { throw EOlvarError(QStringLiteral("from the menu")); });
  ModalScript next;
  QString message;
  next.Then([&](QWidget* modal) {
    message = qobject_cast<TFrm_ErrorFeedback*>(modal)->ErrorMessage();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // The window takes its actions up again at the pointer's next move, as a user's hand gives it.
  QTest::mouseMove(&form, QPoint(300, 300));
  ASSERT_TRUE(WaitUntil([&] { return !form.Actions()->Suspended(); }));
  QTest::mouseClick(form.Control(QStringLiteral("Btn_Help")), Qt::LeftButton, {}, QPoint(10, 10));
  ASSERT_TRUE(WaitUntil([&] { return form.HelpPopup()->isVisible(); }));
  QAction* about = form.Actions()->Action("Act_About");
  ASSERT_TRUE(about->isEnabled());
  // The item has a valid place only once the menu is laid out, hence the wait for the popup first.
  // Clicking it sends the throw through the menu's mouse handling instead of a queued call.
  const QRect item = form.HelpPopup()->actionGeometry(about);
  ASSERT_TRUE(item.isValid());
  QTest::mouseClick(form.HelpPopup(), Qt::LeftButton, {}, item.center());
  ASSERT_TRUE(WaitUntil([&] { return next.Done() && !ReportUp(); }));
  EXPECT_EQ(message, QStringLiteral("from the menu"));
  EXPECT_TRUE(form.isVisible());

  // An error another thread reports reaches the window's thread and gets its dialog there.
  ModalScript third;
  third.Then([&](QWidget* modal) {
    message = qobject_cast<TFrm_ErrorFeedback*>(modal)->ErrorMessage();
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  // An exception that leaves a thread's function ends the process, so the worker catches it and
  // passes on an exception_ptr, which keeps the object alive after the catch block.
  std::thread worker([] {
    try {
      throw EOlvarError(QStringLiteral("from a worker"));
    } catch (...) {
      platform::ReportUnhandledException(std::current_exception());
    }
  });
  // This thread blocks in the join and runs no events, so the dialog can only open in the wait
  // below. A report that waited for the window's thread would hang here.
  worker.join();
  ASSERT_TRUE(WaitUntil([&] { return third.Done() && !ReportUp(); }));
  EXPECT_EQ(message, QStringLiteral("from a worker"));
}

TEST_F(ErrorFeedbackWindowTest, TheReportCarriesItsFieldsAndOnlyTheServicesAnswerClosesIt) {
  TFrm_Main& form = ShownWindow();
  // Signed out, the report has no Email part; the field list checked below depends on this.
  users.LogOut();
  int replies = 0;
  server_.SetResponder(kFeedbackPath, [&replies](const test::StandInRequest&) {
    // The first request gets HTML, which leads to the failure alert; later ones get JSON with code
    // 0, which leads to the thanks.
    ++replies;
    if (replies == 1) return StandInReply::Text("<html>proxy error</html>", "text/html");
    return StandInReply::Json(0);
  });
  const QString failure = QStringLiteral("Please e-mail to ") + GetServiceSettings().SupportMail;
  const auto submit = [](QWidget* AModal) { ModalScript::ClickIn(AModal, "Btn_submit"); };
  // Turns null when the dialog is destroyed, so a later step can test for a closed dialog without
  // touching a dead pointer.
  QPointer<QWidget> dialog;
  ModalScript script;
  // An empty description is sent; a reply that is no JSON is no answer.
  script.Then([&](QWidget* modal) {
    dialog = modal;
    submit(modal);
  });
  script.Then([&](QWidget* alert) {
    EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
    qobject_cast<TFrmDialogBase*>(alert)->done(modal::mrOk);
    // The dialog stays with the user's text; Submit sends again.
    QTimer::singleShot(0, [&] {
      // Runs one turn of the event loop later, when the alert's modal loop has ended; until then
      // the alert would keep the keys from the dialog.
      QTest::keyClicks(dialog->findChild<QPlainTextEdit*>(QStringLiteral("Mem_ErrorScript")), "I pasted a table");
      submit(dialog);
    });
  });
  script.Then(ModalScript::Answer(modal::mrOk));
  RaiseQueued(form, QStringLiteral("boom"));
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && !ReportUp(); }));
  // The report, the failure alert and the success alert. This is an assertion because the entries
  // 1 and 2 are read next.
  ASSERT_EQ(script.shown.size(), 3);
  EXPECT_TRUE(script.shown[1].contains(failure)) << qPrintable(script.shown[1]);
  EXPECT_TRUE(script.shown[2].contains(QStringLiteral("Your feedback has been submitted.")));

  const QList<test::StandInRequest> sent = server_.RequestsTo(kFeedbackPath);
  ASSERT_EQ(sent.size(), 2);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].QueryValue(QStringLiteral("clientversion")), GetServiceSettings().ClientVersion);
  EXPECT_EQ(Names(sent[0]), (QStringList{"version", "script", "version-display", "screenSize", "language", "error",
                                         "system"}));
  EXPECT_EQ(Field(sent[0], QStringLiteral("script")), QString());
  EXPECT_EQ(Field(sent[1], QStringLiteral("script")), QStringLiteral("I pasted a table"));
  EXPECT_EQ(Field(sent[0], QStringLiteral("version")), GetServiceSettings().ClientVersion);
  // The anchors allow nothing around the pair: "(1920,1080)" matches, "(1920, 1080)" with a space
  // does not.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(\\d+,\\d+\\)$"))
                  .match(Field(sent[0], QStringLiteral("screenSize")))
                  .hasMatch());
  EXPECT_EQ(Field(sent[0], QStringLiteral("language")), QStringLiteral("English"));
  const QString error = Field(sent[0], QStringLiteral("error"));
  EXPECT_TRUE(error.startsWith(QStringLiteral("boom \r\n"))) << qPrintable(error);
  // The prefix is 7 characters long, the message's 4, a space and the line break's 2, so anything
  // longer holds text after the message.
  EXPECT_GT(error.size(), QStringLiteral("boom \r\n").size()) << "the stack follows";
  EXPECT_FALSE(Field(sent[0], QStringLiteral("system")).isEmpty());
}

TEST_F(ErrorFeedbackWindowTest, TheServicesMessageClosesAndAStoppedServiceKeepsTheDialog) {
  TFrm_Main& form = ShownWindow();
  users.LogIn(QStringLiteral("ann@example.org"));
  server_.SetReply(kFeedbackPath, StandInReply::Json(3, QStringLiteral("Reports are paused")));
  {
    ModalScript script;
    script.Then(ModalScript::Click("Btn_submit")).Then(ModalScript::Answer(modal::mrOk));
    RaiseQueued(form, QStringLiteral("boom"));
    ASSERT_TRUE(WaitUntil([&] { return script.Done() && !ReportUp(); }));
    // value(1) gives an empty string if no alert came, so the check fails instead of reading past
    // the list.
    EXPECT_TRUE(script.shown.value(1).contains(QStringLiteral("Reports are paused")));
    const QList<test::StandInRequest> sent = server_.RequestsTo(kFeedbackPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(Names(sent[0]).mid(0, 3), (QStringList{"version", "Email", "script"}));
    EXPECT_EQ(Field(sent[0], QStringLiteral("Email")), QStringLiteral("ann@example.org"));
  }
  // The service gone: the failure text, and the dialog stays until closed.
  GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(test::FreeLoopbackPort());
  // Nothing listens on the free port, so the request fails to connect. The URLs are refreshed
  // because the changed base has to reach them.
  TURLHelper::RefreshURLs();
  QPointer<QWidget> dialog;
  ModalScript script;
  script.Then([&](QWidget* modal) {
    dialog = modal;
    QTest::keyClicks(modal->findChild<QPlainTextEdit*>(QStringLiteral("Mem_ErrorScript")), "kept");
    ModalScript::ClickIn(modal, "Btn_submit");
  });
  script.Then([&](QWidget* alert) {
    qobject_cast<TFrmDialogBase*>(alert)->done(modal::mrOk);
    QTimer::singleShot(0, [&] {
      EXPECT_TRUE(dialog != nullptr && dialog->isVisible());
      EXPECT_EQ(dialog->findChild<QPlainTextEdit*>(QStringLiteral("Mem_ErrorScript"))->toPlainText(),
                QStringLiteral("kept"));
      // The dialog is still up after the failure, so Escape is needed here; without it ReportUp()
      // would stay true and the wait below would run out.
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
  });
  RaiseQueued(form, QStringLiteral("offline"));
  ASSERT_TRUE(WaitUntil([&] { return script.Done() && !ReportUp(); }));
  EXPECT_TRUE(script.shown.value(1).contains(GetServiceSettings().SupportMail));
}

}  // namespace
}  // namespace tavlo::app
