/*
 * Plays the service over HTTP paths under "/ds/", holding libraries as JSON objects and uploads as
 * raw bytes. A test fills or changes that state directly, the program under test does so by
 * requests, and both see the same maps. Each API request passes through one chain: scripted faults
 * first, then sign-in, then the token check, then the routes. Upload replies carry addresses under
 * "/files/", which a second responder serves from the same store without a token.
 */
#pragma once

// The design-system service on the loopback stand-in: sign-in, the library list
// and content, new sections and resources, notify, the two uploads and the files
// they store. Every call but the sign-in needs the bearer token; a fault scripted
// for a path answers instead of the service.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <optional>

#include "support/service_stand_in.h"

namespace tavlo::test {

class DesignServiceStandIn {
 public:
  // Both responders capture this object, so it has to live for as long as the server may still
  // call them.
  explicit DesignServiceStandIn(ServiceStandIn& server) : server_(server) {
    server_.SetPrefixResponder(QStringLiteral("/ds/"), [this](const StandInRequest& r) { return Answer(r); });
    server_.SetPrefixResponder(QStringLiteral("/files/"), [this](const StandInRequest& r) {
      // Drops the seven characters of "/files/", so "/files/up1.png" looks up "up1.png".
      const QString name = r.path.mid(7);
      if (!files_.contains(name)) return StandInReply::Text("not found", "text/plain", 404);
      return StandInReply::Text(files_.value(name), "application/octet-stream");
    });
  }

  QString ApiBase() const { return server_.BaseURL() + QStringLiteral("/ds"); }
  // A library the user holds; content is the library JSON without its "_id".
  void SetLibrary(const QString& id, const QString& name, const QJsonObject& content = {}) {
    // The ID and name given here win over any in the content, while an "updateAt" in the content
    // is kept.
    QJsonObject lib = content;
    lib[QStringLiteral("_id")] = id;
    lib[QStringLiteral("name")] = name;
    if (!lib.contains(QStringLiteral("updateAt"))) lib[QStringLiteral("updateAt")] = QStringLiteral("2026-01-02T03:04:05.000Z");
    // Setting a known ID again replaces its content but keeps its place in the list, so libList
    // never shows it twice.
    if (!order_.contains(id)) order_.append(id);
    libs_[id] = lib;
  }
  void RemoveLibrary(const QString& id) {
    order_.removeAll(id);
    libs_.remove(id);
  }
  // An unknown ID gives an empty object.
  QJsonObject Library(const QString& id) const { return libs_.value(id); }
  // Serves bytes at the returned address.
  QString StoreFile(const QString& name, const QByteArray& bytes) {
    files_[name] = bytes;
    return FileURL(name);
  }
  QString FileURL(const QString& name) const { return server_.BaseURL() + QStringLiteral("/files/") + name; }
  QByteArray StoredFile(const QString& name) const { return files_.value(name); }
  // Answers reply on that API path (after the base) instead of the service.
  void SetFault(const QString& path, const StandInReply& reply) { faults_[QStringLiteral("/ds") + path] = reply; }
  void ClearFaults() { faults_.clear(); }
  QList<StandInRequest> Calls(const QString& path) const { return server_.RequestsTo(QStringLiteral("/ds") + path); }

  // A reply for some calls instead of the service's (a failure of the second add, say).
  std::function<std::optional<StandInReply>(const StandInRequest&)> faultWhen;
  // Every API reply waits for the server's release.
  bool holdReplies = false;

  // These are compared when a request arrives, so a test that changes the token midway makes calls
  // with the earlier one answer 401.
  QString email = QStringLiteral("ann@example.com");
  QString password = QStringLiteral("pa55-word-Q");
  QString token = QStringLiteral("tok-9d2f6c1e");

 private:
  // A value that is neither array nor object comes out as "{}".
  static QByteArray Compact(const QJsonValue& v) {
    if (v.isArray()) return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
  }
  // Pads the counter to 24 hexadecimal digits: 26 becomes 22 zeros followed by "1a".
  QString NewID() { return QStringLiteral("%1").arg(++nextId_, 24, 16, QLatin1Char('0')); }

  StandInReply Answer(const StandInRequest& r) {
    StandInReply reply = Service(r);
    // Applies to scripted faults too, overwriting whatever held flag the scripted reply had.
    reply.held = holdReplies;
    return reply;
  }

