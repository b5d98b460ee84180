/*
 * Plays the server side of project synchronisation in memory, so a client can push, compare, pull
 * and merge real containers. Push turns an upload into a project at version 1. Check compares the
 * client's index with the stored one and answers what each side has to do; the client sends such
 * sets back as a diff, which Pull and Merge carry out. Answer is the common entry to these
 * operations, and the containers and indexes they produce are kept in files, fetched by address
 * through File. The constructor ties the helpers for locks, project calls and administration to
 * the same users and projects.
 */
#pragma once

// The team synchronisation service on the loopback stand-in: users by token,
// projects by sync ID with a container, a version and per page a sync version.
// Push, check, pull, merge, hasnewerversion and the downloads answer as a
// service would. Header only: it works on project containers, so only suites
// that link the document layer include it.

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <memory>
#include <pugixml.hpp>

#include "core/document_interfaces.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_manager_factory.h"
#include "support/service_stand_in.h"
#include "support/team_admin_stand_in.h"
#include "support/team_lock_stand_in.h"
#include "support/team_project_calls.h"

namespace tavlo::test {

// The role matters in two places here: guest bars push and merge, while owner and admin let a user
// remove projects owned within the same team.
struct TeamStandInUser {
  int id = 0;
  QString name;
  QString email;
  int team = 1;
  QString role = QStringLiteral("member");  // "guest" may not push or merge
};

// Push and Merge keep the container, the version, the versions inside the container's index and
// the revisions in share in step. A test that sets one of them by hand has to mind the others.
struct TeamStandInProject {
  QString syncID;
  QByteArray container;
  int version = 1;
  int owner = 0;
  // Push adds the first and each merge that stores a version adds one, so a project that reached
  // version 3 this way has three.
  QStringList messages;  // the revision comments, in order
  TeamStandInShare share;
};

class TeamServiceStandIn : public ServiceStandIn {
 public:
  TeamServiceStandIn() {
    const QString api = QStringLiteral("/v6/coprojectsync/");
    for (const char* op : {"push", "check", "pull", "merge", "hasnewerversion"}) {
      // The name is both the end of the path and the key by which Answer and the overrides tell
      // the operations apart.
      const QString name = QString::fromLatin1(op);
      SetResponder(api + name, [this, name](const StandInRequest& r) { return Answer(name, r); });
    }
    SetResponder(QStringLiteral("/files"), [this](const StandInRequest& r) { return File(r); });
    // Both callbacks look up users and projects when they are called, so entries added after
    // construction count too. An unknown token or ID gives nullopt; indexing without the check
    // would add an empty entry.
    locks.Install(
        *this,
        [this](const QString& token) -> std::optional<TeamLockCaller> {
          if (!users.contains(token)) return std::nullopt;
          const TeamStandInUser& user = users[token];
          return TeamLockCaller{{user.id, user.name, user.email}, user.role == QLatin1String("guest")};
        },
        [this](const QString& syncID) -> std::optional<QByteArray> {
          if (!projects.contains(syncID)) return std::nullopt;
          // Unpacked from the container on each call, so the lock book sees the index as the last
          // merge left it.
          return Entries(projects[syncID].container).value(TFeskDocument::kIndexEntry);
        });
    projectCalls.Install(*this);
    // Joins two helpers: the freeall request arrives at projectCalls, but the lock records are in
    // locks.
    projectCalls.onFreeAll = [this](const QString& syncID, int userID) { locks.FreeAll(syncID, userID); };
    admin.Install(*this, users, projects, projectCalls.contacts);
    admin.TitleOf = [](const QByteArray& container) {
      // An empty container is answered before anything is unpacked, with an empty title.
      if (container.isEmpty()) return QString();
      pugi::xml_document index;
      TFeskDocument::ParseIndex(index, Entries(container).value(TFeskDocument::kIndexEntry));
      return QString::fromUtf8(index.document_element().attribute("name").value());
    };
  }

  // A token already in use passes to the new user.
  void AddUser(const QString& token, const TeamStandInUser& user) { users[token] = user; }
  // Answers the operation ("push", "check", "pull", "merge", "hasnewerversion",
  // "files") with this reply instead, until cleared; the project stays unchanged.
  void Override(const QString& op, const StandInReply& reply) { overrides[op] = reply; }
  void ClearOverrides() { overrides.clear(); }

