/*
 * Puts a loopback team service and a signed-in account behind a test. SetUp registers the people
 * of one shared table with the service and points the service settings at it; LogInAs then makes
 * one of them the current user, and Person builds the member record a test expects for one of
 * them. TearDown logs out and waits for open calls before it puts the token, settings and URLs
 * back.
 */
#pragma once

// A team on the loopback stand-in and a logged-in member of it: team 1 with
// Ann (owner), Ada (administrator), Bob (member) and Cy (guest), and Dee of
// team 2. The logged-in user's token is the one the requests carry.

#include <gtest/gtest.h>

#include <QList>
#include <memory>

#include "account/user_info.h"
#include "account/user_manager.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/language_manager.h"
#include "foundation/service_settings.h"
#include "foundation/url_helper.h"
#include "support/team_service_stand_in.h"
#include "support/test_environment.h"

namespace tavlo::test {

struct TeamPerson {
  const char* token;
  int id;
  const char* name;
  const char* email;
  int team;
  const char* role;
};

// Built on the first call and then shared read-only by the tests, which pick a person by the ID
// column.
inline const QList<TeamPerson>& TeamPeople() {
  static const QList<TeamPerson> people{{"tok-ann", 1, "Ann", "ann@t.example", 1, "owner"},
                                        {"tok-ada", 2, "Ada", "ada@t.example", 1, "admin"},
                                        {"tok-bob", 3, "Bob", "bob@t.example", 1, "member"},
                                        {"tok-cy", 4, "Cy", "cy@t.example", 1, "guest"},
                                        {"tok-dee", 5, "Dee", "dee@t.example", 2, "member"}};
  return people;
}

class TeamAdminFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsListening());
    for (const TeamPerson& p : TeamPeople())
      server.AddUser(QLatin1String(p.token), {p.id, QLatin1String(p.name), QLatin1String(p.email), p.team,
                                              QLatin1String(p.role)});
    server.admin.groups[1][7] = QStringLiteral("Design");
    server.admin.groups[1][8] = QStringLiteral("Sales");
    // Bob (ID 3) starts in group 7, Design; the others are put in no group here.
    server.admin.memberGroup[3] = 7;
    GetServiceSettings() = TServiceSettings::Defaults();
    GetServiceSettings().ApiBase = server.ApiBase();
    ASSERT_TRUE(GetLanguageManager().LoadDefaultLanguage());
    TURLHelper::RefreshURLs();
  }
  void TearDown() override {
    // The manager is only looked up, not created: a test that logged nobody in may have none.
    if (TUserManager* users = account::ExistingUserManager()) users->SetCurrentUser(nullptr);
    account::FreeUserManager();
    // Calls still open finish before the token and the URLs change under them.
    WaitUntil([] { return GetNetworkServiceGroup().Count() == 0; });
    SetHttpToken(QString());
    GetServiceSettings() = TServiceSettings::Defaults();
    TURLHelper::RefreshURLs();
  }
  // Logs in the person with this user ID, with the team record the accounts keep.
  void LogInAs(int AID, int AMemberLimit = 10) {
    // An ID outside the table logs nobody in and reports nothing.
    for (const TeamPerson& p : TeamPeople()) {
      if (p.id != AID) continue;
      TUserInfo user;
      user.SetID(QString::number(p.id));
      user.SetSID(QLatin1String(p.token));
      user.SetEmail(QLatin1String(p.email));
      user.SetNickName(QLatin1String(p.name));
      user.EnterpriseInfo().FID = p.team;
      user.EnterpriseInfo().FMemberLimit = AMemberLimit;
      user.EnterpriseInfo().FCompanyInfo.FName = QStringLiteral("Acme");
      account::GetUserManager().SetCurrentUser(&user);
    }
  }
  static QStringList Emails(const QList<TEnterpriseMember>& AMembers) {
    QStringList emails;
    for (const TEnterpriseMember& m : AMembers) emails << m.FEmail;
    return emails;
  }
  // An unknown ID gives a default-constructed record, not a failure.
  static TEnterpriseMember Person(int AID) {
    TEnterpriseMember m;
    for (const TeamPerson& p : TeamPeople()) {
      if (p.id != AID) continue;
      m.FID = p.id;
      m.FName = QLatin1String(p.name);
      m.FEmail = QLatin1String(p.email);
      m.FRole = GetTeamRole(QLatin1String(p.role));
    }
    return m;
  }

  TeamServiceStandIn server;
};

}  // namespace tavlo::test