  StandInReply Service(const StandInRequest& r) {
    // Faults come before the sign-in and token checks, so even a sign-in can be made to fail. A
    // path fault also hides the request from faultWhen, which matters if that function counts
    // calls.
    if (faults_.contains(r.path)) return faults_.value(r.path);
    if (faultWhen) {
      if (std::optional<StandInReply> fault = faultWhen(r)) return *fault;
    }
    // Drops "/ds" but keeps the slash after it: "/ds/v1/user/signin" becomes "/v1/user/signin".
    const QString path = r.path.mid(3);
    if (path == QLatin1String("/v1/user/signin")) {
      QString e, p;
      for (const auto& [k, v] : r.FormFields()) {
        if (k == QLatin1String("email")) e = v;
        if (k == QLatin1String("password")) p = v;
      }
      if (e != email || p != password) return StandInReply::Json(3, QStringLiteral("wrong e-mail or password"));
      return StandInReply::Json(0, QString(), Compact(QJsonObject{{QStringLiteral("token"), token}}));
    }
    if (r.Header("Authorization") != "Bearer " + token.toUtf8()) {
      return StandInReply::Text("{\"code\":401,\"message\":\"unauthorised\"}", "application/json", 401);
    }
    // "/v1/lib/L1/add/K" gives five parts and adds a section to the array under key K; a sixth
    // part is the ID of the section that takes a resource.
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);  // v1, lib, ...
    // Has to come before the general library branch, which would take "libList" for a library ID
    // and answer code 4.
    if (path == QLatin1String("/v1/lib/libList")) {
      QJsonArray list;
      for (const QString& id : order_) {
        const QJsonObject& lib = libs_[id];
        list.append(QJsonObject{{QStringLiteral("_id"), id},
                                {QStringLiteral("name"), lib[QStringLiteral("name")]},
                                {QStringLiteral("updateAt"), lib[QStringLiteral("updateAt")]}});
      }
      return StandInReply::Json(0, QString(), Compact(list));
    }
    if (path == QLatin1String("/v1/uploadFiles") || path == QLatin1String("/v1/uploadComponentFiles")) {
      const QList<StandInPart> files = r.Parts();
      // Looks at the first part only; a file sent after another field is refused.
      if (files.isEmpty() || files.first().name != QLatin1String("file")) return StandInReply::Json(2, QStringLiteral("no file"));
      // The counter is shared with NewID, so no two uploads get the same name, though the numbers
      // can skip.
      const QString name = QStringLiteral("up%1").arg(++nextId_) +
                           (path.contains(QLatin1String("Component")) ? QStringLiteral(".zip") : QStringLiteral(".png"));
      files_[name] = files.first().data;
      return StandInReply::Json(0, QString(), Compact(QJsonObject{{QStringLiteral("URL"), FileURL(name)}}));
    }
    if (parts.size() >= 3 && parts[1] == QLatin1String("lib")) {
      const QString id = parts[2];
      // Guards every route below it, notify included, so those may index libs_ without creating an
      // entry.
      if (!libs_.contains(id)) return StandInReply::Json(4, QStringLiteral("no such library"));
      if (parts.size() == 3) return StandInReply::Json(0, QString(), Compact(libs_[id]));
      if (parts.size() == 4 && parts[3] == QLatin1String("notify")) return StandInReply::Json(0);
      if (parts.size() >= 5 && parts[3] == QLatin1String("add")) {
        // A body that is not a JSON object is read as an empty one and still gets an ID.
        QJsonObject body = QJsonDocument::fromJson(r.body).object();
        body[QStringLiteral("_id")] = NewID();
        QJsonObject& lib = libs_[id];
        // toArray returns a copy, and an absent key gives an empty array. Changes reach the
        // library only through the assignment after the branches, and a changed section must
        // likewise be put back into the array.
        QJsonArray sections = lib[parts[4]].toArray();
        if (parts.size() == 5) {
          body[QStringLiteral("items")] = QJsonArray();
          sections.append(body);
        } else {
          for (int i = 0; i < sections.size(); ++i) {
            QJsonObject s = sections[i].toObject();
            if (s[QStringLiteral("_id")].toString() != parts[5]) continue;
            QJsonArray items = s[QStringLiteral("items")].toArray();
            items.append(body);
            s[QStringLiteral("items")] = items;
            sections[i] = s;
          }
        }
        lib[parts[4]] = sections;
        return StandInReply::Json(0, QString(), Compact(body));
      }
    }
    // Unknown routes end as an HTTP 404, unlike the refusals above that carry a code in a JSON
    // reply.
    return StandInReply::Text("not found", "text/plain", 404);
  }

  ServiceStandIn& server_;
  // Holds the same IDs as libs_, in the order first set. The two must change together: the list
  // loop indexes libs_ by these IDs and would insert an empty library for one missing there.
  QStringList order_;
  QMap<QString, QJsonObject> libs_;
  QMap<QString, QByteArray> files_;
  // Keyed by the full request path, "/ds" included, as Service looks it up.
  QMap<QString, StandInReply> faults_;
  int nextId_ = 0;
};

}  // namespace tavlo::test
