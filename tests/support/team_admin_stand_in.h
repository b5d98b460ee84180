/*
 * Answers a client's team, group, project and library requests from maps in memory, for tests.
 * Install() ties URL paths to handler methods; a handler typically finds the caller by the Token
 * query value, checks his rights, then reads or changes the maps and returns a JSON reply. Users,
 * projects and recent contacts belong to the code that calls Install() and are reached through
 * pointers, so changes made here show there at once. Groups, companies, given names and library
 * shares are kept here in public fields that a test can fill or inspect. Install() has to run
 * before AddProject(), AddContributor() or AddMember(), which use those pointers.
 */
#pragma once

// The team administration part of the team stand-in: members of teams with
// their roles and groups, company records, invitation links, the project list
// with the project downloads, contributors, and the names
// a user gives contacts. Publish state and contributors live in each project's
// share record (team_project_calls.h); recent contacts there too.
//
// Role rules: only an owner or administrator of a team manages its members,
// groups and company record; an owner changes and removes anyone but himself
// and gives roles below owner; an administrator changes, moves and removes
// members and guests only and gives only "member" or "guest"; only the project's owner, or an owner or
// administrator of the project's team, adds or removes contributors or hands
// the project over.

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "support/service_stand_in.h"

namespace tavlo::test {

// What the project list shows of a project beside its container.
struct TeamAdminProject {
  QString title;
  QString platform = QStringLiteral("MtMobile");
  // TeamOf() prefers this over the team of the project's owner, so an entry left at the default
  // puts the project in team 1 whoever owns it.
  int team = 1;
  // A fixed UTC time rather than the current one keeps list replies the same from run to run;
  // List() writes it as 2026-03-04T05:06:07Z.
  QDateTime updated = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7), Qt::UTC);
};

// TUsers maps a token to a user whose first five fields are ID, name, e-mail, team and role, in
// that order, as AddMember() fills them by position. TProjects maps a sync ID to a record with an
// owner, a container and a share part. The responders capture this object's address, so it must
// stay in place, neither moved nor destroyed, while the server can still call them.
template <typename TUsers, typename TProjects>
class TeamAdminSection {
 public:
  QMap<QString, TeamAdminProject> listed;      // by sync ID; uploads without an entry list their index's name
  // A group belongs to one team, and SetGroup() accepts only groups of the member's own team.
  QMap<int, QMap<int, QString>> groups;        // team -> group ID -> name
  // 0 or no entry means no group.
  QHash<int, int> memberGroup;                 // user ID -> group ID
  QMap<int, QPair<QString, QString>> companies;  // team -> name, home page
  // Private to the user who gave them: NameFor() looks here first and falls back to the name in
  // the user's own record.
  QHash<int, QHash<QString, QString>> names;   // user ID -> e-mail -> name given
  // In order of the requests, repeats included.
  QStringList phones;                          // numbers a code went to
  QMap<QString, QStringList> libShares;        // library ID -> e-mails
  // The project file download answers this instead, when set (a cut transfer).
  std::optional<StandInReply> fileReply;
  // The title an uploaded container names (set by the team stand-in).
  std::function<QString(const QByteArray& AContainer)> TitleOf;
  // Counts up and never reuses a number, so removing a member does not free his ID.
  int nextMember = 1000;
  // Paths (such as "/team/members") whose replies wait for ReleaseHeldReplies().
  QSet<QString> hold;
  // One counter for all teams, so a group ID is never given twice, and 0 stays free to mean no
  // group.
  int nextGroup = 1;

