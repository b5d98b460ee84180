// Account records: a user filled from a service reply, team members read from
// JSON, member rows and the checks of the login and register forms.

#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include "account/enterprise_types.h"
#include "account/member_list_item.h"
#include "account/user_info.h"
#include "account/account_test_support.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "support/account_replies.h"
#include "toolkit/list_box.h"

namespace tavlo {
namespace {

using json = nlohmann::ordered_json;

// The test framework builds a new fixture for each test, so every test gets its own environment.
class AccountRecords : public ::testing::Test {
 protected:
  test::AccountEnvironment env_;
};

TEST_F(AccountRecords, AUserIsFilledFromAReply) {
  struct Case {
    const char* what;
    std::function<void(test::AccountUser&)> reply;
    std::function<void(const TUserInfo&)> check;
  };
  // Each row changes at most one value of an otherwise complete reply, so a failure points to a
  // single rule. Team roles are matched by exact case: "Owner" is not recognised and falls back to
  // member.
  const Case cases[] = {
      {"a team role with a capital letter is a member",
       [](test::AccountUser& u) { u.teamRole = QStringLiteral("Owner"); },
       [](const TUserInfo& u) { EXPECT_EQ(u.EnterpriseInfo().FRole, TEnterpriseRole::erMember); }},
      {"a known team role", [](test::AccountUser& u) { u.teamRole = QStringLiteral("guest"); },
       [](const TUserInfo& u) { EXPECT_EQ(u.EnterpriseInfo().FRole, TEnterpriseRole::erGuest); }},
      {"a secure avatar address is kept with the cached picture",
       [](test::AccountUser& u) { u.avatar = QStringLiteral("https://cdn.test/a.png"); },
       [](const TUserInfo& u) {
         EXPECT_EQ(u.AvatarURL(), QStringLiteral("https://cdn.test/a.png"));
         // The picture's path was set before parsing and must survive although the reply brings an
         // address.
         EXPECT_EQ(u.AvatarLocalPath(), QStringLiteral("/cache/old.png"));
       }},
      {"a reply without a token keeps the token", [](test::AccountUser& u) { u.sid.clear(); },
       [](const TUserInfo& u) { EXPECT_EQ(u.SID(), QStringLiteral("old-token")); }},
      {"a reply with a token replaces it", [](test::AccountUser& u) { u.sid = QStringLiteral("new-token"); },
       [](const TUserInfo& u) { EXPECT_EQ(u.SID(), QStringLiteral("new-token")); }},
      {"an invalid e-mail is left empty", [](test::AccountUser& u) { u.email = QStringLiteral("not-an-address"); },
       [](const TUserInfo& u) { EXPECT_TRUE(u.Email().isEmpty()); }},
      {"the team and the user's values",
       [](test::AccountUser&) {},
       [](const TUserInfo& u) {
         // The number in the reply becomes text here, while the team and group numbers stay
         // integers.
         EXPECT_EQ(u.ID(), QStringLiteral("7"));
         EXPECT_EQ(u.Email(), QStringLiteral("ann@example.org"));
         EXPECT_EQ(u.NickName(), QStringLiteral("Ann"));
         EXPECT_EQ(u.Medal(), 1);
         EXPECT_EQ(u.EnterpriseInfo().FGroupInfo.FGroupID, 2);
         EXPECT_EQ(u.EnterpriseInfo().FID, 40);
         EXPECT_EQ(u.EnterpriseInfo().FCompanyInfo.FName, QStringLiteral("Studio"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::AccountUser reply(QStringLiteral("ann@example.org"), QStringLiteral("sid-1"));
    c.reply(reply);
    TUserInfo user;
    // The old token and picture path go in before parsing, so the checks can tell a kept value
    // from a replaced one. An empty sid must leave "old-token"; "new-token" must take its place.
    user.SetSID(QStringLiteral("old-token"));
    user.SetAvatarLocalPath(QStringLiteral("/cache/old.png"));
    TUserInfo::ParseWebSource(json{{"code", 0}, {"payload", reply.Payload()}}, user);
    c.check(user);
  }
}

TEST_F(AccountRecords, MembersAreReadFromAJsonArray) {
  QList<TEnterpriseMember> members;
  FindMembers(members, json::parse(R"([
      {"id":1,"name":"Ann","email":"ann@x.org","teamRole":"admin","teamGroup":2,"teamGroupName":"Design","role":"owner"},
      {"id":2,"name":"Bob","email":"bob@x.org"},
      {"id":3,"name":"Cy","email":"cy@x.org","teamRole":"guest","role":"contributor"}])"));
  ASSERT_EQ(members.size(), 3);
  EXPECT_EQ(members[0].FRole, TEnterpriseRole::erAdmin);
  EXPECT_TRUE(members[0].FIsProjectOwner);
  // An element without a key carries the previous element's value.
  EXPECT_EQ(members[1].FGroupInfo.FGroupName, QStringLiteral("Design"));
  // Bob has no role of his own, so he takes over "owner" from Ann. Cy brings his own values, which
  // end the carrying: "guest" for the team and "contributor", read as prMember, for the project.
  EXPECT_EQ(members[1].FProjectRole, TEnterpriseProjectRole::prOwner);
  EXPECT_EQ(members[2].FRole, TEnterpriseRole::erGuest);
  EXPECT_EQ(members[2].FProjectRole, TEnterpriseProjectRole::prMember);
  EXPECT_FALSE(members[2].FIsProjectOwner);
  // Commas stand only between addresses, and an empty list gives an empty string.
  EXPECT_EQ(GetMembersEmail(members), QStringLiteral("ann@x.org,bob@x.org,cy@x.org"));
  EXPECT_EQ(GetMembersEmail({}), QString());

  // The flag tells whether the error must be an EOlvarError or some other Exception.
  struct Bad {
    const char* element;
    QString message;
    bool olvar;
  };
  // An unknown role raises an error here, unlike in a user's reply, where it falls back to member.
  // A role that is a number fails earlier, as a type error.
  const Bad bad[] = {{R"({"id":9,"teamRole":"Owner"})", QStringLiteral("UnKnown Error."), false},
                     {R"({"id":9,"role":"Owner"})", QStringLiteral("UnKnown Error."), false},
                     {R"({"id":9,"role":5})", QStringLiteral("Type error!"), true}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.element);
    // A good element comes first, so the error is raised at the second. The std::string is needed
    // because two C strings can't be joined with a plus.
    const json array = json::parse(std::string(R"([{"id":1,"name":"Ann","email":"a@x.org"},)") + b.element + "]");
    try {
      // The list still holds the members of the call before, three in the first round. Ending with
      // one shows that FindMembers empties it before reading.
      FindMembers(members, array);
      ADD_FAILURE() << "no error raised";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), b.message);
      // A cast of the pointer gives null for another type instead of throwing, so it can serve as
      // a test.
      EXPECT_EQ(dynamic_cast<const EOlvarError*>(&e) != nullptr, b.olvar);
    }
    // The members read so far stay.
    EXPECT_EQ(members.size(), 1);
  }
}

TEST_F(AccountRecords, MemberRowsShowTheirRoleAndCheckedRowsAreTakenFromTheLast) {
  struct Case {
    TMemberItemType type;
    TEnterpriseRole role;
    int group;
    bool owner;
    QString text;
  };
  // Member rows show the team role, followed by the group if there is one. Contributor rows ignore
  // both and show only "Owner", or nothing.
  const Case cases[] = {
      {TMemberItemType::itMember, TEnterpriseRole::erAdmin, 2, false, QStringLiteral("Admin-Design")},
      {TMemberItemType::itMember, TEnterpriseRole::erGuest, 0, false, QStringLiteral("Guest")},
      {TMemberItemType::itContributor, TEnterpriseRole::erAdmin, 2, false, QString()},
      {TMemberItemType::itContributor, TEnterpriseRole::erMember, 0, true, QStringLiteral("Owner")},
  };
  for (const Case& c : cases) {
    TMemberListBoxItem item;
    TEnterpriseMember member;
    member.FName = QStringLiteral("ann");
    member.FRole = c.role;
    // The name is filled in even for group 0, so the "Guest" row shows that the number decides
    // whether the group appears.
    member.FGroupInfo = {c.group, QStringLiteral("Design")};
    member.FIsProjectOwner = c.owner;
    item.SetMemberInfo(member);
    item.SetItemType(c.type);
    EXPECT_EQ(item.Parts().Role, c.text);
    // The tag is the first letter of the name in upper case: "ann" gives "A".
    EXPECT_EQ(item.Parts().IndexTag, QStringLiteral("A"));
  }

  TLSListBox list;
  // A view does not own its delegate, so the list is made the parent that deletes it.
  list.setItemDelegate(new TMemberItemDelegate(&list));
  // The height is 4 * 48 + 8 = 200 pixels, enough for four rows of 48 without scrolling.
  list.resize(320, 4 * 48 + 8);
  for (int i = 0; i < 4; ++i) {
    auto* item = new TMemberListBoxItem(&list);
    TEnterpriseMember member;
    member.FName = QStringLiteral("Member %1").arg(i);
    member.FEmail = QStringLiteral("m%1@x.org").arg(i);
    item->SetMemberInfo(member);
    // Row 0 stays unchecked, leaving rows 1 to 3 to be selected.
    item->SetIsChecked(i >= 1);
  }
  const QList<TEnterpriseMember> selected = GetSelectedMembers(list);
  ASSERT_EQ(selected.size(), 3);
  // The rows are collected from the bottom up, so Member 3 comes first and Member 1 last. Callers
  // can't rely on the order on screen.
  EXPECT_EQ(selected[0].FName, QStringLiteral("Member 3"));
  EXPECT_EQ(selected[2].FName, QStringLiteral("Member 1"));

  // The delegate draws the row's badge in the tag colour.
  const QImage shot = list.grab().toImage();
  // The cast holds because the loop above filled the list with this type alone.
  const auto* first = static_cast<TMemberListBoxItem*>(list.item(0));
  const QRect row = list.visualItemRect(first);
  // The point lies 24 + 4 + 14 = 42 pixels from the row's left edge and 8 above its middle. It has
  // to fall on the badge, so a change to the row's layout may need a change here too.
  const QColor badge = shot.pixelColor(row.left() + 24 + 4 + 14, row.center().y() - 8);
  // Both sides are compared without their alpha, since the picture holds the colour as finally
  // drawn.
  EXPECT_EQ(badge.rgb(), QColor::fromRgba(first->Parts().ColorTag).rgb());
}

TEST_F(AccountRecords, TheFormChecksStopAtTheFirstFailure) {
  struct Case {
    QString email, password, confirmation;
    int index;  // -1: passes
    TFeskMessageID message;
  };
  // A passing case needs some value for its message, but with index -1 that value is never looked
  // up.
  const auto none = TFeskMessageID::msgUserPasswordNotSame;
  // Five characters are refused and six accepted, which fixes the limit from both sides. The
  // address "a@b" fails for want of a dot in its domain. The last row differs only in the final
  // character of the confirmation.
  const Case cases[] = {
      {QStringLiteral("a@b"), QStringLiteral("secret1"), QStringLiteral("secret1"), 0,
       TFeskMessageID::msgUserPleaseInputCorrectEmail},
      {QStringLiteral("a@b.org"), QStringLiteral("12345"), QStringLiteral("12345"), 1,
       TFeskMessageID::msgUserLoginPasswordLengthError},
      {QStringLiteral("a@b.org"), QStringLiteral("123456"), QStringLiteral("123456"), -1, none},
      {QStringLiteral("a@b.org"), QStringLiteral("123456"), QStringLiteral("123457"), 2,
       TFeskMessageID::msgUserPasswordNotSame},
  };
  // The texts are spelled out here because the loop below takes its expected text from Msg too and
  // would not notice a changed wording.
  EXPECT_EQ(Msg(TFeskMessageID::msgUserPleaseInputCorrectEmail), QStringLiteral("Invalid email address"));
  EXPECT_EQ(Msg(TFeskMessageID::msgUserLoginPasswordLengthError),
            QStringLiteral("The password must be at least 6 characters"));
  EXPECT_EQ(Msg(TFeskMessageID::msgUserPasswordNotSame), QStringLiteral("Passwords do not match"));
  for (const Case& c : cases) {
    SCOPED_TRACE(qPrintable(c.email + QLatin1Char(' ') + c.password + QLatin1Char(' ') + c.confirmation));
    QList<QPair<int, QString>> reports;
    // Collects every report and not just the last, so a check that went on after its first failure
    // would show up as an extra entry.
    const auto report = [&reports](int index, const QString& text) { reports.append({index, text}); };
    TEnterpriseRegisterInfo info;
    info.FEmail = c.email;
    info.FPassword = c.password;
    info.FConfirmPassword = c.confirmation;
    EXPECT_EQ(CheckRegister(info, report), c.index < 0);
    const QList<QPair<int, QString>> expected =
        c.index < 0 ? QList<QPair<int, QString>>{} : QList<QPair<int, QString>>{{c.index, Msg(c.message)}};
    EXPECT_EQ(reports, expected);
    // The login form has no confirmation.
    EXPECT_EQ(CheckLogin({c.email, c.password}), c.index < 0 || c.index == 2);
  }
}

}  // namespace
}  // namespace tavlo
