/*
 * Converts team roles and member lists between the service's JSON and the program's types, and
 * checks login and registration input before it is used. Role conversion in both directions rests
 * on one text table whose positions match the enum values. The input checks stop at the first
 * failing field and pass its index and message to an optional callback.
 */
#include "account/enterprise_types.h"

#include <nlohmann/json.hpp>

#include "account/json_fields.h"
#include "core/input_validators.h"
#include "foundation/assertions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;
using account_json::Int;
using account_json::Text;

// The order must follow the enumerators of TEnterpriseRole, because positions are cast to enum
// values: "guest" is at index 3 and becomes erGuest. Reordering one side alone would silently swap
// roles.
const QStringList& TeamRoleTexts() {
  static const QStringList texts{QStringLiteral("owner"), QStringLiteral("admin"), QStringLiteral("member"),
                                 QStringLiteral("guest")};
  return texts;
}

}  // namespace

TEnterpriseRole GetTeamRole(const QString& text) {
  const int index = TeamRoleTexts().indexOf(text);
  return index < 0 ? TEnterpriseRole::erMember : static_cast<TEnterpriseRole>(index);
}

// QStringList::value gives an empty string for a role outside the table instead of failing.
QString GetTeamRole(TEnterpriseRole role) { return TeamRoleTexts().value(static_cast<int>(role)); }

void FindMembers(QList<TEnterpriseMember>& list, const json& array) {
  list.clear();
  TEnterpriseMember member;
  for (const json& item : array) {
    // No contains check is needed for these three: an absent or null key reads as 0 or as empty
    // text.
    member.FID = Int<qint32>(item, "id");
    member.FName = Text(item, "name");
    member.FEmail = Text(item, "email");
    if (item.contains("teamRole")) {
      const int index = TeamRoleTexts().indexOf(Text(item, "teamRole"));
      // Stricter than GetTeamRole, which falls back to erMember. A null role reads as empty text
      // and raises too. The list then holds only the members before the failing element.
      if (index < 0) RaiseUnknownError();
      member.FRole = static_cast<TEnterpriseRole>(index);
    }
    if (item.contains("teamGroup")) member.FGroupInfo.FGroupID = Int<qint32>(item, "teamGroup");
    if (item.contains("teamGroupName")) member.FGroupInfo.FGroupName = Text(item, "teamGroupName");
    if (item.contains("role")) {
      // Checked before Text is called, because Text would turn a null into an empty string instead
      // of raising this error.
      if (!item.at("role").is_string()) RaiseOlvarError(QStringLiteral("Type error!"));
      const QString role = Text(item, "role");
      if (role == QLatin1String("owner")) {
        member.FProjectRole = TEnterpriseProjectRole::prOwner;
        member.FIsProjectOwner = true;
      } else if (role == QLatin1String("contributor")) {
        member.FProjectRole = TEnterpriseProjectRole::prMember;
        member.FIsProjectOwner = false;
      } else {
        RaiseUnknownError();
      }
    }
    list.append(member);
  }
}

QString GetMembersEmail(const QList<TEnterpriseMember>& members) {
  QStringList emails;
  for (const TEnterpriseMember& member : members) emails << member.FEmail;
  return emails.join(u',');
}

namespace {

// Returns false in every case, so a check can report and leave in one statement; an empty callback
// is simply skipped.
bool Fail(const TCheckReport& report, int index, TFeskMessageID id) {
  if (report) report(index, Msg(id));
  return false;
}

bool CheckAccount(const QString& email, const QString& password, const TCheckReport& report) {
  if (!IsValidEmail(email)) return Fail(report, 0, TFeskMessageID::msgUserPleaseInputCorrectEmail);
  if (!IsPasswordLengthValid(password)) return Fail(report, 1, TFeskMessageID::msgUserLoginPasswordLengthError);
  return true;
}

}  // namespace

bool CheckLogin(const TEnterpriseLoginInfo& info, const TCheckReport& report) {
  return CheckAccount(info.FEmail, info.FPassword, report);
}

// The confirmation is compared only once address and password have passed, so at most one field is
// reported per call.
bool CheckRegister(const TEnterpriseRegisterInfo& info, const TCheckReport& report) {
  if (!CheckAccount(info.FEmail, info.FPassword, report)) return false;
  if (info.FPassword != info.FConfirmPassword) return Fail(report, 2, TFeskMessageID::msgUserPasswordNotSame);
  return true;
}

void RegisterAccountEnumTexts(TEnumStrManager& AManager) {
  if (!AManager.IsRegistered(EnumTypeName<TEnterpriseRole>())) AManager.RegisterEnumTypeFromTable<TEnterpriseRole>();
}

}  // namespace tavlo
