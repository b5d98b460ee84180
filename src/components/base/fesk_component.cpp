#include "components/base/fesk_component.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QScopeGuard>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

#include "components/base/com_model.h"
#include "components/base/com_model_manager.h"
#include "components/base/com_xml_reader.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_group.h"
#include "core/component_state.h"
#include "core/published_props.h"
#include "document/page_document.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// The type-identifier check runs before the control itself is made.
QGraphicsItem* CheckedNoOwner(const QString& AComTypeID) {
  if (AComTypeID.isEmpty()) RaiseErrorText(QStringLiteral("Com type ID error. "));
  return nullptr;
}

std::unique_ptr<TRange> NewRange(float value, float min, float max, float step) {
  return std::make_unique<TRange>(value, min, max, step);
}

// The stored elements of the components a thread makes live in one document of
// that thread: a document each cost every component an allocator page of the
// XML library, and the heap grew slower to serve the more components a page
// held. Never freed, as components may outlive static objects.
pugi::xml_node StoredControls() {
  thread_local pugi::xml_document* const document = new pugi::xml_document();
  return *document;
}

// Copies a range into a field (ranges are copied, never shared).
void CopyRange(TRange& target, const TRange* source) { target.CopyFrom(source); }

// The drop shadow renders its whole source into pixmaps before blurring it.
// Past this many device pixels (a 4K screen) the component is drawn without
// its shadow instead of exhausting memory.
constexpr qreal kMaxShadowPixels = 3840.0 * 2160.0;
// A shadow is blurred over at most this many pixels: a larger one is blurred
// at a smaller scale and stretched back, so that a page of large shadowed
// shapes costs about a copy of their pixels rather than a blur of each.
constexpr qreal kMaxBlurPixels = 512.0 * 512.0;

// One box pass along the rows or the columns of an 8-bit alpha image: radius
// r each side, pixels past the edge counting as transparent. Both passes walk
// the image row by row (a column pass keeps one running sum per column), so
// the cost is flat per pixel whatever the image's width.
void BoxBlurAlpha(QImage& AImage, int ARadius, bool AAlongRows) {
  const int w = AImage.width(), h = AImage.height();
  const int window = 2 * ARadius + 1;
  QImage out(w, h, QImage::Format_Alpha8);
  if (AAlongRows) {
    for (int y = 0; y < h; ++y) {
      const uchar* in = AImage.constScanLine(y);
      uchar* to = out.scanLine(y);
      int sum = 0;
      for (int i = 0; i <= ARadius && i < w; ++i) sum += in[i];
      for (int x = 0; x < w; ++x) {
        to[x] = static_cast<uchar>(sum / window);
        const int leaving = x - ARadius, entering = x + ARadius + 1;
        if (leaving >= 0) sum -= in[leaving];
        if (entering < w) sum += in[entering];
      }
    }
  } else {
    std::vector<int> sums(static_cast<size_t>(w), 0);
    for (int y = 0; y <= ARadius && y < h; ++y) {
      const uchar* in = AImage.constScanLine(y);
      for (int x = 0; x < w; ++x) sums[static_cast<size_t>(x)] += in[x];
    }
    for (int y = 0; y < h; ++y) {
      uchar* to = out.scanLine(y);
      for (int x = 0; x < w; ++x) to[x] = static_cast<uchar>(sums[static_cast<size_t>(x)] / window);
      const int leaving = y - ARadius, entering = y + ARadius + 1;
      if (leaving >= 0) {
        const uchar* in = AImage.constScanLine(leaving);
        for (int x = 0; x < w; ++x) sums[static_cast<size_t>(x)] -= in[x];
      }
      if (entering < h) {
        const uchar* in = AImage.constScanLine(entering);
        for (int x = 0; x < w; ++x) sums[static_cast<size_t>(x)] += in[x];
      }
    }
  }
  AImage = out;
}

