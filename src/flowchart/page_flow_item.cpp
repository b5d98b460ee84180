/*
 * Draws one page as a box of the flow chart and loads its picture on demand. SetPage gathers the
 * link areas, CreateLayout makes the child items once, and RealignContent places them by the
 * current width and chart parameters. StartLoadPage takes the picture from the box itself, the
 * chart's image cache or an off-screen preview layer, and these paths meet in FinishLoad. The box
 * uses its chart content's parameters, image cache and loading counter, which reports once no pass
 * and no box is pending.
 */
#include "flowchart/page_flow_item.h"

#include <QFont>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPen>
#include <cmath>
#include <pugixml.hpp>

#include "components/base/com_xml_helper.h"
#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "flowchart/page_flow_content.h"
#include "flowchart/quick_preview_layer.h"
#include "foundation/assertions.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

// Strips stacked above the picture, which starts at 35 + 4 + 3 + 6 = 48, or at 60 with the index
// title. GetMeasureSize and RealignContent each add these up and must stay in step.
constexpr qreal kIndexTitleHeight = 12;
constexpr qreal kTitleHeight = 35;
constexpr qreal kTitleMinWidth = 120;
constexpr qreal kTitleGap = 4;
constexpr qreal kBarWidth = 60;
constexpr qreal kBarHeight = 3;
constexpr qreal kBarGap = 6;
constexpr int kFontSize = 11;
constexpr int kSelectedFontSize = 13;
constexpr TAlphaColor kBarColor = 0xFF41C7D6;

int Trunc(double AValue) { return static_cast<int>(std::trunc(AValue)); }

TShellType ShellTypeOf(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile ? TShellType::stIOS : TShellType::stIPad;
}

TDirection DirectionOf(TFeskScreenOrientation AOrientation) {
  return AOrientation == TFeskScreenOrientation::MoLandscape ? TDirection::SmHori : TDirection::SmVert;
}

}  // namespace

// A title: wrapped text in a rectangle, no hits.
class TPageFlowText : public QGraphicsItem {
 public:
  TPageFlowText(QGraphicsItem* AParent, int AAlignment) : QGraphicsItem(AParent), FAlignment(AAlignment) {
    setAcceptedMouseButtons(Qt::NoButton);
  }
  void SetRect(const QRectF& ARect) {
    // Qt must be told before FSize changes, as boundingRect is built from it.
    prepareGeometryChange();
    setPos(ARect.topLeft());
    FSize = ARect.size();
  }
  QRectF Rect() const { return QRectF(pos(), FSize); }
  void SetText(const QString& AText) {
    FText = AText;
    update();
  }
  void SetColor(TAlphaColor AColor) {
    FColor = AColor;
    update();
  }
  void SetFontStyle(int ASize, bool ABold) {
    FFont.setPixelSize(ASize);
    FFont.setBold(ABold);
    update();
  }
  const QFont& Font() const { return FFont; }
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), FSize); }
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*) override {
    APainter->setFont(FFont);
    APainter->setPen(QColor::fromRgba(FColor));
    APainter->drawText(boundingRect(), FAlignment | Qt::TextWordWrap, FText);
  }

 private:
  int FAlignment;
  QSizeF FSize;
  QString FText;
  TAlphaColor FColor = 0xFF000000;
  QFont FFont;
};

// The page picture, stretched over the page size; scaled by the item's scale.
class TPageFlowImage : public QGraphicsItem {
 public:
  explicit TPageFlowImage(QGraphicsItem* AParent) : QGraphicsItem(AParent) { setAcceptedMouseButtons(Qt::NoButton); }
  void SetSize(QSizeF ASize) {
    prepareGeometryChange();
    FSize = ASize;
  }
  QSizeF Size() const { return FSize; }
  void SetBitmap(const QImage& ABitmap) {
    FBitmap = ABitmap;
    update();
  }
  const QImage& Bitmap() const { return FBitmap; }
  QString Tag;
  QRectF boundingRect() const override { return QRectF(QPointF(0, 0), FSize); }
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*) override {
    if (!FBitmap.isNull()) APainter->drawImage(boundingRect(), FBitmap);
  }

 private:
  QSizeF FSize;
  QImage FBitmap;
};

// Loading bookkeeping.

void TPageFlowLoading::Add(TPageFlowItem* AItem) {
  if (AItem == nullptr || FList.contains(AItem)) return;
  FList.append(AItem);
}

