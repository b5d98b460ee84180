#pragma once

// The component-library side of the service stand-in: keeps libraries by cloud
// identifier (owner, version, index, files, shares, public flag, subscribers)
// and answers the library paths as the service would. What moves in a sync is
// computed from the index the client sends: its live components the service
// lacks go up, live ones the service holds as deleted are deleted, the
// service's live components the client lacks come down in a patch, and the
// new index is the union with deletions kept.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <pugixml.hpp>
#include <sstream>

#include "support/service_stand_in.h"
#include "support/zip_bytes.h"

namespace tavlo::test {

class UserLibServiceStandIn {
 public:
  struct Account {
    QString id;
    QString email;
    QString name;
  };
  struct Component {
    QString id;
    QString name;
    bool deleted = false;
    QString createtime;
    QString owner;
  };
  struct Library {
    QString cloudID;
    QString ownerEmail;
    int version = 1;
    QMap<QString, QString> rootAttrs;  // the library index's root attributes
    QList<Component> components;
    QMap<QString, QByteArray> files;  // entry name -> bytes, "thumb.png" included
    QStringList shares;               // e-mails
    bool isPublic = false;
    QStringList subscribers;  // e-mails
    QString previewURL;
    int Find(const QString& AID) const {
      for (int i = 0; i < components.size(); ++i)
        if (components[i].id == AID) return i;
      return -1;
    }
  };

  explicit UserLibServiceStandIn(ServiceStandIn& AServer) : server_(AServer) {
    const auto on = [this](const char* APath, StandInReply (UserLibServiceStandIn::*AFn)(const StandInRequest&)) {
      const QString path = QStringLiteral("/v6") + QLatin1String(APath);
      server_.SetResponder(path, [this, path, AFn](const StandInRequest& r) {
        StandInReply reply = faults_.contains(path) ? faults_.value(path) : (this->*AFn)(r);
        if (held_.contains(path)) reply.held = true;
        return reply;
      });
    };
    on("/lib/check", &UserLibServiceStandIn::Check);
    on("/lib/sync", &UserLibServiceStandIn::Sync);
    on("/lib/patch", &UserLibServiceStandIn::Patch);
    on("/lib/upload", &UserLibServiceStandIn::Upload);
    on("/lib/download", &UserLibServiceStandIn::Download);
    on("/lib/remove", &UserLibServiceStandIn::Remove);
    on("/lib/list", &UserLibServiceStandIn::List);
    on("/lib/publiclibs", &UserLibServiceStandIn::PublicLibs);
    on("/lib/addpubliclib", &UserLibServiceStandIn::AddPublic);
    on("/lib/removepubliclib", &UserLibServiceStandIn::RemovePublic);
    on("/lib/sharedusers", &UserLibServiceStandIn::SharedUsers);
    on("/lib/SharedUsers", &UserLibServiceStandIn::SharedUsers);
    on("/lib/share", &UserLibServiceStandIn::Share);
    on("/lib/unshare", &UserLibServiceStandIn::Unshare);
    on("/team/members", &UserLibServiceStandIn::TeamMembers);
    server_.SetPrefixResponder(QStringLiteral("/files/"), [this](const StandInRequest& r) { return Files(r); });
  }

  void AddAccount(const QString& AToken, const Account& AAccount) { accounts_.insert(AToken, AAccount); }
  Library* Find(const QString& ACloudID) { return libraries_.contains(ACloudID) ? &libraries_[ACloudID] : nullptr; }
  const QMap<QString, Library>& Libraries() const { return libraries_; }
  void AddLibrary(const Library& ALibrary) { libraries_.insert(ALibrary.cloudID, ALibrary); }
  // Every request to that path (under "/v6", or "/files/package" and
  // "/files/patch" for the package and patch fetches) answers this until cleared.
  void SetFault(const QString& APath, const StandInReply& AReply) { faults_.insert(APath, AReply); }
  void ClearFaults() { faults_.clear(); }
  // Answers to that path (under "/v6") wait for the server's ReleaseHeldReplies.
  void Hold(const QString& APath, bool AHold) {
    if (AHold) {
      held_.insert(APath);
    } else {
      held_.remove(APath);
    }
  }
  // The bodies of every package and patch the stand-in served, in order.
  const QList<QByteArray>& Served() const { return served_; }