class TCappedDropShadowEffect final : public QGraphicsDropShadowEffect {
 protected:
  void draw(QPainter* painter) override {
    const QRectF device = painter->worldTransform().mapRect(boundingRectFor(sourceBoundingRect()));
    const qreal area = device.width() * device.height();
    if (area > kMaxShadowPixels) {
      drawSource(painter);
      return;
    }
    if (area <= kMaxBlurPixels || (blurRadius() <= 0 && offset().isNull())) {
      QGraphicsDropShadowEffect::draw(painter);
      return;
    }
    // The shadow's shape is drawn straight at the small scale and the
    // component straight onto the page: no full-size picture of it is made.
    const QRect box = device.toAlignedRect();
    const qreal scale = std::sqrt(kMaxBlurPixels / (qreal(box.width()) * box.height()));
    const QSize small(std::max(1, qRound(box.width() * scale)), std::max(1, qRound(box.height() * scale)));
    QImage shape(small, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
      QPainter shrunk(&shape);
      shrunk.setRenderHint(QPainter::Antialiasing);
      shrunk.setWorldTransform(painter->worldTransform() * QTransform::fromTranslate(-box.x(), -box.y()) *
                               QTransform::fromScale(qreal(small.width()) / box.width(),
                                                     qreal(small.height()) / box.height()));
      drawSource(&shrunk);
    }
    QImage alpha = shape.convertToFormat(QImage::Format_Alpha8);
    // Three box passes each way come close to the Gaussian blur of the small shadows.
    const int radius = qRound(blurRadius() * scale / 3);
    if (radius > 0) {
      for (int pass = 0; pass < 3; ++pass) {
        BoxBlurAlpha(alpha, radius, true);
        BoxBlurAlpha(alpha, radius, false);
      }
    }
    QImage shadow(small, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(color());
    {
      QPainter tint(&shadow);
      tint.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      tint.drawImage(0, 0, alpha);
    }
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(box.topLeft()) + offset(), QSizeF(box.size())), shadow);
    painter->restore();
    painter->setWorldTransform(restore);
    drawSource(painter);
  }
};

}  // namespace

TFeskComponent::TFeskComponent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                               IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskDispatcherControl(CheckedNoOwner(AComTypeID)),
      FPageLayer(APageLayer),
      FParentGroup(AParentGroup),
      FTypeID(AComTypeID) {
  InitTrigger(FCurrentHoverTrigger);
  InitTrigger(FLastHoverTrigger);
  InitTrigger(FOldTrigger);
  FModel = ComModelManager().GetModel(FTypeID);
  TControl::SetSize(GetDefaultSize());

  // Identity and place among the parent group's items.
  FID = FParentGroup != nullptr ? GetGUID() : kRootGroupID;
  if (FParentGroup != nullptr) FParentGroup->InsertConstructedCom(this, AZOrder);

  FAlpha = NewRange(1, 0, 1, 0.1f);

  FSelStroke = TStrokeBrush(TBrushKind::Solid, 0xFF41C7D6u, 1);
  FSelFill = TBrush(TBrushKind::Solid, 0xFF41C7D6u);
  FNoShowStroke = TStrokeBrush(TBrushKind::Solid, 0x30000000u, 1);
  FNoShowStroke.Dash = TStrokeDash::Dash;
  FNoShowFill = TBrush(TBrushKind::Solid, 0x30FFFF00u);

  // Links: the flags follow the editor option; the default link comes with
  // the creation routine, as it calls doAfterLinkAdded.
  const TWorkerData& worker = GetAppOption().Worker();
  FLinkFlagVisible = worker.IsShowComLinkFlag;
  FInteractiveFlagVisible = worker.IsShowComLinkFlag;
  FRemarkTextFlagVisible = worker.IsShowComLinkFlag;
  FLinks = std::make_unique<TFeskLinks>();
  FLinks->SetAnimate(FParentGroup == nullptr || IsMobilePlatform() ? worker.LastLinkAnimateType
                                                                    : TFeskLinkAnimateType::AmNone);

  InitiaInteractiveRecord(FLastInteractiveRec);
  FInteractiveEntries = std::make_unique<TInteractiveEntries>();
  AddEntry(nullptr);
  FInteractiveCmdsSupported = std::make_unique<TInteractiveCommandList>();

  FStates = std::make_unique<TFeskComStateList>(this);
  FStatesSupported.push_back(
      {QStringLiteral("state_mouseOver"), MessageStrs()[TFeskMessageID::msgStateMouseOver]});
  FStatesSupported.push_back(
      {QStringLiteral("state_mouseDown"), MessageStrs()[TFeskMessageID::msgStateMouseDown]});

  FXmlNode = StoredControls().append_child("control");
  FXmlReader = std::make_unique<TFeskComXmlReader>(FTypeID);

  FIsCommentCom = false;  // the marker is asked once the object is complete
  setFlag(ItemIsFocusable, false);
}

