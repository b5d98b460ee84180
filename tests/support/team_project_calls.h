/*
 * Answers a client's project requests from records in memory, so a test can prepare the state, let
 * the client call and then read what changed. Install registers one handler per path on a host
 * that brings the users and projects. Handlers that work as a contributor go through OnProject,
 * which settles caller, project and membership before the change runs. What belongs to one project
 * lives in its TeamStandInShare inside the host; contacts, notices, icons and freed locks gather
 * here across projects. The host calls Stored for each new version, and the first such call
 * supplies the contributor without whom OnProject turns everyone away.
 */
#pragma once

// The team service's project calls on the loopback stand-in: publish state,
// key, share password, online configuration, icon upload, revisions with one
// download per version, contributors, contacts, review notices and freeing
// locks. The role rules are written out here from the permission tables, not
// read from the program: a user who is no contributor may do nothing with a
// project; only its owner, or an owner or administrator of its team, may
// remove it.

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "support/service_stand_in.h"

namespace tavlo::test {

// Each version keeps its whole container, so an old version still downloads unchanged after later
// merges. Stored fills the fields by position, so their order matters.
struct TeamStandInRevision {
  int version = 0;
  QString author;
  QString message;
  QDateTime time;
  QByteArray container;
  QString previewURL;  // empty: the stand-in's own preview address
};

// What a project has besides its pages.
struct TeamStandInShare {
  bool published = false;
  // Empty until the first publish or reset. Unpublishing leaves it, so a later publish hands out
  // the same key again.
  QString key;
  QString password;
  QString shareURL;
  QString config;  // the JSON text last configured
  // OnProject lets in only users whose address is listed here, compared exactly; the project's
  // owner gets no exception.
  QStringList contributors;  // e-mail addresses; the uploader first
  QList<TeamStandInRevision> revisions;  // oldest first
};

// The recipients stay the raw text of the field, not split into addresses. The review handler
// fills the fields by position.
struct TeamStandInNotice {
  QString projectID;
  QString content;
  QString emails;
  QString from;
};

// The records are public, so a test reads and presets them directly; only the reset counter is
// private.
class TeamProjectCalls {
 public:
  QHash<QString, QStringList> contacts;  // per user e-mail: whom the user added, latest first
  QList<TeamStandInNotice> notices;
  QList<QByteArray> icons;
  QList<int> freedAll;  // user IDs that freed all their locks
  // Told of every accepted "free all": the lock records are kept elsewhere.
  std::function<void(const QString& syncID, int userID)> onFreeAll;
  // Paths (such as "/v6/coprojectsync/publish") whose replies wait for ReleaseHeldReplies().
  QSet<QString> hold;
  // Held "free all" requests, applied by LandHeldFreeAlls() (before their replies go).
  QList<QPair<QString, int>> heldFreeAlls;

  // The list is moved out before it is applied, so an entry that onFreeAll adds meanwhile waits
  // for the next call instead of changing the list being walked.
  void LandHeldFreeAlls() {
    for (const auto& [syncID, userID] : std::exchange(heldFreeAlls, {})) FreeAll(syncID, userID);
  }
  // The user is recorded even when onFreeAll is not set. A user who frees twice appears twice in
  // freedAll.
  void FreeAll(const QString& syncID, int userID) {
    freedAll << userID;
    if (onFreeAll) onFreeAll(syncID, userID);
  }

  // A stored upload or merge: one revision; the first uploader becomes a contributor.
  static void Stored(TeamStandInShare& share, int version, const QString& authorName, const QString& authorEmail,
                     const QString& message, const QByteArray& container) {
    // The last value leaves previewURL empty. Appending keeps the oldest first, which the
    // revisions handler relies on to answer newest first.
    share.revisions.append({version, authorName, message, QDateTime::currentDateTimeUtc(), container, {}});
    // The empty list decides, not version 1: a merge into a project whose contributors were all
    // removed also puts its author in.
    if (share.contributors.isEmpty()) share.contributors << authorEmail;
  }

