/*
 * Sizes the page and the shell around it for loading, preview, orientation changes and edge drags.
 * A new page size passes through SetContentSize, which works out the page rectangle and the shell
 * size and hands the latter to DoAdjustSize for the editor item, the callbacks and the rotate
 * button. When only the shell frame changes, DoShellFrameChange calls DoAdjustSize directly and
 * leaves the page size alone. These steps share FShellFramePadding, so it must be taken from the
 * shell frame before anything is computed from it. The mouse handlers use the same padding to send
 * a press to the sizer or the top layer.
 */
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "document/abstract_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/editor_pictures.h"
#include "editor/overlays/shell_frame.h"
#include "editor/overlays/snap_align_line.h"
#include "editor/overlays/top_layer.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "editor/worker_params.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/resource_utils.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr TAlphaColor kCenterSnapLineColor = 0xFFFF0000;
// A phone or pad view area is at least this high.
constexpr float kMinDeviceViewAreaHeight = 700;
constexpr float kRotateButtonGap = 10;
constexpr float kRotateButtonSize = 24;

// The screen-rotation button over the page's top-right corner: the picture on
// a light hover background; a click runs OnClick.
class TRotateButton : public TControl {
 public:
  explicit TRotateButton(QGraphicsItem* AParent) : TControl(AParent) {
    InitEditorPictures();
    if (std::unique_ptr<QImage> picture = LoadBitmapFromResourceKey(QStringLiteral("mobile_screen_rotate"))) {
      // If the picture cannot be loaded, FPicture stays null and Paint stops after the hover
      // background; the button still takes clicks.
      FPicture = *picture;
    }
    FBitmapSize = FPicture.width();
    SetSize(QSizeF(kRotateButtonSize, kRotateButtonSize));
    SetCursor(Qt::PointingHandCursor);
  }
  ~TRotateButton() override { MarkDestroying(); }

  std::function<void(QObject* Sender)> OnClick;

 protected:
  void Paint(QPainter* painter) override {
    TCanvas canvas(painter);
    if (FHover && isEnabled()) {
      canvas.FillRect(LocalRect(), 2, 2, AllCorners(), 0.1, TBrush(TBrushKind::Solid, 0xFF000000));
    }
    if (FPicture.isNull()) return;
    const qreal side = FBitmapSize;
    // The picture goes into a square as wide as the picture itself, centred on the button: a
    // 16-pixel picture on the 24-pixel button starts at (24 - 16) / 2 = 4.
    const QRectF target((Width() - side) / 2, (Height() - side) / 2, side, side);
    canvas.DrawBitmap(FPicture, QRectF(QPointF(0, 0), FPicture.size()), target, isEnabled() ? 1 : 0.4);
  }
  void MouseEnter() override {
    FHover = true;
    Repaint();
  }
  void DoMouseLeave() override {
    FHover = false;
    Repaint();
  }
  void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) override {
    // The release point is tested so that a press dragged off the button and let go does not count
    // as a click. OnClick is tested because calling an empty std::function throws.
    if (button == Qt::LeftButton && LocalRect().contains(point) && isEnabled() && OnClick) OnClick(this);
  }

 private:
  QImage FPicture;
  int FBitmapSize = 0;
  bool FHover = false;
};

bool IsSamePlatform(TFeskPlatform a, std::initializer_list<TFeskPlatform> any) {
  return std::find(any.begin(), any.end(), a) != any.end();
}

}  // namespace

// ---- page size -------------------------------------------------------------

