/*
 * Lays the project's pages out as boxes in rows, loads pictures for the boxes near the viewport
 * and routes the link lines between them on a worker thread. LoadPages and ReloadPages first stop
 * running loads, then place the boxes, clear the old lines and start a build. Its result comes
 * back as a queued call that swaps in the new lines and sets the state back to idle. FLoadingState
 * and a single pending procedure keep these steps apart: a rebuild waits for picture loading and
 * is dropped during a line build.
 */
#include "flowchart/page_flow_content.h"

#include <QGraphicsScene>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <exception>

#include "document/abstract_document.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "flowchart/executor.h"
#include "flowchart/link_line_drawingboard.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

int TruncOf(double AValue) { return static_cast<int>(std::trunc(AValue)); }

// Cuts each edge toward zero, so 10.9 becomes 10 and -0.5 becomes 0.
TFlowRect TruncRect(const QRectF& ARect) {
  return {TruncOf(ARect.left()), TruncOf(ARect.top()), TruncOf(ARect.right()), TruncOf(ARect.bottom())};
}

}  // namespace

// What the line-building thread reads and makes: a copy of the boxes'
// geometry and areas in, new router and line lists out.
struct TPageFlowChartContent::TLineBuild {
  // One box as it stood when the build began. Page is a plain pointer whose ID is read on the
  // worker, so the page has to live until the build has ended.
  struct TBox {
    TFeskPage* Page;
    int Row;
    int Column;
    TFlowRect Bound;
    TFlowRect Actual;
    TLinkAreaList Areas;
  };
  std::vector<TBox> Boxes;
  int HorizontalInterval = 0;
  int VerticalInterval = 0;
  int DefaultWidth = 0;
  int Width = 0;
  int Height = 0;
  int Rows = 0;
  int Columns = 0;
  std::unique_ptr<TFlowChartMaps> Maps = std::make_unique<TFlowChartMaps>();
  TDocumentLinkLines Lines;
  bool Failed = false;

  // Runs on the worker. The cells are filled before RefreshMapData, and paths are asked for only
  // after it. An exception is left to the thread function, and the lines added up to then stay in
  // Lines.
  void Run() {
    TFlowChartMaps& maps = *Maps;
    maps.Clear();
    maps.SetHorizontalInterval(HorizontalInterval);
    maps.SetVerticalInterval(VerticalInterval);
    maps.SetWidth(Width);
    maps.SetHeight(Height);
    maps.Coords().SetSize(Rows, Columns);
    for (const TBox& box : Boxes) {
      TCoordItem& cell = maps.Coords().GetItem2(box.Row, box.Column);
      cell.BoundRect = box.Bound;
      cell.ActualRect = box.Actual;
    }
    // The default cells repeat the grid of LayoutItems: the first row starts one horizontal
    // interval down, and later rows are a vertical interval apart. With an interval of 100 and a
    // width of 200, columns start at 100, 400 and 700.
    int y = HorizontalInterval;
    for (int row = 0; row < Rows; ++row) {
      // Column 0 can stand for the whole row, as LayoutItems starts each row there and stretches
      // its boxes to one height.
      const TFlowRect& first = maps.Coords().GetItem2(row, 0).BoundRect;
      const int r = first.Bottom - first.Top;
      int x = HorizontalInterval;
      for (int column = 0; column < Columns; ++column) {
        maps.Coords().GetItem2(row, column).DefaultRect = {x, y, x + DefaultWidth, y + r};
        x += DefaultWidth + HorizontalInterval;
      }
      y += r + VerticalInterval;
    }
    maps.RefreshMapData();
    for (const TBox& box : Boxes) {
      for (const TLinkArea& area : box.Areas) {
        const auto target = std::find_if(Boxes.begin(), Boxes.end(),
                                         [&](const TBox& b) { return b.Page != nullptr && b.Page->ID() == area.PageID; });
        if (target == Boxes.end()) continue;  // not in the chart, a hidden page for one
        Lines.AddLinePath(box.Page,
                          maps.GetLinkLinePath(area.Rect, box.Row, box.Column, target->Row, target->Column));
      }
    }
  }
};