  QHash<QString, TeamStandInUser> users;
  QMap<QString, TeamStandInProject> projects;
  QHash<QString, StandInReply> overrides;
  TeamLockBook locks;
  TeamProjectCalls projectCalls;
  // Members, groups, the project list and contributors (team_admin_stand_in.h).
  TeamAdminSection<QHash<QString, TeamStandInUser>, QMap<QString, TeamStandInProject>> admin;

  // Entries of a container, by name.
  static QMap<QString, QByteArray> Entries(QByteArray container) {
    // The inverse of Container. Push and Merge unpack with this, change the map and pack
    // everything again, so a stored container is never edited in place.
    QMap<QString, QByteArray> result;
    std::unique_ptr<IDocumentStrategy> zip = GetProjectManagerFactory().CreateDocumentStrategy();
    zip->BeforeSave(container, TDocumentOpenMode::omRead);
    for (const QString& name : zip->GetFileNames()) {
      QByteArray bytes;
      zip->LoadResource(name, bytes);
      result[name] = bytes;
    }
    zip->AfterSave();
    return result;
  }
  static QByteArray Container(const QMap<QString, QByteArray>& entries) {
    // The strategy is given bytes at the start, and they are returned only after AfterSave, when
    // all entries have been added.
    QByteArray bytes;
    std::unique_ptr<IDocumentStrategy> zip = GetProjectManagerFactory().CreateDocumentStrategy();
    zip->BeforeSave(bytes, TDocumentOpenMode::omReadWrite);
    for (auto it = entries.begin(); it != entries.end(); ++it) zip->AddResource(it.key(), it.value());
    zip->AfterSave();
    return bytes;
  }

 private:
  // A page as one side of a comparison sees it. syncVersion is the project version that last
  // stored the page, or 0 if it was never sent.
  struct PageState {
    int syncVersion = 0;
    bool modified = false;
    bool deleted = false;
    QString title;
  };
  using PageStates = QMap<QString, PageState>;

  static StandInReply Refuse(int code, const QString& message) { return StandInReply::Json(code, message); }

  // Pages nest, so this goes down through every level and files all pages in one flat map by ID;
  // Compare knows nothing of the tree. A repeated ID overwrites the earlier state.
  static void Walk(pugi::xml_node section, PageStates& out) {
    for (pugi::xml_node e : section.children("page")) {
      PageState s;
      // Absent attributes read as 0 or empty text, so a page without marks counts as never sent,
      // unmodified and not deleted.
      s.syncVersion = e.attribute("syncversion").as_int();
      s.modified = QString::fromUtf8(e.attribute("ismodified").value()).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
      s.deleted = QString::fromUtf8(e.attribute("isdeleted").value()).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
      s.title = QString::fromUtf8(e.attribute("name").value());
      out[QString::fromUtf8(e.attribute("ID").value())] = s;
      Walk(e, out);
    }
  }
  static void States(const QByteArray& index, PageStates& pages, PageStates& masters) {
    pugi::xml_document doc;
    TFeskDocument::ParseIndex(doc, index);
    // The deletes sections come after the live ones, so an ID found in both keeps the state from
    // deletes. Standing there does not make a page deleted; its isdeleted attribute does. A
    // missing section is a null node, over which Walk does nothing.
    Walk(doc.document_element().child("pages"), pages);
    Walk(doc.document_element().child("deletes").child("pages"), pages);
    Walk(doc.document_element().child("masters"), masters);
    Walk(doc.document_element().child("deletes").child("masters"), masters);
  }
  static pugi::xml_node FindPage(pugi::xml_node section, const QString& id) {
    const std::string key = id.toStdString();
    // Searches every level below section and returns a null node when nothing matches, so callers
    // must test the result.
    return section.find_node([&](pugi::xml_node n) {
      return std::strcmp(n.name(), "page") == 0 && key == n.attribute("ID").value();
    });
  }
  static void SetAttribute(pugi::xml_node e, const char* name, const QString& value) {
    const std::string text = value.toStdString();
    // An existing attribute is changed, not appended again: two attributes of one name would make
    // the XML ill-formed.
    if (pugi::xml_attribute a = e.attribute(name)) a.set_value(text.c_str());
    else e.append_attribute(name).set_value(text.c_str());
  }