void TFeskPageWorker::SetContentSize(const QSizeF& Value, bool IsLoading) {
  if ((Value.width() == 0) != (Value.height() == 0)) throw Exception(QStringLiteral("Invalid page size."));
  FIsCanChangeContentSize = true;
  // Direct changes are refused again also when the layout raises.
  struct TForbid {
    bool& Flag;
    ~TForbid() { Flag = false; }
  } forbid{FIsCanChangeContentSize};
  const QSizeF oldSize = FContent->Size();
  FShellFramePadding = FShellFrame->FramePadding();
  // The padding rectangle holds margins, not a place: left() and top() are the margins before the
  // page, width() and height() those after it, so right() and bottom() are the sums of both sides.
  // With QRectF(20, 60, 20, 80) a page of 360 by 640 needs a shell of 360 + 40 = 400 by 640 + 140
  // = 780.
  const QRectF& pad = FShellFramePadding;
  QRectF R(0, 0, Value.width(), Value.height());
  QSizeF S;
  TFeskPageDocument* doc = GetPageDocument();
  if (FIsPreview) {
    S = FShellFrame->ShellSize();
    if (doc != nullptr) {
      if (FProjectParams.IsMobilePlatform()) {
        QSize device = doc->GetDefaultPageSize();
        if (doc->GetScreenOrientation() != FProjectParams.ScreenOrientation) device.transpose();
        R.setSize(device);
      } else {
        R.setSize(doc->GetPageSize());
      }
    }
  } else if (Value.width() == 0 && Value.height() == 0) {
    S = FShellFrame->ShellSize();
    R.setSize(FShellFrame->ContentSize());
  } else if (IsLoading && doc != nullptr && !doc->GetPageSize().isEmpty()) {
    const QSize stored = doc->GetPageSize();
    S = QSizeF(stored.width() + pad.right(), stored.height() + pad.bottom());
  } else {
    S = QSizeF(Value.width() + pad.right(), Value.height() + pad.bottom());
  }
  // The root group takes R while it still starts at the origin; only then is R moved by the
  // padding for FContent. In the other order the group would be shifted by the padding too.
  FRootGroup->SetPoisition(R.x(), R.y());
  FRootGroup->SetSize(R.size());
  R.translate(RoundHalfEven(pad.left()), RoundHalfEven(pad.top()));
  FContent->SetBounds(R);
  // Cleared here and not just at the end of the scope, because DoAdjustSize runs outside
  // callbacks, which must not find the flag still set.
  FIsCanChangeContentSize = false;
  DoAdjustSize(S, oldSize);
}

QSizeF TFeskPageWorker::GetContentSize() { return FContent->Size(); }

// ASize is the outer size with the shell, so the padding of both sides comes off here and
// SetContentSize adds it again. Off mobile platforms only the height is cut to a whole number:
// with the padding (20, 60, 20, 80), 400 by 780.5 gives a page of 360 by 640.
void TFeskPageWorker::RefreshSize(QPointF ASize) {
  FShellFrame->RefreshSize(QSizeF(ASize.x(), ASize.y()));
  qreal w = ASize.x() - FShellFramePadding.right();
  qreal h = std::trunc(ASize.y() - FShellFramePadding.bottom());
  if (FProjectParams.IsMobilePlatform()) {
    // A device page is never smaller than the device in the page's orientation.
    QSizeF device = FProjectParams.FDefaultPageSize;
    // The default size is given for the project's orientation, so a page turned the other way
    // compares with the swapped sides. For a default of 360 by 640 and a turned page, a request of
    // 500 by 300 becomes 640 by 360.
    if (GetScreenOrientation() != FProjectParams.ScreenOrientation) device.transpose();
    w = std::max<qreal>(RoundHalfEven(w), device.width());
    h = std::max<qreal>(RoundHalfEven(h), device.height());
  }
  SetContentSize(QSizeF(w, h), false);
}

// The item's size is set first because the callbacks and PlaceRotateButton read it. The page
// itself must already have its final bounds, since the new size reported below is read from
// FContent.
void TFeskPageWorker::DoAdjustSize(const QSizeF& AShellSize, const QSizeF& AOldContentSize) {
  SetSize(QSizeF(RoundHalfEven(AShellSize.width()), RoundHalfEven(AShellSize.height())));
  FProjectParams.PageShellSize = Size();
  AttachTopLayerToScrollArea();
  if (OnContentSizeChanging) OnContentSizeChanging(this);
  // The sizes are not compared, so the handler is also called with equal old and new sizes, as
  // when only the shell has changed.
  if (!FIsAutoScrolling && !FIsPreview && OnContentSizeChanged) {
    const QSizeF size = FContent->Size();
    OnContentSizeChanged(this, AOldContentSize.width(), AOldContentSize.height(), size.width(), size.height());
  }
  DoContentChanged(TPageContentChangedType::CcContentPropChanged);
  PlaceRotateButton();
}