TPageFlowChartContent::TPageFlowChartContent(QGraphicsItem* AParent, const QString& ACacheFolder)
    : TControl(AParent),
      FParams(std::make_unique<TFlowChartParams>()),
      FImageCaches(std::make_unique<TFlowChartImageCache>(ACacheFolder)),
      FChartMaps(std::make_unique<TFlowChartMaps>()) {
  FParams->OnChange = [this](TParamChangeType AType) { ParamChanged(AType); };
  FLoading.SetOnLoadDone([this](TPageFlowLoading*) {
    // After the reporting box has returned: the pending work may free boxes.
    QMetaObject::invokeMethod(this, [this] { LoadDoneCheck(); }, Qt::QueuedConnection);
  });
  // The board keeps the address of FLinkLines, so a build swaps the contents of that member and
  // leaves the object in place.
  FLineDrawingboard = new TLinkLineDrawingboard(this, &FLinkLines);
  FLineDrawingboard->SetParams(FParams.get());
  // Above siblings left at the default z of 0, the board takes the clicks for the whole surface,
  // and DrawingboardClick then finds the box under the point.
  FLineDrawingboard->setZValue(1);
  FLineDrawingboard->setFlag(QGraphicsItem::ItemIsFocusable);
  FLineDrawingboard->OnDrawingboardClick = [this](QObject*, QPointF APoint, TClickType AType) {
    DrawingboardClick(APoint, AType == TClickType::mtDbClick);
  };
  FImageCaches->Load();
  // Each start begins the delay again, so a burst of resize events leads to one reload after the
  // last of them.
  FResizeChangedTimer.setSingleShot(true);
  FResizeChangedTimer.setInterval(kResizeDelayMs);
  connect(&FResizeChangedTimer, &QTimer::timeout, this, [this] { ReloadPages(); });
  FScrollTimer.setSingleShot(true);
  FScrollTimer.setInterval(kScrollDelayMs);
  connect(&FScrollTimer, &QTimer::timeout, this, [this] { LoadVisibleItems(); });
}

TPageFlowChartContent::~TPageFlowChartContent() {
  MarkDestroying();
  // Destroying a joinable std::thread ends the program, and the worker still needs this object to
  // post its result, so it is waited for before anything is freed.
  if (FBuildThread.joinable()) FBuildThread.join();
  // Taken away before the boxes go, so a report made while they are freed posts no further check.
  FLoading.SetOnLoadDone(nullptr);
  FreeItems();
  // Boxes placed here by others go while the bookkeeping they report to lives.
  for (QGraphicsItem* child : childItems()) {
    if (auto* box = dynamic_cast<TPageFlowItem*>(child)) delete box;
  }
  FImageCaches->Save();
}

// Clears the selection without raising OnSelectedPageChangeEvent. The list is emptied before the
// boxes are deleted, so code run by their destructors finds no half-deleted entries in it.
void TPageFlowChartContent::FreeItems() {
  FCurrentSelected = nullptr;
  if (FLineDrawingboard != nullptr) FLineDrawingboard->SetCurrentPage(nullptr);
  const QList<TPageFlowItem*> items = std::exchange(FPageFlowItems, {});
  qDeleteAll(items);
}

// The project is remembered even when the call is dropped, so a later ctMakeFlow works on it. The
// readable pages are captured by value, as the rebuild may run only after this has returned.
void TPageFlowChartContent::LoadPages(TFeskAbstractDocument* AProject, const QList<TFeskPage*>& APages) {
  AssertTrue(AProject != nullptr, QStringLiteral("The flow chart needs a project"));
  FProject = AProject;
  if (FLoadingState == TFlowChartLoadingState::wsWorking) return;
  FProjectParams = AProject->ProjectParam().Params;
  // A page whose stored entry cannot be read has no box (its reader named it).
  const QList<TFeskPage*> pages = ReadablePages(APages);
  TerminateLoadPages([this, pages] { RebuildFor(pages); });
}

void TPageFlowChartContent::RebuildFor(const QList<TFeskPage*>& APages) {
  FPageList = APages;
  FParams->DefaultPageScale = CalcDefaultPageScale(GetViewSize().width());
  if (FParams->IsUseDefaultPageScale) {
    // The reload this would ask for is the rebuild itself.
    const TParamChangeEvent change = std::exchange(FParams->OnChange, nullptr);
    FParams->SetPageScale(FParams->DefaultPageScale);
    FParams->OnChange = change;
  }
  FreeItems();
  for (TFeskPage* page : APages) {
    auto* box = new TPageFlowItem(this);
    box->SetPage(page);
    box->CreateLayout();
    FPageFlowItems.append(box);
  }
  DoLoadPages();
  // Until this is set, ReloadPages returns early and a resize starts no timer.
  FHasLoadPages = true;
}

