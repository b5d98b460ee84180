#pragma once

// One exchange between a local style library and the style library service:
// upload a new library, synchronise one both sides hold, download one only the
// service holds, or delete one. Reports once (complete or fail); the handler
// may free the manager. Main thread only.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>

#include "libraries/stylelib/style_library_data.h"

class QTemporaryFile;

namespace tavlo {

class TLibArchive;

class TLibrarySyncManager : public QObject {
  Q_OBJECT
 public:
  using TNotify = std::function<void(TLibrarySyncManager* Sender)>;
  using TFailEvent = std::function<void(TLibrarySyncManager* Sender, const QString& AError)>;

  // Downloads and patches larger than this are refused.
  static constexpr qint64 kMaxPackageSize = 512LL * 1024 * 1024;

  explicit TLibrarySyncManager(QObject* AOwner = nullptr);
  ~TLibrarySyncManager() override;

  TStyleLibraryIndex* LibraryIndex() const { return FLibraryIndex; }
  void SetLibraryIndex(TStyleLibraryIndex* AValue);
  const QString& LocalID() const { return FLocalID; }
  const QString& CloudID() const { return FCloudID; }
  void SetCloudID(const QString& AValue);
  TLibraryRec* LibRec() const { return FLibraryRec.get(); }
  void SetLibRec(const TLibraryRec* AValue);
  TLibSyncType SyncType() const { return FSyncType; }
  void SetSyncType(TLibSyncType AValue) { FSyncType = AValue; }
  QString LibName() const { return FLibraryRec ? FLibraryRec->Name : QString(); }

  void RequestSync();
  void RequestDelete();

  TNotify OnProgress;
  TNotify OnComplete;
  TFailEvent OnFail;

 private:
  void LookUpRecord();
  TLibraryRec* IndexRecord() const;
  void DoComplete();
  void DoFail();
  void AddError(const QString& AText);

  void CheckNeedSync();
  void Sync();
  void DownloadPatch(const nlohmann::ordered_json& AReply);
  // False with the reason when the patch cannot be merged; nothing is written then.
  bool MergePatch(const QByteArray& APackage, QString& OError);
  void UploadPatch(const nlohmann::ordered_json& AReply);
  void ApplyDeletions(const nlohmann::ordered_json& AReply);
  void MarkAllSync();
  void UploadNew();
  void RequestDownloadLibraryURL();
  void DownloadLibrary(const QString& AURL);
  // False with the reason; the account folder is as before then.
  bool ExtractLibrary(const QByteArray& APackage, QString& OError);
  void DeleteLibrary();
  void DeleteLocal();
  // The index record leaves a failed exchange modified with its old version.
  void KeepModified();
  void DropPackage();

  TStyleLibraryIndex* FLibraryIndex = nullptr;
  std::unique_ptr<TStyleLibrary> FLibrary;
  std::unique_ptr<TLibraryRec> FLibraryRec;
  QString FLocalID;
  QString FCloudID;
  QString FCloudErrorInfo;
  TLibSyncType FSyncType = TLibSyncType::lsNone;
  std::unique_ptr<QTemporaryFile> FPackage;
  bool FReported = false;
};

// True for a text of the form of a GUID, with or without braces.
bool IsGuidShaped(const QString& AText);

}  // namespace tavlo
