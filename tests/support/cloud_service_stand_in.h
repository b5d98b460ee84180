#pragma once

// The personal-cloud side of the service stand-in: keeps projects by cloud
// identifier (entries, their MD5s, revisions, published state) and answers the
// synchronisation paths as the service would, so two copies of one project
// meet through it. What must move is computed from the index a copy sends:
// an entry whose MD5 the cloud once had but has since replaced comes down, an
// entry the cloud never saw goes up.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "support/service_stand_in.h"

namespace tavlo::test {

class ThreadedFileServer;

class CloudServiceStandIn {
 public:
  struct Revision {
    QString message;
    qint64 time = 0;  // Unix seconds
  };
  struct Project {
    QString cloudID;
    QString localID;
    QString title;
    QMap<QString, QByteArray> entries;          // name -> bytes, current
    QMap<QString, QSet<QString>> history;       // name -> every MD5 it had
    QSet<QString> removed;                      // names the cloud dropped
    QList<Revision> revisions;                  // oldest first
    bool published = false;
    // Publishing: what the list and the publish reply carry.
    QString key;
    QString password;
    QString shareURL;  // empty: <base>/p/<cloud ID>
    QString platform = QStringLiteral("MtMobile");
    QString version = QStringLiteral("3.0");
    QString pageVersion = QStringLiteral("5.0");
    QString lastDate;
    QByteArray config;  // the last "config" sent, as sent
  };

  // Serves the cloud paths of AServer (under its API base).
  explicit CloudServiceStandIn(ServiceStandIn& AServer);

  // The project of that cloud identifier, or null.
  Project* Find(const QString& ACloudID);
  Project* FindByLocal(const QString& ALocalID);
  const QMap<QString, Project>& Projects() const { return projects_; }
  // Replaces (or adds) an entry in the cloud copy, as another client's upload would.
  void SetEntry(const QString& ACloudID, const QString& AName, const QByteArray& ABytes);
  // The patch the next pull hands out is this instead of the computed one.
  void OverridePatch(const QByteArray& AZip) { overridePatch_ = AZip; }
  // Pulled patches are served by that peer (in a thread of its own, at full
  // speed) instead of by the stand-in itself; null goes back.
  void ServePatchesFrom(ThreadedFileServer* APeer) { patchPeer_ = APeer; }
  // Every patch uploaded so far: the entry names each held.
  const QList<QStringList>& PushedEntries() const { return pushed_; }
  const QList<QByteArray>& Patches() const { return patches_; }

  // Publishing and the project list. A project added here lists, publishes,
  // downloads (as a ZIP of its entries) and deletes like a synchronised one.
  void AddProject(const Project& AProject);
  // The share address publishing gives when the project has none of its own.
  QString ShareURLOf(const Project& AProject) const;
  // Every publish path request in order: "publish:<id>", "unpublish:<id>",
  // "config:<id>", "password:<id>:<password>", "upload", "list", "delete:<id>",
  // "download:<id>", "reset:<id>".
  const QStringList& PublishCalls() const { return publishCalls_; }
  void ClearPublishCalls() { publishCalls_.clear(); }
  // Makes the next requests of that call kind ("publish", "config", "password",
  // "upload", "list", "delete", "download", "file", "reset") fail with code 5
  // and the text; "file" drops the connection of the project download.
  void FailOn(const QString& AKind, const QString& AText) { failures_.insert(AKind, AText); }
  void ClearFailures() { failures_.clear(); }

 private:
  StandInReply PreSync(const StandInRequest& ARequest);
  StandInReply Push(const StandInRequest& ARequest);
  StandInReply Pull(const StandInRequest& ARequest);
  StandInReply Exists(const StandInRequest& ARequest);
  StandInReply Revisions(const StandInRequest& ARequest);
  void ServePublishing();

  QStringList publishCalls_;
  QMap<QString, QString> failures_;

  ServiceStandIn& server_;
  QMap<QString, Project> projects_;
  QMap<QString, QByteArray> files_;  // served under /files/<name>
  QList<QStringList> pushed_;
  QList<QByteArray> patches_;
  QByteArray overridePatch_;
  ThreadedFileServer* patchPeer_ = nullptr;
  int next_ = 1;
};

// A ZIP archive of the entries (Deflate), and the entries of one, in order.
QByteArray StandInZip(const QList<QPair<QString, QByteArray>>& AEntries);
QList<QPair<QString, QByteArray>> StandInUnzip(const QByteArray& AZip);

}  // namespace tavlo::test