// Checks for completion even if the box was not listed, so a call while nothing loads sends
// another report; hence the Contains test in the box's destructor.
void TPageFlowLoading::Remove(TPageFlowItem* AItem) {
  FList.removeAll(AItem);
  DoneCheck();
}

// Closes the pass opened by BeforeLoading. An open pass keeps the count above zero, so boxes that
// finish at once from the cache cannot trigger the report before later ones are added.
void TPageFlowLoading::AfterLoading() {
  --FCounting;
  DoneCheck();
}

void TPageFlowLoading::DoneCheck() {
  if (IsLoadDone() && FOnLoadDone) FOnLoadDone(this);
}

QSize DoMeasurePhoneShellSize(QSize AContentSize, TFeskPlatform APlatform, TFeskScreenOrientation AOrientation,
                              QRect& AScreenRect) {
  QRectF screen;
  const QSizeF size = CalculateSizeByContentSize(QSizeF(AContentSize), screen, ShellTypeOf(APlatform),
                                                 DirectionOf(AOrientation), false,
                                                 TScreenBorderStretchMode::bmEqualityMin);
  AScreenRect =
      TFlowRect{Trunc(screen.left()), Trunc(screen.top()), Trunc(screen.right()), Trunc(screen.bottom())}.ToQRect();
  return QSize(RoundHalfEvenInt(size.width()), RoundHalfEvenInt(size.height()));
}

// Box.

TPageFlowItem::TPageFlowItem(TPageFlowChartContent* AOwner) : TControl(nullptr), FContent(AOwner) {
  AssertTrue(AOwner != nullptr, QStringLiteral("A page box needs its chart content"));
}

// The layer goes first: its destructor stops the build and cuts the callback into this box. The
// chart content must outlive its boxes, since its loading counter is still used here.
TPageFlowItem::~TPageFlowItem() {
  MarkDestroying();
  FPageLayer.reset();
  if (FContent->Loading().Contains(this)) FContent->Loading().Remove(this);
}

void TPageFlowItem::SetPage(TFeskPage* APage) {
  FPage = APage;
  FOrginalLinkAreaList.clear();
  if (APage == nullptr) return;
  // A cached picture carries the link areas LayerLoadDone stored with it, so nothing is parsed.
  // Otherwise the document is kept after parsing for StartLoadPage to build from.
  if (TFlowChartImageItem* cached = FContent->ImageCaches()->Query(APage)) {
    FOrginalLinkAreaList = cached->LinkAreaList();
    return;
  }
  FXmlDocument = TComXmlHelper::CreatePageSourceDocument(APage);
  if (FXmlDocument) ParsePageLinkAreaList(FOrginalLinkAreaList, FXmlDocument.get());
}

void TPageFlowItem::CreateLayout() {
  // FTitle doubles as the mark that the layout exists. FImage is created after FShellBox below
  // because Qt paints siblings of equal z in insertion order, which puts the page on top of the
  // frame.
  if (FTitle != nullptr) return;
  FLabIndexTitle = new TPageFlowText(this, Qt::AlignCenter);
  FLabIndexTitle->SetFontStyle(kFontSize, false);
  FTitle = new TPageFlowText(this, Qt::AlignHCenter | Qt::AlignBottom);
  FTitle->SetFontStyle(kFontSize, false);
  FSelectedLayout = new QGraphicsRectItem(this);
  FSelectedLayout->setPen(Qt::NoPen);
  FSelectedLayout->setBrush(QColor::fromRgba(kBarColor));
  FSelectedLayout->setRect(0, 0, kBarWidth, kBarHeight);
  FSelectedLayout->setVisible(false);
  FSelectedLayout->setAcceptedMouseButtons(Qt::NoButton);
  FDisplay = new QGraphicsRectItem(this);
  FDisplay->setPen(Qt::NoPen);
  FDisplay->setBrush(Qt::black);
  FDisplay->setAcceptedMouseButtons(Qt::NoButton);
  FShellBox = new TShellBox(FDisplay);
  FShellBox->setAcceptedMouseButtons(Qt::NoButton);
  FImage = new TPageFlowImage(FDisplay);
}

