#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/stack_trace.h"
#include "foundation/url_helper.h"
#include "http_test_support.h"
#include "support/fake_user_manager.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

QStringList PartNames(const QList<test::StandInPart>& parts) {
  QStringList names;
  for (const auto& part : parts) names << part.name;
  return names;
}

// The marker for a missing part keeps it apart from a part that is present but empty, as "error"
// and "dataSource" are in some reports.
QByteArray PartData(const QList<test::StandInPart>& parts, const QString& name) {
  for (const auto& part : parts) {
    if (part.name == name) return part.data;
  }
  return "<absent>";
}

class ErrorReports : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
    server_.SetReply(QStringLiteral("/v6/feedback/error"), StandInReply::Json(0));
    // A stack left over from an earlier test would turn up in the "error" part, which one test
    // expects to be empty.
    ClearExceptionStack();
  }
  void TearDown() override { TFeskLogger::SetURL(QString()); }

  ServiceStandIn server_;
  test::FakeUserManager users_;
};

TEST_F(ErrorReports, NothingIsSentWithoutAnEndpoint) {
  TFeskLogger::SetURL(QString());
  TFeskLogger::Submit(QStringLiteral("TProjectManager.ReloadProject"), QStringLiteral("/p.tvlp"));
  // A report sent afterwards with an endpoint marks the point by which the
  // first one would have arrived.
  TFeskLogger::SetURL(TURLHelper::URLs().FFeedbackError);
  TFeskLogger::Submit(QStringLiteral("Marker"));
  ASSERT_TRUE(server_.WaitForRequests(1));
  // Gives a second request, if there were one, the chance to arrive before the count is taken.
  test::DrainPostedEvents();
  ASSERT_EQ(server_.Requests().size(), 1);
  // The count alone would also fit if the first report had arrived and the marker had not.
  EXPECT_EQ(PartData(server_.Requests().at(0).Parts(), "module"), "Marker");
}

TEST_F(ErrorReports, FieldsInOrderAndTheEmailOnlyForALoggedInUser) {
  TFeskLogger::SetURL(TURLHelper::URLs().FFeedbackError);
  TFeskLogger::Submit(QStringLiteral("TZIPManager.Meger"), QStringLiteral("/home/u/a.tvlp"));
  // Waiting before the login makes sure that request 0 is the anonymous report.
  ASSERT_TRUE(server_.WaitForRequests(1));
  users_.LogIn(QStringLiteral("me@example.org"));
  TFeskLogger::Submit(QStringLiteral("UploadTemplate"));
  ASSERT_TRUE(server_.WaitForRequests(2));
  // Sending a report must not show the user an alert.
  EXPECT_FALSE(users_.LastAlert());

  const auto anonymous = server_.Requests().at(0);
  EXPECT_EQ(anonymous.method, "POST");
  EXPECT_EQ(anonymous.path, QStringLiteral("/v6/feedback/error"));
  EXPECT_EQ(anonymous.QueryNames(), QStringList{"clientversion"});
  const auto parts = anonymous.Parts();
  // Without a login the "Email" part is left out altogether, not sent empty; with one it stands
  // between "dataSource" and "version-display".
  EXPECT_EQ(PartNames(parts), (QStringList{"version", "module", "dataSource", "version-display",
                                           "screenSize", "language", "error", "system"}));
  EXPECT_EQ(PartData(parts, "version"), "3.4.1.2");
  EXPECT_EQ(PartData(parts, "version-display"), "3.4.1.2");
  EXPECT_EQ(PartData(parts, "module"), "TZIPManager.Meger");
  EXPECT_EQ(PartData(parts, "dataSource"), "/home/u/a.tvlp");
  // The size depends on the screen in use, so only the form is checked, for example (800,600).
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\(\\d+,\\d+\\)$"))
                  .match(QString::fromLatin1(PartData(parts, "screenSize")))
                  .hasMatch());
  EXPECT_EQ(PartData(parts, "language"), "English");
  EXPECT_EQ(PartData(parts, "error"), "");  // no stack was recorded
  EXPECT_FALSE(PartData(parts, "system").isEmpty());

  const auto named = server_.Requests().at(1).Parts();
  EXPECT_EQ(PartNames(named), (QStringList{"version", "module", "dataSource", "Email",
                                           "version-display", "screenSize", "language", "error",
                                           "system"}));
  EXPECT_EQ(PartData(named, "Email"), "me@example.org");
  // The source argument was omitted, yet its part is still sent, with no content.
  EXPECT_EQ(PartData(named, "dataSource"), "");
}

// Records the stack by hand before throwing a standard exception; the Submit in the handler then
// picks up that recording.
void RaiseAndRecord() {
  try {
    RecordExceptionStack();
    throw std::runtime_error("failed");
  } catch (...) {
    TFeskLogger::Submit(QStringLiteral("Caller.Method"));
  }
}

// Nothing here calls RecordExceptionStack, so the stack expected in the report must come from
// raising EOlvarError itself. Without noinline the compiler could merge this function into the
// test and the raise would lose its own frame.
[[gnu::noinline]] void RaiseOwnError() { throw EOlvarError(QStringLiteral("broken")); }

TEST_F(ErrorReports, AnErrorOfTheProgramCaughtByItCarriesTheStackOfItsRaise) {
  TFeskLogger::SetURL(TURLHelper::URLs().FFeedbackError);
  try {
    RaiseOwnError();
  } catch (const EOlvarError&) {
    TFeskLogger::Submit(QStringLiteral("Caller.Method"));
  }
  ASSERT_TRUE(server_.WaitForRequests(1));
  const QString stack = QString::fromUtf8(PartData(server_.Requests().at(0).Parts(), "error"));
  // At least three line breaks, so the text holds more than a lone frame.
  EXPECT_GT(stack.count(QLatin1Char('\n')), 2) << stack.toStdString();
  EXPECT_FALSE(stack.contains(QStringLiteral("[0x"))) << "no absolute addresses";
}

TEST_F(ErrorReports, RecordedStackIsSentAlsoFromAnotherThread) {
  TFeskLogger::SetURL(TURLHelper::URLs().FFeedbackError);
  QThread* worker = QThread::create([] { RaiseAndRecord(); });
  worker->start();
  // A QThread must have finished before it is deleted. This worker runs no event loop and is gone
  // before the report is awaited, so sending must not rely on one in that thread.
  worker->wait();
  delete worker;
  ASSERT_TRUE(server_.WaitForRequests(1));
  const QString stack = QString::fromUtf8(PartData(server_.Requests().at(0).Parts(), "error"));
  // Frames are named by symbol where one is visible, else by module and offset;
  // the worker thread's frames lie in the Qt core library.
  EXPECT_GT(stack.count(QLatin1Char('\n')), 2) << stack.toStdString();
  EXPECT_TRUE(stack.contains(QStringLiteral("libQt6Core"))) << stack.toStdString();
  EXPECT_FALSE(stack.contains(QStringLiteral("[0x"))) << "no absolute addresses";
}

}  // namespace
}  // namespace tavlo