// Keeps the boxes and only lays them out again. A call before the first load or during a line
// build is dropped, not queued.
void TPageFlowChartContent::ReloadPages() {
  if (!FHasLoadPages || FLoadingState != TFlowChartLoadingState::wsIdle) return;
  TerminateLoadPages([this] { DoLoadPages(); });
}

// Tells the boxes and the executor to stop, then leaves the next step to WaitLoadingDone, as a
// load may report its end only later. A line build is not stopped, but the step waits for it too.
void TPageFlowChartContent::TerminateLoadPages(TLoadDoneProc ALoadDone) {
  for (TPageFlowItem* box : FPageFlowItems) box->EndLoadPage();
  TExecutor::TerminateAllTask();
  WaitLoadingDone(std::move(ALoadDone));
}

// There is one slot for pending work: a new call replaces what was waiting, and the replaced
// procedure is never run. When all is at rest, ALoadDone runs before this returns.
void TPageFlowChartContent::WaitLoadingDone(TLoadDoneProc ALoadDone) {
  if (IsPagesLoadDone()) {
    FPageLoadDoneProc = nullptr;
    if (ALoadDone) ALoadDone();
  } else {
    FPageLoadDoneProc = std::move(ALoadDone);
  }
}

bool TPageFlowChartContent::IsPagesLoadDone() const {
  return FLoading.IsLoadDone() && FLoadingState == TFlowChartLoadingState::wsIdle;
}

// Called after picture loading and after a line build; whichever ends last finds both conditions
// met and runs the pending work.
void TPageFlowChartContent::LoadDoneCheck() {
  if (!IsPagesLoadDone() || !FPageLoadDoneProc) return;
  // Emptied before the call, since the procedure may itself store a new one that has to survive.
  const TLoadDoneProc proc = std::exchange(FPageLoadDoneProc, nullptr);
  proc();
}

QSize TPageFlowChartContent::GetViewSize() const {
  if (FScrollBox == nullptr) return QSize(500, 500);
  if (FParams->PageShowMode() == TFlowChartShowMode::smFixedRowPageSize) {
    return FScrollBox->viewport()->size();
  }
  const QSize size = FScrollBox->GetNoneScrollBarContentSize();
  // The fallback needs both sides under 500: 300 by 400 becomes 500 by 500, while 300 by 600 stays
  // as it is.
  return size.width() < 500 && size.height() < 500 ? QSize(500, 500) : size;
}

QSize TPageFlowChartContent::GetDefaultPageSize() const {
  const QSize project = FProjectParams.FDefaultPageSize;
  const double scale = FParams->PageScale();
  const QSize size(RoundHalfEvenInt(project.width() * scale), RoundHalfEvenInt(project.height() * scale));
  if (!FParams->IsShowDeviceShell()) return size;
  QRect screen;
  return DoMeasurePhoneShellSize(size, FProjectParams.FeskPlatform, FProjectParams.ScreenOrientation, screen);
}

// Looks in steps of 0.1 for a scale whose page width lies between minW and maxW: lower is the
// smallest step that reaches minW, upper the largest that stays within maxW. A view of 1300 gives
// a band of 72 to 100, and a page 400 wide without a shell then gets about 0.2, or 80 pixels.
float TPageFlowChartContent::CalcDefaultPageScale(int AViewWidth) const {
  const int maxW = TruncOf((AViewWidth - 100) / 6.0) - 100;
  const int minW = TruncOf((AViewWidth - 100) / 7.0) - 99;
  const QSize project = FProjectParams.FDefaultPageSize;
  const auto widthAt = [&](float s) {
    if (!FParams->IsShowDeviceShell()) return TruncOf(project.width() * static_cast<double>(s));
    QRect screen;
    const QSize content(TruncOf(project.width() * static_cast<double>(s)),
                        TruncOf(project.height() * static_cast<double>(s)));
    return DoMeasurePhoneShellSize(content, FProjectParams.FeskPlatform, FProjectParams.ScreenOrientation, screen)
        .width();
  };
  // Each bound stays at 0.1 when none of the ten steps passes its test.
  float lower = 0.1f;
  float upper = 0.1f;
  float s = 0.1f;
  for (int i = 0; i < 10; ++i, s += 0.1f) {
    if (widthAt(s) >= minW) {
      lower = s;
      break;
    }
  }
  s = 1.0f;
  for (int i = 0; i < 10; ++i, s -= 0.1f) {
    if (widthAt(s) <= maxW) {
      upper = s;
      break;
    }
  }
  // No step falls inside the band, so the middle is taken. In a view of 1300, a page 600 wide
  // measures 60 at 0.1 and 120 at 0.2, which gives upper 0.1, lower 0.2 and a result of 0.15, or
  // 90 pixels. The 0.001 allows for float drift from the repeated steps.
  if (upper < lower - 0.001f) {
    return QString::number((upper + lower) / 2, 'f', 2).toFloat();
  }
  return upper;
}