QSize TPageFlowItem::GetPageLayerSize() const {
  AssertTrue(FPage != nullptr && FPage->GetPageDocument() != nullptr, QStringLiteral("A page box needs a page"));
  const QSize size = FPage->GetPageDocument()->GetPageSize();
  const double scale = FContent->Params().PageScale();
  return QSize(RoundHalfEvenInt(size.width() * scale), RoundHalfEvenInt(size.height() * scale));
}

QSize TPageFlowItem::ShellSize(QSize ALayerSize, QRect& AScreenRect) const {
  TFeskPageDocument* document = FPage->GetPageDocument();
  return DoMeasurePhoneShellSize(ALayerSize, document->GetFeskPlatform(), document->GetScreenOrientation(),
                                 AScreenRect);
}

// Pages narrower than the project's default page are widened by the difference. With a default
// width of 400, scale 0.5 and a layer of 150 by 300, the width grows by 200 - 150 = 50; without a
// frame and with the index title the result is 200 by 300 + 48 + 12 = 360.
QSize TPageFlowItem::GetMeasureSize() const {
  const TFlowChartParams& params = FContent->Params();
  const QSize layer = GetPageLayerSize();
  QRect screen;
  QSize size = params.IsShowDeviceShell() ? ShellSize(layer, screen) : layer;
  const double defaultWidth = FContent->ProjectDefaultPageSize().width() * static_cast<double>(params.PageScale());
  if (defaultWidth > layer.width()) size.rwidth() += Trunc(defaultWidth - layer.width());
  size.rheight() += static_cast<int>(kTitleHeight + kTitleGap + kBarHeight + kBarGap);
  if (params.IsShowPageIndexTitle) size.rheight() += static_cast<int>(kIndexTitleHeight);
  return size;
}

// Stacks the parts from top to bottom, with y as the running edge. It needs CreateLayout, a page
// and the final width beforehand. Link areas are not updated, so RefreshLinkArea must follow if
// the picture moved.
void TPageFlowItem::RealignContent() {
  AssertTrue(FTitle != nullptr, QStringLiteral("The box has no layout"));
  const TFlowChartParams& params = FContent->Params();
  const qreal width = Width();
  qreal y = 0;
  if (params.IsShowPageIndexTitle) {
    FLabIndexTitle->setVisible(true);
    FLabIndexTitle->SetRect(QRectF(0, 0, width, kIndexTitleHeight));
    FLabIndexTitle->SetText(FPage != nullptr ? FPage->GetIndexTitle() : QString());
    y = kIndexTitleHeight;
  } else {
    FLabIndexTitle->setVisible(false);
  }
  if (width > kTitleMinWidth) {
    FTitle->SetRect(QRectF(0, y, width, kTitleHeight));
  } else {
    // The title keeps its minimum width and hangs over both sides alike: a box 80 wide puts it at
    // -(120 - 80) / 2 = -20, ending at 100.
    FTitle->SetRect(QRectF(-(kTitleMinWidth - width) / 2, y, kTitleMinWidth, kTitleHeight));
  }
  y += kTitleHeight + kTitleGap;
  // A box of 100 gets the full bar of 60 at x = 20; one of 50 gets 42 at x = 4.
  const qreal bar = width > kBarWidth ? kBarWidth : width - 8;
  FSelectedLayout->setRect(0, 0, bar, kBarHeight);
  FSelectedLayout->setPos((width - bar) / 2, y);
  y += kBarHeight + kBarGap;
  RefreshTitleParam();

  const QSize layer = GetPageLayerSize();
  QRect screen;
  FDisplay->setPos(0, y);
  if (params.IsShowDeviceShell()) {
    const QSize frame = ShellSize(layer, screen);
    FDisplay->setRect(0, 0, frame.width(), frame.height());
    TFeskPageDocument* document = FPage->GetPageDocument();
    FShellBox->SetShowStatusBar(false);
    FShellBox->SetShellType(ShellTypeOf(document->GetFeskPlatform()));
    FShellBox->SetDirection(DirectionOf(document->GetScreenOrientation()));
    FShellBox->SetSize(QSizeF(frame));
    FShellBox->setPos(0, 0);
    FShellBox->SetScreenBorderStretchMode(TScreenBorderStretchMode::bmEqualityMin);
    FShellBox->setVisible(true);
    // The frame's rounded corners show the chart behind them.
    FDisplay->setBrush(Qt::NoBrush);
    RefreshDeviceShellParam();
  } else {
    FDisplay->setRect(0, 0, layer.width(), layer.height());
    FDisplay->setBrush(Qt::black);
    FShellBox->setVisible(false);
    screen = QRect();
  }
  FImagePos = screen.topLeft();
  // The image keeps the unscaled page size and is shrunk by the item scale: 750 by 1334 at 0.5
  // covers 375 by 667.
  FImage->SetSize(QSizeF(FPage->GetPageDocument()->GetPageSize()));
  FImage->setScale(params.PageScale());
  FImage->setPos(FImagePos);
  update();
}

