/*
 * Plays the cloud sync and publishing service in memory for tests. The constructor registers
 * handlers on a ServiceStandIn, and they read and change one shared map of projects keyed by cloud
 * ID. A sync normally runs as PreSync, which compares checksums and tells the client what to push
 * and pull, followed by Push or Pull to move the zipped entries. Push, pull, presync and exists
 * look a project up by its local ID, the revision and publishing routes by its cloud ID. One
 * counter numbers both new projects and served files.
 */
#include "support/cloud_service_stand_in.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <optional>

#include "support/threaded_file_server.h"
#include "support/zip_bytes.h"

namespace tavlo::test {

namespace {

// Upper-case hex. PreSync compares it as plain text with the checksum sent by the client, so the
// letter case matters.
QString Md5(const QByteArray& ABytes) {
  return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Md5).toHex().toUpper());
}

// Looks in the multipart parts first, then in the form fields, then in the query, so handlers need
// not care how a client sent a value. A part that is present but empty still wins over the later
// places.
QByteArray Field(const StandInRequest& ARequest, const QString& AName) {
  for (const StandInPart& part : ARequest.Parts()) {
    if (part.name == AName) return part.data;
  }
  for (const auto& [name, value] : ARequest.FormFields()) {
    if (name == AName) return value.toUtf8();
  }
  return ARequest.QueryValue(AName).toUtf8();
}

QJsonArray Names(const QStringList& ANames) {
  QJsonArray list;
  for (const QString& name : ANames) list.append(QJsonObject{{QStringLiteral("name"), name}});
  return list;
}

// The reverse of Names. A missing key gives an empty list, because an undefined JSON value
// converts to an empty array.
QStringList NamesOf(const QJsonObject& AIndex, const char* AKey) {
  QStringList names;
  for (const QJsonValue& item : AIndex.value(QLatin1String(AKey)).toArray()) {
    names << item.toObject().value(QStringLiteral("name")).toString();
  }
  return names;
}

StandInReply JsonReply(const QJsonObject& AObject) {
  return StandInReply::Text(QJsonDocument(AObject).toJson(QJsonDocument::Compact), "application/json; charset=utf-8");
}

}  // namespace

QByteArray StandInZip(const QList<QPair<QString, QByteArray>>& AEntries) { return MakeZipBytes(AEntries); }

QList<QPair<QString, QByteArray>> StandInUnzip(const QByteArray& AZip) { return ReadZipBytes(AZip); }

// The handlers capture this object, so it must stay alive for as long as the server may call them.
CloudServiceStandIn::CloudServiceStandIn(ServiceStandIn& AServer) : server_(AServer) {
  server_.SetResponder(QStringLiteral("/v6/sync/preSync"), [this](const StandInRequest& r) { return PreSync(r); });
  server_.SetResponder(QStringLiteral("/v6/sync/push"), [this](const StandInRequest& r) { return Push(r); });
  server_.SetResponder(QStringLiteral("/v6/sync/pull"), [this](const StandInRequest& r) { return Pull(r); });
  server_.SetResponder(QStringLiteral("/v6/sync/exists"), [this](const StandInRequest& r) { return Exists(r); });
  server_.SetResponder(QStringLiteral("/v6/sync/revisions2"), [this](const StandInRequest& r) { return Revisions(r); });
  ServePublishing();
}

// The pointer leads into the project map, so use it before projects are added or removed.
CloudServiceStandIn::Project* CloudServiceStandIn::Find(const QString& ACloudID) {
  auto it = projects_.find(ACloudID);
  return it == projects_.end() ? nullptr : &it.value();
}

// A linear search, since the map is keyed by cloud ID; null means that nothing with this local ID
// was pushed or added.
CloudServiceStandIn::Project* CloudServiceStandIn::FindByLocal(const QString& ALocalID) {
  for (Project& project : projects_) {
    if (project.localID == ALocalID) return &project;
  }
  return nullptr;
}

