// The style library service as a process of its own: prints its API base
// address on the first line and serves until it is ended.
//   tavlo_style_service --user EMAIL PASSWORD TOKEN [--library NAME] [--root-id ID]
// The user is stored as the last one logged in (as the program would) and the
// login answers with it. --library adds a library of that user with one style
// to the service; --root-id gives its package index that root "id".
#include <QCoreApplication>
#include <cstdio>

#include "account/user_info.h"
#include "account/user_profile.h"
#include "app/startup.h"
#include "support/account_replies.h"
#include "support/service_stand_in.h"
#include "support/style_lib_service_stand_in.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace tavlo;
  const QStringList args = app.arguments();
  test::ServiceStandIn server;
  if (!server.IsListening()) {
    std::fputs("cannot listen\n", stderr);
    return 1;
  }
  test::StyleLibServiceStandIn styles(server);
  const qsizetype user = args.indexOf(QStringLiteral("--user"));
  if (user >= 0 && user + 3 < args.size()) {
    const QString email = args.at(user + 1);
    const QString token = args.at(user + 3);
    styles.SetAccount(token, email);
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
    const qsizetype library = args.indexOf(QStringLiteral("--library"));
    if (library >= 0 && library + 1 < args.size()) {
      const qsizetype root = args.indexOf(QStringLiteral("--root-id"));
      auto& lib = styles.AddLibrary(args.at(library + 1), email, root >= 0 && root + 1 < args.size() ? args.at(root + 1) : QString());
      test::StyleLibServiceStandIn::AddStyle(lib, QStringLiteral("s1"));
    }
  }
  std::printf("%s\n", server.ApiBase().toUtf8().constData());
  std::fflush(stdout);
  return QCoreApplication::exec();
}