void TFeskPageWorker::Resize() {
  TSizeMoveControl::Resize();
  // The shell frame is drawn over the whole editor.
  if (FShellFrame != nullptr) FShellFrame->SetSize(Size());
}

void TFeskPageWorker::ApplyPageSizeOnLoad(const QSizeF& APageSize) {
  const QSizeF defaultSize = FProjectParams.FDefaultPageSize;
  // The product is zero as soon as one side is, so a half-empty size also takes the platform's
  // default here and never reaches the exception in SetContentSize.
  if (APageSize.width() * APageSize.height() <= 0) {
    if (FProjectParams.IsMobilePlatform()) {
      if (defaultSize.isNull()) {
        SetContentSize(QSizeF(0, 0), false);
      } else {
        SetContentSize(defaultSize, true);
      }
    } else if (FProjectParams.FeskPlatform == TFeskPlatform::MtWeb) {
      FShellFrame->RefreshSize(defaultSize);
      SetContentSize(defaultSize, true);
    } else {
      SetContentSize(QSizeF(0, 0), false);
    }
    return;
  }
  FShellFramePadding = FShellFrame->FramePadding();
  const QSizeF page = FIsPreview ? defaultSize : APageSize;
  // The frame is resized before the page because in preview SetContentSize reads the shell size
  // back from the frame. The padding is fetched before that, as the frame's size is the page plus
  // the padding.
  FShellFrame->RefreshSize(QSizeF(page.width() + FShellFramePadding.right(), page.height() + FShellFramePadding.bottom()));
  SetContentSize(APageSize, true);
}

void TFeskPageWorker::SetViewAreaSize(const QSizeF& Value) {
  // An empty area is ignored and the last usable one stays. On a mobile platform 400 by 500 is
  // raised to 400 * 700 / 500 = 560 by 700.
  if (Value.width() == 0 || Value.height() == 0) return;
  FViewAreaSize = Value;
  if (FProjectParams.IsMobilePlatform() && Value.height() < kMinDeviceViewAreaHeight) {
    // Raised to the least height with its aspect kept.
    FViewAreaSize = QSizeF(Value.width() * kMinDeviceViewAreaHeight / Value.height(), kMinDeviceViewAreaHeight);
  }
}

// ---- orientation -----------------------------------------------------------

TFeskScreenOrientation TFeskPageWorker::GetScreenOrientation() {
  TFeskPageDocument* doc = GetPageDocument();
  return doc != nullptr ? doc->GetScreenOrientation() : TFeskScreenOrientation::MoPortrait;
}

void TFeskPageWorker::SetScreenOrientation(TFeskScreenOrientation Value) {
  TFeskPageDocument* doc = GetPageDocument();
  if (doc != nullptr && FProjectParams.IsMobilePlatform() && Value != doc->GetScreenOrientation()) {
    // The document is changed first, since ApplyScreenOrientation reads the orientation back from
    // it. The callback below runs even if nothing changed or the platform has no orientation to
    // set.
    doc->SetScreenOrientation(Value);
    ApplyScreenOrientation();
  }
  if (OnOrientationChanged) OnOrientationChanged(this, Value);
}

// Returns DSize with its sides swapped if they do not suit the orientation: 360 by 640 stays as it
// is for portrait and becomes 640 by 360 for landscape. For a square, swapping makes no
// difference.
QSizeF TFeskPageWorker::ConvertMobilePageSizeByOrientation(TFeskScreenOrientation Orientation, QSizeF DSize) {
  if (DSize.width() == 0 && DSize.height() == 0) return QSizeF(0, 0);
  const bool keep = Orientation == TFeskScreenOrientation::MoPortrait ? DSize.width() < DSize.height()
                                                                       : DSize.width() >= DSize.height();
  return keep ? DSize : DSize.transposed();
}