  // Keeps only the addresses of its arguments, so all four must outlive the use of this object. It
  // also fills the pointers that the public Add methods dereference unchecked.
  void Install(ServiceStandIn& AServer, TUsers& AUsers, TProjects& AProjects, QHash<QString, QStringList>& AContacts) {
    server = &AServer;
    users = &AUsers;
    projects = &AProjects;
    contacts = &AContacts;
    // The parameter type of the handler also picks the right AddContributor, which is overloaded:
    // only the version taking a request fits.
    auto on = [this](const char* path, StandInReply (TeamAdminSection::*handler)(const StandInRequest&)) {
      const QString name = QLatin1String(path);
      // Handlers are registered under "/v6", while the name kept for the lookup in hold lacks that
      // prefix: hold takes "/team/members", not "/v6/team/members".
      server->SetResponder(QStringLiteral("/v6") + name, [this, handler, name](const StandInRequest& r) {
        StandInReply reply = (this->*handler)(r);
        // The handler has already run here, so its changes are in force even while the reply is
        // held. The set is read per request, so a test can add or drop a path after Install(). A
        // handler's own wish to hold is kept.
        reply.held = reply.held || hold.contains(name);
        return reply;
      });
    };
    on("/team/members", &TeamAdminSection::Members);
    on("/team/createmember", &TeamAdminSection::CreateMember);
    on("/team/invitationlink", &TeamAdminSection::InvitationLink);
    on("/team/updateteam", &TeamAdminSection::UpdateTeam);
    on("/team/removemember", &TeamAdminSection::RemoveMember);
    on("/team/updatemember", &TeamAdminSection::UpdateMember);
    on("/team/setrole", &TeamAdminSection::SetRole);
    on("/team/setadmin", &TeamAdminSection::SetAdmin);
    on("/team/removeadmin", &TeamAdminSection::RemoveAdmin);
    on("/group/getgroups", &TeamAdminSection::Groups);
    on("/group/addgroup", &TeamAdminSection::AddGroup);
    on("/group/removegroup", &TeamAdminSection::RemoveGroup);
    on("/user/setgroup", &TeamAdminSection::SetGroup);
    on("/user/sendcode", &TeamAdminSection::SendCode);
    on("/user/updatecontractname", &TeamAdminSection::SetName);
    on("/coproject/list", &TeamAdminSection::List);
    on("/coprojectsync/contributors", &TeamAdminSection::Contributors);
    on("/coprojectsync/addcontributor", &TeamAdminSection::AddContributor);
    on("/coprojectsync/removecontributor", &TeamAdminSection::RemoveContributor);
    on("/coprojectsync/updateowner", &TeamAdminSection::UpdateOwner);
    on("/coprojectsync/download", &TeamAdminSection::DownloadURL);
    // Registered directly, so it has no "/v6" prefix and hold does not affect it. DownloadURL()
    // hands out this address.
    server->SetResponder(QStringLiteral("/teamfile"), [this](const StandInRequest& r) { return File(r); });
    on("/lib/SharedUsers", &TeamAdminSection::LibUsers);
    on("/lib/share", &TeamAdminSection::LibShare);
    on("/lib/unshare", &TeamAdminSection::LibUnshare);
  }

  // A project on the service: its container (may be empty) and its list
  // entry; the owner is its first contributor.
  void AddProject(const QString& syncID, int owner, const TeamAdminProject& entry, const QByteArray& container = {}) {
    // Creates the record or reuses the one already there, so a second call for the same ID updates
    // owner and entry and keeps the rest of the share record.
    auto& project = (*projects)[syncID];
    project.syncID = syncID;
    project.owner = owner;
    // An empty argument leaves an earlier container in place.
    if (!container.isEmpty()) project.container = container;
    // Contributors are stored by e-mail, so an owner ID without a user adds none. An owner already
    // in the list keeps his position.
    if (const User* u = ById(owner); u != nullptr && !project.share.contributors.contains(u->email))
      project.share.contributors.prepend(u->email);
    // From now on title, team, platform and time come from this entry, not from the container or
    // the owner.
    listed[syncID] = entry;
  }
  // For test setup: unlike the request handler of the same name it checks no rights, accepts an
  // e-mail without an account and leaves recent contacts alone. A repeated e-mail is ignored.
  // UpdateOwner() and the handler use it too.
  void AddContributor(const QString& syncID, const QString& email) {
    QStringList& list = (*projects)[syncID].share.contributors;
    if (!list.contains(email)) list << email;
  }
  // A member of a team without a token of its own (nobody signs in as them).
  int AddMember(const QString& name, const QString& email, int team, const QString& role) {
    // The ID also makes the map key unique: the first member gets 1000 and the key "member-1000".
    const int id = nextMember++;
    (*users)[QStringLiteral("member-%1").arg(id)] = {id, name, email, team, role};
    return id;
  }