  // Host: the team stand-in, with users by token and projects by sync ID.
  template <typename Host>
  void Install(Host& host) {
    // The handlers keep the host by reference and this object by pointer, so both must stay in
    // place as long as the host answers. Taking the host as a template parameter spares an include
    // of its header, which itself includes this one.
    const QString sync = QStringLiteral("/v6/coprojectsync/");
    auto on = [&host, this](const QString& path, auto handler) {
      host.SetResponder(path, [&host, this, handler, path](const StandInRequest& r) {
        // The handler runs at once even on a held path, so the project has already changed while
        // the client still waits. Only the freeall handler puts off its effect as well.
        StandInReply reply = handler(host, r);
        reply.held = reply.held || hold.contains(path);
        return reply;
      });
    };
    on(sync + QStringLiteral("publish"), [this](Host& h, const StandInRequest& r) { return Publish(h, r, true); });
    on(sync + QStringLiteral("unpublish"), [this](Host& h, const StandInRequest& r) { return Publish(h, r, false); });
    on(sync + QStringLiteral("setpassword"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        // An absent field reads as empty text, so a request without it clears the password.
        p.share.password = Field(r, "password");
        return StandInReply::Json(0);
      });
    });
    on(sync + QStringLiteral("config"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        const QString config = Field(r, "config");
        // Broken JSON, and valid JSON that is no object, such as an array, is refused with code 5
        // and the earlier configuration stays. What is kept is the text as sent, not a reformatted
        // copy.
        if (!QJsonDocument::fromJson(config.toUtf8()).isObject()) return StandInReply::Json(5, QStringLiteral("Bad configuration."));
        p.share.config = config;
        return StandInReply::Json(0);
      });
    });
    on(sync + QStringLiteral("resetshareinfo"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        // The counter runs across all projects, so no two resets give the same pair. If the first
        // reset is on project s1, the key is Ks1r1 and the address ends in /share/s1r1, where a
        // first publish would have given Ks1 and /share/s1.
        ++resets;
        p.share.key = QStringLiteral("K%1r%2").arg(p.syncID).arg(resets);
        p.share.shareURL = h.BaseURL() + QStringLiteral("/share/%1r%2").arg(p.syncID).arg(resets);
        return StandInReply::Json(0, QStringLiteral("ok"),
                                  Json({{QStringLiteral("URL"), p.share.shareURL}, {QStringLiteral("key"), p.share.key}}));
      });
    });
    on(sync + QStringLiteral("revisions"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        QJsonArray list;
        // Walks backwards: versions stored as 1, 2, 3 are answered as 3, 2, 1.
        for (qsizetype i = p.share.revisions.size() - 1; i >= 0; --i) {
          const TeamStandInRevision& v = p.share.revisions[i];
          // The /revisionfile handler reads p and v back from this query, so the two must change
          // together.
          const QString query = QStringLiteral("?p=%1&v=%2").arg(p.syncID).arg(v.version);
          list.append(QJsonObject{{QStringLiteral("Version"), v.version},
                                  {QStringLiteral("Author"), v.author},
                                  {QStringLiteral("Message"), v.message},
                                  {QStringLiteral("AddTime"), v.time.toString(Qt::ISODate)},
                                  {QStringLiteral("URL"), h.BaseURL() + QStringLiteral("/revisionfile") + query},
                                  {QStringLiteral("PreviewURL"), v.previewURL.isEmpty()
                                                                     ? h.BaseURL() + QStringLiteral("/preview") + query
                                                                     : v.previewURL}});
        }
        return StandInReply::Json(0, {}, QJsonDocument(list).toJson(QJsonDocument::Compact));
      });
    });
    on(sync + QStringLiteral("remove"), [this](Host& h, const StandInRequest& r) {
      // Removal does not go through OnProject: a team's owner or administrator need not be a
      // contributor, and being a contributor is not enough.
      const auto* user = User(h, r);
      if (user == nullptr) return SignIn();
      const QString id = Field(r, "id");
      if (!h.projects.contains(id)) return NoProject();
      if (!MayRemove(h, *user, h.projects[id])) return StandInReply::Json(6, QStringLiteral("Only the project's owner or the team's owner or administrator may remove it."));
      h.projects.remove(id);
      return StandInReply::Json(0);
    });
    on(sync + QStringLiteral("contributors"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        QJsonArray list;
        for (const QString& email : p.share.contributors) list.append(Member(h, email, p.owner));
        return StandInReply::Json(0, {}, QJsonDocument(list).toJson(QJsonDocument::Compact));
      });
    });
    on(sync + QStringLiteral("addcontributor"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto& user, auto& p) {
        const QString email = Field(r, "email");
        // An unknown address is refused before anything changes, so it reaches neither the
        // contributors nor the contacts.
        if (!KnownEmail(h, email)) return StandInReply::Json(7, QStringLiteral("No user with this e-mail address."));
        if (!p.share.contributors.contains(email)) p.share.contributors << email;
        QStringList& mine = contacts[user.email];
        // Taking the address out before putting it in front keeps it in the list once: with a, b,
        // c, adding c gives c, a, b. This also happens when the address was a contributor already.
        mine.removeAll(email);
        mine.prepend(email);
        return StandInReply::Json(0);
      });
    });
    on(sync + QStringLiteral("removecontributor"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto&, auto& p) {
        const QString email = Field(r, "email");
        // The owner's address can be taken off too; the owner then fails the check in OnProject
        // but still passes MayRemove.
        if (!p.share.contributors.contains(email)) return StandInReply::Json(8, QStringLiteral("Not a contributor."));
        p.share.contributors.removeAll(email);
        return StandInReply::Json(0);
      });
    });
    on(QStringLiteral("/v6/coprojectlock/freeall"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto& user, auto& p) {
        // A held release is still on its way: it lands with LandHeldFreeAlls().
        if (hold.contains(QStringLiteral("/v6/coprojectlock/freeall"))) heldFreeAlls.append({p.syncID, user.id});
        else FreeAll(p.syncID, user.id);
        return StandInReply::Json(0);
      });
    });
    on(QStringLiteral("/v6/user/contacts"), [this](Host& h, const StandInRequest& r) {
      const auto* user = User(h, r);
      if (user == nullptr) return SignIn();
      QJsonArray list;
      // Contacts belong to no project, so 0 stands in for the owner and a user with any other ID
      // is listed as a member. Reading with value() gives an empty list for a user without
      // contacts and adds no entry to the hash.
      for (const QString& email : contacts.value(user->email)) list.append(Member(h, email, 0));
      return StandInReply::Json(0, {}, QJsonDocument(list).toJson(QJsonDocument::Compact));
    });
    on(QStringLiteral("/v6/project/reviewnotify"), [this](Host& h, const StandInRequest& r) {
      return OnProject(h, r, [&](auto& user, auto& p) {
        notices.append({p.syncID, Field(r, "content"), Field(r, "emails"), user.email});
        return StandInReply::Json(0, QStringLiteral("Sent."));
      });
    });
    on(QStringLiteral("/v6/upload/image"), [this](Host& h, const StandInRequest& r) {
      if (User(h, r) == nullptr) return SignIn();
      for (const StandInPart& part : r.Parts()) {
        // The first part named "file" that has both a file name and bytes is the picture; parts
        // after it are ignored.
        if (part.name != QLatin1String("file") || part.fileName.isEmpty() || part.data.isEmpty()) continue;
        icons << part.data;
        // The number is the list's size after the append, so the picture at index 0 is answered
        // with /icons/1.
        return StandInReply::Text(
            Json({{QStringLiteral("code"), 0}, {QStringLiteral("URL"), h.BaseURL() + QStringLiteral("/icons/%1").arg(icons.size())}}),
            "application/json");
      }
      return StandInReply::Json(4, QStringLiteral("No picture arrived."));
    });
    on(QStringLiteral("/revisionfile"), [](Host& h, const StandInRequest& r) {
      const QString id = r.QueryValue(QStringLiteral("p"));
      // A missing or unreadable v becomes 0. Uploads are numbered from 1, so such a request ends
      // in the 404 below.
      const int version = r.QueryValue(QStringLiteral("v")).toInt();
      if (h.projects.contains(id))
        for (const TeamStandInRevision& v : h.projects[id].share.revisions)
          if (v.version == version) return StandInReply::Text(v.container, "application/octet-stream");
      return StandInReply::Text("gone", "text/plain", 404);
    });
  }

 private:
  static QByteArray Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }
  static StandInReply SignIn() { return StandInReply::Json(401, QStringLiteral("Please sign in again.")); }
  static StandInReply NoProject() { return StandInReply::Json(404, QStringLiteral("No such project.")); }

  // A field of the form, or of the query for a GET; "id" and "ID" are one field.
  static QString Field(const StandInRequest& r, const char* name) {
    // The first match wins, and an absent field reads the same as an empty one. The token is not
    // read here: User takes it from the query whatever the method.
    const QString key = QString::fromLatin1(name);
    if (r.method == "GET") {
      for (const auto& [k, v] : r.query)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
      return {};
    }
    for (const StandInPart& p : r.Parts())
      if (p.name.compare(key, Qt::CaseInsensitive) == 0) return QString::fromUtf8(p.data);
    return {};
  }

  template <typename Host>
  static const auto* User(Host& h, const StandInRequest& r) {
    // The pointer leads into the host's own users, so it may be used only until that hash changes.
    const QString token = r.QueryValue(QStringLiteral("Token"));
    return h.users.contains(token) ? &h.users[token] : nullptr;
  }
  template <typename Host>
  static bool KnownEmail(Host& h, const QString& email) {
    for (const auto& u : h.users)
      if (u.email == email) return true;
    return false;
  }
  template <typename Host>
  static QJsonObject Member(Host& h, const QString& email, int owner) {
    for (const auto& u : h.users)
      if (u.email == email)
        return {{QStringLiteral("id"), u.id}, {QStringLiteral("email"), u.email}, {QStringLiteral("name"), u.name},
                {QStringLiteral("role"), u.id == owner ? QStringLiteral("owner") : QStringLiteral("member")}};
    // An address that no user has still gets an entry, with the e-mail alone, so the list keeps
    // its length.
    return {{QStringLiteral("email"), email}};
  }
  template <typename Host>
  static bool MayRemove(Host& h, const auto& user, const auto& p) {
    // The project's owner passes whatever the role. Anyone else needs the role owner or admin and
    // the same team as the project's owner: an admin of team 2 may not remove a project owned by a
    // user of team 1.
    if (user.id == p.owner) return true;
    if (user.role != QLatin1String("owner") && user.role != QLatin1String("admin")) return false;
    // A project records only its owner's ID, so the team comes from the owner's user record;
    // without one the answer is no.
    for (const auto& u : h.users)
      if (u.id == p.owner) return u.team == user.team;
    return false;
  }
  // Runs the change for a known user who contributes to the project named by "id".
  template <typename Host, typename Change>
  static StandInReply OnProject(Host& h, const StandInRequest& r, Change change) {
    // The order decides which refusal a caller sees: 401 before 404 before 403. The contains check
    // must also precede projects[id], which would otherwise create an empty project under an
    // unknown ID.
    const auto* user = User(h, r);
    if (user == nullptr) return SignIn();
    const QString id = Field(r, "id");
    if (!h.projects.contains(id)) return NoProject();
    auto& project = h.projects[id];
    if (!project.share.contributors.contains(user->email))
      return StandInReply::Json(403, QStringLiteral("You are not a contributor of this project."));
    // The project goes in by reference, so the change edits the host's record in place.
    return change(*user, project);
  }
  template <typename Host>
  StandInReply Publish(Host& h, const StandInRequest& r, bool publish) {
    return OnProject(h, r, [&](auto&, auto& p) {
      TeamStandInShare& s = p.share;
      // Unpublishing clears only this flag; key, address and password wait for the next publish.
      s.published = publish;
      if (!publish) return StandInReply::Json(0);
      // Only an empty key or address is filled, so a pair from resetshareinfo survives: after a
      // reset to Ks1r1, publishing again answers Ks1r1, not Ks1.
      if (s.key.isEmpty()) s.key = QStringLiteral("K") + p.syncID;
      if (s.shareURL.isEmpty()) s.shareURL = h.BaseURL() + QStringLiteral("/share/") + p.syncID;
      // Key, addresses and password stand beside the code in one flat object, as in the answer to
      // a picture upload.
      return StandInReply::Text(Json({{QStringLiteral("code"), 0},
                                      {QStringLiteral("message"), QString()},
                                      {QStringLiteral("Key"), s.key},
                                      {QStringLiteral("ShareURL"), s.shareURL},
                                      {QStringLiteral("Password"), s.password},
                                      {QStringLiteral("URL"), h.BaseURL() + QStringLiteral("/qr/") + p.syncID}}),
                                "application/json");
    });
  }

  int resets = 0;
};

}  // namespace tavlo::test