  QString Serve(const QByteArray& bytes) {
    // Each call takes a new number and nothing is dropped, so an address keeps giving the bytes of
    // that moment even after later merges. The first is /files?n=1.
    const QString name = QString::number(nextFile++);
    files[name] = bytes;
    return BaseURL() + QStringLiteral("/files?n=") + name;
  }
  StandInReply File(const StandInRequest& r) {
    // Checked first, so a test can let an operation succeed and fail only the download that
    // follows.
    if (overrides.contains(QStringLiteral("files"))) return overrides[QStringLiteral("files")];
    const QString name = r.QueryValue(QStringLiteral("n"));
    if (!files.contains(name)) return StandInReply::Text("gone", "text/plain", 404);
    return StandInReply::Text(files[name], "application/octet-stream");
  }

  static QJsonObject SetObject(const QStringList& add, const QStringList& update, const QStringList& remove) {
    return {{QStringLiteral("add"), QJsonArray::fromStringList(add)},
            {QStringLiteral("update"), QJsonArray::fromStringList(update)},
            {QStringLiteral("remove"), QJsonArray::fromStringList(remove)}};
  }

  // One area: what each side has to do; a page changed on both sides conflicts.
  static QJsonObject Compare(const PageStates& local, const PageStates& server, bool& anything) {
    // The lists starting with l are work for the client, those with r work for the server, split
    // into add, update and remove as SetObject takes them.
    QStringList la, lu, lr, ra, ru, rr, mine_r, theirs_l, messages;
    for (auto it = local.begin(); it != local.end(); ++it) {
      const PageState& l = it.value();
      // A page that the server marks as deleted counts as absent.
      const bool onServer = server.contains(it.key()) && !server[it.key()].deleted;
      if (!onServer) {
        // Version 0 means the page was never sent, so it is new and goes up. Any other version
        // means the server had it once: a page at 3 that is now missing there goes into lr, for
        // the client to remove. A page deleted on both sides needs nothing.
        if (l.syncVersion == 0 && !l.deleted) ra << it.key();
        else if (l.syncVersion != 0 && !l.deleted) lr << it.key();
        continue;
      }
      // The server's page is newer when its stamp is higher: 5 against a local 3 is a change, 3
      // against 3 is not.
      const bool serverChanged = server[it.key()].syncVersion > l.syncVersion;
      if (l.deleted) {
        // A local deletion is passed on only if the server still has the page the client knew, not
        // a newer one.
        if (!serverChanged) rr << it.key();
        continue;
      }
      if (l.modified && serverChanged) {
        // A conflict stays out of the plain sets. The client gets both ways out instead, sending
        // its own page (mine) or taking the server's (theirs), with the page's title as the
        // message.
        mine_r << it.key();
        theirs_l << it.key();
        messages << server[it.key()].title;
      } else if (l.modified) {
        ru << it.key();
      } else if (serverChanged) {
        lu << it.key();
      }
    }
    // Pages deleted locally are still keys in local, so they are not offered to the client again
    // as new.
    for (auto it = server.begin(); it != server.end(); ++it)
      if (!it.value().deleted && !local.contains(it.key())) la << it.key();
    // Adds to the caller's earlier result, so comparing the masters cannot undo a change found
    // among the pages. Conflicts are counted through messages, which gets one entry for each.
    anything = anything || !(la + lu + lr + ra + ru + rr + messages).isEmpty();
    QJsonObject conflict{{QStringLiteral("mine"), QJsonObject{{QStringLiteral("local"), SetObject({}, {}, {})},
                                                               {QStringLiteral("remote"), SetObject({}, mine_r, {})}}},
                         {QStringLiteral("theirs"), QJsonObject{{QStringLiteral("local"), SetObject({}, theirs_l, {})},
                                                                 {QStringLiteral("remote"), SetObject({}, {}, {})}}},
                         {QStringLiteral("messages"), QJsonArray::fromStringList(messages)}};
    return {{QStringLiteral("local"), SetObject(la, lu, lr)},
            {QStringLiteral("remote"), SetObject(ra, ru, rr)},
            {QStringLiteral("conflict"), conflict}};
  }

  static QByteArray Json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

  static QStringList Ids(const QJsonObject& diff, const char* area, const char* side, std::initializer_list<const char*> lists) {
    QStringList ids;
    // A missing area, side or list reads as empty, so a diff that is absent or not valid JSON asks
    // for nothing.
    const QJsonObject set = diff[QLatin1String(area)].toObject()[QLatin1String(side)].toObject();
    for (const char* list : lists)
      for (const QJsonValue& v : set[QLatin1String(list)].toArray()) ids << v.toString();
    return ids;
  }