// The layout comes first, because the visible range, the board's size and the line build all read
// the positions and sizes it sets.
void TPageFlowChartContent::DoLoadPages() {
  FDefaultPageSize = GetDefaultPageSize();
  const int d = FDefaultPageSize.width();
  int wrap = 0;
  FPageVerticalInterval = 200;
  if (FParams->PageShowMode() == TFlowChartShowMode::smFixedRowPageSize) {
    FPageHorizontalInterval = 100;
    // Four pages of 200 give 300 * 4 + 100 + 1 = 1301.
    wrap = (FPageHorizontalInterval + d) * FParams->FixedRowPageCount() + FPageHorizontalInterval + 1;
  } else {
    const int view = GetViewSize().width();
    // A view too narrow for one page gets d + 202, which still yields n = 1. Otherwise the spare
    // width is shared out evenly: a view of 1100 with d = 200 gives n = 3 and gaps of (1100 - 600)
    // / 4 = 125.
    wrap = d + 200 >= view ? d + 202 : view;
    const int n = std::max(1, TruncOf((wrap - 100) / static_cast<double>(d + 100)));
    FPageHorizontalInterval = TruncOf((wrap - n * d) / static_cast<double>(n + 1));
  }
  LayoutItems(wrap);
  LoadVisibleItems();
  // The old lines no longer fit the moved boxes. The board's pointers to the selected path and the
  // trunk points are reset here too, before it can paint again.
  FLinkLines.Clear();
  FChartMaps->Clear();
  FLineDrawingboard->SetSelectedLinkLinePath(nullptr);
  FLineDrawingboard->SetTrunkPoints(nullptr);
  FLineDrawingboard->SetSize(QSizeF(FContentSize));
  FLineDrawingboard->setFocus();
  FLineDrawingboard->update();
  StartLineBuild();
}

void TPageFlowChartContent::LayoutItems(int AWrapWidth) {
  const int hi = FPageHorizontalInterval;
  const int d = FDefaultPageSize.width();
  qreal x = hi;
  qreal y = hi;
  qreal h = 0;
  int row = 0;
  int column = 0;
  QList<TPageFlowItem*> rowItems;
  const auto closeRow = [&] {
    // A row's height is known only once the row is complete, so its boxes are stretched to the
    // tallest one here.
    for (TPageFlowItem* box : rowItems) box->SetSize(QSizeF(box->Width(), h));
    rowItems.clear();
  };
  for (TPageFlowItem* box : FPageFlowItems) {
    box->setParentItem(this);
    const QSize m = box->GetMeasureSize();
    // With a wrap of 1100, gaps of 125 and boxes 200 wide, boxes start at 125, 450 and 775. The
    // third ends at 975, exactly on the limit, and the fourth opens a new row.
    if (x + m.width() > AWrapWidth - hi) {
      closeRow();
      y = y + std::ceil(h) + FPageVerticalInterval;
      x = hi;
      h = 0;
      ++row;
      column = 0;
    }
    h = std::max<qreal>(h, m.height());
    box->SetSize(QSizeF(m));
    box->setPos(TruncOf(x), TruncOf(y));
    box->SetCell(row, column);
    box->RealignContent();
    rowItems.append(box);
    // A wide box takes up whole grid columns, so the next box starts on a column edge again. With
    // gaps of 100 and d = 200, a box 450 wide gives k = ceil(550 / 300) = 2 and moves x by 600.
    if (m.width() > d) {
      const int k = static_cast<int>(std::ceil((hi + m.width()) / static_cast<double>(hi + d)));
      x += k * (d + hi);
      column += k;
    } else {
      x += hi + m.width();
      column += 1;
    }
  }
  // The last row has no following box that would close it.
  closeRow();
  const qreal height = y + std::ceil(h) + FPageVerticalInterval;
  SetSize(QSizeF(AWrapWidth, height));
  FContentSize = QSize(RoundHalfEvenInt(Width()), RoundHalfEvenInt(Height()));
  // Counts with the base gap of 100 rather than the widened one, which agrees with n in
  // DoLoadPages: a width of 1100 with d = 200 gives 1000 / 300, so 3.
  FPageColumn = std::max(1, TruncOf((FContentSize.width() - 100) / static_cast<double>(d + 100)));
  FPageRow = FPageFlowItems.isEmpty() ? 0 : row + 1;
  // The view's scroll range follows the scene rect.
  if (scene() != nullptr) scene()->setSceneRect(QRectF(QPointF(0, 0), QSizeF(FContentSize)));
}