TFeskComponent::~TFeskComponent() {
  MarkDestroying();
  // A component freed on its own leaves its group's lists.
  auto* group = qobject_cast<TFeskGroup*>(parentObject());
  if (group != nullptr && !group->IsDestroying()) group->ForgetChild(this);
  // The effect belongs to the item and goes with it.
  FShadowEffect = nullptr;
  // Freed on the thread that made it, like every object of the scene.
  if (FXmlNode) FXmlNode.parent().remove_child(FXmlNode);
}

void TFeskComponent::AfterConstruction() {
  DoConstruct();
  FNormalSizeMode = FSizeModes;
  doAfterConstruction();
  FIsCreateRunning = false;
}

void TFeskComponent::DoConstruct() {
  RegisterPublishedEnum<TPageLinkEventType>();
  FCaption = GetDisplayName();
  AddLink(QString(), nullptr);
  {
    FInteractiveCmdsSupported->BeginDeferInits();
    const auto endDefer = qScopeGuard([this] { FInteractiveCmdsSupported->EndDeferInits(); });
    InitInteractiveCmdsSupported();
  }
  LoadModelDefaults();
  FIsCommentCom = dynamic_cast<ICommentCom*>(this) != nullptr;
}

QString TFeskComponent::GetDisplayName() {
  return FModel != nullptr ? FModel->GetDisplayName() : QString();
}

TFeskPlatform TFeskComponent::PagePlatform() const {
  return FPageLayer != nullptr ? FPageLayer->GetPageDocumentPlatform() : ComModelManager().Platforms();
}

bool TFeskComponent::IsMobilePlatform() const {
  const TFeskPlatform p = PagePlatform();
  return p == TFeskPlatform::MtMobile || p == TFeskPlatform::MtPad;
}

bool TFeskComponent::IsWebPlatform() const { return PagePlatform() == TFeskPlatform::MtWeb; }

bool TFeskComponent::IsLandscape() const {
  TFeskPageDocument* document = FPageLayer != nullptr ? FPageLayer->GetPageDocument() : nullptr;
  return document != nullptr && document->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape;
}

float TFeskComponent::GetDefaultButtonHeight() const { return IsMobilePlatform() ? 48 : 28; }

float TFeskComponent::GetDefaultCheckBoxHeight() const {
  if (IsMobilePlatform()) return 36;
  return IsWebPlatform() ? 19 : 16;
}

float TFeskComponent::GetDefaultInputHeight() const { return IsMobilePlatform() ? 39 : 24; }

float TFeskComponent::GetDefaultItemHeight() const { return IsMobilePlatform() ? 48 : 25; }

int TFeskComponent::GetDefaultTextSize() const {
  return IsMobilePlatform() || IsWebPlatform() ? 14 : 12;
}

void TFeskComponent::LoadModelDefaults() {
  if (FModel == nullptr) return;
  FCanvasPadding = FModel->GetPadding();
  FMeasuredW = FModel->GetMeasureWidthByPlatform(PagePlatform());
  FMeasuredH = FModel->GetMeasureHeightByPlatform(PagePlatform());
}

QRectF TFeskComponent::PaddedRect() const {
  return LocalRect().adjusted(FCanvasPadding.left(), FCanvasPadding.top(), -FCanvasPadding.right(),
                              -FCanvasPadding.bottom());
}

void TFeskComponent::DispatchPropertyChange(const QString& APropName, const QVariant& AValue) {
  DispatchEvent(std::make_unique<TFeskComPropertyChangeMessage>(APropName, AValue, nullptr, false),
                false);
}

// Geometry.

void TFeskComponent::SetPoisition(float AX, float AY) {
  SetX(AX);
  SetY(AY);
}

void TFeskComponent::SetWidth(float Value) {
  const QSizeF min = GetMinSize();
  if (min.width() != 0 && min.height() != 0 && Value < min.width()) return;
  TControl::SetSize(QSizeF(Value, Height()));
}