// Simulates an edit made on another device. The old checksum stays in the history, so a client
// that still holds the old bytes is told to pull instead of push. An unknown project is ignored.
void CloudServiceStandIn::SetEntry(const QString& ACloudID, const QString& AName, const QByteArray& ABytes) {
  Project* project = Find(ACloudID);
  if (project == nullptr) return;
  project->entries[AName] = ABytes;
  project->history[AName].insert(Md5(ABytes));
  project->revisions.append({QStringLiteral("changed elsewhere"), QDateTime::currentSecsSinceEpoch()});
}

// Sorts entries by comparing the client's checksum with the current one and with the history. If
// the cloud once held A and now holds B, a client with B needs nothing, one with A pulls, and one
// with an unknown C pushes.
StandInReply CloudServiceStandIn::PreSync(const StandInRequest& ARequest) {
  const QString localID = QString::fromUtf8(Field(ARequest, QStringLiteral("id")));
  const QJsonArray index = QJsonDocument::fromJson(Field(ARequest, QStringLiteral("index"))).array();
  QStringList pushAdded, pushUpdated, pullAdded, pullUpdated, pullRemoved;
  Project* project = FindByLocal(localID);
  // Collects the names the client listed; the pass over the cloud's entries further down needs
  // them to find what the client lacks.
  QSet<QString> local;
  for (const QJsonValue& value : index) {
    const QString name = value.toObject().value(QStringLiteral("name")).toString();
    const QString md5 = value.toObject().value(QStringLiteral("MD5")).toString();
    local.insert(name);
    if (project == nullptr) {
      // A project the cloud does not know yet has every listed entry pushed as new.
      pushAdded << name;
    } else if (project->entries.contains(name)) {
      const QString cloud = Md5(project->entries.value(name));
      if (cloud == md5) continue;
      if (project->history.value(name).contains(md5)) {
        // The client's bytes are an earlier cloud version, so the client is merely behind.
        pullUpdated << name;
      } else {
        // Bytes the cloud has not seen under this name count as a local edit and win over the
        // cloud's version.
        pushUpdated << name;
      }
    } else if (project->removed.contains(name) && project->history.value(name).contains(md5)) {
      // The entry was removed in the cloud and the client holds a version known from there, so the
      // client should drop it. A copy with unknown contents goes to the branch below and is pushed
      // again.
      pullRemoved << name;
    } else {
      pushAdded << name;
    }
  }
  if (project != nullptr) {
    for (auto it = project->entries.cbegin(); it != project->entries.cend(); ++it) {
      // An entry missing from the client's index is offered for pulling, whatever the reason it is
      // missing there.
      if (!local.contains(it.key())) pullAdded << it.key();
    }
  }
  QJsonObject reply{{QStringLiteral("code"), 0}, {QStringLiteral("ID"), project ? project->cloudID : QString()}};
  // A direction without work is sent as null, not as an object with empty lists.
  if (!pushAdded.isEmpty() || !pushUpdated.isEmpty()) {
    reply.insert(QStringLiteral("push"),
                 QJsonObject{{QStringLiteral("index"), QJsonObject{{QStringLiteral("added"), Names(pushAdded)},
                                                                   {QStringLiteral("updated"), Names(pushUpdated)}}}});
  } else {
    reply.insert(QStringLiteral("push"), QJsonValue::Null);
  }
  if (!pullAdded.isEmpty() || !pullUpdated.isEmpty() || !pullRemoved.isEmpty()) {
    reply.insert(QStringLiteral("pull"),
                 QJsonObject{{QStringLiteral("index"), QJsonObject{{QStringLiteral("added"), Names(pullAdded)},
                                                                   {QStringLiteral("updated"), Names(pullUpdated)},
                                                                   {QStringLiteral("removed"), Names(pullRemoved)}}}});
  } else {
    reply.insert(QStringLiteral("pull"), QJsonValue::Null);
  }
  if (project != nullptr) {
    reply.insert(QStringLiteral("latestVersionPageCount"), static_cast<int>(project->entries.size()));
    // The time is that of the newest revision and is left out while there is none.
    if (!project->revisions.isEmpty()) {
      reply.insert(QStringLiteral("latestVersionTime"), static_cast<double>(project->revisions.last().time));
    }
  }
  return JsonReply(reply);
}