 private:
  using User = std::remove_cvref_t<decltype(std::declval<TUsers>().begin().value())>;

  static StandInReply Refuse(int code, const QString& message) { return StandInReply::Json(code, message); }
  // Success is code 0. Without an argument the reply carries no payload, which differs from
  // passing a JSON null.
  static StandInReply Ok(const QJsonValue& payload = QJsonValue::Undefined) {
    if (payload.isUndefined()) return StandInReply::Json(0, {});
    // QJsonDocument takes only an array or object at its root, but payloads here are also plain
    // numbers and strings. The value is therefore written inside a one-element array and the outer
    // brackets are cut off: 7 becomes "[7]", then "7".
    const QJsonArray wrap{payload};
    const QByteArray text = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return StandInReply::Json(0, {}, text.mid(1, text.size() - 2));
  }
  static StandInReply NotAllowed() { return Refuse(3, QStringLiteral("You are not allowed to do this.")); }
  static StandInReply NoProject() { return Refuse(404, QStringLiteral("No such project.")); }

  // Looks in the multipart parts, then the form fields, then the query, and the first match wins
  // even if its value is empty. Callers that need a number use toInt(), which turns non-numeric
  // text into 0.
  static QString Field(const StandInRequest& r, const char* name) {
    const QString key = QLatin1String(name);
    for (const StandInPart& p : r.Parts())
      if (p.name == key) return QString::fromUtf8(p.data);
    for (const auto& f : r.FormFields())
      if (f.first == key) return f.second;
    return r.QueryValue(key);
  }

  // The token is read from the query only, never from the body. The result points into the users
  // map, so do not keep it across an insertion there.
  const User* Caller(const StandInRequest& r) const {
    const auto it = users->find(r.QueryValue(QStringLiteral("Token")));
    return it == users->end() ? nullptr : &it.value();
  }
  // The map is keyed by token, so finding a user by ID takes a scan. The pointer is writable:
  // Target() passes it on to handlers that change the user in place.
  User* ById(int id) {
    for (auto it = users->begin(); it != users->end(); ++it)
      if (it.value().id == id) return &it.value();
    return nullptr;
  }
  // The comparison is exact, including upper and lower case.
  User* ByEmail(const QString& email) {
    for (auto it = users->begin(); it != users->end(); ++it)
      if (it.value().email == email) return &it.value();
    return nullptr;
  }
  // The role counts only in the user's own team: an administrator of team 1 manages nothing in
  // team 2.
  static bool Manages(const User& u, int team) {
    return u.team == team && (u.role == QLatin1String("owner") || u.role == QLatin1String("admin"));
  }
  // The list entry decides; a project without one belongs to its owner's present team, and 0 means
  // that no owner was found.
  int TeamOf(const QString& id) const {
    if (listed.contains(id)) return listed.value(id).team;
    for (const User& u : *users)
      if (u.id == projects->value(id).owner) return u.team;
    return 0;
  }
  // An owner manages his project whatever his role in the team, even as a guest.
  bool ManagesProject(const User& u, const QString& id) const {
    return projects->value(id).owner == u.id || Manages(u, TeamOf(id));
  }
  // Governs listing, reading contributors and downloading; changes need ManagesProject().
  bool Sees(const User& u, const QString& id) const {
    return ManagesProject(u, id) || projects->value(id).share.contributors.contains(u.email);
  }
  // Gives 1 for owner, 2 for admin, 3 for member and 4 for guest, so a smaller number ranks
  // higher. An unknown word gives 0, because indexOf() returns -1; test for 0 before comparing
  // ranks.
  static int RoleNumber(const QString& role) {
    static const QStringList words{"owner", "admin", "member", "guest"};
    return static_cast<int>(words.indexOf(role)) + 1;
  }
  // The group name is looked up in the user's team at the time of the reply, so it is empty for
  // group 0.
  QJsonObject TeamMember(const User& u) const {
    const int group = memberGroup.value(u.id);
    return {{"id", u.id},
            {"name", u.name},
            {"email", u.email},
            {"teamRole", u.role},
            {"teamGroup", group},
            {"teamGroupName", groups.value(u.team).value(group)}};
  }
  QString NameFor(const User& caller, const User& u) const {
    return names.value(caller.id).value(u.email, u.name);
  }