void TFeskComponent::SetHeight(float Value) {
  const QSizeF min = GetMinSize();
  if (min.width() != 0 && min.height() != 0 && Value < min.height()) return;
  TControl::SetSize(QSizeF(Width(), Value));
}

void TFeskComponent::SetSize(const QSizeF& Value) { TControl::SetSize(Value); }

void TFeskComponent::SetScaleX(float Value) {
  FScaleX = Value;
  setTransform(QTransform::fromScale(FScaleX, FScaleY));
}

void TFeskComponent::SetScaleY(float Value) {
  FScaleY = Value;
  setTransform(QTransform::fromScale(FScaleX, FScaleY));
}

void TFeskComponent::SetRotationCenter(const QPointF& Value) {
  FRotationCenter = Value;
  setTransformOriginPoint(FRotationCenter.x() * Width(), FRotationCenter.y() * Height());
}

void TFeskComponent::Resize() {
  setTransformOriginPoint(FRotationCenter.x() * Width(), FRotationCenter.y() * Height());
}

void TFeskComponent::SetRotation(const TRange* Value) {
  CopyRange(*FRotation, Value);
  setRotation(FRotation.Value());
}

void TFeskComponent::SetSizeModes(const TComSizeModes& Value) {
  if (FSizeModes == Value) return;
  FSizeModes = Value;
  Repaint();
}

void TFeskComponent::DoSetSizeLocked(bool Value) {
  if (FSizeLocked == Value) return;
  FSizeLocked = Value;
  if (Value) {
    FNormalSizeMode = FSizeModes;
    FSizeModes = TComSizeModes();
  } else if (!FIsAutoSize) {
    FSizeModes = FNormalSizeMode;
  }
  DispatchPropertyChange(QStringLiteral("SizeLocked"), Value);
  NotifyPanelOfPublishedProperty("SizeLocked");
  for (const char* name : {"IsAutoSize", "Width", "Height"}) {
    SetPropEnabled(QString::fromLatin1(name), !Value);
  }
}

void TFeskComponent::SetIsAutoSize(bool Value) {
  FIsAutoSize = Value;
  DoSetIsAutoSize(Value);
  for (const char* name : {"SizeLocked", "Width", "Height"}) {
    SetPropEnabled(QString::fromLatin1(name), !Value);
  }
}

void TFeskComponent::SetHitTest(bool Value) {
  TControl::SetHitTest(FIsPreview ? Value && FIsShowInParent : Value);
}

QRectF TFeskComponent::GetValidBound() {
  const QRectF bounds = mapRectToParent(LocalRect());
  return QRectF(QPointF(GetX(), GetY()), bounds.bottomRight());
}

bool TFeskComponent::IntersectsWith(const QRectF& ARect) {
  return ARect.intersects(QRectF(GetX(), GetY(), Width(), Height()));
}

void TFeskComponent::GetCoreRect(QRectF& ARect) { ARect = LocalRect(); }

bool TFeskComponent::DoContainSelectionPoint(QPointF APoint) { return LocalRect().contains(APoint); }

// Property panel.

void TFeskComponent::SetPropVisible(const QString& APropName, bool AVisible, bool ARefresh) {
  if (FPageLayer == nullptr || FPageLayer->GetWorkerEditor() == nullptr) return;
  FPageLayer->GetWorkerEditor()->DisplayPropertiesInInspector(APropName, AVisible, ARefresh);
}

void TFeskComponent::SetPropEnabled(const QString& APropName, bool AEnabled) {
  if (FPageLayer == nullptr || FPageLayer->GetWorkerEditor() == nullptr) return;
  FPageLayer->GetWorkerEditor()->EnabledPropertiesInInspector(APropName, AEnabled);
}

void TFeskComponent::UpdatePropsEnabled() {
  SetPropEnabled(QStringLiteral("SizeLocked"), !FIsAutoSize);
  SetPropEnabled(QStringLiteral("IsAutoSize"), !FSizeLocked);
  SetPropEnabled(QStringLiteral("VScrollProgress"), FIsShowVerticalbar);
  SetPropEnabled(QStringLiteral("HScrollProgress"), FIsShowHorizontalBar);
}

// Appearance.