  static QString Field(const StandInRequest& r, const char* AName) {
    const QString key = QLatin1String(AName);
    for (const StandInPart& p : r.Parts())
      if (p.name == key && p.fileName.isEmpty()) return QString::fromUtf8(p.data);
    return r.QueryValue(key);
  }
  static QByteArray FilePart(const StandInRequest& r) {
    for (const StandInPart& p : r.Parts())
      if (p.name == QLatin1String("file")) return p.data;
    return {};
  }

 private:
  static StandInReply Json(const QJsonObject& AObject) {
    return StandInReply::Text(QJsonDocument(AObject).toJson(QJsonDocument::Compact), "application/json; charset=utf-8");
  }
  static StandInReply Ok(QJsonObject AObject = {}) {
    AObject.insert(QStringLiteral("code"), 0);
    if (!AObject.contains(QStringLiteral("message"))) AObject.insert(QStringLiteral("message"), QStringLiteral("ok"));
    return Json(AObject);
  }
  static StandInReply Refuse(int ACode, const QString& AText) {
    return Json(QJsonObject{{QStringLiteral("code"), ACode}, {QStringLiteral("message"), AText}});
  }
  const Account* Caller(const StandInRequest& r) const {
    const auto it = accounts_.constFind(r.QueryValue(QStringLiteral("Token")));
    return it == accounts_.constEnd() ? nullptr : &it.value();
  }
  const Account* ByEmail(const QString& AEmail) const {
    for (const Account& a : accounts_)
      if (a.email == AEmail) return &a;
    return nullptr;
  }
  const Account* ByID(const QString& AID) const {
    for (const Account& a : accounts_)
      if (a.id == AID) return &a;
    return nullptr;
  }
  bool MaySee(const Account& AWho, const Library& ALib) const {
    return ALib.ownerEmail == AWho.email || ALib.shares.contains(AWho.email) || ALib.subscribers.contains(AWho.email);
  }

  static void ReadIndex(const QByteArray& AXml, QMap<QString, QString>& ARoot, QList<Component>& AComponents) {
    pugi::xml_document doc;
    if (!doc.load_buffer(AXml.constData(), static_cast<size_t>(AXml.size()))) return;
    const pugi::xml_node root = doc.document_element();
    for (const pugi::xml_attribute& a : root.attributes())
      ARoot.insert(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    for (const pugi::xml_node& node : root.children("component")) {
      const QString deleted = QString::fromUtf8(node.attribute("isdeleted").value());
      AComponents << Component{QString::fromUtf8(node.attribute("id").value()),
                               QString::fromUtf8(node.attribute("name").value()),
                               deleted.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0,
                               QString::fromUtf8(node.attribute("createtime").value()),
                               QString::fromUtf8(node.attribute("owner").value())};
    }
  }
  static QString IndexText(const Library& ALib, const QSet<QString>* AOnly = nullptr) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("lib");
    for (auto it = ALib.rootAttrs.cbegin(); it != ALib.rootAttrs.cend(); ++it)
      root.append_attribute(it.key().toUtf8().constData()) = it.value().toUtf8().constData();
    for (const Component& c : ALib.components) {
      if (AOnly != nullptr && !AOnly->contains(c.id)) continue;
      pugi::xml_node node = root.append_child("component");
      node.append_attribute("id") = c.id.toUtf8().constData();
      node.append_attribute("name") = c.name.toUtf8().constData();
      node.append_attribute("isdeleted") = c.deleted ? "True" : "False";
      node.append_attribute("createtime") = c.createtime.toUtf8().constData();
      node.append_attribute("owner") = c.owner.toUtf8().constData();
    }
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return QString::fromStdString(out.str());
  }
  // A component's files as the service holds them: its source, thumbnail and pictures.
  static ZipEntries ComponentFiles(const Library& ALib, const QString& AID) {
    ZipEntries entries;
    const QString source = AID + QStringLiteral(".xml");
    if (!ALib.files.contains(source)) return entries;
    pugi::xml_document doc;
    const QByteArray xml = ALib.files.value(source);
    if (doc.load_buffer(xml.constData(), static_cast<size_t>(xml.size()))) {
      for (const pugi::xpath_node& found : doc.select_nodes("//URL")) {
        QString text = QString::fromUtf8(found.node().text().get());
        text.replace(u'\\', u'/');
        const QString name = QStringLiteral("images/") + text.section(u'/', -1);
        if (ALib.files.contains(name)) entries << qMakePair(name, ALib.files.value(name));
      }
    }
    const QString thumb = QStringLiteral("thumbs/") + AID + QStringLiteral(".png");
    if (ALib.files.contains(thumb)) entries << qMakePair(thumb, ALib.files.value(thumb));
    entries << qMakePair(source, xml);
    return entries;
  }
  void StoreFiles(Library& ALib, const QByteArray& AZip, bool AMergeIndex) {
    for (const auto& [name, bytes] : ReadZipBytes(AZip)) {
      if (name.endsWith(u'/')) continue;
      if (name == QLatin1String("index.xml")) {
        QMap<QString, QString> root;
        QList<Component> components;
        ReadIndex(bytes, root, components);
        if (!AMergeIndex) {
          ALib.rootAttrs = root;
          ALib.components = components;
          continue;
        }
        for (const Component& c : components)
          if (ALib.Find(c.id) < 0) ALib.components << c;
        continue;
      }
      ALib.files.insert(name, bytes);
    }
  }
  QString FileURL(const QString& AKind, const QString& AName) const {
    return server_.BaseURL() + QStringLiteral("/files/") + AKind + u'/' + AName;
  }