  // Team administration: the caller's team, owners and administrators only for changes.
  StandInReply Members(const StandInRequest& r) {
    // Any signed-in user may read the list, guests included; only changes need a managing role.
    const User* c = Caller(r);
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QList<const User*> team;
    for (const User& u : *users)
      if (u.team == c->team) team << &u;
    // The users map is ordered by its token keys, if at all, so sorting by ID gives the reply a
    // fixed order.
    std::sort(team.begin(), team.end(), [](const User* a, const User* b) { return a->id < b->id; });
    QJsonArray list;
    for (const User* u : team) list << TeamMember(*u);
    return Ok(list);
  }
  StandInReply CreateMember(const StandInRequest& r) {
    const User* c = Caller(r);
    // An unknown token gets the same code 3 as a caller without rights, not the 401 of the reading
    // requests.
    if (c == nullptr || !Manages(*c, c->team)) return NotAllowed();
    const QString email = Field(r, "email");
    // E-mails must be unique across all teams, since ByEmail() identifies a user by e-mail alone.
    // A removed member keeps his record, so his e-mail stays taken.
    if (email.isEmpty() || ByEmail(email) != nullptr) return Refuse(5, QStringLiteral("This e-mail is taken."));
    const int roleNumber = Field(r, "role").toInt();
    // Guards the index into words below: 3 picks words[2], "member". Missing or non-numeric text
    // reads as 0 and is refused here.
    if (roleNumber < 1 || roleNumber > 4) return Refuse(6, QStringLiteral("Unknown role."));
    static const QStringList words{"owner", "admin", "member", "guest"};
    // The caller's pointer leads into the map that AddMember() inserts into, so his team is read
    // for the call and the pointer is not used afterwards.
    const int id = AddMember(Field(r, "name"), email, c->team, words[roleNumber - 1]);
    memberGroup[id] = Field(r, "groupID").toInt();
    return Ok(QJsonObject{{"id", id}, {"name", Field(r, "name")}, {"role", roleNumber}});
  }
  StandInReply InvitationLink(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr || !Manages(*c, c->team)) return NotAllowed();
    // Built from the team number alone and stored nowhere: for team 1 it ends in "/join?team=1".
    return Ok(server->BaseURL() + QStringLiteral("/join?team=%1").arg(c->team));
  }
  StandInReply UpdateTeam(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr || !Manages(*c, c->team)) return NotAllowed();
    // Replaces name and home page together, so a request has to send both.
    companies[c->team] = {Field(r, "name"), Field(r, "homepage")};
    return Ok();
  }
  // The member of the caller's team the request names, when the caller may change it.
  User* Target(const StandInRequest& r, StandInReply& refusal) {
    // Shared gate of the handlers that change one member. It returns the user, or fills refusal
    // and returns null, and the handler must then send that refusal unchanged. A non-null result
    // also proves that the token is known, which is why handlers use Caller(r) afterwards without
    // a check.
    const User* c = Caller(r);
    User* u = ById(Field(r, "userID").toInt());
    // Rights are tested before the lookup result, so a caller without them gets the same answer
    // whether or not the ID exists.
    if (c == nullptr || !Manages(*c, c->team)) refusal = NotAllowed();
    else if (u == nullptr || u->team != c->team) refusal = Refuse(4, QStringLiteral("No such member."));
    else if (u->id == c->id) refusal = NotAllowed();
    // An administrator changes, moves and removes members and guests only.
    else if (c->role == QLatin1String("admin") && u->role != QLatin1String("member") &&
             u->role != QLatin1String("guest"))
      refusal = NotAllowed();
    else return u;
    return nullptr;
  }
  StandInReply RemoveMember(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    // The record stays, only without a team: Members() no longer shows the user, while projects
    // and contributor lists that refer to him by ID or e-mail still resolve.
    u->team = 0;
    return Ok();
  }
  StandInReply UpdateMember(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    static const QStringList words{"owner", "admin", "member", "guest"};
    // Here the role comes as a number; SetRole() takes the word.
    const int roleNumber = Field(r, "role").toInt();
    if (roleNumber < 1 || roleNumber > 4) return Refuse(6, QStringLiteral("Unknown role."));
    // The new role must rank strictly below the caller's. An administrator (2) may give 3 or 4,
    // since 2 <= 2 is refused; an owner (1) may give 2, 3 or 4.
    if (roleNumber <= RoleNumber(Caller(r)->role)) return NotAllowed();
    // Both writes come after the last check, so a refused request changes neither name nor role.
    u->name = Field(r, "name");
    u->role = words[roleNumber - 1];
    return Ok();
  }
  StandInReply SetRole(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    const QString role = Field(r, "role");
    // Has to precede the rank test: an unknown word counts as 0, which is below any known rank and
    // would be answered as not allowed instead of unknown.
    if (RoleNumber(role) == 0) return Refuse(6, QStringLiteral("Unknown role."));
    // Roles below one's own: an owner gives "admin", "member" or "guest", an administrator "member" or "guest".
    if (RoleNumber(role) <= RoleNumber(Caller(r)->role)) return NotAllowed();
    u->role = role;
    return Ok();
  }
  StandInReply SetAdmin(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    // Target() lets an administrator through for members and guests, so the owner-only rule needs
    // its own test.
    if (Caller(r)->role != QLatin1String("owner")) return NotAllowed();
    u->role = QStringLiteral("admin");
    return Ok();
  }
  StandInReply RemoveAdmin(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    // There is no owner test as in SetAdmin(), because Target() already refuses an administrator
    // who names another administrator.
    u->role = QStringLiteral("member");
    return Ok();
  }

  StandInReply Groups(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray list;
    // A local copy, because value() returns a temporary and begin() and end() must come from the
    // same map. QMap yields the groups by ascending ID.
    const QMap<int, QString> own = groups.value(c->team);
    for (auto it = own.begin(); it != own.end(); ++it) list << QJsonObject{{"id", it.key()}, {"name", it.value()}};
    return Ok(list);
  }
  StandInReply AddGroup(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr || !Manages(*c, c->team)) return NotAllowed();
    const int id = nextGroup++;
    groups[c->team][id] = Field(r, "name");
    // The payload is the bare number, which the client needs for later group requests.
    return Ok(id);
  }
  StandInReply RemoveGroup(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr || !Manages(*c, c->team)) return NotAllowed();
    // remove() returns how many entries went, so 0 means that the caller's team has no such group,
    // even if another team does.
    if (groups[c->team].remove(Field(r, "group").toInt()) == 0) return Refuse(4, QStringLiteral("No such group."));
    return Ok();
  }
  StandInReply SetGroup(const StandInRequest& r) {
    StandInReply refusal;
    User* u = Target(r, refusal);
    if (u == nullptr) return refusal;
    const int group = Field(r, "groupID").toInt();
    // 0 skips the lookup and takes the member out of his group; other IDs must exist in the
    // member's team.
    if (group != 0 && !groups.value(u->team).contains(group)) return Refuse(4, QStringLiteral("No such group."));
    memberGroup[u->id] = group;
    return Ok();
  }
  // Needs no token and sends nothing; it only records the number for the test to read.
  StandInReply SendCode(const StandInRequest& r) {
    const QString phone = Field(r, "phone");
    if (phone.isEmpty()) return Refuse(7, QStringLiteral("No phone number."));
    phones << phone;
    return Ok();
  }

  // Projects and contributors.
  StandInReply List(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray list;
    for (auto it = projects->begin(); it != projects->end(); ++it) {
      // Projects the caller may not see are left out silently rather than refused.
      if (!Sees(*c, it.key())) continue;
      // Without an entry this is a default one, which supplies the platform and the fixed time.
      TeamAdminProject p = listed.value(it.key());
      // Only a project without an entry gets its title from the container; an entry's title is
      // used as it stands, even when empty.
      if (!listed.contains(it.key()) && TitleOf) p.title = TitleOf(it.value().container);
      // Link and key are sent as empty strings while the project is unpublished, whatever the
      // share record still holds.
      const auto& share = it.value().share;
      list << QJsonObject{{"ID", it.key()},
                          {"Title", p.title},
                          {"UpdateTime", p.updated.toString(Qt::ISODate)},
                          {"Platform", p.platform},
                          {"ShareURL", share.published ? share.shareURL : QString()},
                          {"Key", share.published ? share.key : QString()},
                          {"Password", share.password},
                          {"Published", share.published},
                          {"UsreID", it.value().owner},
                          {"IsMine", it.value().owner == c->id},
                          {"teamID", TeamOf(it.key())}};
    }
    return Ok(list);
  }
  // One reply for every client: "contributors" (roles "owner" and
  // "contributor", names as the caller gave them) and the project's "teamID".
  StandInReply Contributors(const StandInRequest& r) {
    const User* c = Caller(r);
    const QString id = Field(r, "id");
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    if (!projects->contains(id)) return NoProject();
    // Comes after the existence test, so an unknown project gives 404 and a known one the caller
    // may not see gives 403.
    if (!Sees(*c, id)) return Refuse(403, QStringLiteral("You are not a contributor of this project."));
    // The owner is recognised by ID, not by his place in the list, so after UpdateOwner() the
    // roles change without reordering the contributors.
    const int owner = (*projects)[id].owner;
    QJsonArray list;
    for (const QString& email : (*projects)[id].share.contributors) {
      const User* u = ByEmail(email);
      // An e-mail without an account is still listed, but with no ID, name or role.
      if (u == nullptr) {
        list << QJsonObject{{"email", email}};
        continue;
      }
      list << QJsonObject{{"id", u->id},
                          {"email", u->email},
                          {"name", NameFor(*c, *u)},
                          {"role", u->id == owner ? QStringLiteral("owner") : QStringLiteral("contributor")}};
    }
    return Ok(QJsonObject{{"contributors", list}, {"teamID", TeamOf(id)}});
  }
  StandInReply DownloadURL(const StandInRequest& r) {
    const User* c = Caller(r);
    const QString id = Field(r, "ID");
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    if (!projects->contains(id)) return NoProject();
    if (!Sees(*c, id)) return NotAllowed();
    // The first of two download steps: the rights are checked here, and the client then fetches
    // the file from the returned address, which File() answers.
    return Ok(server->BaseURL() + QStringLiteral("/teamfile?id=") + id);
  }
  StandInReply File(const StandInRequest& r) {
    // Takes precedence over the lookup, so it also answers for IDs that do not exist.
    if (fileReply) return *fileReply;
    const QString id = r.QueryValue(QStringLiteral("id"));
    if (!projects->contains(id)) return StandInReply::Text("gone", "text/plain", 404);
    // The container goes out as raw bytes, not inside a JSON reply.
    return StandInReply::Text((*projects)[id].container, "application/octet-stream");
  }
  // Reads "emails" and, when that is empty, "email". Empty pieces are dropped, so "a,,b" gives two
  // entries, but spaces are kept: "a, b" gives "a" and " b".
  static QStringList Emails(const StandInRequest& r) {
    QString text = Field(r, "emails");
    if (text.isEmpty()) text = Field(r, "email");
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
  }
  StandInReply AddContributor(const StandInRequest& r) {
    const User* c = Caller(r);
    const QString id = Field(r, "id");
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    if (!projects->contains(id)) return NoProject();
    if (!ManagesProject(*c, id)) return NotAllowed();
    const QStringList emails = Emails(r);
    if (emails.isEmpty()) return Refuse(5, QStringLiteral("No e-mail given."));
    // A full pass before the first change, so one unknown e-mail leaves the contributors and
    // recent contacts as they were.
    for (const QString& email : emails)
      if (ByEmail(email) == nullptr) return Refuse(7, QStringLiteral("No user with this e-mail address."));
    for (const QString& email : emails) {
      AddContributor(id, email);
      QStringList& recent = (*contacts)[c->email];
      // Removing before prepending moves a known contact to the front without a duplicate: adding
      // a and then b to [b, c] gives [a, b, c], then [b, a, c].
      recent.removeAll(email);
      recent.prepend(email);
    }
    return Ok();
  }
  StandInReply RemoveContributor(const StandInRequest& r) {
    const User* c = Caller(r);
    const QString id = Field(r, "id");
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    if (!projects->contains(id)) return NoProject();
    if (!ManagesProject(*c, id)) return NotAllowed();
    QStringList& list = (*projects)[id].share.contributors;
    // Checks the whole request before the removal loop, so it takes effect entirely or not at all.
    for (const QString& email : Emails(r))
      if (!list.contains(email)) return Refuse(8, QStringLiteral("Not a contributor."));
    for (const QString& email : Emails(r)) list.removeAll(email);
    return Ok();
  }
  StandInReply UpdateOwner(const StandInRequest& r) {
    const User* c = Caller(r);
    const QString id = Field(r, "id");
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    if (!projects->contains(id)) return NoProject();
    if (!ManagesProject(*c, id)) return NotAllowed();
    const User* u = ById(Field(r, "userID").toInt());
    if (u == nullptr) return Refuse(4, QStringLiteral("No such member."));
    (*projects)[id].owner = u->id;
    // Keeps the new owner among the contributors. The former owner is not removed and is reported
    // as a contributor from now on.
    AddContributor(id, u->email);
    return Ok();
  }
  StandInReply SetName(const StandInRequest& r) {
    const User* c = Caller(r);
    if (c == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    const QString email = Field(r, "email");
    if (ByEmail(email) == nullptr) return Refuse(4, QStringLiteral("No such contact."));
    // Changes only what this caller sees in Contributors(); the user's own record and other
    // callers keep the old name.
    names[c->id][email] = Field(r, "name");
    return Ok();
  }

  // Library sharing: who a library is shared with, at the reply's top level.
  StandInReply LibUsers(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray list;
    for (const QString& email : libShares.value(Field(r, "id")))
      if (const User* u = ByEmail(email)) list << QJsonObject{{"id", u->id}, {"name", u->name}, {"email", u->email}};
    // Written out in full instead of through Ok(), because the list stands beside code and message
    // rather than in the payload.
    QJsonObject reply{{"code", 0}, {"message", QString()}, {"users", list}};
    return StandInReply::Text(QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
  }
  StandInReply LibShare(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    // Libraries have no other record here, so the first share of an ID creates its list.
    QStringList& shared = libShares[Field(r, "id")];
    for (const QString& email : Emails(r)) {
      if (ByEmail(email) == nullptr) return Refuse(4, QStringLiteral("No account with the e-mail %1.").arg(email));
      if (!shared.contains(email)) shared << email;
    }
    return Ok();
  }
  StandInReply LibUnshare(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    // Unlike RemoveContributor(), this accepts an e-mail that is not in the list and still reports
    // success.
    for (const QString& email : Emails(r)) libShares[Field(r, "id")].removeAll(email);
    return Ok();
  }

  // None of these four is owned, and all are null until Install() runs.
  ServiceStandIn* server = nullptr;
  TUsers* users = nullptr;
  TProjects* projects = nullptr;
  // A user's e-mail to the e-mails he added last, newest first.
  QHash<QString, QStringList>* contacts = nullptr;
};

}  // namespace tavlo::test
