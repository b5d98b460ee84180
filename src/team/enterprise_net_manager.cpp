/*
 * Turns each team operation into one HTTP request and its JSON reply into a typed callback. The
 * public methods only choose the address, the fields, the failure text and a build function; Send
 * does the rest for all of them. It checks the reply's "code", lets the build function read the
 * result, and then calls exactly one of the success and failure procedures, if that one was given.
 * The methods return before the answer arrives and keep nothing in the manager, so everything a
 * callback needs is captured by value.
 */
#include "team/enterprise_net_manager.h"

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/message_strs.h"
#include "foundation/peer_json.h"
#include "foundation/sys_utils.h"
#include "foundation/url_helper.h"
#include "team/team_json.h"

namespace tavlo {

namespace {

using team_json::json;
using M = TFeskMessageID;
using TFailProc = TFeskEnterpriseNetManager::TFailProc;
using TTextProc = TFeskEnterpriseNetManager::TTextProc;

struct TField {
  QString Name;
  QString Value;
};
using TFields = QList<TField>;

// Reads the operation's result out of a reply with "code" 0; an empty
// function means the part the operation reads is missing.
using TBuild = std::function<std::function<void()>(const json& AReply)>;

// Built anew for each request, so a token that changed since the last call is picked up.
TField Token() { return {QStringLiteral("Token"), GetHttpToken()}; }

const TURLHelper::TEnterpriseURL& URLs() { return TURLHelper::EnterpriseURL(); }

void Send(QObject* AOwner, const QString& AURL, const TFields& AQuery, const TFields& AForm, bool APost,
          M AFailText, TBuild ABuild, TFailProc AFail) {
  // Wraps the caller's procedure so that the failure paths below need not test whether one was
  // given.
  auto fail = [AFail](const QString& AText) {
    if (AFail) AFail(AText);
  };
  auto* request = new THttpRequest(AURL);
  request->SetMethod(APost ? THttpMethod::HmPOST : THttpMethod::HmGET);
  for (const TField& field : AQuery) request->AddParameter(field.Name, field.Value);
  for (const TField& field : AForm) request->AddFormHeader(field.Name, field.Value, TFormHeaderType::FhText);
  request->AddFreeNotifySelf(AOwner);
  request->SuccessProc = [fail, AFailText, ABuild](const QString& AText) {
    const json reply = ParsePeerJsonOrDiscarded<json>(AText);
    const json* code = team_json::Find(reply, "code");
    // "code" has to be a JSON integer. A reply that is no JSON, lacks the member or holds it as a
    // string such as "0" gets the operation's general failure text.
    if (code == nullptr || !code->is_number_integer()) {
      fail(Msg(AFailText));
      return;
    }
    // A non-zero code is a refusal by the service, so its own message is shown instead of the
    // general text.
    if (code->get<qint64>() != 0) {
      fail(team_json::Text(reply, "message"));
      return;
    }
    // Reading and delivering are kept apart. ABuild runs inside the try, so a malformed reply
    // becomes an ordinary failure; the caller's procedure runs outside it, so an exception thrown
    // there is not mistaken for a bad reply and the caller is not told of both success and
    // failure.
    std::function<void()> deliver;
    try {
      deliver = ABuild(reply);
    } catch (...) {
      deliver = nullptr;  // a member list with a role no one knows, say
    }
    if (deliver) deliver();
    else fail(Msg(AFailText));
  };
  // Transport errors of every kind end in the same text; the error value itself is not passed on.
  request->FailProc = [fail, AFailText](THttpError) { fail(Msg(AFailText)); };
  request->Start();
}

// A confirmation operation: the success text is read when the procedure runs.
TBuild Confirm(TTextProc ASuccess, M ASuccessText) {
  // The reply is ignored, because code 0, already checked by Send, is all the confirmation needed.
  // The returned function is never empty, so Send cannot take this for a missing part.
  return [ASuccess, ASuccessText](const json&) -> std::function<void()> {
    return [ASuccess, ASuccessText] {
      if (ASuccess) ASuccess(Msg(ASuccessText));
    };
  };
}

const json* Payload(const json& AReply) { return team_json::Find(AReply, "payload"); }

std::function<void()> Members(const json* AArray, TFeskEnterpriseNetManager::TMembersProc ASuccess) {
  // Returning nullptr makes an empty function, which Send reports as a failure. An empty array
  // passes this test and is delivered as a success, so callers must be ready for a list without
  // members.
  if (AArray == nullptr || !AArray->is_array()) return nullptr;
  QList<TEnterpriseMember> members;
  // Runs while Send's try block is active, so an exception from a bad entry rejects the whole list
  // and no partial one is delivered.
  FindMembers(members, *AArray);
  return [ASuccess, members] {
    if (ASuccess) ASuccess(members);
  };
}

QString Decimal(qint32 AValue) { return QString::number(AValue); }
// Roles are numbered from 1 in the requests but from 0 in the enum: the enum value 2 goes out as
// "3". AddMember undoes the shift when it reads the reply.
QString RoleNumber(TEnterpriseRole ARole) { return QString::number(static_cast<int>(ARole) + 1); }

// A protocol integer (32 bits); false for one out of that range.
bool ReadInt(const json* AValue, qint64& AOut) {
  if (AValue == nullptr) return false;
  if (AValue->is_number_integer()) {
    // Goes through the checked conversion so that a number beyond 32 bits is refused rather than
    // cut down. A JSON number with a fraction part, even 3.0, is no integer and falls through to
    // the final false.
    const std::optional<qint32> number = CheckedJsonInteger<qint32>(*AValue);
    if (number) AOut = *number;
    return number.has_value();
  }
  if (AValue->is_string()) {
    bool ok = false;
    // Parsed as 64 bits first so that the range can be tested: "2147483648" parses but is refused
    // as one above INT32_MAX. AOut may already have been written when the result is false, so
    // callers use it only after true.
    AOut = QString::fromStdString(AValue->get<std::string>()).toLongLong(&ok);
    return ok && AOut >= INT32_MIN && AOut <= INT32_MAX;
  }
  return false;
}

TEnterpriseProjectInfo ProjectOf(const json& AItem) {
  TEnterpriseProjectInfo info;
  info.FServerID = team_json::Text(AItem, "ID");
  info.FTitle = team_json::Text(AItem, "Title");
  // A time that cannot be parsed leaves the field empty. Without the inner catch the exception
  // would reach Send and one bad time would cost the user the whole project list.
  if (const QString time = team_json::Text(AItem, "UpdateTime"); !time.isEmpty()) {
    try {
      info.FUpdateTime = ParseUTCToDateTime(time);
    } catch (...) {
      info.FUpdateTime = {};
    }
  }
  info.FPlatform = NameToEnum<TFeskPlatform>(team_json::Text(AItem, "Platform"));
  info.FShareURL = team_json::Text(AItem, "ShareURL");
  info.FKey = team_json::Text(AItem, "Key");
  info.FPassword = team_json::Text(AItem, "Password");
  info.FIsPublished = team_json::Bool(AItem, "Published");
  info.FOwner = static_cast<qint32>(team_json::Int(AItem, "UsreID"));
  return info;
}

}  // namespace

// The payload is itself the member array here, unlike in GetProjectMembers, where the array sits
// inside an object.
void TFeskEnterpriseNetManager::GetMemberList(QObject* AOwner, TMembersProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FMemberList, {{QStringLiteral("clientversion"), QStringLiteral("3.4.1.2")}, Token()}, {}, false,
       M::msgEnterpriseMemberGetListFailedHint,
       [ASuccess](const json& AReply) { return Members(Payload(AReply), ASuccess); }, AFail);
}