  StandInReply Check(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    const Library* lib = Find(r.QueryValue(QStringLiteral("id")));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    return Ok({{QStringLiteral("message"), QStringLiteral("checked")},
               {QStringLiteral("needSync"), r.QueryValue(QStringLiteral("version")) != QString::number(lib->version)}});
  }

  StandInReply Sync(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    QMap<QString, QString> root;
    QList<Component> client;
    ReadIndex(FilePart(r), root, client);
    QJsonArray toUpload, toDelete;
    QSet<QString> clientIDs;
    for (const Component& c : client) {
      clientIDs.insert(c.id);
      const int at = lib->Find(c.id);
      if (!c.deleted && at < 0) toUpload << c.id;
      if (!c.deleted && at >= 0 && lib->components[at].deleted) toDelete << c.id;
    }
    QSet<QString> down;
    for (const Component& c : lib->components)
      if (!c.deleted && !clientIDs.contains(c.id)) down.insert(c.id);
    QString patchPath;
    if (!down.isEmpty()) {
      ZipEntries entries{qMakePair(QStringLiteral("index.xml"), IndexText(*lib, &down).toUtf8())};
      for (const QString& id : down) entries << ComponentFiles(*lib, id);
      const QString name = QString::number(++patchCount_) + QStringLiteral(".zip");
      patches_.insert(name, MakeZipBytes(entries));
      patchPath = FileURL(QStringLiteral("patch"), name);
    }
    // Deletions are kept at once; new components count once their files came
    // with the patch upload. The answer's index is the union.
    Library merged = *lib;
    for (const Component& c : client) {
      const int at = lib->Find(c.id);
      if (at < 0) {
        merged.components << c;
      } else if (c.deleted) {
        lib->components[at].deleted = true;
        merged.components[at].deleted = true;
      }
    }
    if (lib->ownerEmail == Caller(r)->email) lib->rootAttrs = merged.rootAttrs = root;
    merged.version = ++lib->version;
    return Ok({{QStringLiteral("message"), QStringLiteral("synced")},
               {QStringLiteral("toUpload"), toUpload},
               {QStringLiteral("toDelete"), toDelete},
               {QStringLiteral("newIndex"), IndexText(merged)},
               {QStringLiteral("version"), lib->version},
               {QStringLiteral("patchPath"), patchPath}});
  }