  static QByteArray Part(const StandInRequest& r, const QString& name) {
    // Compares names exactly and looks only at the parts of the body, unlike Field in
    // TeamProjectCalls, which ignores case and reads the query for a GET.
    for (const StandInPart& p : r.Parts())
      if (p.name == name) return p.data;
    return {};
  }

  StandInReply Answer(const QString& op, const StandInRequest& r) {
    // Comes before the token check, so an override answers even a caller who is not signed in.
    if (overrides.contains(op)) return overrides[op];
    const QString token = r.QueryValue(QStringLiteral("Token"));
    if (!users.contains(token)) return Refuse(401, QStringLiteral("Please sign in again."));
    const TeamStandInUser user = users[token];
    try {
      // Push creates its project, so it has to branch off before the ID is looked up.
      if (op == QLatin1String("push")) return Push(user, r);
      const QString id = op == QLatin1String("hasnewerversion") ? r.QueryValue(QStringLiteral("id"))
                                                                 : QString::fromUtf8(Part(r, QStringLiteral("id")));
      if (!projects.contains(id)) return Refuse(404, QStringLiteral("No such project."));
      TeamStandInProject& project = projects[id];
      if (op == QLatin1String("hasnewerversion")) {
        // With the project at version 3, a client at 2 gets true and one at 3 gets false. A
        // missing version reads as 0 and gets true.
        const bool newer = project.version > r.QueryValue(QStringLiteral("version")).toInt();
        return StandInReply::Json(0, {}, Json({{QStringLiteral("hasNewerVersion"), newer}}));
      }
      if (op == QLatin1String("check")) return Check(project, r);
      if (op == QLatin1String("pull")) return Pull(project, r);
      // Only merge gets this far: check and pull have returned above, so guests may still compare
      // and download.
      if (user.role == QLatin1String("guest")) return Refuse(3, QStringLiteral("Guests may not change the project."));
      const QJsonObject diff = QJsonDocument::fromJson(Part(r, QStringLiteral("diff"))).object();
      // The locks are asked before Merge changes anything, and only about pages the client would
      // add, update or remove on the server. Pages it merely takes, and masters, are not part of
      // the question.
      if (auto held = locks.RefuseMerge(id, user.id, Ids(diff, "page", "remote", {"add", "update", "remove"})))
        return *held;
      return Merge(project, user, r);
    } catch (const std::exception& e) {
      // An exception from any operation reaches the client as a refusal with code 9 and the
      // exception's text.
      return Refuse(9, QString::fromUtf8(e.what()));
    }
  }

  StandInReply Push(const TeamStandInUser& user, const StandInRequest& r) {
    if (user.role == QLatin1String("guest")) return Refuse(3, QStringLiteral("Guests may not upload."));
    // The file is a full container here. Each push makes a new project, s1 and then s2, and a
    // syncid already in the uploaded index is overwritten below.
    QMap<QString, QByteArray> entries = Entries(Part(r, QStringLiteral("file")));
    TeamStandInProject project;
    project.syncID = QStringLiteral("s%1").arg(nextProject++);
    project.owner = user.id;
    project.messages << QString::fromUtf8(Part(r, QStringLiteral("message")));
    pugi::xml_document index;
    TFeskDocument::ParseIndex(index, entries.value(TFeskDocument::kIndexEntry));
    pugi::xml_node team = index.document_element().child("enterprise");
    if (!team) team = index.document_element().append_child("enterprise");
    SetAttribute(team, "syncid", project.syncID);
    SetAttribute(team, "syncversion", QStringLiteral("1"));
    SetAttribute(team, "ismodified", QStringLiteral("False"));
    // Takes in pages at every depth, masters included. All start at version 1 and unmodified, so a
    // client that takes over this index finds nothing to sync in its next check.
    for (pugi::xpath_node n : index.select_nodes("//page")) {
      SetAttribute(n.node(), "syncversion", QStringLiteral("1"));
      SetAttribute(n.node(), "ismodified", QStringLiteral("False"));
    }
    // Has to happen before packing, so that the container, the first revision and the served index
    // agree.
    entries[TFeskDocument::kIndexEntry] = WritePageXml(index);
    project.container = Container(entries);
    // Must run before projects takes its copy, or the revision and the contributor would be
    // missing from the stored project.
    TeamProjectCalls::Stored(project.share, 1, user.name, user.email, project.messages.last(), project.container);
    projects[project.syncID] = project;
    return StandInReply::Json(0, {}, Json({{QStringLiteral("indexURL"), Serve(entries[TFeskDocument::kIndexEntry])},
                                           {QStringLiteral("projectID"), project.syncID}}));
  }