void TFeskEnterpriseNetManager::AddMember(QObject* AOwner, const TEnterpriseMember& AMember, TMemberProc ASuccess,
                                          TFailProc AFail) {
  // The token travels in the query while the member's data, the password included, goes in the
  // form of the POST.
  Send(AOwner, URLs().FMemberAdd, {Token()},
       {{QStringLiteral("email"), AMember.FEmail},
        {QStringLiteral("password"), AMember.FPassword},
        {QStringLiteral("name"), AMember.FName},
        {QStringLiteral("role"), RoleNumber(AMember.FRole)},
        {QStringLiteral("groupID"), Decimal(AMember.FGroupInfo.FGroupID)}},
       true, M::msgEnterpriseMemberAddFailedHint,
       [ASuccess, AMember](const json& AReply) -> std::function<void()> {
         const json* payload = Payload(AReply);
         qint64 role = 0;
         if (payload == nullptr || !payload->is_object() || !ReadInt(team_json::Find(*payload, "role"), role))
           return nullptr;
         // Checked before the cast below, so that no number outside the enum becomes a role. The
         // valid range is 1 up to erGuest's value plus one, matching RoleNumber.
         if (role < 1 || role > static_cast<qint64>(TEnterpriseRole::erGuest) + 1) return nullptr;
         TEnterpriseMember member;
         member.FID = static_cast<qint32>(team_json::Int(*payload, "id"));
         member.FName = team_json::Text(*payload, "name");
         member.FRole = static_cast<TEnterpriseRole>(role - 1);
         // Password and group are carried over from the request; the ID, the name and the role are
         // those the service answered with, so the name may differ from the one sent.
         member.FPassword = AMember.FPassword;
         member.FGroupInfo = AMember.FGroupInfo;
         return [ASuccess, member] {
           if (ASuccess) ASuccess(member);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::GetInvitationLink(QObject* AOwner, TTextProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FMemberInvatitionLink, {Token()}, {}, false, M::msgEnterpriseMemberGetInviteLinkFailedHint,
       [ASuccess](const json& AReply) -> std::function<void()> {
         const json* payload = Payload(AReply);
         // The payload has to be the link itself as a JSON string; an object or null is reported
         // as a failure.
         if (payload == nullptr || !payload->is_string()) return nullptr;
         const QString link = QString::fromStdString(payload->get<std::string>());
         return [ASuccess, link] {
           if (ASuccess) ASuccess(link);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::CompanyEditInfo(QObject* AOwner, const TEnterpriseCompanyInfo& ACompany,
                                                TTextProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FCompanyEditInfo, {Token()},
       {{QStringLiteral("name"), ACompany.FName}, {QStringLiteral("homepage"), ACompany.FHomePage}}, true,
       M::msgEnterpriseCompanySetInfoFailedHint, Confirm(ASuccess, M::msgEnterpriseCompanySetInfoSucceesHint), AFail);
}

void TFeskEnterpriseNetManager::RemoveMember(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess,
                                             TFailProc AFail) {
  Send(AOwner, URLs().FMemberRemove, {Token()}, {{QStringLiteral("userID"), Decimal(AMember.FID)}}, true,
       M::msgEnterpriseMemberRemoveFailedHint, Confirm(ASuccess, M::msgEnterpriseMemberRemoveSucceedHint), AFail);
}

// Name, role and password are sent together whichever of them changed, so AMember has to be a
// complete record and not just the edited field.
void TFeskEnterpriseNetManager::SetMemberInfo(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess,
                                              TFailProc AFail) {
  Send(AOwner, URLs().FMemberUpdateInfo, {Token()},
       {{QStringLiteral("userID"), Decimal(AMember.FID)},
        {QStringLiteral("name"), AMember.FName},
        {QStringLiteral("role"), RoleNumber(AMember.FRole)},
        {QStringLiteral("password"), AMember.FPassword}},
       true, M::msgEnterpriseMemberSetInfoFailedHint, Confirm(ASuccess, M::msgEnterpriseMemberSetInfoSucceedHint),
       AFail);
}

void TFeskEnterpriseNetManager::SetMemberRole(QObject* AOwner, const TEnterpriseMember& AMember, TTextProc ASuccess,
                                              TFailProc AFail) {
  // Sends the role as the text from GetTeamRole, not as the number that AddMember and
  // SetMemberInfo send under the same field name.
  Send(AOwner, URLs().FMemberSetRole, {Token()},
       {{QStringLiteral("userID"), Decimal(AMember.FID)}, {QStringLiteral("role"), GetTeamRole(AMember.FRole)}}, true,
       M::msgEnterpriseMemberSetRoleFailedHint, Confirm(ASuccess, M::msgEnterpriseMemberSetRoleSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::GetProjectList(QObject* AOwner, TProjectsProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FProjectList, {Token()}, {}, false, M::msgEnterpriseProjectGetListFailedHint,
       [ASuccess](const json& AReply) -> std::function<void()> {
         const json* payload = Payload(AReply);
         // A payload that is no array fails the request, while an empty array is delivered as an
         // empty project list.
         if (payload == nullptr || !payload->is_array()) return nullptr;
         QList<TEnterpriseProjectInfo> projects;
         for (const json& item : *payload) projects.append(ProjectOf(item));
         return [ASuccess, projects] {
           if (ASuccess) ASuccess(projects);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::GetLibShareMemberList(QObject* AOwner, const QString& ALibID, TMembersProc ASuccess,
                                                      TFailProc AFail) {
  Send(AOwner, URLs().FLibShareMemberList, {Token(), {QStringLiteral("id"), ALibID}}, {}, false,
       M::msgEnterpriseLibGetShareListFailedHint,
       [ASuccess](const json& AReply) { return Members(team_json::Find(AReply, "users"), ASuccess); }, AFail);
}

void TFeskEnterpriseNetManager::LibAddMember(QObject* AOwner, const QString& ALibID,
                                             const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess,
                                             TFailProc AFail) {
  // The members are reduced to one string of e-mail addresses, so only FEmail of each record
  // matters here and an ID alone is not enough.
  LibAddMemberByEmail(AOwner, ALibID, GetMembersEmail(AMembers), std::move(ASuccess), std::move(AFail));
}

void TFeskEnterpriseNetManager::LibAddMemberByEmail(QObject* AOwner, const QString& ALibID, const QString& AEmail,
                                                    TTextProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FLibAddMember, {Token()}, {{QStringLiteral("id"), ALibID}, {QStringLiteral("emails"), AEmail}},
       true, M::msgEnterpriseLibShareFailedHint, Confirm(ASuccess, M::msgEnterpriseLibShareSucceedHint), AFail);
}

// Members are named by e-mail as in LibAddMember, so a record without its address cannot be
// removed through this call.
void TFeskEnterpriseNetManager::LibRemoveMember(QObject* AOwner, const QString& ALibID,
                                                const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess,
                                                TFailProc AFail) {
  Send(AOwner, URLs().FLibRemoveMember, {Token()},
       {{QStringLiteral("id"), ALibID}, {QStringLiteral("emails"), GetMembersEmail(AMembers)}}, true,
       M::msgEnterpriseLibUnShareFailedHint, Confirm(ASuccess, M::msgEnterpriseLibUnShareSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::GetProjectMembers(QObject* AOwner, const QString& AProjectID,
                                                  TProjectMembersProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FProjectContributors, {Token(), {QStringLiteral("id"), AProjectID}}, {}, false,
       M::msgEnterpriseProjectGetContributorsFailedHint,
       [ASuccess](const json& AReply) -> std::function<void()> {
         const json* payload = Payload(AReply);
         // Both levels are checked in turn: the payload has to be an object and its "contributors"
         // an array. If either is wrong the caller gets the failure text and no team ID.
         if (payload == nullptr || !payload->is_object()) return nullptr;
         const json* array = team_json::Find(*payload, "contributors");
         if (array == nullptr || !array->is_array()) return nullptr;
         QList<TEnterpriseMember> members;
         FindMembers(members, *array);
         const int teamID = static_cast<int>(team_json::Int(*payload, "teamID"));
         // The list and the team ID are copied into the function, because the parsed reply they
         // came from is a local of Send's callback.
         return [ASuccess, members, teamID] {
           if (ASuccess) ASuccess(members, teamID);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::ProjectAddContributor(QObject* AOwner, const QString& AProjectID,
                                                      const QString& AEmail, TTextProc ASuccess, TFailProc AFail) {
  // AEmail fills the "emails" field unchanged. It may hold several addresses in the form
  // GetMembersEmail produces, which is how ProjectAddMember uses this method.
  Send(AOwner, URLs().FProjectAddContributor, {Token()},
       {{QStringLiteral("id"), AProjectID}, {QStringLiteral("emails"), AEmail}}, true,
       M::msgEnterpriseProjectAddContributorFailedHint,
       Confirm(ASuccess, M::msgEnterpriseProjectAddContributorSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::ProjectAddMember(QObject* AOwner, const QString& AProjectID,
                                                 const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess,
                                                 TFailProc AFail) {
  ProjectAddContributor(AOwner, AProjectID, GetMembersEmail(AMembers), std::move(ASuccess), std::move(AFail));
}

void TFeskEnterpriseNetManager::ProjectRemoveMember(QObject* AOwner, const QString& AProjectID,
                                                    const QList<TEnterpriseMember>& AMembers, TTextProc ASuccess,
                                                    TFailProc AFail) {
  Send(AOwner, URLs().FProjectRemoveContributor, {Token()},
       {{QStringLiteral("id"), AProjectID}, {QStringLiteral("emails"), GetMembersEmail(AMembers)}}, true,
       M::msgEnterpriseProjectRemoveContributorFailedHint,
       Confirm(ASuccess, M::msgEnterpriseProjectRemoveContributorSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::ProjectChangeOwner(QObject* AOwner, const QString& AProjectID,
                                                   const TEnterpriseMember& AMember, TTextProc ASuccess,
                                                   TFailProc AFail) {
  // The new owner is named by user ID, whereas contributors are added and removed by e-mail, so
  // AMember needs a valid FID here.
  Send(AOwner, URLs().FProjectChangeOwner, {Token()},
       {{QStringLiteral("id"), AProjectID}, {QStringLiteral("userID"), Decimal(AMember.FID)}}, true,
       M::msgEnterpriseProjectChangeOwnerFailedHint, Confirm(ASuccess, M::msgEnterpriseProjectChangeOwnerSucceedHint),
       AFail);
}

void TFeskEnterpriseNetManager::GroupGetList(QObject* AOwner, TGroupsProc ASuccess, TFailProc AFail) {
  Send(AOwner, URLs().FGroupList, {Token()}, {}, false, M::msgEnterpriseGroupGetListFailedHint,
       [ASuccess](const json& AReply) -> std::function<void()> {
         const json* payload = Payload(AReply);
         if (payload == nullptr || !payload->is_array()) return nullptr;
         QList<TEnterpriseGroupInfo> groups;
         // Converted entry by entry in the order of the reply, without sorting or dropping
         // duplicates.
         for (const json& item : *payload)
           groups.append({static_cast<qint32>(team_json::Int(item, "id")), team_json::Text(item, "name")});
         return [ASuccess, groups] {
           if (ASuccess) ASuccess(groups);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::GroupAdd(QObject* AOwner, const TEnterpriseGroupInfo& AGroup, TGroupProc ASuccess,
                                         TFailProc AFail) {
  Send(AOwner, URLs().FGroupAdd, {Token()}, {{QStringLiteral("name"), AGroup.FGroupName}}, true,
       M::msgEnterpriseGroupAddFailedHint,
       [ASuccess, AGroup](const json& AReply) -> std::function<void()> {
         qint64 id = 0;
         // The payload is the new group's ID itself, as a number or as decimal text: 17 and "17"
         // both give a group with ID 17. The name is taken from the request, since nothing else is
         // read from the reply.
         if (!ReadInt(Payload(AReply), id)) return nullptr;
         const TEnterpriseGroupInfo group{static_cast<qint32>(id), AGroup.FGroupName};
         return [ASuccess, group] {
           if (ASuccess) ASuccess(group);
         };
       },
       AFail);
}

void TFeskEnterpriseNetManager::GroupRemove(QObject* AOwner, const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess,
                                            TFailProc AFail) {
  // The ID goes out under "group" here but under "groupID" in AddMember and GroupSetMember; the
  // field names are not interchangeable.
  Send(AOwner, URLs().FGroupRemove, {Token()}, {{QStringLiteral("group"), Decimal(AGroup.FGroupID)}}, true,
       M::msgEnterpriseGroupRemoveFailedHint, Confirm(ASuccess, M::msgEnterpriseGroupRemoveSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::GroupSetMember(QObject* AOwner, const TEnterpriseMember& AMember,
                                               const TEnterpriseGroupInfo& AGroup, TTextProc ASuccess,
                                               TFailProc AFail) {
  Send(AOwner, URLs().FGroupSetMember, {Token()},
       {{QStringLiteral("userID"), Decimal(AMember.FID)}, {QStringLiteral("groupID"), Decimal(AGroup.FGroupID)}}, true,
       M::msgEnterpriseGroupSetFailedHint, Confirm(ASuccess, M::msgEnterpriseGroupSetSucceedHint), AFail);
}

void TFeskEnterpriseNetManager::GetMobilePhoneCode(QObject* AOwner, const QString& APhone, TMessageProc ASuccess,
                                                   TMessageProc AFailure) {
  // The one operation here that sends no token; the phone number is its only field.
  Send(AOwner, URLs().FSendCode, {}, {{QStringLiteral("phone"), APhone}}, true,
       M::msgUserRegisterSendPhoneCodeFailedHint, Confirm(ASuccess, M::msgUserRegisterSendPhoneCodeSucceedHint),
       AFailure);
}

TFeskEnterpriseNetManager& GetEnterpriseNetManager() {
  // Created on the first call and shared by all callers; C++ guarantees that this initialisation
  // runs once even if threads race for it.
  static TFeskEnterpriseNetManager manager;
  return manager;
}

}  // namespace tavlo