void TFeskPageWorker::ApplyScreenOrientation() {
  const QSizeF defaultSize = FProjectParams.FDefaultPageSize;
  const TFeskScreenOrientation orientation = GetScreenOrientation();
  FShellFrame->SetScreenOrientation(orientation);
  if (defaultSize.width() == 0 && defaultSize.height() == 0) {
    SetContentSize(FViewAreaSize, false);
  } else {
    SetContentSize(ConvertMobilePageSizeByOrientation(orientation, defaultSize), true);
  }
  if (TFeskPageDocument* doc = GetPageDocument()) {
    // The size is read back, not taken from the request, because SetContentSize may settle on
    // another one, for example the shell frame's content size when the view area is still zero.
    const QSizeF size = GetContentSize();
    doc->SetPageSize(QSize(RoundHalfUpInt(size.width()), RoundHalfUpInt(size.height())));
  }
}

void TFeskPageWorker::CreateRotateButton() {
  auto* button = new TRotateButton(this);
  button->OnClick = [this, button](QObject*) {
    // OnRotateScreen is looked up at the click, so it may be set or replaced after the button is
    // made.
    if (OnRotateScreen) OnRotateScreen(button);
  };
  FRotateButton = button;
}

// Needs the item's final size and the current padding. In portrait the button sits above the page,
// flush with its right edge: at width 400 with padding (20, 60, 20, 80) it goes to x = 400 - 24 -
// 20 = 356, y = 60 - 24 - 10 = 26. In landscape it stands 10 to the right of the page, level with
// its top.
void TFeskPageWorker::PlaceRotateButton() {
  if (FRotateButton == nullptr) return;
  FRotateButton->SetVisible(!FIsPreview);
  if (FIsPreview) return;
  const QRectF& pad = FShellFramePadding;
  const qreal bw = FRotateButton->Width(), bh = FRotateButton->Height();
  QString hint;
  if (GetScreenOrientation() == TFeskScreenOrientation::MoPortrait) {
    FRotateButton->SetPosition(
        QPointF(RoundHalfEven(Width() - bw - pad.width()), RoundHalfEven(pad.top() - bh - kRotateButtonGap)));
    hint = MessageStrs()[TFeskMessageID::msgScreenChangeToLandscape];
  } else {
    FRotateButton->SetPosition(
        QPointF(RoundHalfEven(Width() - pad.width() + kRotateButtonGap), RoundHalfEven(pad.top())));
    hint = MessageStrs()[TFeskMessageID::msgScreenChangeToPortrait];
  }
  // The button is a canvas item: the view shows its hint as the item's tool tip.
  FRotateButton->setToolTip(hint);
}

void TFeskPageWorker::AttachTopLayerToScrollArea() {
  // Setting the same parent again does nothing in Qt, so DoAdjustSize can call this at every
  // resize. Either pointer may still be null.
  if (FTopLayer && FScrollArea) FTopLayer->setParentItem(FScrollArea->ClientItem());
}

// ---- shell frame -----------------------------------------------------------

void TFeskPageWorker::DoShellFrameChange(TFeskShellFrame*) {
  if (FCurrentPage != nullptr) {
    const bool modified = FCurrentPage->IsModified();
    const bool justLoaded = FIsLoaded;
    if (justLoaded) FWorkerStatus = TPageWorkerStatus::WsLoadingPage;
    FShellFramePadding = FShellFrame->FramePadding();
    if (Size() != FShellFrame->ShellSize()) {
      TFeskAbstractDocument* document = FCurrentPage->GetDocument();
      // Document notifications are held back until the end of this block, also if the layout
      // raises. The modified state is put back while they are still held.
      if (document != nullptr) document->SuspendNotification();
      struct TResume {
        TFeskAbstractDocument* Document;
        ~TResume() {
          if (Document != nullptr) Document->RestartNotification();
        }
      } resume{document};
      DoAdjustSize(FShellFrame->ShellSize(), FContent->Size());
      if (TFeskPageWorkScrollArea* area = ScrollArea()) area->ReAlign(0, 0);
      // Re-laying the shell is no change of the page.
      FCurrentPage->SetIsModified(modified);
    }
    if (OnShellFrameChanged) OnShellFrameChanged(this);
    if (justLoaded) FWorkerStatus = TPageWorkerStatus::WsNormal;
  }
  FIsLoaded = false;
}