TAlphaColor TFeskComponent::GetColor() { return FColor; }

void TFeskComponent::SetColor(TAlphaColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Repaint();
}

void TFeskComponent::SetBorderColor(TAlphaColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  Repaint();
}

void TFeskComponent::SetBorderVisible(bool Value) {
  if (FBorderVisible == Value) return;
  FBorderVisible = Value;
  DoSetBorderVisible(Value);
}

void TFeskComponent::SetAlpha(const TRange* Value) {
  CopyRange(*FAlpha, Value);
  SetOpacity(FAlpha->Value);
  Repaint();
}

TRange* TFeskComponent::GetAlpha100() {
  FAlpha100->CopyFromNewDatas(FAlpha->Value * 100, FAlpha->Min * 100, FAlpha->Max * 100,
                              FAlpha->Frequency * 100);
  return FAlpha100.get();
}

void TFeskComponent::SetAlpha100(TRange* Value) {
  if (Value == nullptr) return;
  FAlpha->CopyFromNewDatas(Value->Value / 100, Value->Min / 100, Value->Max / 100,
                           Value->Frequency / 100);
  SetAlpha(FAlpha.get());
}

void TFeskComponent::SetStatus(TFeskComStatus2 Value) {
  if (FStatus == Value) return;
  FStatus = Value;
  Repaint();
}

void TFeskComponent::SetCanMove(bool Value) {
  if (FCanMove == Value) return;
  FCanMove = Value;
  Repaint();
}

void TFeskComponent::SetAlias(const QString& Value) {
  FAlias = Value;
  Repaint();
}

void TFeskComponent::SetIsCommentCom(bool Value) {
  FIsCommentCom = Value;
  Repaint();
}

void TFeskComponent::SetIsDrawNoShowState(bool Value) {
  FIsDrawNoShowState = Value;
  Repaint();
}

void TFeskComponent::SetIsMakingSnapShot(bool Value) {
  FIsMakeSnapshot = Value;
  Repaint();
}

void TFeskComponent::SetLinkFlagVisible(bool Value) {
  FLinkFlagVisible = Value;
  Repaint();
}

void TFeskComponent::SetInteractiveFlagVisible(bool Value) {
  FInteractiveFlagVisible = Value;
  Repaint();
}

void TFeskComponent::SetLinkAreaOpacity(float Value) {
  FLinkAreaOpacity = Value;
  doLinkAreaOpacityChanged();
  Repaint();
}

void TFeskComponent::SetIsHovered(bool Value) {
  FIsHovered = Value;
  if (Value && FParentGroup != nullptr) FParentGroup->ClearHoverExcept(this);
  Repaint();
}

void TFeskComponent::SetIsEditing(bool Value) {
  FIsEditing = Value;
  setFlag(ItemIsFocusable, Value);
  doSetIsEditing(Value);
}

// Shadow.

void TFeskComponent::SetUseShadowEffect(bool Value) {
  if (FIsUseShadowEffect == Value) return;
  FIsUseShadowEffect = Value;
  ApplyShadow();
}

