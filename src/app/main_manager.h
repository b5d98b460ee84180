#pragma once

#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/editor_types.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_object.h"
#include "foundation/option_types.h"
#include "toolkit/drag_target.h"

class QMimeData;

namespace tavlo {

class TFeskGroup;
class TFeskComponent;
class TFeskBaseIconAsset;
class TFeskPage;
class TFeskComState;
class __TFeskLink;

namespace app {

class TFrm_Main;

// The main window's display operations and its handlers of page-editor events,
// kept apart from the window class. It has no state of its own: it works on the
// window's fields and controls.
class TMainManager {
 public:
  explicit TMainManager(TFrm_Main& AForm) : FForm(AForm) {}

  // The work status label: project, page path and size, or the saving notice
  // of a large project when ALargeCheck is asked.
  void UpdatePageWorkStatus(bool ARepaint, bool ALargeCheck);
  // The selection label above the property panel.
  void UpdateSelComName();
  // Flattened away while a preview runs, back to its height after it.
  void SetStatusBarVisible(bool AVisible);
  // The page editor's active group; none without a page editor.
  TFeskGroup* GetActiveGroup() const;
  // Places a phone, pad or web page in the middle of the work area, then
  // refreshes what depends on the page's place and zoom.
  void CenterPageWorker(bool AReAlign);
  // The work area's fill for the platform, zoom and preview.
  void UpdateWorkAreaColors();
  // Ends a hand drag of the page.
  void StopPageWorkerDragging();

  // Page-editor events.
  void OnAfterPageLoad();
  // Phone and pad pages: the clip markers follow the page's stored clip area.
  void ApplyPageClipArea();
  // Preview hides the clip markers; its end lays them out again from the page.
  void SetClipPreview(bool AOn);
  // Keeps the clip area's distance to the page bottom when the page resizes.
  void UpdatePageClipArea(float AOldWidth, float AOldHeight, float ANewWidth, float ANewHeight);
  void OnContentChanged(TPageContentChangedType AType);
  void OnContentSizeChanged(float AOldWidth, float AOldHeight, float ANewWidth, float ANewHeight);
  void OnZoomChange(float AOldValue);
  void OnGroupChainChange(const QList<TFeskComponent*>& AChain);
  void OnSelectedItemChange();
  void OnLibraryChange(TLibType ALibType);
  void OnTextInputerVisibleChange(bool AVisible);
  void OnError(const QString& AErrorName);
  void OnTriggerExternalLinkEvent(TFeskComponent* ACom);

  // -- project life cycle --

  // -- end of project life cycle --

  // -- window events, menus and toolbar --

  // -- end of window events, menus and toolbar --

  // -- keyboard, mouse and edit commands --

  // -- end of keyboard, mouse and edit commands --

  // -- library list, view commands and panel toggles --

  // -- end of library list, view commands and panel toggles --

  // -- property side panel and page links --
  // The property panel's change report: the page editor applies it (one undo
  // step when asked) and every component hears of it.
  void ApplyPropertyValueChange(const QList<TFeskComponent*>& AComList, const QString& APropName,
                                bool AIsRecordUndo, const IUndoValuePtr& AUndoValue, TFeskComState* AState,
                                const QVariant& AValue);
  // The side panel follows the selection: its properties, or the page's.
  void LoadSidePanelSelection();
  // The page's properties at the page level; inside a group the panel hides.
  void RefreshPagePropPanel();
  // A component (or, without one, the selection) changed these properties.
  void OnComPropChange(QObject* ASender, const QStringList& APropNames);
  // Page-link panel handlers.
  void OnTargetLinkSelected(__TFeskLink* ALink, TFeskPage* APage);
  void OnCreateGoBackLink(TFeskComponent* ASelCom, __TFeskLink* ALink);
  void OnPageLinkPanelCreatePageWithLink(const QString& ASourceComID, __TFeskLink* ALink);
  void OnShowTargetPageThumb(__TFeskLink* ALink, QPointF APoint, bool AIsShow);
  // Where the target page's thumbnail goes, in the editor's coordinates, for the
  // link panel's target bar at AGlobalPos.
  QPointF TargetThumbPoint(QPoint AGlobalPos) const;
  void OnSkipToTargetPage(const QString& AComID, const QString& ATargetPageID);
  // The picked page transition goes to every selected component's links.
  void OnAniSelectedChange(TFeskLinkAnimateType AAniType);
  // Switches off every action's shortcut except those named (case ignored)
  // and remembers the states; a restore gives them back.
  void SuspendActionShortCuts(const QStringList& AExcept);
  void RestoreActionShortCuts();
  // -- end of property side panel and page links --

