#pragma once

// The client of the team synchronisation service. It keeps nothing between
// calls: each operation starts one request bound to AComponent and reports to
// its procedure on the main thread, after the call returned. When AComponent
// is destroyed first, nothing is called.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "document/document_globals.h"
#include "team/team_records.h"

namespace tavlo {

// The folder of a synchronisation's work files (index copy, page sets, patch,
// downloads); a start with no other instance running empties it.
QString TeamSyncWorkFolder();

class TFeskEnterpriseSync {
 public:
  using TPublishProc = std::function<void()>;
  using TCheckProc = std::function<void(const TSyncCheckInfo& AInfo, const QString& AFilePath,
                                        const TPublishProc& APublishProc, const TEnterpriseCallBackInfo& AResult)>;
  // AFile: the downloaded body's file in the sync folder, null when nothing was
  // downloaded. It is removed after the call unless the procedure moved it.
  using TDownloadProc =
      std::function<void(const QString* AFile, bool AIsIndexFile, const TEnterpriseCallBackInfo& AResult)>;
  using TIndexProc =
      std::function<void(const QString& ASyncID, const QString* AFile, const TEnterpriseCallBackInfo& AResult)>;
  using TNewVersionProc = std::function<void(bool AHasNewerVersion, const TEnterpriseCallBackInfo& AResult)>;
  using TLockListProc =
      std::function<void(const QList<TEnterprisePageLockInfo>* ALocks, const TEnterpriseCallBackInfo& AResult)>;
  using TPagesProc = std::function<void(const QString& APagesID, const TEnterpriseCallBackInfo& AResult)>;

  void Check(QObject* AComponent, const QString& AFilePath, const QString& AProjectSyncID, TCheckProc ACheckProc,
             TPublishProc APublishProc) const;
  void CheckNewVersion(QObject* AComponent, const QString& AProjectSyncID, int AProjectVersion,
                       TNewVersionProc ACallBackProc) const;
  void GetPages(QObject* AComponent, const QString& AProjectSyncID, const QString& AComments, const QString& AChoose,
                int ABaseVersion, const QString& ADiffFilePath, TDownloadProc ADownloadProc) const;
  void Merge(QObject* AComponent, const QString& AProjectSyncID, const QString& AComments, const QString& AChoose,
             int ABaseVersion, const QString& ADiffFilePath, const QString& APathFilePath,
             TDownloadProc ADownloadProc) const;
  // The index procedure is also called when the reply names no index (F7).
  void Push(QObject* AComponent, const QString& AComments, const QString& AFilePath, TIndexProc AUpdateIndexProc) const;
  void GetPagesLockInfo(QObject* AComponent, const QString& AProjectSyncID, TLockListProc ACallBackProc) const;
  void LockPage(QObject* AComponent, const QString& AProjectSyncID, const QString& APagesID,
                TPagesProc ACallBackProc) const;
  void UnLockPage(QObject* AComponent, const QString& AProjectSyncID, const QString& APagesID,
                  TPagesProc ACallBackProc) const;

  // How long a reply may keep silent, in milliseconds.
  int ReadTimeout() const { return FReadTimeout; }
  void SetReadTimeout(int AValue) { FReadTimeout = AValue; }
  // The largest body a download takes.
  static constexpr qint64 kMaxDownloadBytes = 2048ll * 1024 * 1024;

  // Whether a team service is configured (a real API base address).
  static bool IsServiceConfigured();

 private:
  int FReadTimeout = 180000;
};

}  // namespace tavlo
