#pragma once

// The main window's side of the exports: the function adapter registered while
// a page editor exists, and the export actions started through the facade.

#include <QObject>
#include <QPointer>

namespace tavlo {

class TExportPicture;
class TFeskPageWorker;
class TProjectManager;

namespace app {

class TFrm_Main;

class TMainExport : public QObject {
  Q_OBJECT
 public:
  // Binds the export actions' handlers.
  explicit TMainExport(TFrm_Main& AForm);
  ~TMainExport() override;

  // The page editor was bound: the facade reaches it through a new adapter.
  void EditorBound(TProjectManager* AProjectManager, TFeskPageWorker* APageWorker);
  // The page editor goes: the facade lets go of it (and of the phone preview).
  void EditorGone();

  // Ctrl+E: page images, with the clip band's handles hidden while it runs.
  void Act_ExportImagesExecute();
  // test seam: the running page-image export, null when none runs.
  TExportPicture* RunningExport() const;

 private:
  TFrm_Main& FForm;
  QPointer<QObject> FRunning;  // a TExportPicture
};

}  // namespace app
}  // namespace tavlo
