// The cloud stand-in as a process of its own: prints its API base address on
// the first line and serves until it is ended.
//   tavlo_cloud_stand_in [--user EMAIL PASSWORD TOKEN] [--project ID TITLE]... [--unsafe-pull]
// With --user it first stores that user as the last one logged in (in the data
// root of XDG_DATA_HOME, as the program would) and answers the login with it,
// so a program started afterwards is logged in. With --unsafe-pull every check
// wants a pull, and the patch pulled holds an entry named "../x".
#include <QCoreApplication>
#include <cstdio>

#include "account/user_info.h"
#include "account/user_profile.h"
#include "app/startup.h"
#include "support/account_replies.h"
#include "support/cloud_service_stand_in.h"
#include "support/service_stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace tavlo;
  const QStringList args = app.arguments();
  test::ServiceStandIn server;
  if (!server.IsListening()) {
    std::fputs("cannot listen\n", stderr);
    return 1;
  }
  test::CloudServiceStandIn cloud(server);
  const qsizetype user = args.indexOf(QStringLiteral("--user"));
  if (user >= 0 && user + 3 < args.size()) {
    const QString email = args.at(user + 1);
    const QString token = args.at(user + 3);
    app::InitialiseUnits();
    auto profile = TAppOptionBase::Create<TUserProfile>();
    TUserInfo info;
    info.SetEmail(email);
    info.SetPassword(args.at(user + 2));
    info.SetSID(token);
    profile->SetLastUser(&info);
    profile->Save();
    server.SetResponder(QStringLiteral("/v6/user/login"),
                        [email, token](const test::StandInRequest&) { return test::AccountUser(email, token).Reply(); });
    // The start-up confirms the stored token (the profile keeps no password).
    server.SetResponder(QStringLiteral("/v6/user/userinfo"), [email, token](const test::StandInRequest& ARequest) {
      if (ARequest.QueryValue(QStringLiteral("Token")) != token) return test::SignedJson(1001, QStringLiteral("Token invalid"));
      return test::AccountUser(email, token).Reply();
    });
  }
  // --project ID TITLE: a published project of that title, as another copy left it.
  for (qsizetype at = args.indexOf(QStringLiteral("--project")); at >= 0 && at + 2 < args.size();
       at = args.indexOf(QStringLiteral("--project"), at + 1)) {
    test::CloudServiceStandIn::Project p;
    p.cloudID = args.at(at + 1);
    p.title = args.at(at + 2);
    p.published = true;
    p.key = QStringLiteral("K") + p.cloudID;
    p.password = QStringLiteral("pw");
    p.entries.insert(QStringLiteral("Main.tvlk"), "<project/>");
    cloud.AddProject(p);
  }
  if (args.contains(QStringLiteral("--unsafe-pull"))) {
    const QByteArray check = R"({"code":0,"ID":"c1","push":null,"pull":{"index":{"added":[{"name":"../x"}]}}})";
    server.SetResponder(QStringLiteral("/v6/sync/preSync"),
                        [check](const test::StandInRequest&) { return test::StandInReply::Text(check, "application/json"); });
    const QByteArray pulled = "{\"code\":0,\"ID\":\"c1\",\"URL\":\"" + server.BaseURL().toUtf8() + "/files/unsafe.zip\"}";
    server.SetResponder(QStringLiteral("/v6/sync/pull"), [pulled](const test::StandInRequest&) {
      return test::StandInReply::Text(pulled, "application/json");
    });
    server.SetReply(QStringLiteral("/files/unsafe.zip"),
                    test::StandInReply::Text(test::StandInZip({{QStringLiteral("../x"), QByteArray("outside")}}),
                                             "application/zip"));
  }
  std::printf("%s\n", server.ApiBase().toUtf8().constData());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
