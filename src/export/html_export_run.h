#pragma once

// One HTML export after its dialog, on the main thread's event loop: each
// page drawn by the page editor in its own turn, its pictures PNG-encoded on
// the export pool, then the package written on the pool. No turn does more
// than one page's drawing, so the window keeps answering.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "export/export_html.h"

namespace tavlo {

class TFeskPage;
class TFeskPageWorker;
class TProjectManager;

class THtmlExportRun final : public QObject {
 public:
  using TProgress = std::function<void(int ACurrent, int ATotal)>;
  using TDone = std::function<void(std::optional<QString> APath, std::exception_ptr AError)>;

  // AParent owns the run: when it goes, the run and its callbacks go too.
  THtmlExportRun(QObject* AParent, std::shared_ptr<THtmlExportJob> AJob, TProjectManager* AManager,
                 TFeskPageWorker* AWorker, TProgress AProgress, TDone ADone);
  void Start();

 private:
  void Schedule();
  void Next();
  void Encode(THtmlPagePicture APicture, qsizetype AIndex);
  void WritePackage();

  std::shared_ptr<THtmlExportJob> FJob;
  TProjectManager* FManager;
  QPointer<TFeskPageWorker> FWorker;
  TProgress FProgress;
  TDone FDone;
  QList<THtmlPageRef> FPages;
  QList<std::optional<THtmlPagePicture>> FPictures;
  qsizetype FNext = 0;
  int FInFlight = 0;
  int FEncoded = 0;
  bool FScheduled = false;
  bool FWriting = false;
  std::exception_ptr FError;
  TFeskPage* FOriginal = nullptr;
  QStringList FUnreadable;  // named once the pictures are done
};

}  // namespace tavlo