void TPageFlowChartContent::LoadVisibleItems() {
  const int top = TruncOf(ViewportTop());
  const int client = ClientHeight();
  FLastScrollBaseLine = top;
  // Adds one viewport height above and below, so short scrolls meet boxes already asked to load.
  // With a top of 1000 and a height of 600 the band is 399 to 2202.
  LoadRange(top - client - 1, TruncOf(client + ViewportTop()) + client + 2);
}

void TPageFlowChartContent::LoadRange(int ATop, int ABottom) {
  AssertTrue(ABottom >= ATop);
  FLoading.BeforeLoading();
  for (TPageFlowItem* box : FPageFlowItems) {
    const qreal top = box->y();
    const qreal bottom = box->y() + box->Height();
    // The third test catches a box taller than the band, which has neither edge inside it.
    const bool meets = (top >= ATop && top <= ABottom) || (bottom >= ATop && bottom <= ABottom) ||
                       (top <= ATop && bottom >= ABottom);
    if (meets) {
      if (!box->IsLoaded()) box->StartLoadPage();
    } else if (box->IsLoaded()) {
      box->RecylePage();
    }
  }
  FLoading.AfterLoading();
}

// Copies what routing needs on the calling thread, so the worker doesn't read the boxes while they
// change. Link areas are refreshed after the layout and just before they are copied.
void TPageFlowChartContent::StartLineBuild() {
  auto build = std::make_shared<TLineBuild>();
  build->HorizontalInterval = FPageHorizontalInterval;
  build->VerticalInterval = FPageVerticalInterval;
  build->DefaultWidth = FDefaultPageSize.width();
  build->Width = TruncOf(Width());
  build->Height = TruncOf(Height());
  build->Rows = FPageRow;
  build->Columns = FPageColumn;
  for (TPageFlowItem* box : FPageFlowItems) {
    box->RefreshLinkArea();
    build->Boxes.push_back({box->Page(), box->Row(), box->Column(),
                            TFlowRect::FromQRect(QRectF(box->pos(), box->Size()).toRect()),
                            TruncRect(QRectF(box->GetActualRect())), box->LinkAreaList()});
  }
  // Until LineBuildDone sets this back, LoadPages and ReloadPages drop their calls, so there is
  // one build at a time.
  FLoadingState = TFlowChartLoadingState::wsWorking;
  // Assigning to a std::thread that is still joinable would end the program.
  if (FBuildThread.joinable()) FBuildThread.join();
  FBuildThread = std::thread([this, build] {
    // An exception leaving the thread function would end the program. Caught here, a failure still
    // reaches LineBuildDone, without which the state would stay at wsWorking.
    try {
      build->Run();
    } catch (const std::exception& e) {
      build->Failed = true;
      TLogger::GetInstance().Error(QStringLiteral("Building the flow chart's lines failed: %1").arg(e.what()));
    } catch (...) {
      build->Failed = true;
      TLogger::GetInstance().Error(QStringLiteral("Building the flow chart's lines failed"));
    }
    // Dropped by Qt when the content is gone first (its destructor waits here).
    QMetaObject::invokeMethod(this, [this, build] { LineBuildDone(build); }, Qt::QueuedConnection);
  });
}

void TPageFlowChartContent::LineBuildDone(const std::shared_ptr<TLineBuild>& ABuild) {
  // Posting this call was the worker's last step, so the wait is short.
  if (FBuildThread.joinable()) FBuildThread.join();
  // The selected path belongs to the lines about to be swapped into ABuild, which are freed with
  // it.
  FLineDrawingboard->SetSelectedLinkLinePath(nullptr);
  std::swap(FLinkLines, ABuild->Lines);
  std::swap(FChartMaps, ABuild->Maps);
  FLineDrawingboard->SetTrunkPoints(&FChartMaps->TrunkArray());
  // Has to come before LoadDoneCheck, which would otherwise leave the pending work waiting.
  FLoadingState = TFlowChartLoadingState::wsIdle;
  if (!ABuild->Failed) FLineDrawingboard->setZValue(1);
  FLineDrawingboard->update();
  LoadDoneCheck();
}