TShellDrawMode TFeskPageWorker::GetShellDrawMode() { return FShellFrame->ShellDrawModel(); }

TShellOS TFeskPageWorker::GetShellOS() { return FShellFrame->ShellOS(); }

void TFeskPageWorker::SetShellDrawMode(TShellDrawMode Value) {
  FShellDrawMode = Value;
  // The getters above ask the frame and not the field, so both have to be set together.
  FShellFrame->SetShellDrawModel(Value);
}

void TFeskPageWorker::SetShellOS(TShellOS Value) {
  FShellOS = Value;
  FShellFrame->SetShellOS(Value);
}

// ---- the editor's own mouse handling ---------------------------------------

bool TFeskPageWorker::IsMousePointInWorkerEdgeOnly(QPointF APoint) {
  const QRectF& pad = FShellFramePadding;
  if (FProjectParams.IsMobilePlatform()) return APoint.y() >= Height() - pad.height() && APoint.y() <= Height();
  if (FProjectParams.FeskPlatform != TFeskPlatform::MtDesktop) return false;
  // The margins right of and below the page.
  const QRectF margins(QPointF(pad.left(), pad.top()), QPointF(Width(), Height()));
  const QRectF page(QPointF(pad.left(), pad.top()), GetContentSize());
  return margins.contains(APoint) && !page.contains(APoint);
}

void TFeskPageWorker::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  TSizeMoveControl::MouseDown(button, shift, point);
  if (FCurrentPage == nullptr) return;
  // A click may end group editing only when nothing was selected at the press.
  if (FTopLayer) FTopLayer->SetIsCanEndEditGroupWhenMouseUp(FActiveGroup->SelItems().isEmpty());
  // Comes after the test above, which needs the selection as it was at the press.
  FActiveGroup->SelNone(true);
  if (FIsPreview) return;
  if (IsSamePlatform(FProjectParams.FeskPlatform, {TFeskPlatform::MtMobile, TFeskPlatform::MtPad,
                                                   TFeskPlatform::MtDesktop}) &&
      IsMousePointInWorkerEdgeOnly(point)) {
    // The sizer must be visible before it gets the press, because its MouseDown grabs the mouse
    // only then. The return keeps the top layer from handling the same press.
    ShowPageWorkerSizer();
    FPageWorkerSizer->MouseDown(button, shift, FPageWorkerSizer->mapFromItem(this, point));
    return;
  }
  ShowTopLayer();
  TopLayerMouseDown(button, shift, point);
}

void TFeskPageWorker::MouseMove(Qt::KeyboardModifiers shift, QPointF point) {
  TSizeMoveControl::MouseMove(shift, point);
  HideAssistToolbar();
  if (IsSamePlatform(FProjectParams.FeskPlatform, {TFeskPlatform::MtMobile, TFeskPlatform::MtPad,
                                                   TFeskPlatform::MtDesktop}) &&
      FActiveGroup == FRootGroup && shift == Qt::NoModifier && QGuiApplication::mouseButtons() == Qt::NoButton) {
    UpdateHotGrips(point);
  }
}

