#pragma once

// One image file per page, in a folder tree that mirrors the project tree. The
// main thread opens each page and takes its picture from the page-image cache,
// one page per event-loop turn; encoding and writing run on the export pool,
// at most three pictures at a time, each file written atomically. A page drawn
// afresh is encoded there once, for its file and for the cache.

#include <QImage>
#include <QList>
#include <QStringList>
#include <exception>
#include <memory>

#include "export/export_base.h"
#include "export/export_paths.h"
#include "export/export_picture_setting.h"

namespace tavlo {

class TFeskPage;
class TFeskPageCache;

// One written picture, as the pool gets it: values only.
struct TPictureWrite {
  QString Root;        // the chosen folder; nothing is written outside it
  QString Target;      // the file to write
  QImage Image;        // the picture, or null to read SourceFile
  QString SourceFile;  // the cache's PNG file, copied as it is for PNG
  QString CacheFile;   // with Image: the cache's PNG file to write first,
  QString EntryFile;   // then the cache entry's own file
  QByteArray EntryBytes;
  int Quality = -1;    // -1: PNG; else JPG over white at that quality
};

class TExportPicture : public TExportAlertBase {
  Q_OBJECT
 public:
  static constexpr int kMaxInFlight = 3;

  using TExportAlertBase::TExportAlertBase;
  ~TExportPicture() override;

  void SetSetting(const TExportPictureSetting& ASetting) { FSetting = ASetting; }
  const TExportPictureSetting& Setting() const { return FSetting; }
  // Starts on the next event-loop turn.
  void Start() override;

  // The pool's step (also for tests): writes one picture; raises EOlvarError.
  // True when it also wrote the cache's files.
  static bool WritePicture(const TPictureWrite& AWrite);
  // No side of a phone or pad picture exceeds 6000 pixels.
  static float AdjustPageScale(const QSizeF& ASize, float AScale);

 protected:
  void ExportContent() override;
  QString GetExportFileName(const QString& AFolder, const QString& ATitle, int AIndex) override;
  void DoProgress(TFeskAbstractNode* ANode) override;

 private:
  struct TPageStep {
    TFeskPage* Page = nullptr;
    QString Path;
  };
  void ExportNodes(const TFeskNodeList& AList, const QString& AFolder);
  void PlanPage(TFeskAbstractNode* ANode, const QString& AFolder, int AIndex);
  void NextTurn();
  // False when the page gave no picture (it is named at the end).
  bool ExportStep(const TPageStep& AStep);
  void WriteDone(const std::shared_ptr<TFeskPageCache>& AEntry, bool ACached, std::exception_ptr AError);
  void TryFinish();
  float PageScaleFor(TFeskPage* APage);

  TExportPictureSetting FSetting;
  int FDigits = 0;
  std::unique_ptr<TExportNameCounter> FFileCounter;
  QList<TPageStep> FSteps;
  int FNextStep = 0;
  int FInFlight = 0;
  bool FTurnQueued = false;
  bool FContentDone = false;
  std::exception_ptr FError;
  QStringList FBadPages;
  QStringList FUnreadable;  // pages whose stored entry cannot be read, named at the end
};

}  // namespace tavlo