StandInReply CloudServiceStandIn::Push(const StandInRequest& ARequest) {
  const QString localID = QString::fromUtf8(Field(ARequest, QStringLiteral("id")));
  Project* project = FindByLocal(localID);
  if (project == nullptr) {
    // The counter also numbers the files made by Pull and the download route, so cloud IDs are
    // unique but not necessarily consecutive.
    const QString cloudID = QStringLiteral("C%1").arg(next_++);
    Project created;
    created.cloudID = cloudID;
    created.localID = localID;
    created.title = QString::fromUtf8(Field(ARequest, QStringLiteral("title")));
    projects_.insert(cloudID, created);
    // The map holds a copy of the new project, so the stored one is fetched again; changes to the
    // local variable would be lost.
    project = Find(cloudID);
  }
  const QByteArray patch = Field(ARequest, QStringLiteral("patch"));
  patches_ << patch;
  QStringList names;
  for (const auto& [name, bytes] : StandInUnzip(patch)) {
    names << name;
    // A push only adds or replaces entries. The new checksum joins the history, which lets PreSync
    // recognise this version later, and the name stops counting as removed.
    project->entries[name] = bytes;
    project->history[name].insert(Md5(bytes));
    project->removed.remove(name);
  }
  pushed_ << names;
  // A revision is recorded for a push even if its patch held no entries.
  project->revisions.append({QString::fromUtf8(Field(ARequest, QStringLiteral("message"))),
                             QDateTime::currentSecsSinceEpoch()});
  return JsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("ID"), project->cloudID}});
}

StandInReply CloudServiceStandIn::Pull(const StandInRequest& ARequest) {
  Project* project = FindByLocal(QString::fromUtf8(Field(ARequest, QStringLiteral("id"))));
  if (project == nullptr) return StandInReply::Json(4, QStringLiteral("no such project"));
  const QJsonObject index =
      QJsonDocument::fromJson(Field(ARequest, QStringLiteral("diff"))).object().value(QStringLiteral("index")).toObject();
  QList<QPair<QString, QByteArray>> entries;
  // Names under "removed" need no bytes and are not read. A requested name that the cloud no
  // longer has is skipped without an error.
  for (const QString& name : NamesOf(index, "added") + NamesOf(index, "updated")) {
    if (project->entries.contains(name)) entries << qMakePair(name, project->entries.value(name));
  }
  // A fresh name per pull keeps the file of an earlier reply available under its own address.
  const QString file = QStringLiteral("/files/patch-%1.zip").arg(next_++);
  // A test can supply its own bytes here, which then replace the zip whatever entries were asked
  // for.
  const QByteArray zip = overridePatch_.isEmpty() ? StandInZip(entries) : overridePatch_;
  files_.insert(file, zip);
  QString url = server_.BaseURL() + file;
  // With a peer set, the patch is stored on that other server and the link points there; otherwise
  // this server serves it. File and link must go to the same place.
  if (patchPeer_ != nullptr) {
    patchPeer_->SetFile(file, zip);
    url = patchPeer_->URL(file);
  } else {
    server_.SetReply(file, StandInReply::Text(zip, "application/zip"));
  }
  return JsonReply({{QStringLiteral("code"), 0},
                    {QStringLiteral("ID"), project->cloudID},
                    {QStringLiteral("URL"), url}});
}

// An unknown project is no error here: the code stays 0, and the answer lies in "exist" and an
// empty ID.
StandInReply CloudServiceStandIn::Exists(const StandInRequest& ARequest) {
  Project* project = FindByLocal(QString::fromUtf8(Field(ARequest, QStringLiteral("id"))));
  return JsonReply({{QStringLiteral("code"), 0},
                    {QStringLiteral("exist"), project != nullptr},
                    {QStringLiteral("ID"), project ? project->cloudID : QString()}});
}