  StandInReply Patch(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    StoreFiles(*lib, FilePart(r), true);
    return Ok({{QStringLiteral("message"), QStringLiteral("patched")},
               {QStringLiteral("newIndex"), IndexText(*lib)},
               {QStringLiteral("version"), lib->version}});
  }

  StandInReply Upload(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library lib;
    lib.cloudID = QStringLiteral("lib") + QString::number(++libCount_);
    lib.ownerEmail = who->email;
    StoreFiles(lib, FilePart(r), false);
    libraries_.insert(lib.cloudID, lib);
    return Ok({{QStringLiteral("message"), QStringLiteral("published")},
               {QStringLiteral("id"), lib.cloudID},
               {QStringLiteral("version"), lib.version}});
  }

  StandInReply Download(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    const Library* lib = Find(r.QueryValue(QStringLiteral("id")));
    if (lib == nullptr || !(MaySee(*who, *lib) || lib->isPublic))
      return Refuse(404, QStringLiteral("The library no longer exists."));
    return Ok({{QStringLiteral("URL"), FileURL(QStringLiteral("package"), lib->cloudID + QStringLiteral(".zip"))}});
  }

  StandInReply Remove(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    const Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    if (lib->ownerEmail != who->email) return Refuse(403, QStringLiteral("Not your library."));
    libraries_.remove(lib->cloudID);
    return Ok();
  }

  StandInReply List(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray libs;
    for (const Library& lib : libraries_) {
      if (lib.ownerEmail != who->email && !lib.shares.contains(who->email)) continue;
      libs << QJsonObject{{QStringLiteral("id"), lib.cloudID},
                          {QStringLiteral("name"), lib.rootAttrs.value(QStringLiteral("name"))},
                          {QStringLiteral("description"), lib.rootAttrs.value(QStringLiteral("description"))},
                          {QStringLiteral("version"), lib.version},
                          {QStringLiteral("ownerEmail"), lib.ownerEmail},
                          {QStringLiteral("SharedCount"), lib.shares.size()},
                          {QStringLiteral("isPublic"), lib.isPublic}};
    }
    return Ok({{QStringLiteral("libs"), libs}});
  }

  StandInReply PublicLibs(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray libs;
    for (const Library& lib : libraries_) {
      if (!lib.isPublic) continue;
      const Account* owner = ByEmail(lib.ownerEmail);
      libs << QJsonObject{
          {QStringLiteral("id"), lib.cloudID},
          {QStringLiteral("name"), lib.rootAttrs.value(QStringLiteral("name"))},
          {QStringLiteral("description"), lib.rootAttrs.value(QStringLiteral("description"))},
          {QStringLiteral("version"), lib.version},
          {QStringLiteral("SharedCount"), lib.subscribers.size()},
          {QStringLiteral("thumbURL"), lib.files.contains(QStringLiteral("thumb.png"))
                                           ? FileURL(QStringLiteral("thumb"), lib.cloudID + QStringLiteral(".png"))
                                           : QString()},
          {QStringLiteral("userID"), owner != nullptr ? owner->id.toInt() : 0},
          {QStringLiteral("userName"), owner != nullptr ? owner->name : QString()},
          {QStringLiteral("userEmail"), lib.ownerEmail},
          {QStringLiteral("isAdded"), lib.subscribers.contains(who->email)},
          {QStringLiteral("previewURL"), lib.previewURL}};
    }
    return Ok({{QStringLiteral("libs"), libs}});
  }

  StandInReply AddPublic(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr || !lib->isPublic) return Refuse(404, QStringLiteral("The library no longer exists."));
    if (!lib->subscribers.contains(who->email)) lib->subscribers << who->email;
    return Ok();
  }