  StandInReply Check(const TeamStandInProject& project, const StandInRequest& r) {
    PageStates localPages, localMasters, serverPages, serverMasters;
    // For a check, file is the bare index, not a container as in push and merge.
    States(Part(r, QStringLiteral("file")), localPages, localMasters);
    States(Entries(project.container).value(TFeskDocument::kIndexEntry), serverPages, serverMasters);
    bool anything = false;
    const QJsonObject page = Compare(localPages, serverPages, anything);
    const QJsonObject master = Compare(localMasters, serverMasters, anything);
    // "Nothing to sync" only for a copy at the project's version; one behind
    // with the same pages gets empty sets and takes the index at its merge.
    if (!anything && SentVersion(Part(r, QStringLiteral("file"))) == project.version)
      return StandInReply::Json(2, QStringLiteral("Nothing to sync."));
    // base_version names the project version against which the sets were worked out.
    return StandInReply::Json(0, {}, Json({{QStringLiteral("base_version"), project.version},
                                           {QStringLiteral("ShareURL"), QString()},
                                           {QStringLiteral("page"), page},
                                           {QStringLiteral("master"), master}}));
  }

  // The project version an index names in its "enterprise" element.
  static int SentVersion(const QByteArray& index) {
    // Without the element or attribute this gives 0. A pushed project starts at 1, so such an
    // index is never told that there is nothing to sync.
    pugi::xml_document doc;
    TFeskDocument::ParseIndex(doc, index);
    return doc.document_element().child("enterprise").attribute("syncversion").as_int();
  }

  static bool Belongs(const QString& entry, const QStringList& ids) {
    // The slash and the dot around the ID keep it from matching inside a longer one: 12 matches
    // a/12.xml but neither a/112.xml nor a/123.xml.
    for (const QString& id : ids)
      if (entry.contains(QLatin1Char('/') + id + QLatin1Char('.'))) return true;
    return false;
  }

  StandInReply Pull(const TeamStandInProject& project, const StandInRequest& r) {
    const QJsonObject diff = QJsonDocument::fromJson(Part(r, QStringLiteral("diff"))).object();
    // The client's remove lists are left out, since removing needs no data. A pull changes nothing
    // in the project.
    const QStringList ids = Ids(diff, "page", "local", {"add", "update"}) + Ids(diff, "master", "local", {"add", "update"});
    const QMap<QString, QByteArray> server = Entries(project.container);
    QMap<QString, QByteArray> patch;
    // The index always goes along, and whole, so even a diff that asks for no page yields a patch.
    for (auto it = server.begin(); it != server.end(); ++it)
      if (it.key() == TFeskDocument::kIndexEntry || Belongs(it.key(), ids)) patch[it.key()] = it.value();
    return StandInReply::Json(0, {}, Json({{QStringLiteral("patch"), Serve(Container(patch))},
                                           {QStringLiteral("index"), QString()}}));
  }

