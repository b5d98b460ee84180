/*
 * Checks that the endpoint table is built from the service settings when a language change is
 * published, and that placeholders in its addresses are filled by position. The fixture points the
 * three base addresses at the local host and restarts the table, so each test begins with an empty
 * one.
 */
#include <gtest/gtest.h>

#include "foundation/language_types.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "platform/message_bus.h"

namespace tavlo {
namespace {

class EndpointTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from the defaults removes what an earlier test left in the shared settings, such as
    // a changed ApiBase.
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:1/v6");
    GetServiceSettings().WebBase = QStringLiteral("http://127.0.0.1:1/web");
    GetServiceSettings().DocBase = QStringLiteral("http://127.0.0.1:1/doc");
    // Ending first drops the filled table and the subscription of an earlier user. Initialise
    // alone only subscribes, so the addresses stay empty until a message arrives.
    TURLHelper::Finalise();
    TURLHelper::Initialise();
  }
  void TearDown() override { TURLHelper::Finalise(); }
};

TEST_F(EndpointTable, EmptyUntilALanguageIsInstalledThenRefilledWithoutDoubling) {
  EXPECT_TRUE(TURLHelper::UserURL().FLogin.isEmpty());
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  EXPECT_EQ(TURLHelper::UserURL().FLogin, QStringLiteral("http://127.0.0.1:1/v6/user/login"));
  TURLHelper::Initialise();  // subscribing twice must not refill twice
  // The new port shows that a refill reads the settings again instead of keeping the addresses
  // already built.
  GetServiceSettings().ApiBase = QStringLiteral("http://127.0.0.1:2/v6");
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  platform::MessageBus::Default().Publish(TLanguageChangedMessage{});
  EXPECT_EQ(TURLHelper::UserURL().FLogin, QStringLiteral("http://127.0.0.1:2/v6/user/login"));
  EXPECT_EQ(TURLHelper::URLs().FFeedbackError, QStringLiteral("http://127.0.0.1:2/v6/feedback/error"));
  EXPECT_EQ(TURLHelper::EnterpriseURL().FTeamHelpURL,
            QStringLiteral("http://127.0.0.1:1/web/go/to?sid=%s&id=teamhelp"));
  EXPECT_EQ(TURLHelper::TutorialURL().FAutoFitDataURL, QStringLiteral("http://127.0.0.1:1/doc/?p=2907"));
  EXPECT_EQ(TURLHelper::URLs().FHomePage, QStringLiteral("http://127.0.0.1:1/web"));
}

TEST_F(EndpointTable, PlaceholdersAreFilledInOrder) {
  // Fills the table directly, with no language message.
  TURLHelper::RefreshURLs();
  // Values go in by position, not by name: this address takes the ID first, while the publish
  // address below takes the token first.
  EXPECT_EQ(TURLHelper::Format(TURLHelper::URLs().FSyncDelete, {QStringLiteral("7"), QStringLiteral("tok")}),
            QStringLiteral("http://127.0.0.1:1/v6/sync/delete?ID=7&Token=tok"));
  EXPECT_EQ(TURLHelper::Format(TURLHelper::URLs().FSyncPublish, {QStringLiteral("tok"), QStringLiteral("7")}),
            QStringLiteral("http://127.0.0.1:1/v6/sync/publish?Token=tok&ID=7"));
  // A value holding "%s" is not filled again.
  EXPECT_EQ(TURLHelper::Format(QStringLiteral("a=%s&b=%s"), {QStringLiteral("%s"), QStringLiteral("2")}),
            QStringLiteral("a=%s&b=2"));
}

}  // namespace
}  // namespace tavlo