TPageFlowItem* TPageFlowChartContent::FindChartItemByPage(TFeskPage* APage) const {
  for (TPageFlowItem* box : FPageFlowItems) {
    if (box->Page() == APage) return box;
  }
  return nullptr;
}

// The field is set before the board and the event hear of the change, so a handler that reads
// CurrentSelected gets the new box. Selecting the same box again raises nothing.
void TPageFlowChartContent::SetCurrentSelected(TPageFlowItem* AValue) {
  if (AValue == FCurrentSelected) return;
  if (FCurrentSelected != nullptr) FCurrentSelected->SelNone();
  FCurrentSelected = AValue;
  if (AValue != nullptr) AValue->Select();
  TFeskPage* page = AValue != nullptr ? AValue->Page() : nullptr;
  FLineDrawingboard->SetCurrentPage(page);
  if (OnSelectedPageChangeEvent) OnSelectedPageChangeEvent(page);
}

void TPageFlowChartContent::SelNone() {
  SetCurrentSelected(nullptr);
  FLineDrawingboard->SetSelectedLinkLinePath(nullptr);
}

// A double click opens the page under the point, but only while no lines are being built. On a
// single click a line wins over a box and leaves the page selection alone; a click on empty ground
// clears both.
void TPageFlowChartContent::DrawingboardClick(QPointF APoint, bool ADouble) {
  if (!FEnable) return;
  const QPoint point = APoint.toPoint();
  TPageFlowItem* hit = nullptr;
  for (TPageFlowItem* box : FPageFlowItems) {
    if (box->GetContentBoundRect().contains(point)) {
      hit = box;
      break;
    }
  }
  if (ADouble) {
    if (FLoadingState == TFlowChartLoadingState::wsIdle && hit != nullptr && OnPageDbClick) {
      DispatchDbClickPageEvent(hit->Page());
    }
    return;
  }
  TLinkLinePath* line = FLinkLines.FinLinkLinePath(point);
  if (line == nullptr) SetCurrentSelected(hit);
  FLineDrawingboard->SetSelectedLinkLinePath(line);
}

// Enter and Escape count as taken even when a build keeps them from acting, so the view doesn't
// handle them instead.
bool TPageFlowChartContent::KeyDown(int AKey) {
  if (!FEnable) return false;
  const bool idle = FLoadingState == TFlowChartLoadingState::wsIdle;
  switch (AKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (idle && FCurrentSelected != nullptr && OnPageDbClick) DispatchDbClickPageEvent(FCurrentSelected->Page());
      return true;
    case Qt::Key_Escape:
      if (idle) {
        FEnable = false;
        if (OnCloseEvent) OnCloseEvent();
      }
      return true;
    case Qt::Key_PageUp:
      ScrollTo(ViewportTop() - ClientHeight());
      return true;
    case Qt::Key_PageDown:
      ScrollTo(ViewportTop() + ClientHeight());
      return true;
    case Qt::Key_End:
      ScrollTo(Height() - ClientHeight());
      return true;
    case Qt::Key_Home:
      ScrollTo(0);
      return true;
    default:
      return false;
  }
}

// Input is switched off first, so a second click can't queue another opening. The handler runs
// after the current event has returned, and is tested again because it may have been cleared by
// then.
void TPageFlowChartContent::DispatchDbClickPageEvent(TFeskPage* APage) {
  FEnable = false;
  QMetaObject::invokeMethod(
      this, [this, APage] { if (OnPageDbClick) OnPageDbClick(APage); }, Qt::QueuedConnection);
}

// The scroll bar limits the value to its range, so callers may pass a top below 0 or past the end.
void TPageFlowChartContent::ScrollTo(qreal ATop) {
  if (FScrollBox != nullptr) FScrollBox->verticalScrollBar()->setValue(RoundHalfEvenInt(ATop));
}

int TPageFlowChartContent::ClientHeight() const {
  return FScrollBox != nullptr ? FScrollBox->viewport()->height() : 0;
}

