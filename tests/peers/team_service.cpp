// The team synchronisation stand-in as a process, for checks from outside:
//   team_service TOKEN:ID:NAME[:ROLE] ...  (e-mail: name@example.org)
// With --login EMAIL PASSWORD TOKEN it first stores that user as the last one
// logged in (in the data root of XDG_DATA_HOME, as the program would) and
// answers the login with it, so a program started afterwards is logged in;
// --broken-check answers every check with an HTML page; so does the service
// after a line "broken-check" on its standard input, until a line "whole".
// Prints "port <n>" once it listens on 127.0.0.1, then serves until its
// standard input closes. Each request prints "request <path>".
// A user given with a role who is the one logged in gets that team role in the
// login reply. Input lines: "members" prints "member <id> <name> <role> <team>"
// a line each, then "members end"; "members-without-payload" answers the
// member list with a success that has no "payload"; "list-not-json" answers
// the project list with an HTML page.

#include <QCoreApplication>
#include <QSet>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdio>
#include <unistd.h>

#include "account/user_info.h"
#include "account/user_profile.h"
#include "app/startup.h"
#include "document/project_manager_factory.h"
#include "support/account_replies.h"
#include "support/team_service_stand_in.h"

namespace {

void BreakCheck(tavlo::test::TeamServiceStandIn& AService) {
  AService.Override(QStringLiteral("check"), tavlo::test::StandInReply::Text("<html>Service down</html>", "text/html", 200));
}

void PrintMembers(const tavlo::test::TeamServiceStandIn& AService) {
  QList<tavlo::test::TeamStandInUser> users = AService.users.values();
  std::sort(users.begin(), users.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  for (const auto& user : users)
    std::printf("member %d %s %s %d\n", user.id, qPrintable(user.name), qPrintable(user.role), user.team);
  std::printf("members end\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  tavlo::TProjectManagerFactory::RegisterFactoryClass<tavlo::TProjectDefaultFactory>();
  tavlo::test::TeamServiceStandIn service;
  if (!service.IsListening()) return 2;
  QStringList arguments = app.arguments().mid(1);
  QSet<QString> explicitRoles;  // tokens of users given with a role
  if (const qsizetype login = arguments.indexOf(QStringLiteral("--login")); login >= 0 && login + 3 < arguments.size()) {
    const QString email = arguments.at(login + 1);
    const QString token = arguments.at(login + 3);
    tavlo::app::InitialiseUnits();
    auto profile = tavlo::TAppOptionBase::Create<tavlo::TUserProfile>();
    tavlo::TUserInfo info;
    info.SetEmail(email);
    info.SetPassword(arguments.at(login + 2));
    info.SetSID(token);
    profile->SetLastUser(&info);
    profile->Save();
    // Each account is the team user of its token, with that user's own number:
    // a second member is not seen as the first.
    const auto accountOf = [&service, &explicitRoles](const QString& AEmail, const QString& AToken) {
      tavlo::test::AccountUser user(AEmail, AToken);
      if (const auto it = service.users.constFind(AToken); it != service.users.constEnd()) {
        user.id = it->id;
        if (!it->role.isEmpty() && explicitRoles.contains(AToken)) {
          user.teamRole = it->role;
          user.teamID = it->team;
          user.name = it->name;
        }
      }
      return user.Reply();
    };
    const auto tokenOfEmail = [&service, email, token](const QString& AEmail) {
      if (AEmail.isEmpty() || AEmail.compare(email, Qt::CaseInsensitive) == 0) return token;
      for (auto it = service.users.constBegin(); it != service.users.constEnd(); ++it)
        if (it->email.compare(AEmail, Qt::CaseInsensitive) == 0) return it.key();
      return QString();
    };
    service.SetResponder(QStringLiteral("/v6/user/login"),
                         [accountOf, tokenOfEmail, email](const tavlo::test::StandInRequest& ARequest) {
                           QString asked;
                           for (const tavlo::test::StandInPart& part : ARequest.Parts())
                             if (part.name == QLatin1String("email")) asked = QString::fromUtf8(part.data);
                           const QString userToken = tokenOfEmail(asked);
                           if (userToken.isEmpty()) return tavlo::test::SignedJson(1002, QStringLiteral("Wrong e-mail or password"));
                           return accountOf(asked.isEmpty() ? email : asked, userToken);
                         });
    // The start-up confirms the stored token (the profile keeps no password).
    service.SetResponder(QStringLiteral("/v6/user/userinfo"),
                         [accountOf, &service, email, token](const tavlo::test::StandInRequest& ARequest) {
                           const QString asked = ARequest.QueryValue(QStringLiteral("Token"));
                           if (asked == token) return accountOf(email, token);
                           if (const auto it = service.users.constFind(asked); it != service.users.constEnd())
                             return accountOf(it->email, asked);
                           return tavlo::test::SignedJson(1001, QStringLiteral("Token invalid"));
                         });
    arguments.remove(login, 4);
  }
  if (arguments.removeAll(QStringLiteral("--broken-check")) > 0) BreakCheck(service);
  for (const QString& argument : arguments) {
    const QStringList parts = argument.split(QLatin1Char(':'));
    if (parts.size() < 3) return 2;
    tavlo::test::TeamStandInUser user;
    user.id = parts[1].toInt();
    user.name = parts[2];
    user.email = parts[2].toLower() + QStringLiteral("@example.org");
    if (parts.size() > 3) {
      user.role = parts[3];
      explicitRoles.insert(parts[0]);
    }
    service.AddUser(parts[0], user);
  }
  std::printf("port %d\n", service.Port());
  std::fflush(stdout);
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[256];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      app.quit();
      return;
    }
    // A line "broken-check" breaks the check, "whole" mends it.
    for (const QByteArray& raw : QByteArray(buffer, static_cast<qsizetype>(got)).split('\n')) {
      const QByteArray line = raw.trimmed();
      if (line == "broken-check") BreakCheck(service);
      if (line == "whole") service.ClearOverrides();
      if (line == "members") PrintMembers(service);
      if (line == "members-without-payload")
        service.SetResponder(QStringLiteral("/v6/team/members"), [](const tavlo::test::StandInRequest&) {
          return tavlo::test::StandInReply::Json(0, {});
        });
      if (line == "list-not-json")
        service.SetResponder(QStringLiteral("/v6/coproject/list"), [](const tavlo::test::StandInRequest&) {
          return tavlo::test::StandInReply::Text("<html>Service down</html>", "text/html", 200);
        });
    }
  });
  return app.exec();
}
