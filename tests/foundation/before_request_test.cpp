#include <gtest/gtest.h>

#include <QPointer>
#include <nlohmann/json.hpp>

#include "foundation/before_request_callback.h"
#include "foundation/http_call.h"
#include "foundation/language_manager.h"
#include "foundation/url_helper.h"
#include "http_test_support.h"
#include "support/service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::ServiceStandIn;
using test::StandInReply;
using test::WaitUntil;

// The start-up order: endpoint tables subscribed, hook registered, first language
// installed (which fills the tables).
class ClientIdentification : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.IsListening());
    GetServiceSettings() = TServiceSettings::Defaults();
    // Must be set before the tables are filled, because the URLs are built from this base.
    GetServiceSettings().ApiBase = server_.ApiBase();
    TURLHelper::Finalise();
    TURLHelper::Initialise();
    RegisterHttpCallback();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    // The manager announces a change only once per process; later tests of the
    // same process fill the table themselves.
    if (TURLHelper::UserURL().FLogin.isEmpty()) TURLHelper::RefreshURLs();
    // Stops the test if the tables hold another base address, since the requests would then never
    // reach server_.
    ASSERT_EQ(TURLHelper::UserURL().FLogin, server_.ApiBase() + QStringLiteral("/user/login"));
  }
  void TearDown() override {
    GetNetworkServiceGroup().RegisterCallback(nullptr);
    TURLHelper::Finalise();
    ResetLanguageManager();
    InstallMessageStrs(TFeskMessageStrs());
  }

  ServiceStandIn server_;
  // Declared after server_, so it is destroyed before the server.
  QObject owner_;
};

TEST_F(ClientIdentification, ServiceCallCarriesItsParametersThenTheHooksThree) {
  server_.SetReply(QStringLiteral("/v6/sync/config"), StandInReply::Json(0));
  auto* call = new THTTP(&owner_, TURLHelper::URLs().FSyncConfig,
                         {MakeHeaderParam(QStringLiteral("a"), 1), MakeHeaderParam(QStringLiteral("b"), 2)});
  bool ok = false;
  call->OnSuccess = [&](const nlohmann::ordered_json&) { ok = true; };
  call->Get();
  ASSERT_TRUE(WaitUntil([&] { return ok; }));
  const auto& seen = server_.Requests().at(0);
  EXPECT_EQ(seen.QueryNames(), (QStringList{"a", "b", "clientversion", "system", "lang"}));
  EXPECT_EQ(seen.QueryValue(QStringLiteral("clientversion")), QStringLiteral("3.4.1.2"));
#ifdef Q_OS_LINUX
  EXPECT_EQ(seen.QueryValue(QStringLiteral("system")), QStringLiteral("linux"));
#endif
  EXPECT_EQ(seen.QueryValue(QStringLiteral("lang")), QStringLiteral("en-US"));
}

// A call that sends "clientversion" before "Token" keeps that order: the hook's
// value takes the place the parameter has.
TEST_F(ClientIdentification, ParametersTheRequestCarriesKeepTheirPlace) {
  // ApiBase already ends in /v6: the reply is filed under the full server path, while the request
  // adds just /user/userinfo to the base.
  server_.SetReply(QStringLiteral("/v6/user/userinfo"), StandInReply::Json(0));
  auto* request = new THttpRequest(server_.ApiBase() + QStringLiteral("/user/userinfo"));
  request->AddParameter(QStringLiteral("clientversion"), QStringLiteral("3.4.1.2"));
  request->AddParameter(QStringLiteral("Token"), QStringLiteral("t0"));
  bool done = false;
  request->SuccessProc = [&](const QString&) { done = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  // The hook sees that clientversion is present and does not append it again, so system and lang
  // alone are added at the end.
  EXPECT_EQ(server_.Requests().at(0).QueryNames(), (QStringList{"clientversion", "Token", "system", "lang"}));
}

TEST_F(ClientIdentification, OtherAddressesAreLeftAlone) {
  server_.SetReply(QStringLiteral("/elsewhere"), StandInReply::Text("x", "text/plain"));
  // This address lies on the same server but outside ApiBase, so the hook adds nothing to its q=1.
  auto* request = new THttpRequest(server_.BaseURL() + QStringLiteral("/elsewhere?q=1"));
  bool done = false;
  request->SuccessProc = [&](const QString&) { done = true; };
  request->Start();
  ASSERT_TRUE(WaitUntil([&] { return done; }));
  EXPECT_EQ(server_.Requests().at(0).QueryNames(), QStringList{"q"});
}

}  // namespace
}  // namespace tavlo