qreal TPageFlowChartContent::ViewportTop() const {
  return FScrollBox != nullptr ? FScrollBox->verticalScrollBar()->value() : 0;
}

// ctReload keeps the boxes and places them anew, while ctMakeFlow picks the pages again and makes
// new boxes. Each case returns, so the error at the end is met only by a value outside the listed
// ones.
void TPageFlowChartContent::ParamChanged(TParamChangeType AType) {
  switch (AType) {
    case TParamChangeType::ctRepaint:
      FLineDrawingboard->update();
      return;
    case TParamChangeType::ctReload:
      ReloadPages();
      return;
    case TParamChangeType::ctMakeFlow:
      if (FProject != nullptr) {
        LoadPages(FProject, FParams->IsShowHidePage() ? FProject->GetAllPages()
                                                      : FProject->GetAllPagesWithoutHide(FParams->IsShowHideChildPage()));
      }
      return;
    case TParamChangeType::ctRefreshShell:
      if (FHasLoadPages) {
        for (TPageFlowItem* box : FPageFlowItems) box->RefreshDeviceShellParam();
      }
      update();
      return;
    case TParamChangeType::ctRefreshPageTitle:
      if (FHasLoadPages) {
        for (TPageFlowItem* box : FPageFlowItems) box->RefreshTitleParam();
      }
      update();
      return;
  }
  RaiseErrorText(QStringLiteral("UnKnown Error."));
}

void TPageFlowChartContent::OnScrollViewResize() {
  if (FHasLoadPages && GetViewSize() != FContentSize) FResizeChangedTimer.start();
}

// Restarting the short timer gathers several scroll steps into one pass over the boxes.
void TPageFlowChartContent::OnScrollViewViewportChange(QPointF, QPointF) { FScrollTimer.start(); }

void TPageFlowChartContent::Paint(QPainter* APainter) {
  APainter->fillRect(LocalRect(), QColor::fromRgba(FParams->BackgroundColor()));
}

// View.

TPageFlowScrollView::TPageFlowScrollView(QWidget* AParent, const QString& ACacheFolder)
    : QGraphicsView(AParent), FScene(new QGraphicsScene(this)) {
  setScene(FScene);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFrameShape(QFrame::NoFrame);
  FPageFlowContent = new TPageFlowChartContent(nullptr, ACacheFolder);
  FScene->addItem(FPageFlowContent);
  FPageFlowContent->setPos(0, 0);
  FPageFlowContent->SetScrollBox(this);
  FScrollViewListener = FPageFlowContent;
  verticalScrollBar()->setSingleStep(5);
  horizontalScrollBar()->setSingleStep(5);
}

// The listener goes first, so scrolling or resizing set off by the teardown no longer reaches the
// content. The content is deleted while its scene still exists, and its destructor waits for a
// running line build.
TPageFlowScrollView::~TPageFlowScrollView() {
  FScrollViewListener = nullptr;
  FPageFlowContent->SetScrollBox(nullptr);
  delete FPageFlowContent;
}

QSize TPageFlowScrollView::GetNoneScrollBarContentSize() const {
  // With the bar showing, its width is taken off the view's full width; without it, the viewport
  // already has the full width.
  const int client = verticalScrollBar()->isVisible() ? width() - verticalScrollBar()->width() : viewport()->width();
  return QSize(client, viewport()->height());
}

void TPageFlowScrollView::resizeEvent(QResizeEvent* AEvent) {
  QGraphicsView::resizeEvent(AEvent);
  if (FScrollViewListener != nullptr) FScrollViewListener->OnScrollViewResize();
}

void TPageFlowScrollView::keyPressEvent(QKeyEvent* AEvent) {
  if (FPageFlowContent->KeyDown(AEvent->key())) {
    AEvent->accept();
    return;
  }
  QGraphicsView::keyPressEvent(AEvent);
}

void TPageFlowScrollView::scrollContentsBy(int ADx, int ADy) {
  QGraphicsView::scrollContentsBy(ADx, ADy);
  if (ADy != 0 && FScrollViewListener != nullptr) {
    const qreal top = verticalScrollBar()->value();
    // Qt passes the old value minus the new one, so adding ADy gives back the old top: from 100 to
    // 130, ADy is -30 and 130 - 30 = 100.
    FScrollViewListener->OnScrollViewViewportChange(QPointF(0, top + ADy), QPointF(0, top));
  }
}

}  // namespace tavlo