  // -- inserting and pasting --
  // A new component of the type at APoint (the active group's coordinates),
  // put on the grid when snapping to it is on; none without an editor, while
  // the page is locked, or when the group makes none.
  TFeskComponent* AddComponentByType(const QString& ATypeID, QPointF APoint, bool AIsAddUndo);
  // A component from the library, selected alone as one undo step: at the
  // view's corner, or at APoint. An icon takes AAsset, which goes first in
  // its recent list.
  TFeskComponent* InsertComponentFromLibrary(const QString& ATypeID, bool AIsAtViewCorner, QPointF APoint,
                                             TFeskBaseIconAsset* AAsset = nullptr);
  // The top layer's drag handlers; APoint in the top layer's coordinates.
  void TopLayerDragOver(const TDragObject& AData, TDragOperation& AOperation);
  void TopLayerDragDrop(const TDragObject& AData, QPointF APoint);
  // Whether files dragged over the window may be dropped on the page.
  bool CanAcceptDroppedFiles(const QMimeData* AData);
  // A JPEG or PNG file as a new image, a GIF file as a new "Gif", at APoint in
  // one undo step; none (and AError for a refused picture) otherwise.
  TFeskComponent* InsertImageFile(const QString& AFileName, QPointF APoint, QString& AError);
  // The GIF steps of InsertImageFile, for the temporary copy of the file.
  TFeskComponent* InsertGifFile(const QString& ACopy, QPointF APoint, QString& AError);
  // Files dragged from the desktop over the page's view (AViewport) and their drop;
  // the view passes them to the window once InstallFileDrop ran.
  void InstallFileDrop();
  bool CanTakeDroppedFiles(const QMimeData* AData, QWidget* AViewport, QPointF APoint);
  bool DropFiles(const QMimeData* AData, QWidget* AViewport, QPointF APoint);
  // An instance of the master at APoint in the active group.
  void InsertMaster(const QString& AMasterID, QPointF APoint);
  // The paste command: image files, else a bitmap, text or copied components
  // from the clipboard. (0, 0) lets the paste choose its place.
  void PasteComponents(QPointF APoint);
  // The mouse position in page content coordinates.
  QPointF GetPastePosition();
  // The selection as a picture at scale 1, and its saving to a chosen file.
  QImage SelectionImage();
  void SaveSelectionAsImage();
  // The clipboard steps of PasteComponents.
  bool PasteImageFiles(QPointF APoint);
  TFeskComponent* PasteBitmapAsImage(QPointF APoint);
  TFeskComponent* PasteTextAsTextArea(QPointF APoint);
  void PasteCopiedComponents(QPointF APoint);
  // At most this many image files go in with one paste, and this much text.
  static constexpr int kMaxPasteImages = 5;
  static constexpr int kMaxPasteTextLength = 5120;

 private:
  TFeskComponent* InsertDroppedComponent(const QString& ATypeID, QPoint APoint);
  // An "Icon" holding a dragged library icon at the point, as one undo step.
  TFeskComponent* InsertDroppedIcon(TFeskBaseIconAsset* AAsset, QPoint APoint);
  // The active group's point of a top-layer point.
  QPointF TopLayerToActiveGroup(QPointF APoint);

 public:
  // -- end of inserting and pasting --

 private:
  TFrm_Main& FForm;
};

}  // namespace app
}  // namespace tavlo