// These grips only give the cursor over the page's edges; the sizer resizes.
void TFeskPageWorker::UpdateHotGrips(QPointF point) {
  if (FCurrentPage == nullptr || GetPageDocument() == nullptr) return;
  const QRectF& p = FShellFramePadding;
  const qreal pw = p.width(), ph = p.height(), w = Width(), h = Height();
  const bool oldRB = FHot_RB, oldR = FHot_R, oldB = FHot_B;
  FHot_RB = FHot_R = FHot_B = false;
  if (FCanSize) {
    // The web platform counts here although MouseMove leaves it out, because the sizer also calls
    // this method while no resize is under way.
    const bool wide = IsSamePlatform(FProjectParams.FeskPlatform, {TFeskPlatform::MtWeb, TFeskPlatform::MtDesktop});
    const auto hot = [this, point](qreal left, qreal top, qreal right, qreal bottom) {
      QRectF rect(QPointF(left, top), QPointF(right, bottom));
      InflateGripHotRect(rect);
      return rect.contains(point);
    };
    if (wide) {
      FHot_RB = hot(w - 2 * pw, h - 2 * ph, w, h);
      FHot_R = hot(w - pw, p.top(), w, h - 2 * ph);
      FHot_B = hot(p.left(), h - ph, w - 2 * pw, h);
    } else if (GetPageDocument()->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape) {
      // In landscape the padding is read turned: the top margin serves as the left one and the
      // right margin as the lower one.
      FHot_B = hot(p.top(), h - pw, w, h);
    } else {
      FHot_B = hot(p.left(), h - ph, w, h);
    }
  }
  if (oldRB != FHot_RB || oldR != FHot_R || oldB != FHot_B) Repaint();
  // The areas can overlap once inflated, so the order matters: the corner wins over the right
  // edge, and that over the bottom.
  SetCursor(FHot_RB  ? Qt::SizeFDiagCursor
            : FHot_R ? Qt::SizeHorCursor
            : FHot_B ? Qt::SizeVerCursor
                     : Qt::ArrowCursor);
}

// ---- snap lines and preview ------------------------------------------------

void TFeskPageWorker::CreateSnapAlignLines() {
  auto make = [this](TLineType type) {
    auto* line = new TSnapAlignLine(FContent);
    line->SetLineType(type);
    // The Left type is an upright line and Top a level one, each one unit thick and still without
    // length.
    line->SetSize(type == TLineType::Left ? QSizeF(1, 0) : QSizeF(0, 1));
    return line;
  };
  LeftSnapAlignLine = make(TLineType::Left);
  RightSnapAlignLine = make(TLineType::Left);
  CenterSnapAlignLine = make(TLineType::Left);
  TopSnapAlignLine = make(TLineType::Top);
  BottomSnapAlignLine = make(TLineType::Top);
  MiddleAlignLine = make(TLineType::Top);
  ApplySnapAlignLinesColor();
  UpdateSnapAlignLinesThickness();
}

QList<TSnapAlignLine*> TFeskPageWorker::SnapAlignLines() const {
  // The six lines are created together, so one null pointer stands for the whole set.
  if (LeftSnapAlignLine == nullptr) return {};
  return {LeftSnapAlignLine, RightSnapAlignLine, CenterSnapAlignLine,
          TopSnapAlignLine,  BottomSnapAlignLine, MiddleAlignLine};
}

void TFeskPageWorker::ApplySnapAlignLinesColor() {
  if (LeftSnapAlignLine == nullptr) return;
  const TAlphaColor color = FParams->SnapAlignLineColor();
  for (TSnapAlignLine* line : {LeftSnapAlignLine, RightSnapAlignLine, TopSnapAlignLine, BottomSnapAlignLine}) {
    line->SetStrokeColor(color);
  }
  CenterSnapAlignLine->SetStrokeColor(kCenterSnapLineColor);
  MiddleAlignLine->SetStrokeColor(kCenterSnapLineColor);
  Repaint();
}

void TFeskPageWorker::UpdateSnapAlignLinesThickness() {
  // One screen pixel at any zoom.
  const float zoom = FScaleValue > 0 ? FScaleValue : 1;
  // At zoom 2 the stroke is 0.5 units thick, which the zoom turns back into one pixel. It has to
  // be set again when the zoom changes.
  for (TSnapAlignLine* line : SnapAlignLines()) line->SetStrokeThickness(1 / zoom);
}

// Goes down through nested groups, repainting each group before its items; outside preview it does
// nothing.
void TFeskPageWorker::RepaintComsInPreview(TFeskGroup* AGroup) {
  if (!FIsPreview || AGroup == nullptr) return;
  for (TFeskComponent* com : AGroup->Items()) {
    com->Repaint();
    if (auto* group = qobject_cast<TFeskGroup*>(com)) RepaintComsInPreview(group);
  }
}

}  // namespace tavlo