// The index title's text is set only in RealignContent, so a changed one needs that call.
void TPageFlowItem::RefreshTitleParam() {
  if (FTitle == nullptr) return;
  const TFlowChartParams& params = FContent->Params();
  FLabIndexTitle->SetColor(params.PageIndexTitleColor());
  FTitle->SetColor(params.PageTitleColor());
  FTitle->SetText(FPage != nullptr ? FPage->Title() : QString());
}

void TPageFlowItem::RefreshDeviceShellParam() {
  if (FShellBox == nullptr) return;
  const TFlowChartParams& params = FContent->Params();
  FShellBox->SetShellBackground(params.ShellBackgroundColor());
  FShellBox->SetShowVolumnButtons(params.ShellIsShowVolumnButtons());
  FShellBox->SetShellStyle(params.ShellStyle());
  FShellBox->SetShellBorderColor(params.ShellBorderColor());
  FShellBox->SetScreenBorderColor(params.ShellScreenBorderColor());
  FShellBox->SetScreenBorderVisible(params.ShellScreenBorderVisible());
  FShellBox->update();
}

// The bar's visibility is the selection state IsSelected reads; there is no separate flag. Select
// and SelNone need CreateLayout first, whereas IsSelected answers false without it.
void TPageFlowItem::Select() {
  FSelectedLayout->setVisible(true);
  FTitle->SetFontStyle(kSelectedFontSize, true);
  FLabIndexTitle->SetFontStyle(kSelectedFontSize, true);
}

void TPageFlowItem::SelNone() {
  FSelectedLayout->setVisible(false);
  FTitle->SetFontStyle(kFontSize, false);
  FLabIndexTitle->SetFontStyle(kFontSize, false);
}

bool TPageFlowItem::IsSelected() const { return FSelectedLayout != nullptr && FSelectedLayout->isVisible(); }

QRect TPageFlowItem::GetContentBoundRect() const {
  const QRectF rect(pos() + FDisplay->pos(), FDisplay->rect().size());
  return rect.toRect();
}

// Each edge is truncated on its own: a display at x = 10.6 and 100 wide runs from 10 to 110 here,
// while GetContentBoundRect starts it at 11.
QRect TPageFlowItem::GetActualRect() const {
  const QRectF rect(pos() + FDisplay->pos(), FDisplay->rect().size());
  return TFlowRect{Trunc(rect.left()), Trunc(rect.top()), Trunc(rect.right()), Trunc(rect.bottom())}.ToQRect();
}

// Starts from the original areas, so repeated calls do not add up truncation losses. The result
// goes stale when the box moves or the scale changes. With scale 0.5, a box at x = 100 and a
// picture offset of 10, a left edge of 21 becomes 10 + 110 = 120.
void TPageFlowItem::RefreshLinkArea() {
  const double scale = FContent->Params().PageScale();
  const int dx = Trunc(x()) + Trunc(FDisplay->x()) + Trunc(FImagePos.x());
  const int dy = Trunc(y()) + Trunc(FDisplay->y()) + Trunc(FImagePos.y());
  TLinkAreaList areas;
  areas.reserve(FOrginalLinkAreaList.size());
  for (const TLinkArea& area : FOrginalLinkAreaList) {
    const TFlowRect& r = area.Rect;
    areas.append(TLinkArea{TFlowRect{Trunc(r.Left * scale), Trunc(r.Top * scale), Trunc(r.Right * scale),
                                     Trunc(r.Bottom * scale)}
                               .Translated(dx, dy),
                           area.PageID});
  }
  FLinkAreaList = std::move(areas);
}

void TPageFlowItem::ShowPicture(const QImage& ABitmap) {
  FImage->SetBitmap(ABitmap);
  FImage->Tag = QString::fromLatin1(kLoadedTag);
}

