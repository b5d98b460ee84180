// A user's feedback through the program's user manager: the report's request
// with the contact and the attachment, and only the service's code 0 counts
// as sent.

#include <gtest/gtest.h>

#include "account/account_test_support.h"
#include "account/user_manager.h"
#include "foundation/http_test_support.h"
#include "support/service_stand_in.h"

namespace tavlo {
namespace {

using test::StandInPart;
using test::StandInReply;
using test::WaitUntil;

const QString kFeedbackPath = QStringLiteral("/v6/feedback/error");

class UserFeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    test::PointServicesAt(server_);
  }
  // Sends once; the answer, or nothing when none came.
  std::optional<bool> Send(const TUserFeedback& AFeedback) {
    // Left empty until the callback runs, so no answer at all stays distinct from an answer of
    // false.
    std::optional<bool> answer;
    manager_.SendUserFeedback(AFeedback, [&answer](bool sent) { answer = sent; });
    WaitUntil([&answer] { return answer.has_value(); });
    return answer;
  }

  test::AccountEnvironment env_;
  test::ServiceStandIn server_;
  TUserManager manager_;
};

TEST_F(UserFeedbackTest, TheFeedbackGoesAsAReportWithContactAndAttachment) {
  server_.SetReply(kFeedbackPath, StandInReply::Json(0));
  const QString attachment = env_.Root() + QStringLiteral("/screen.png");
  // The length is given as 18 so that the comparison at the end covers exactly these bytes, the
  // non-ASCII first one included.
  test::WriteFileBytes(attachment, QByteArray("\x89PNG picture bytes", 18));
  TUserFeedback feedback;
  feedback.Description = QStringLiteral("The table lost its rows");
  feedback.Contact = QStringLiteral("ann@example.org");
  feedback.AttachmentPath = attachment;
  EXPECT_EQ(Send(feedback), std::optional<bool>(true));
  const QList<test::StandInRequest> sent = server_.RequestsTo(kFeedbackPath);
  ASSERT_EQ(sent.size(), 1);
  QStringList names;
  for (const StandInPart& part : sent[0].Parts()) names << part.name;
  // The order matters as well as the names: the checks below pick parts by position, the
  // description as "script" at 1, the contact at 7 and the file at 8.
  EXPECT_EQ(names, (QStringList{"version", "script", "version-display", "screenSize", "language", "error", "system",
                                "contact", "file"}));
  const QList<StandInPart> parts = sent[0].Parts();
  EXPECT_EQ(QString::fromUtf8(parts[1].data), feedback.Description);
  EXPECT_EQ(QString::fromUtf8(parts[7].data), feedback.Contact);
  EXPECT_EQ(parts[8].fileName, QStringLiteral("screen.png"));
  EXPECT_EQ(parts[8].data, QByteArray("\x89PNG picture bytes", 18));
}

TEST_F(UserFeedbackTest, OnlyTheServicesCodeZeroCountsAsSent) {
  struct Case {
    const char* what;
    std::function<void()> script;
    bool sent;
  };
  const Case cases[] = {
      {"code 0", [&] { server_.SetReply(kFeedbackPath, StandInReply::Json(0)); }, true},
      {"code 3", [&] { server_.SetReply(kFeedbackPath, StandInReply::Json(3, QStringLiteral("paused"))); }, false},
      {"no JSON", [&] { server_.SetReply(kFeedbackPath, StandInReply::Text("<html>proxy</html>", "text/html")); },
       false},
      {"no service",
       [&] {
         GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:%1/v6").arg(test::FreeLoopbackPort());
         TURLHelper::RefreshURLs();
       },
       false},
  };
  for (const Case& c : cases) {
    c.script();
    TUserFeedback feedback;
    feedback.Description = QStringLiteral("Something broke");
    // A failure must still be reported: an empty answer is not equal to false, so a callback that
    // never comes fails the case too.
    EXPECT_EQ(Send(feedback), std::optional<bool>(c.sent)) << c.what;
  }
}

}  // namespace
}  // namespace tavlo
