#pragma once

// The controller of the mind map screen: puts the diagram worker and the trash
// list into its view, loads the project, keeps the map's settings, writes the
// edited tree back into the project when the user leaves, and exports the map
// as a picture.

#include <QPointer>
#include <functional>

#include "flowchart/mindmap/node_style.h"
#include "platform/alpha_color.h"
#include "toolkit/mvp_single_view.h"

class QMenu;
class QWidget;

namespace tavlo {
class TProjectManager;
}  // namespace tavlo::mindmap

namespace tavlo::mindmap {

class TDiagramWorker;
class TTrashContent;
struct TMindMapTreeNode;

class IMindMapView : public mvp_single::IMVPView {
 public:
  virtual QWidget* GetDragParent() = 0;
  virtual QWidget* GetMindMapParent() = 0;
  virtual QWidget* GetTrashParent() = 0;
  virtual TMindMapSettingParams GetMindMapParams() = 0;
  virtual QMenu* GetMindMapPopupMenu() = 0;
  virtual void SetMindMapParams(const TMindMapSettingParams& AParams) = 0;
  virtual void BindDataSource() = 0;
  virtual void ShowError(const QString& AError) = 0;
  virtual void SetScaleLable() = 0;
  virtual void SetBackgroundColor(TAlphaColor AColor) = 0;
  virtual void UpdateActionList() = 0;
};

class TMindMapPresenter : public mvp_single::TMVPPresenter {
  Q_OBJECT
 public:
  // AChanged: the project was written back.
  using TCloseProc = std::function<void(bool AChanged)>;
  using TDbClickProc = std::function<void(bool AChanged, const QString& APageID)>;

  explicit TMindMapPresenter(QObject* AOwner);
  ~TMindMapPresenter() override;

  void LoadProject(TProjectManager* AProjectManager);
  // Asks for a PNG file and writes the map into it; failures are shown.
  void ExportImage();
  // A way out of the map while its export's call runs (its save dialog or its
  // closing message is open): the dialog is answered No and AAgain runs once
  // the call is over; false then. True when no export runs.
  bool StopExport(const std::function<void()>& AAgain);
  // Leaves the map: stores the settings, writes back when the map changed and
  // calls FOnClose. A failed write-back propagates; FOnClose is not called.
  void DoCloseEvent();
  // Opens APageID: as DoCloseEvent, then FOnDbClick.
  void DoNodeDbClick(const QString& APageID);
  // Writes the worker's tree into the project (see MapTreeIntoProject).
  void MapProjectTree();
  bool CanExecuteAction(TMindMapAction AAction) const;
  void ExecuteAction(TMindMapAction AAction);

  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor AValue);
  TWorkerTheme Theme() const { return FTheme; }
  void SetTheme(TWorkerTheme AValue);
  bool IsNodeGradient() const { return FIsNodeGradient; }
  void SetIsNodeGradient(bool AValue);
  void SetContentScale(float AValue);
  float GetContentScale() const;

  IMindMapView* MindMapView() const { return FMindMapView; }
  TDiagramWorker* MindMapContent() const;
  TTrashContent* TrashContent() const;
  TProjectManager* ProjectManager() const { return FProjectManager; }
  // The worker's tree as the write-back takes it.
  TMindMapTreeNode TakeTree() const;

  TCloseProc FOnClose;
  TDbClickProc FOnDbClick;

 protected:
  mvp_single::IMVPView* DoCreateView(QWidget* AParent) override;
  void DoShow() override;

 private:
  void DoCreateMindMapContent();
  void SaveSettings();
  // Writes back when the worker changed; true when it did.
  bool ApplyChanges();
  // Settings kept and the map written back; a failure leaves the map open.
  bool WriteBackToLeave();
  // Runs a way out of the map; a failure is shown and the map stays open.
  void Leave(const std::function<void()>& AProc);
  void ExportImageOnce();

  TProjectManager* FProjectManager = nullptr;
  IMindMapView* FMindMapView = nullptr;
  QPointer<TDiagramWorker> FMindMapContent;  // owned through its parent
  QPointer<TTrashContent> FTrashContent;    // owned through its parent
  TAlphaColor FBackgroundColor = 0;
  TWorkerTheme FTheme = TWorkerTheme::wtBlue;
  bool FIsNodeGradient = false;
  bool FIsLeft = false;
  bool FExporting = false;
  QPointer<QWidget> FExportDialog;  // the export's save dialog while it is open
  std::function<void()> FAfterExport;
};

}  // namespace tavlo::mindmap