  StandInReply Merge(TeamStandInProject& project, const TeamStandInUser& user, const StandInRequest& r) {
    const QJsonObject diff = QJsonDocument::fromJson(Part(r, QStringLiteral("diff"))).object();
    const QByteArray patchBytes = Part(r, QStringLiteral("file"));
    // The merge works on unpacked copies and writes to the project only near the end, so an
    // exception before that leaves the project as it was.
    QMap<QString, QByteArray> server = Entries(project.container);
    const QMap<QString, QByteArray> patch = patchBytes.isEmpty() ? QMap<QString, QByteArray>() : Entries(patchBytes);
    pugi::xml_document index, sent;
    TFeskDocument::ParseIndex(index, server.value(TFeskDocument::kIndexEntry));
    // Without an index in the patch, sent stays empty; FindPage then finds none of the listed
    // pages and they are skipped below.
    if (patch.contains(TFeskDocument::kIndexEntry)) TFeskDocument::ParseIndex(sent, patch.value(TFeskDocument::kIndexEntry));
    // A merge that sends no page of its own stores no new version: it only pulled.
    bool uploads = false;
    for (const char* area : {"page", "master"})
      uploads = uploads || !Ids(diff, area, "remote", {"add", "update", "remove"}).isEmpty();
    // From version 4, a diff with one page to update on the server gives 5; one with only local
    // lists stays at 4.
    const int version = uploads ? project.version + 1 : project.version;
    const QString versionText = QString::number(version);
    for (const char* area : {"page", "master"}) {
      const char* section = std::strcmp(area, "page") == 0 ? "pages" : "masters";
      // The section limits the search for the server's page to its own area, while the client's
      // page is looked for in the whole sent index.
      pugi::xml_node root = index.document_element().child(section);
      if (!root) root = index.document_element().append_child(section);
      const QStringList changed = Ids(diff, area, "remote", {"add", "update"});
      for (const QString& id : changed) {
        pugi::xml_node mine = FindPage(sent.document_element(), id);
        if (!mine) continue;
        pugi::xml_node theirs = FindPage(root, id);
        if (theirs) {
          // Only attributes are copied, so the page keeps its place and nested pages in the
          // server's tree. Attributes that the client did not send stay as they were.
          for (pugi::xml_attribute a : mine.attributes()) SetAttribute(theirs, a.name(), QString::fromUtf8(a.value()));
        } else {
          // A new page goes under the same parent page as on the client if the server has that
          // parent by now, otherwise directly into the section.
          pugi::xml_node parent = root;
          if (pugi::xml_node p = mine.parent(); p && std::strcmp(p.name(), "page") == 0)
            if (pugi::xml_node there = FindPage(root, QString::fromUtf8(p.attribute("ID").value()))) parent = there;
          // append_copy brings the whole subtree, so nested pages are taken out again. Each of
          // them enters only through its own ID in the diff; otherwise unlisted ones would slip in
          // unstamped.
          theirs = parent.append_copy(mine);
          while (pugi::xml_node child = theirs.child("page")) theirs.remove_child(child);
        }
        // Must follow the copying, which brings along the client's old version and its modified
        // mark.
        SetAttribute(theirs, "syncversion", versionText);
        SetAttribute(theirs, "ismodified", QStringLiteral("False"));
        // Entries in the patch replace those of the same name; others that the server holds for
        // this page stay.
        for (auto it = patch.begin(); it != patch.end(); ++it)
          if (Belongs(it.key(), {id})) server[it.key()] = it.value();
      }
      for (const QString& id : Ids(diff, area, "remote", {"remove"})) {
        // Removing a page element also takes the pages nested in it out of the index, so a listed
        // child may no longer be found; its entries are still removed by its own ID.
        if (pugi::xml_node gone = FindPage(root, id)) gone.parent().remove_child(gone);
        // keys() returns a separate list, so removing from server does not disturb the loop.
        for (const QString& name : server.keys())
          if (Belongs(name, {id})) server.remove(name);
      }
    }
    pugi::xml_node team = index.document_element().child("enterprise");
    if (team) SetAttribute(team, "syncversion", versionText);
    if (team) SetAttribute(team, "ismodified", QStringLiteral("False"));
    // The index must be put back before packing; until here the changes exist only in the parsed
    // document.
    server[TFeskDocument::kIndexEntry] = WritePageXml(index);
    project.container = Container(server);
    project.version = version;
    if (uploads) {
      // Runs after the container is replaced, so the revision holds the merged result, not the
      // state before it.
      project.messages << QString::fromUtf8(Part(r, QStringLiteral("message")));
      TeamProjectCalls::Stored(project.share, version, user.name, user.email, project.messages.last(), project.container);
    }
    // Pages the caller still lacks (a conflict taken as "theirs") come back as a patch.
    const QStringList lacking = Ids(diff, "page", "local", {"add", "update"}) + Ids(diff, "master", "local", {"add", "update"});
    // The answer takes one of two forms. With pages lacking, the patch carries them and the index,
    // and the index field stays empty; otherwise the patch is empty and the index gets its own
    // address.
    if (!lacking.isEmpty()) {
      QMap<QString, QByteArray> answer;
      for (auto it = server.begin(); it != server.end(); ++it)
        if (it.key() == TFeskDocument::kIndexEntry || Belongs(it.key(), lacking)) answer[it.key()] = it.value();
      return StandInReply::Json(0, {}, Json({{QStringLiteral("patch"), Serve(Container(answer))},
                                             {QStringLiteral("index"), QString()}}));
    }
    return StandInReply::Json(0, {}, Json({{QStringLiteral("patch"), QString()},
                                           {QStringLiteral("index"), Serve(server[TFeskDocument::kIndexEntry])}}));
  }

  // Container patches and indexes served so far, by the number in their address.
  QHash<QString, QByteArray> files;
  int nextProject = 1;
  int nextFile = 1;
};

}  // namespace tavlo::test