void TFeskComponent::SetShadowAngle(const TRange* Value) {
  CopyRange(*FShadowAngle, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowBlur(const TRange* Value) {
  CopyRange(*FShadowBlur, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowOffset(const TRange* Value) {
  CopyRange(*FShadowOffset, Value);
  ApplyShadow();
}

void TFeskComponent::SetShadowColor(TAlphaColor Value) {
  if (FShadowColor == Value) return;
  FShadowColor = Value;
  ApplyShadow();
}

void TFeskComponent::ApplyShadow() {
  if (!FIsUseShadowEffect) {
    if (FShadowEffect != nullptr) FShadowEffect->setEnabled(false);
    return;
  }
  if (FShadowEffect == nullptr) {
    FShadowEffect = new TCappedDropShadowEffect();
    setGraphicsEffect(FShadowEffect);  // the item owns it from here
  }
  FShadowEffect->setEnabled(true);
  FShadowParams.Direction = FShadowAngle.Value();
  FShadowParams.Opacity = FShadowBlur.Value();
  FShadowParams.Color = FShadowColor;
  FShadowParams.Softness = 0.3f;
  FShadowParams.Distance = FShadowOffset.Value();
  // Direction runs clockwise on a y-down canvas; the opacity scales the
  // colour's own alpha; softness 1 blurs over ten pixels.
  const double radians = qDegreesToRadians(static_cast<double>(FShadowParams.Direction));
  FShadowEffect->setOffset(FShadowParams.Distance * qCos(radians),
                           FShadowParams.Distance * qSin(radians));
  QColor color = ToQColor(FShadowParams.Color);
  // A stored opacity past 0..1 is kept as stored; the colour takes it within.
  color.setAlphaF(std::clamp(color.alphaF() * FShadowParams.Opacity, 0.0f, 1.0f));
  FShadowEffect->setColor(color);
  FShadowEffect->setBlurRadius(FShadowParams.Softness * 10);
  FShadowEffect->update();
}

// Scroll bars.

void TFeskComponent::SetShowHorizontalScrollBar(bool Value) {
  FIsShowHorizontalBar = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskComponent::SetShowVerticalScrollBar(bool Value) {
  FIsShowVerticalbar = Value;
  UpdatePropsEnabled();
  Repaint();
}

void TFeskComponent::SetHScrollProgress(const TRange* Value) {
  CopyRange(*FHorizontalProgress, Value);
  Repaint();
}

void TFeskComponent::SetVScrollProgress(const TRange* Value) {
  CopyRange(*FVerticalProgress, Value);
  Repaint();
}

void TFeskComponent::SetHorizontalScrollBarRect(const QRectF& ARect) {
  FHorizontalScrollBarRectF = ARect;
  FIsUseNewHorizontalRectF = true;
}

void TFeskComponent::SetVerticalScrollBarRect(const QRectF& ARect) {
  FVerticalScrollBarRectF = ARect;
  FIsUseNewVerticalRectF = true;
}

float TFeskComponent::GetScrollBarWidth() const {
  return FIsShowHorizontalBar || FIsShowVerticalbar ? 14 : 0;
}

// Remark.

void TFeskComponent::SetRemarkText(const QString& Value) {
  if (FRemarkText == Value) return;
  FRemarkText = Value;
  UpdateRemarkFlag();
  Repaint();
}

void TFeskComponent::SetRemarkFlagVisible(bool Value) {
  FRemarkTextFlagVisible = Value;
  UpdateRemarkFlag();
}

// Visibility and lock.

void TFeskComponent::SetIsShow(bool Value) {
  FIsShow = Value;
  const auto* parent = FParentGroup != nullptr ? qobject_cast<TFeskComponent*>(parentObject()) : nullptr;
  DoSetIsShowInParent(Value && (parent == nullptr || parent->IsShowInParent()));
  DoSetIsShow(Value);
  Repaint();
}

void TFeskComponent::DoSetIsShowInParent(bool Value) {
  FIsShowInParent = Value && FIsShow;
  // In preview a component shown by an interaction takes clicks again.
  if (!FIsPreview || !FHitTestChangedByIsShow) return;
  if (FIsShowInParent) {
    UpdateHitTestInPreview();
  } else {
    SetHitTest(false);
  }
}

void TFeskComponent::SetIsLocked(bool Value, bool IsUpdateSel) {
  FIsLocked = Value;
  if (FParentGroup != nullptr) {
    if (!FIsPreview && PageWorker() != nullptr && FParentGroup->IsEditing()) SetHitTest(!Value);
    if (IsUpdateSel) {
      if (Value) {
        FParentGroup->SelNone(true);
      } else {
        FParentGroup->SelOneItem(this);
      }
    }
  }
  NotifyPropertyChange(QStringLiteral("Locked"), Value);
  DispatchPropertyChange(QStringLiteral("Locked"), Value);
}

void TFeskComponent::ResumeDrawing() {
  --FSuspendDrawingCounter;
  if (FSuspendDrawingCounter != 0) return;
  doDrawingResumed();
  Repaint();
}

// Preview and interaction hooks.

void TFeskComponent::doBeforeStopPreviewAction() {
  if (FOnBeforeStopPreviewFinished) FOnBeforeStopPreviewFinished(this);
}

void TFeskComponent::doAfterInteractionFinish(bool ByTerminate) {
  if (FOnInteractionFinish) FOnInteractionFinish(this);
}

}  // namespace tavlo