StandInReply CloudServiceStandIn::Revisions(const StandInRequest& ARequest) {
  Project* project = Find(ARequest.QueryValue(QStringLiteral("ID")));
  QJsonArray list;
  if (project != nullptr) {
    // Walks backwards, so the newest revision comes first. An unknown project gives an empty list
    // with code 0.
    for (auto it = project->revisions.crbegin(); it != project->revisions.crend(); ++it) {
      // Times are sent as UTC text with milliseconds; second 0 would read
      // 1970-01-01T00:00:00.000Z.
      list.append(QJsonObject{
          {QStringLiteral("Message"), it->message},
          {QStringLiteral("AddTime"), QDateTime::fromSecsSinceEpoch(it->time, QTimeZone::utc()).toString(Qt::ISODateWithMs)},
          {QStringLiteral("URL"), server_.BaseURL() + QStringLiteral("/files/none.zip")},
          {QStringLiteral("PreviewURL"), QStringLiteral("-")}});
    }
  }
  return JsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("revisions"), list}});
}

// ---- publishing and the project list ---------------------------------------------------

void CloudServiceStandIn::AddProject(const Project& AProject) {
  projects_.insert(AProject.cloudID, AProject);
  // Works on the stored copy. Its history must contain the starting checksums, or a client holding
  // these bytes after a later SetEntry would seem to have edited them and be told to push.
  Project& project = projects_[AProject.cloudID];
  for (auto it = project.entries.cbegin(); it != project.entries.cend(); ++it) {
    project.history[it.key()].insert(Md5(it.value()));
  }
}

// An explicit share address wins, such as the one set by the reset route; otherwise it is built
// from the cloud ID, as in "/p/C3".
QString CloudServiceStandIn::ShareURLOf(const Project& AProject) const {
  return AProject.shareURL.isEmpty() ? server_.BaseURL() + QStringLiteral("/p/") + AProject.cloudID
                                     : AProject.shareURL;
}