void TPageFlowItem::StartLoadPage() {
  if (FStates.Contains(TNodeLoadState::wsLoading)) return;
  // Joins the counter on the shortcut paths too, since they also end in FinishLoad, which takes
  // the box off again.
  FContent->Loading().Add(this);
  FStates = TNodeLoadStates{TNodeLoadState::wsLoading};
  if (FImage->Tag == QLatin1String(kLoadedTag)) {
    FinishLoad();
    return;
  }
  const QImage cached = FContent->ImageCaches()->QueryBitmap(FPage);
  if (!cached.isNull()) {
    ShowPicture(cached);
    FinishLoad();
    return;
  }
  // FinishLoad drops the document and SetPage skips it for a cached picture, so it may have to be
  // made here.
  if (!FXmlDocument) FXmlDocument = TComXmlHelper::CreatePageSourceDocument(FPage);
  const QSize pageSize = FPage->GetPageDocument()->GetPageSize();
  // The assignment destroys a layer left from a recycled load, whose creator then no longer
  // reports.
  FPageLayer = std::make_unique<TFeskQuickPreviewWorkerLayer>();
  FPageLayer->SetSize(QSizeF(pageSize));
  FPageLayer->LoadPageData(FPage);
  FPageLayer->SetOnLoadDoneEvent([this](TFeskQuickPreviewWorkerLayer*) { LayerLoadDone(); });
  FPageLayer->SetHitTest(false);
  FPageLayer->StartCreateComponent(FXmlDocument);
}

// Runs when the preview build has ended, also after a stop. A cancelled load leaves neither a
// picture nor a cache entry.
void TPageFlowItem::LayerLoadDone() {
  if (!FStates.Contains(TNodeLoadState::wsCancelLoading)) {
    TFeskRootGroup* root = FPageLayer->GetContentGroup();
    if (root != nullptr) root->SetClipChildren(true);
    const QImage bitmap = MakeControlBitmap(FPageLayer.get());
    ShowPicture(bitmap);
    FContent->ImageCaches()->Put(FPage, bitmap, FOrginalLinkAreaList);
  }
  // The layer is still reporting: it goes once its report returned.
  FPageLayer.release()->deleteLater();
  FinishLoad();
}

void TPageFlowItem::FinishLoad() {
  FXmlDocument.reset();
  FStates = FStates.Contains(TNodeLoadState::wsCancelLoading) ? TNodeLoadStates{TNodeLoadState::wsNoneLoad}
                                                               : TNodeLoadStates{TNodeLoadState::wsLoaded};
  update();
  // Comes last because it may call the load-done handler, which then finds this box in its final
  // state.
  FContent->Loading().Remove(this);
}

// Only marks the load: the build runs on and LayerLoadDone discards the result. RecylePage also
// stops the build.
void TPageFlowItem::EndLoadPage() { FStates.Include(TNodeLoadState::wsCancelLoading); }

void TPageFlowItem::RecylePage() {
  // The cancel mark must be set before the stop, because stopping a task that still waits can
  // report within this call: LayerLoadDone then sees the mark, gives up the layer and leaves only
  // wsNoneLoad.
  FStates = TNodeLoadStates{TNodeLoadState::wsNoneLoad, TNodeLoadState::wsCancelLoading};
  FImage->SetBitmap(QImage());
  FImage->Tag.clear();
  if (FPageLayer) FPageLayer->StopCreateComponent();
}

// These readers need CreateLayout first. The title, bar and display rectangles are in the box's
// own coordinates, not the chart's.
QRectF TPageFlowItem::TitleRect() const { return FTitle->Rect(); }
bool TPageFlowItem::IndexTitleVisible() const { return FLabIndexTitle->isVisible(); }
QRectF TPageFlowItem::SelectionBarRect() const { return FSelectedLayout->mapRectToParent(FSelectedLayout->rect()); }
QRectF TPageFlowItem::DisplayRect() const { return FDisplay->mapRectToParent(FDisplay->rect()); }
QSizeF TPageFlowItem::ImageDisplaySize() const { return FImage->Size() * FImage->scale(); }
const QImage& TPageFlowItem::Picture() const { return FImage->Bitmap(); }
QString TPageFlowItem::ImageTag() const { return FImage->Tag; }
bool TPageFlowItem::ShellVisible() const { return FShellBox->isVisible(); }

}  // namespace tavlo
