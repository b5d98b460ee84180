#pragma once

// The service side of one account's style libraries: the merged list for the
// library list dialog, synchronising all libraries one after the other, one
// library's synchronisation or deletion, and sharing. Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "account/enterprise_types.h"
#include "libraries/stylelib/style_library_data.h"

namespace tavlo {

class TLibrarySyncManager;

class TComStyleLibraryCloudManager : public QObject {
  Q_OBJECT
 public:
  using TFail = std::function<void(const QString& AError)>;
  using TIDs = std::function<void(const QString& ALocalID, const QString& ACloudID)>;
  using TText = std::function<void(const QString& AText)>;
  using TMembers = std::function<void(const QList<TEnterpriseMember>& AMembers)>;
  // The list and its records live until the handler returns.
  using TLibs = std::function<void(const TLibraryRecList& AList)>;

  explicit TComStyleLibraryCloudManager(TStyleLibraryIndex* ALibraryIndex);
  ~TComStyleLibraryCloudManager() override;

  TStyleLibraryIndex* LibraryIndex() const { return FLibraryIndex; }
  bool IsSyncingAll() const { return FManagerList != nullptr; }

  void QueryAllLibs(QObject* AOwner, TLibs ASuccess, TFail AFail);
  void SyncAllLibs(std::function<void()> ASuccess, TFail AFail, TText AProgress);
  // ALibRec's synchronisation type is set.
  void SyncLib(QObject* AOwner, TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess);
  void DeleteCloudLib(QObject* AOwner, const TLibraryRec& ALibRec, TFail AFail, TIDs ASuccess);
  void ShareToMembers(QObject* AOwner, const TLibraryRec& ALibRec, const QList<TEnterpriseMember>& AMembers,
                      TText ASuccess, TFail AFail);
  void RemoveShareMembers(QObject* AOwner, const TLibraryRec& ALibRec, const QList<TEnterpriseMember>& AMembers,
                          TText ASuccess, TFail AFail);
  void GetShareMembers(QObject* AOwner, const TLibraryRec& ALibRec, TMembers ASuccess, TFail AFail);

  // The cloud records of a "/style/list" reply; false when it has no "libs".
  static bool ReadCloudLibs(const nlohmann::ordered_json& AReply, std::vector<std::unique_ptr<TLibraryRec>>& OList);

 private:
  void BuildQueue(const std::vector<std::unique_ptr<TLibraryRec>>& ACloud);
  void RunQueue();
  TLibrarySyncManager* MakeManager(QObject* AOwner, const TLibraryRec& ARec, TLibSyncType AType);
  void Post(QObject* AOwner, const QString& AURL, const QString& AID, const QString& AEmails, const QString& AOkText,
            TText ASuccess, TFail AFail);

  TStyleLibraryIndex* FLibraryIndex;
  std::unique_ptr<std::deque<QPointer<TLibrarySyncManager>>> FManagerList;
  std::function<void()> FSyncComplete;
  TFail FSyncFail;
  TText FProgress;
  QString FErrorInfo;
};

}  // namespace tavlo