// The handlers share one order: record the call, return a scripted failure if there is one, then
// act. A failed call therefore shows up in the recorded calls but leaves the projects unchanged.
void CloudServiceStandIn::ServePublishing() {
  // A scripted failure of that kind, or null.
  const auto failure = [this](const QString& AKind) -> std::optional<StandInReply> {
    if (!failures_.contains(AKind)) return std::nullopt;
    return StandInReply::Json(5, failures_.value(AKind));
  };
  const auto idOf = [](const StandInRequest& r) { return QString::fromUtf8(Field(r, QStringLiteral("ID"))); };
  server_.SetResponder(QStringLiteral("/v6/sync/publish"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("publish:") + idOf(r);
    if (auto f = failure(QStringLiteral("publish"))) return *f;
    Project* project = Find(idOf(r));
    if (project == nullptr) return StandInReply::Json(4, QStringLiteral("no such project"));
    project->published = true;
    // The key is made once and then kept, so publishing again returns the same one, and a key
    // given by the reset route survives too. For project C1 it is "KC1".
    if (project->key.isEmpty()) project->key = QStringLiteral("K") + project->cloudID;
    QJsonObject reply{{QStringLiteral("code"), 0},
                      {QStringLiteral("Key"), project->key},
                      {QStringLiteral("Password"), project->password},
                      {QStringLiteral("ShareURL"), ShareURLOf(*project)}};
    // The configuration is kept as raw bytes and enters the reply only if it parses as a JSON
    // object.
    const QJsonDocument config = QJsonDocument::fromJson(project->config);
    if (config.isObject()) reply.insert(QStringLiteral("Config"), config.object());
    return JsonReply(reply);
  });
  server_.SetResponder(QStringLiteral("/v6/sync/unpublish"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("unpublish:") + idOf(r);
    // Shares the "publish" failure with the route above, so scripting that one makes both fail.
    if (auto f = failure(QStringLiteral("publish"))) return *f;
    // An unknown project is passed over and the reply still reports success; the config, password
    // and delete routes do the same.
    if (Project* project = Find(idOf(r))) project->published = false;
    return JsonReply({{QStringLiteral("code"), 0}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/config"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("config:") + idOf(r);
    if (auto f = failure(QStringLiteral("config"))) return *f;
    if (Project* project = Find(idOf(r))) project->config = Field(r, QStringLiteral("config"));
    return JsonReply({{QStringLiteral("code"), 0}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/setpassword"), [this, failure, idOf](const StandInRequest& r) {
    const QString password = QString::fromUtf8(Field(r, QStringLiteral("password")));
    // The recorded entry includes the new password, for example "password:C1:abc", so a test can
    // check what was sent.
    publishCalls_ << QStringLiteral("password:") + idOf(r) + QLatin1Char(':') + password;
    if (auto f = failure(QStringLiteral("password"))) return *f;
    if (Project* project = Find(idOf(r))) project->password = password;
    return JsonReply({{QStringLiteral("code"), 0}});
  });
  // The uploaded image is not looked at; the reply names a fixed address.
  server_.SetResponder(QStringLiteral("/v6/upload/image"), [this, failure](const StandInRequest&) {
    publishCalls_ << QStringLiteral("upload");
    if (auto f = failure(QStringLiteral("upload"))) return *f;
    return JsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("URL"), server_.BaseURL() + QStringLiteral("/logo.png")}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/list"), [this, failure](const StandInRequest&) {
    publishCalls_ << QStringLiteral("list");
    if (auto f = failure(QStringLiteral("list"))) return *f;
    QJsonArray list;
    for (const Project& project : projects_) {
      // The key and password are listed for unpublished projects too, but the share address only
      // for published ones.
      list.append(QJsonObject{{QStringLiteral("ID"), project.cloudID},
                              {QStringLiteral("Title"), project.title},
                              {QStringLiteral("Key"), project.key},
                              {QStringLiteral("Published"), project.published},
                              {QStringLiteral("Version"), project.version},
                              {QStringLiteral("PageVersion"), project.pageVersion},
                              {QStringLiteral("ShareURL"), project.published ? ShareURLOf(project) : QString()},
                              {QStringLiteral("Password"), project.password},
                              {QStringLiteral("Platform"), project.platform}});
    }
    return JsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("projects"), list}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/delete"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("delete:") + idOf(r);
    if (auto f = failure(QStringLiteral("delete"))) return *f;
    // The local ID goes with the project, so a later PreSync treats it as unknown and asks for
    // everything to be pushed.
    projects_.remove(idOf(r));
    return JsonReply({{QStringLiteral("code"), 0}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/download"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("download:") + idOf(r);
    if (auto f = failure(QStringLiteral("download"))) return *f;
    Project* project = Find(idOf(r));
    if (project == nullptr) return StandInReply::Json(4, QStringLiteral("no such project"));
    QList<QPair<QString, QByteArray>> entries;
    for (auto it = project->entries.cbegin(); it != project->entries.cend(); ++it) entries << qMakePair(it.key(), it.value());
    const QString file = QStringLiteral("/files/project-%1.tvlp").arg(next_++);
    StandInReply body = StandInReply::Text(StandInZip(entries), "application/octet-stream");
    // The "file" failure leaves the reply with the link intact and sets a cut of 10 on the file
    // itself, so the error arises only in the second step, the download.
    if (failures_.contains(QStringLiteral("file"))) body.cutAfter = 10;
    // The file is in place before the link is returned, so the client can fetch it at once.
    server_.SetReply(file, body);
    return JsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("URL"), server_.BaseURL() + file}});
  });
  server_.SetResponder(QStringLiteral("/v6/sync/resetshareinfo"), [this, failure, idOf](const StandInRequest& r) {
    publishCalls_ << QStringLiteral("reset:") + idOf(r);
    if (auto f = failure(QStringLiteral("reset"))) return *f;
    Project* project = Find(idOf(r));
    if (project == nullptr) return StandInReply::Json(4, QStringLiteral("no such project"));
    // Key and address change together, while the password and the published state stay. Both
    // derive from the cloud ID, so a second reset yields the same values: "RC1" for project C1.
    project->key = QStringLiteral("R") + project->cloudID;
    project->shareURL = server_.BaseURL() + QStringLiteral("/p/reset-") + project->cloudID;
    return JsonReply({{QStringLiteral("code"), 0},
                      {QStringLiteral("payload"), QJsonObject{{QStringLiteral("URL"), project->shareURL},
                                                              {QStringLiteral("Key"), project->key}}}});
  });
}

}  // namespace tavlo::test