  StandInReply RemovePublic(const StandInRequest& r) {
    const Account* who = Caller(r);
    if (who == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    lib->subscribers.removeAll(who->email);
    return Ok();
  }

  StandInReply SharedUsers(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    const Library* lib = Find(r.QueryValue(QStringLiteral("id")));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    QJsonArray users;
    for (const QString& email : lib->shares) {
      const Account* a = ByEmail(email);
      users << QJsonObject{{QStringLiteral("id"), a != nullptr ? a->id.toInt() : 0},
                           {QStringLiteral("name"), a != nullptr ? a->name : QString()},
                           {QStringLiteral("email"), email}};
    }
    return Ok({{QStringLiteral("users"), users}});
  }

  StandInReply Share(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    QStringList emails = Field(r, "emails").split(u',', Qt::SkipEmptyParts);
    if (!Field(r, "email").isEmpty()) emails << Field(r, "email");
    for (const QString& id : Field(r, "toUsers").split(u',', Qt::SkipEmptyParts)) {
      const Account* a = ByID(id);
      if (a == nullptr) return Refuse(4, QStringLiteral("No account %1.").arg(id));
      emails << a->email;
    }
    if (emails.isEmpty()) return Refuse(5, QStringLiteral("No account given."));
    const Account* last = nullptr;
    for (const QString& email : emails) {
      last = ByEmail(email);
      if (last == nullptr) return Refuse(4, QStringLiteral("No account with the e-mail %1.").arg(email));
      if (!lib->shares.contains(email)) lib->shares << email;
    }
    return Ok({{QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), last->id.toInt()},
                                                    {QStringLiteral("email"), last->email}}}});
  }

  StandInReply Unshare(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    Library* lib = Find(Field(r, "id"));
    if (lib == nullptr) return Refuse(404, QStringLiteral("The library no longer exists."));
    QStringList emails = Field(r, "emails").split(u',', Qt::SkipEmptyParts);
    if (const Account* a = ByID(Field(r, "userID"))) emails << a->email;
    for (const QString& email : emails) lib->shares.removeAll(email);
    return Ok();
  }

  // Every account is one team's member (the member picker lists them).
  StandInReply TeamMembers(const StandInRequest& r) {
    if (Caller(r) == nullptr) return Refuse(401, QStringLiteral("Please sign in again."));
    QJsonArray list;
    for (const Account& a : accounts_)
      list << QJsonObject{{QStringLiteral("id"), a.id.toInt()}, {QStringLiteral("name"), a.name},
                          {QStringLiteral("email"), a.email}, {QStringLiteral("teamRole"), QStringLiteral("member")}};
    return Json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("message"), QString()},
                            {QStringLiteral("payload"), list}});
  }

  StandInReply Files(const StandInRequest& r) {
    const QString kind = r.path.section(u'/', 2, 2);
    const QString name = r.path.section(u'/', 3, 3);
    const QString faultKey = QStringLiteral("/files/") + kind;
    if (faults_.contains(faultKey)) return faults_.value(faultKey);
    QByteArray body;
    if (kind == QLatin1String("patch") && patches_.contains(name)) {
      body = patches_.value(name);
    } else if (kind == QLatin1String("package")) {
      const Library* lib = Find(name.section(u'.', 0, 0));
      if (lib == nullptr) return StandInReply::Text("gone", "text/plain", 404);
      ZipEntries entries{qMakePair(QStringLiteral("index.xml"), IndexText(*lib).toUtf8())};
      for (auto it = lib->files.cbegin(); it != lib->files.cend(); ++it) entries << qMakePair(it.key(), it.value());
      body = MakeZipBytes(entries);
    } else if (kind == QLatin1String("thumb")) {
      const Library* lib = Find(name.section(u'.', 0, 0));
      if (lib == nullptr || !lib->files.contains(QStringLiteral("thumb.png")))
        return StandInReply::Text("gone", "text/plain", 404);
      return StandInReply::Text(lib->files.value(QStringLiteral("thumb.png")), "image/png");
    } else {
      return StandInReply::Text("gone", "text/plain", 404);
    }
    served_ << body;
    return StandInReply::Text(body, "application/zip");
  }

  ServiceStandIn& server_;
  QMap<QString, Account> accounts_;  // token -> account
  QMap<QString, Library> libraries_;
  QMap<QString, QByteArray> patches_;
  QMap<QString, StandInReply> faults_;
  QSet<QString> held_;
  QList<QByteArray> served_;
  int libCount_ = 0;
  int patchCount_ = 0;
};

}  // namespace tavlo::test
