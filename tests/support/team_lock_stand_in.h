#pragma once

// Page locks of the team service stand-in: who holds which page of which
// project. The rules are the service's, written out here: a guest may not lock,
// a page held by another member refuses the lock (and the team service refuses
// a merge that changes it), the message naming the holder.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QMap>
#include <functional>
#include <optional>
#include <pugixml.hpp>

#include "document/fesk_document.h"
#include "support/service_stand_in.h"

namespace tavlo::test {

struct TeamLockHolder {
  int id = 0;
  QString name;
  QString email;
};

struct TeamLockCaller {
  TeamLockHolder who;
  bool guest = false;
};

class TeamLockBook {
 public:
  // The caller of a token; nullopt for an unknown token.
  using CallerOf = std::function<std::optional<TeamLockCaller>(const QString& token)>;
  // The project's index ("Main.tvlk"); nullopt when there is no such project.
  using IndexOf = std::function<std::optional<QByteArray>(const QString& syncID)>;

  static constexpr int kHeldCode = 4;

  // Answers getlocks, lock and freelock under /v6/coprojectlock/.
  void Install(ServiceStandIn& AServer, CallerOf ACaller, IndexOf AIndex) {
    caller_ = std::move(ACaller);
    index_ = std::move(AIndex);
    for (const char* op : {"getlocks", "lock", "freelock"}) {
      const QString name = QString::fromLatin1(op);
      AServer.SetResponder(QStringLiteral("/v6/coprojectlock/") + name,
                           [this, name](const StandInRequest& r) { return Answer(name, r); });
    }
  }

  // A merge by AUserID that changes APageIDs, refused when another member holds one.
  std::optional<StandInReply> RefuseMerge(const QString& ASyncID, int AUserID, const QStringList& APageIDs) const {
    const std::optional<QByteArray> index = index_ ? index_(ASyncID) : std::nullopt;
    for (const QString& id : APageIDs) {
      const auto held = holders.value(ASyncID).constFind(id);
      if (held != holders.value(ASyncID).constEnd() && held->id != AUserID)
        return HeldBy(index.value_or(QByteArray()), id, *held);
    }
    return std::nullopt;
  }

  // Every lock AUserID holds in the project goes (the service's "free all").
  void FreeAll(const QString& ASyncID, int AUserID) {
    QMap<QString, TeamLockHolder>& book = holders[ASyncID];
    for (auto it = book.begin(); it != book.end();) it = it->id == AUserID ? book.erase(it) : std::next(it);
  }

  // The holder of each page, by project.
  QMap<QString, QMap<QString, TeamLockHolder>> holders;
  // Answers the operation ("getlocks", "lock", ...) with this reply instead; nothing changes.
  QHash<QString, StandInReply> overrides;

 private:
  static QString Field(const StandInRequest& r, const QString& name) {
    for (const auto& [key, value] : r.FormFields())
      if (key == name) return value;
    return r.QueryValue(name);
  }
  static QString Title(const QByteArray& index, const QString& pageID) {
    if (index.isEmpty()) return pageID;
    pugi::xml_document doc;
    TFeskDocument::ParseIndex(doc, index);
    const std::string key = pageID.toStdString();
    pugi::xml_node page = doc.document_element().find_node(
        [&](pugi::xml_node n) { return std::strcmp(n.name(), "page") == 0 && key == n.attribute("ID").value(); });
    return page ? QString::fromUtf8(page.attribute("name").value()) : pageID;
  }
  static StandInReply HeldBy(const QByteArray& index, const QString& pageID, const TeamLockHolder& holder) {
    return StandInReply::Json(kHeldCode, QStringLiteral("\"%1\" is being edited by %2.").arg(Title(index, pageID), holder.name));
  }

  StandInReply Answer(const QString& op, const StandInRequest& r) {
    if (overrides.contains(op)) return overrides[op];
    const std::optional<TeamLockCaller> caller = caller_ ? caller_(r.QueryValue(QStringLiteral("Token"))) : std::nullopt;
    if (!caller) return StandInReply::Json(401, QStringLiteral("Please sign in again."));
    const QString syncID = Field(r, QStringLiteral("id"));
    const std::optional<QByteArray> index = index_ ? index_(syncID) : std::nullopt;
    if (!index) return StandInReply::Json(404, QStringLiteral("No such project."));
    QMap<QString, TeamLockHolder>& book = holders[syncID];
    if (op == QLatin1String("getlocks")) {
      QJsonArray locks;
      for (auto it = book.cbegin(); it != book.cend(); ++it)
        locks.append(QJsonObject{{QStringLiteral("pageID"), it.key()},
                                 {QStringLiteral("userID"), it->id},
                                 {QStringLiteral("name"), it->name},
                                 {QStringLiteral("email"), it->email}});
      return StandInReply::Json(0, {}, QJsonDocument(QJsonObject{{QStringLiteral("locks"), locks}}).toJson(QJsonDocument::Compact));
    }
    const QStringList ids = Field(r, QStringLiteral("pageIDs")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (op == QLatin1String("lock")) {
      if (caller->guest) return StandInReply::Json(3, QStringLiteral("Guests may not edit pages."));
      for (const QString& id : ids)
        if (book.contains(id) && book[id].id != caller->who.id) return HeldBy(*index, id, book[id]);
      for (const QString& id : ids) book[id] = caller->who;
      return StandInReply::Json(0);
    }
    // freelock: the caller's own locks go; another's stay.
    for (const QString& id : ids)
      if (book.contains(id) && book[id].id == caller->who.id) book.remove(id);
    return StandInReply::Json(0);
  }

  CallerOf caller_;
  IndexOf index_;
};

}  // namespace tavlo::test
