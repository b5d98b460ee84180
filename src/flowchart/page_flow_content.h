/*
 * Pairs a scroll view with the content item it shows, each holding a pointer to the other: the
 * view passes on resizes, scrolling and keys, and the content reads the viewport and moves the
 * scroll bar. The content owns the parameters, the picture cache, the lines and the build thread,
 * and reports the user's choices through its std::function members. LoadPages has to come first,
 * as ReloadPages does nothing before it. Loading ends later, so work that needs the chart at rest
 * goes through WaitLoadingDone.
 */
#pragma once

// The flow chart's surface: the page boxes in rows with the routed link lines
// over them, and the scroll view that shows it.

#include <QGraphicsView>
#include <QList>
#include <QSize>
#include <QTimer>
#include <functional>
#include <memory>
#include <thread>

#include "core/editor_records.h"
#include "flowchart/flowchart_image_cache.h"
#include "flowchart/flowchart_maps.h"
#include "flowchart/page_flow_item.h"
#include "flowchart/page_link_lines.h"
#include "foundation/flowchart_params.h"
#include "platform/control.h"

class QGraphicsScene;

namespace tavlo {

class TFeskAbstractDocument;
class TLinkLineDrawingboard;

// wsWorking covers a line build only. Picture loading is tracked in FLoading, and IsPagesLoadDone
// asks for both.
enum class TFlowChartLoadingState { wsIdle, wsWorking };
using TLoadDoneProc = std::function<void()>;
using TPageDbClickEvent = std::function<void(TFeskPage* APage)>;
using TSelectedPageChangeEvent = std::function<void(TFeskPage* APage)>;

class IPageFlowScrollViewListener {
 public:
  virtual ~IPageFlowScrollViewListener() = default;
  virtual void OnScrollViewResize() = 0;
  // The view calls this only when the vertical position moved, and passes 0 for x in both points.
  virtual void OnScrollViewViewportChange(QPointF OldPosition, QPointF NewPosition) = 0;
};

class TPageFlowScrollView;

class TPageFlowChartContent : public TControl, public IPageFlowScrollViewListener {
  Q_OBJECT
 public:
  static constexpr int kResizeDelayMs = 50;
  static constexpr int kScrollDelayMs = 1;

  // ACacheFolder: the preview cache's folder; empty for the user's cache folder.
  explicit TPageFlowChartContent(QGraphicsItem* AParent = nullptr, const QString& ACacheFolder = QString());
  ~TPageFlowChartContent() override;

  TFlowChartParams& Params() { return *FParams; }
  TFlowChartImageCache* ImageCaches() { return FImageCaches.get(); }
  TPageFlowLoading& Loading() { return FLoading; }
  // The project's default page size, unscaled.
  QSize ProjectDefaultPageSize() const { return FProjectParams.FDefaultPageSize; }
  // Holds until the next LoadPages that is not dropped, which copies the project's own parameters
  // over it. Boxes already placed stay as they are until the next layout.
  void SetProjectDefaultPageSize(QSize AValue) { FProjectParams.FDefaultPageSize = AValue; }

  // Not owned. With null, the viewport counts as 0 high at top 0 and the view size as 500 by 500,
  // so a layout still works without a view.
  void SetScrollBox(TPageFlowScrollView* AValue) { FScrollBox = AValue; }
  // Rebuilds the chart for the pages of the project; dropped while lines are built.
  void LoadPages(TFeskAbstractDocument* AProject, const QList<TFeskPage*>& APages);
  void ReloadPages();
  // ALoadDone may run before this returns or later, and not at all if another call replaces it
  // while it waits.
  void TerminateLoadPages(TLoadDoneProc ALoadDone);
  void WaitLoadingDone(TLoadDoneProc ALoadDone);
  bool IsPagesLoadDone() const;
  TFlowChartLoadingState LoadingState() const { return FLoadingState; }
  // Loads the boxes meeting the band and drops the other pictures.
  void LoadRange(int ATop, int ABottom);
  void LoadVisibleItems();

  const QList<TFeskPage*>& PageList() const { return FPageList; }
  const QList<TPageFlowItem*>& Items() const { return FPageFlowItems; }
  TPageFlowItem* FindChartItemByPage(TFeskPage* APage) const;
  int PageColumn() const { return FPageColumn; }
  int PageRow() const { return FPageRow; }
  int PageHorizontalInterval() const { return FPageHorizontalInterval; }
  int PageVerticalInterval() const { return FPageVerticalInterval; }
  QSize ContentSize() const { return FContentSize; }
  QSize DefaultPageSize() const { return FDefaultPageSize; }
  QSize GetViewSize() const;
  float CalcDefaultPageScale(int AViewWidth) const;

  TPageFlowItem* CurrentSelected() const { return FCurrentSelected; }
  void SetCurrentSelected(TPageFlowItem* AValue);
  void SelNone();
  TLinkLineDrawingboard* Drawingboard() const { return FLineDrawingboard; }
  TDocumentLinkLines& LinkLines() { return FLinkLines; }
  bool Enable() const { return FEnable; }
  // The content switches itself off on Escape and when a page is opened, so its user has to switch
  // it on again before clicks and keys work.
  void SetEnable(bool AValue) { FEnable = AValue; }

  // Input as the view hands it over, in content coordinates.
  void DrawingboardClick(QPointF APoint, bool ADouble);
  // True when the key was taken.
  bool KeyDown(int AKey);

  TPageDbClickEvent OnPageDbClick;
  TSelectedPageChangeEvent OnSelectedPageChangeEvent;
  std::function<void()> OnCloseEvent;

  // IPageFlowScrollViewListener
  void OnScrollViewResize() override;
  void OnScrollViewViewportChange(QPointF OldPosition, QPointF NewPosition) override;

 protected:
  void Paint(QPainter* APainter) override;

 private:
  // Shared by the worker and the queued call that follows it, so it lives until the later of them
  // is done.
  struct TLineBuild;
  void RebuildFor(const QList<TFeskPage*>& APages);
  void FreeItems();
  QSize GetDefaultPageSize() const;
  void DoLoadPages();
  void LayoutItems(int AWrapWidth);
  void StartLineBuild();
  void LineBuildDone(const std::shared_ptr<TLineBuild>& ABuild);
  void LoadDoneCheck();
  void ParamChanged(TParamChangeType AType);
  void DispatchDbClickPageEvent(TFeskPage* APage);
  void ScrollTo(qreal ATop);
  int ClientHeight() const;
  qreal ViewportTop() const;

  bool FEnable = true;
  bool FHasLoadPages = false;
  std::unique_ptr<TFlowChartParams> FParams;
  std::unique_ptr<TFlowChartImageCache> FImageCaches;
  TPageFlowLoading FLoading;
  // The one procedure waiting for loading to end; empty when nothing waits.
  TLoadDoneProc FPageLoadDoneProc;
  TFeskAbstractDocument* FProject = nullptr;
  TFeskProjectParams FProjectParams;
  QList<TFeskPage*> FPageList;
  QList<TPageFlowItem*> FPageFlowItems;
  TPageFlowScrollView* FScrollBox = nullptr;
  int FPageColumn = 0;
  int FPageRow = 0;
  int FPageVerticalInterval = 200;
  int FPageHorizontalInterval = 100;
  QSize FContentSize;
  QSize FDefaultPageSize;
  // Exchanged as a whole after each build, so the board has to be given the new trunk points.
  // FLinkLines keeps its address instead.
  std::unique_ptr<TFlowChartMaps> FChartMaps;
  TDocumentLinkLines FLinkLines;
  TLinkLineDrawingboard* FLineDrawingboard = nullptr;
  // Points to one of the boxes in FPageFlowItems, so it is cleared before they are deleted.
  TPageFlowItem* FCurrentSelected = nullptr;
  QTimer FResizeChangedTimer;
  QTimer FScrollTimer;
  int FLastScrollBaseLine = 0;
  TFlowChartLoadingState FLoadingState = TFlowChartLoadingState::wsIdle;
  // Joined on the object's side before a new build, when a result arrives and in the destructor.
  std::thread FBuildThread;
};

// The view of the chart: the content is its scene's only top item at (0, 0).
class TPageFlowScrollView : public QGraphicsView {
  Q_OBJECT
 public:
  explicit TPageFlowScrollView(QWidget* AParent = nullptr, const QString& ACacheFolder = QString());
  ~TPageFlowScrollView() override;

  TPageFlowChartContent* Content() const { return FPageFlowContent; }
  // The width without the vertical scroll bar and the client height, rounded.
  QSize GetNoneScrollBarContentSize() const;

 protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void scrollContentsBy(int ADx, int ADy) override;

 private:
  QGraphicsScene* FScene;
  TPageFlowChartContent* FPageFlowContent;
  // The same object as FPageFlowContent, seen as a listener; null once the view's destructor has
  // begun.
  IPageFlowScrollViewListener* FScrollViewListener;
};

}  // namespace tavlo
