// The drawing frame of the component base: skin, the kind's content, scroll
// bars, and on top the editor's decorations or the preview's link areas.

#include <QPainter>

#include "components/base/basic_controls.h"
#include "components/base/com_model.h"
#include "components/base/component_markers.h"
#include "components/base/components_resources.h"
#include "components/base/draw_routines.h"
#include "components/base/fesk_component.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"
#include "platform/resource_manager.h"

namespace tavlo {

namespace {

// Paints a component through FCanvas, which is set while PaintWithCanvas runs and null outside it.
// Paint draws skin and content first, then AfterPaint picks the decorations by mode. In the editor
// AfterPaint also copies link areas to the entries with the same index, so painting updates data
// that the flags then rely on. The remark flag is a child control instead of painted content,
// created when first needed. MakeShotFeatureBitmap turns selection and flags off, renders the
// component and puts the old values back.
constexpr TAlphaColor kSelectionColor = 0xFF41C7D6u;
constexpr TAlphaColor kSizeLockedColor = 0xFFFF0000u;
constexpr TAlphaColor kAutoSizeColor = 0xFF0000FFu;
constexpr TAlphaColor kPageLinkAreaColor = 0xFFFF461Fu;
constexpr TAlphaColor kEntryAreaColor = 0xFF0000FFu;
constexpr float kScrollBarWidth = 14;
constexpr float kFlagInset = 2;

QImage FramePicture(const QString& name) {
  // The pictures are looked up by name, so the component resources have to be set up before the
  // lookup.
  InitComponentResources();
  return platform::ResourceManager().GetPicRes(name).toImage();
}

QRectF SliceRect(const TScale9Rect& r) { return QRectF(r.Left, r.Top, r.Width(), r.Height()); }

// The remark flag: a picture at its own size that toggles the remark on a press.
class TRemarkFlagImage : public TControl {
 public:
  TRemarkFlagImage(QGraphicsItem* parent, QImage picture, std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)> onPress)
      : TControl(parent), FPicture(std::move(picture)), FOnPress(std::move(onPress)) {
    // The size is read from FPicture because the picture parameter has already been moved from.
    SetSize(QSizeF(FPicture.size()));
  }

 protected:
  void Paint(QPainter* painter) override { painter->drawImage(LocalRect(), FPicture); }
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) override {
    FOnPress(button, shift, point);
  }

 private:
  QImage FPicture;
  std::function<void(Qt::MouseButton, Qt::KeyboardModifiers, QPointF)> FOnPress;
};

}  // namespace

// Either switch is enough: a page layer in preview hides the editor's decorations even when the
// component's own flag is not set.
bool TFeskComponent::IsPaintingPreview() const {
  return FIsPreview || (FPageLayer != nullptr && FPageLayer->GetIsPreview());
}

void TFeskComponent::Paint(QPainter* painter) {
  TFeskDispatcherControl::Paint(painter);
  if (!IsDrawingEnabled()) return;
  // The item's absolute opacity is already on the painter: drawing at 1 here
  // is drawing at the component's own opacity.
  PaintWithCanvas(painter, FCanvas, [this](TCanvas& canvas) {
    if (FIsShowInParent) {
      // The skin goes first so that the content lies over it.
      if (FModel != nullptr) DrawComSkin();
      // FillBackground draws the content and scroll bars as well, not just a background.
      FillBackground();
    } else if (FIsDrawNoShowState && !IsPaintingPreview()) {
      const QRectF r = LocalRect().adjusted(0.5, 0.5, -0.5, -0.5);
      canvas.FillRect(r, 0, 0, AllCorners(), 1, FNoShowFill);
      canvas.DrawRect(r, 0, 0, AllCorners(), 1, FNoShowStroke);
    }
    // Runs for a component that is not shown too, so in the editor it can still display its
    // selection frame and flags.
    AfterPaint();
  });
}

void TFeskComponent::FillBackground() {
  if (FCanvas == nullptr) {
    // Outside painting the content is drawn by the next paint.
    Repaint();
    return;
  }
  doBeforePaint();
  // Set after doBeforePaint, so DrawCom starts with solid brushes whatever was used before.
  FCanvas->Fill().Kind = TBrushKind::Solid;
  FCanvas->Stroke().Kind = TBrushKind::Solid;
  DrawCom();
  // Drawn after the content so that the bars stay on top of it.
  if (FIsShowHorizontalBar || FIsShowVerticalbar) DrawScrollBars();
  // Inside a group the default areas follow the current size on each paint. AfterPaint comes later
  // and so draws with the updated areas.
  if (FParentGroup != nullptr) UpdateDefaultLinkArea();
}

void TFeskComponent::DrawComSkin() {
  // A bitmap skin needs a model, a loaded picture and automatic skin drawing; if one is absent,
  // the plain skin is used.
  if (FModel != nullptr && !FModel->AssetBmp().isNull() && FIsAutoDrawlSkin) {
    DrawModelSkin();
  } else {
    DrawPlainSkin();
  }
}

void TFeskComponent::DrawModelSkin() {
  if (!FCanDrawModelSkin || FModel == nullptr || FCanvas == nullptr) return;
  const QImage& bmp = FModel->AssetBmp();
  const TScale9Slices& s = FModel->Slices();
  const QMargins& pad = FCanvasPadding;
  const QRectF dest = LocalRect();
  // An empty left top slice marks a picture that is not sliced: the whole bitmap is stretched over
  // the padded rectangle.
  if (s.LT.IsEmpty()) {
    FCanvas->DrawBitmap(bmp, QRectF(bmp.rect()), dest.adjusted(pad.left(), pad.top(), -pad.right(), -pad.bottom()), 1);
    return;
  }
  // Hiding the border drops the sliced skin completely, while the unsliced picture above is drawn
  // regardless.
  if (!FIsActualBorderVisible) return;
  // dh and dw tell how much larger the component is than the bitmap, and so how far the bottom and
  // right slices must move.
  const qreal dh = dest.height() - bmp.height();
  const qreal dw = dest.width() - bmp.width();
  // A slice keeps its place in the bitmap, is shifted by dx and dy, and is then widened or
  // heightened. Corners pass zero growth and keep their size.
  auto draw = [&](const TScale9Rect& slice, qreal dx, qreal dy, qreal growW, qreal growH) {
    const QRectF source = SliceRect(slice);
    QRectF to = source.translated(dx, dy);
    to.setWidth(to.width() + growW);
    to.setHeight(to.height() + growH);
    FCanvas->DrawBitmap(bmp, source, to, 1, true);
  };
  const qreal growH = dh - pad.top() - pad.bottom();
  // With a 30 wide bitmap, a 100 wide component and paddings of 5, dw is 70 and growW is 60. A top
  // slice at 10, 10 wide, then runs from 15 to 85, which is where a right corner slice at 20 lands
  // after its shift of 65.
  const qreal growW = dw - pad.left() - pad.right();
  draw(s.LT, pad.left(), pad.top(), 0, 0);
  draw(s.LB, pad.left(), dh - pad.bottom(), 0, 0);
  draw(s.RT, dw - pad.right(), pad.top(), 0, 0);
  draw(s.RB, dw - pad.right(), dh - pad.bottom(), 0, 0);
  // The edges fill the gaps between the corners. No middle slice is drawn, so the inside is left
  // to the content.
  draw(s.L, pad.left(), pad.top(), 0, growH);
  draw(s.R, dw - pad.right(), pad.top(), 0, growH);
  draw(s.T, pad.left(), pad.top(), growW, 0);
  draw(s.B, pad.left(), dh - pad.bottom(), growW, 0);
}

// Leaves what remains inside the edge slices and the padding: a left slice 10 wide with a left
// padding of 5 moves the left side in by 15. Without a model nothing is taken off.
QRectF TFeskComponent::GetSkinInnerRect() {
  if (FModel == nullptr) return LocalRect();
  const TScale9Slices& s = FModel->Slices();
  const QMargins& pad = FCanvasPadding;
  return LocalRect().adjusted(s.L.Width() + pad.left(), s.T.Height() + pad.top(),
                              -(s.R.Width() + pad.right()), -(s.B.Height() + pad.bottom()));
}

void TFeskComponent::DrawScrollBars() {
  const QRectF local = LocalRect();
  // A visible border takes one unit on each side, and the bars are kept inside it.
  const float b = FBorderVisible ? 1 : 0;
  // A bar needs both the wish to show it and the permission.
  const bool vertical = FIsShowVerticalbar && FShowVerticalbarAllowed;
  const bool horizontal = FIsShowHorizontalBar && FShowHorizontalBarAllowed;
  // With both bars the corner square stays empty, so that neither covers the other.
  const float corner = vertical && horizontal ? kScrollBarWidth : 0;
  if (vertical) {
    // A custom rectangle is used as it stands, without the border and corner allowances.
    // Otherwise, in a 200 by 100 component with a border and both bars, the vertical bar starts at
    // (185, 1) and is 14 wide and 84 high.
    const QRectF r = FIsUseNewVerticalRectF
                         ? FVerticalScrollBarRectF
                         : QRectF(local.right() - kScrollBarWidth - b, local.top() + b, kScrollBarWidth,
                                  local.height() - 2 * b - corner);
    DrawVerticalScrollBar(*FCanvas, r, FVerticalProgress.Value(), 1);
  }
  if (horizontal) {
    const QRectF r = FIsUseNewHorizontalRectF
                         ? FHorizontalScrollBarRectF
                         : QRectF(local.left() + b, local.bottom() - kScrollBarWidth - b,
                                  local.width() - 2 * b - corner, kScrollBarWidth);
    DrawHorizontalScrollBar(*FCanvas, r, FHorizontalProgress.Value(), 1);
  }
}

void TFeskComponent::AfterPaint() {
  if (!IsDrawingEnabled() || PageWorker() == nullptr || FCanvas == nullptr) return;
  // Preview ends here, so selection frames and flags are left to the editor.
  if (IsPaintingPreview()) {
    if (FIsShowInParent) DrawLinkAreas();
    return;
  }
  DrawSelectionState();
  for (int i = 0; i < FLinks->Count(); ++i) {
    if (i < FInteractiveEntries->GetCount()) {
      const TFeskLinkArea& linkArea = FLinks->Items(i)->Area();
      TFeskLinkArea& entryArea = FInteractiveEntries->Items(i)->Area();
      // Links lead and entries follow. The copy has to come before DrawLinkFlag, which places the
      // entry flag by the entry's area.
      entryArea.Coords = linkArea.Coords;
      entryArea.Shape = linkArea.Shape;
    }
    DrawLinkFlag(i);
  }
}

// The first case that fits wins: multiple selection, then a plain selection, then hover. A
// selected component in a snapshot can still fall through to the hover case.
void TFeskComponent::DrawSelectionState() {
  if (FIsInMultiSelectScope) {
    DrawHoverFrame();
  } else if (FIsSelected && !FIsMakeSnapshot && FIsFillSelectedBackground) {
    DrawSelectedFrame();
  } else if (FIsHovered) {
    DrawHoverFrame();
  }
}

void TFeskComponent::DrawOutlineFrame() {
  FSelStroke.Kind = TBrushKind::Solid;
  FSelStroke.Thickness = 1;
  FSelStroke.Dash = TStrokeDash::Solid;
  // A locked size outranks automatic sizing, and both outrank the normal selection colour.
  FSelStroke.Color = FSizeLocked ? kSizeLockedColor : FIsAutoSize ? kAutoSizeColor : kSelectionColor;
  // The half unit inset keeps a line of thickness 1 inside the component: at a width of 100 its
  // centres lie at 0.5 and 99.5, so it covers 0 to 1 and 99 to 100.
  FCanvas->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, FSelStroke);
}

void TFeskComponent::DrawHoverFrame() { DrawOutlineFrame(); }

void TFeskComponent::DrawSelectedFrame() {
  DrawOutlineFrame();
  FSelFill.Color = kSelectionColor;
}

void TFeskComponent::DrawLinkFlag(int AIndex) {
  if (AIndex < 0 || AIndex >= FLinks->Count() || IsPaintingPreview()) return;
  // The flags keep their screen size: a picture of n pixels takes n / zoom units.
  const float zoom = FPageLayer != nullptr && FPageLayer->GetScaleValue() > 0 ? FPageLayer->GetScaleValue() : 1;
  const QRectF local = LocalRect();
  auto drawFlag = [&](const QString& name, bool atTop, const QRectF& area) {
    const QImage picture = FramePicture(name);
    // A 16 pixel picture takes 8 units at zoom 2, and 5 at zoom 3, where 5.33 is rounded.
    const QSizeF size(RoundHalfEven(picture.width() / zoom), RoundHalfEven(picture.height() / zoom));
    const qreal left = area.right() - kFlagInset - size.width();
    const qreal top = atTop ? area.top() + kFlagInset : area.bottom() - kFlagInset - size.height();
    const QRectF place(QPointF(left, top), size);
    // A flag that does not fit wholly inside the component is left out instead of being cut off.
    if (!local.contains(place)) return;
    FCanvas->DrawBitmap(picture, QRectF(picture.rect()), place, 1);
  };

  const __TFeskLink* link = FLinks->Items(AIndex);
  const QRectF& linkArea = link->Area().Coords;
  // The link flag goes to the bottom right of its area and the entry flag to the top right, so the
  // two use different corners.
  if (!linkArea.isEmpty() && FLinkFlagVisible && !link->TargetPageID().isEmpty()) {
    drawFlag(link->TargetPageID() == kLinkCommandBack ? QStringLiteral("linkedSource")
                                                      : QStringLiteral("linkFlag"),
             false, linkArea);
  }
  if (AIndex >= FInteractiveEntries->GetCount()) return;
  const TInteractiveEntry* entry = FInteractiveEntries->Items(AIndex);
  const QRectF& entryArea = entry->Area().Coords;
  if (!entryArea.isEmpty() && FInteractiveFlagVisible &&
      dynamic_cast<const IInvisualInteractiveCom*>(this) == nullptr && entry->Data()->Events().Count() > 0) {
    drawFlag(QStringLiteral("entryFlag"), true, entryArea);
  }
}

void TFeskComponent::DrawLinkAreas() {
  if (FIsCommentCom || FCanvas == nullptr) return;
  const bool invisual = dynamic_cast<const IInvisualInteractiveCom*>(this) != nullptr;
  for (int i = 0; i < FLinks->Count(); ++i) {
    const __TFeskLink* link = FLinks->Items(i);
    // A hidden component keeps its areas but fills them with opacity 0.
    qreal opacity = FIsShow ? FLinkAreaOpacity : 0;
    if (i == FLinkAreaHoverIndex && FIsShowLinkAreaWhenHover && FIsShow) opacity = 0.3;
    const QRectF& area = link->Area().Coords;
    // A valid page link outranks the entry at the same index. An entry's colour is filled over the
    // link's area too, so an entry with no link at its index gets no fill.
    if (link->IsValidLink() && link->LinkType == TFeskLinkType::ltPageLink) {
      FCanvas->FillRect(area, 0, 0, AllCorners(), opacity, TBrush(TBrushKind::Solid, kPageLinkAreaColor));
    } else if (!invisual && i < FInteractiveEntries->GetCount() &&
               FInteractiveEntries->Items(i)->IsValidEntry()) {
      FCanvas->FillRect(area, 0, 0, AllCorners(), opacity, TBrush(TBrushKind::Solid, kEntryAreaColor));
    }
  }
}

void TFeskComponent::UpdateRemarkFlag() {
  if (!FRemarkTextFlagVisible || FRemarkText.isEmpty()) {
    // The control is hidden, not deleted, and serves again when the text returns.
    if (FRemarkTextFlag != nullptr) FRemarkTextFlag->SetVisible(false);
    return;
  }
  if (FRemarkTextFlag == nullptr) {
    FRemarkTextFlag = new TRemarkFlagImage(
        this, FramePicture(QStringLiteral("remarkFlag")),
        [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
          // Flipped before the handler is called, so the handler sees the new state.
          FRemarkTextShowed = !FRemarkTextShowed;
          if (FOnRemarkMouseDownDispatch) {
            FOnRemarkMouseDownDispatch(FRemarkTextFlag, button, shift, static_cast<float>(point.x()),
                                       static_cast<float>(point.y()));
          }
        });
    FRemarkTextFlag->SetHitTest(false);
    FRemarkTextFlag->SetPosition(GetSkinInnerRect().topLeft());
  }
  FRemarkTextFlag->SetVisible(true);
  FRemarkTextFlag->SetCursor(IsPaintingPreview() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QImage TFeskComponent::MakeShotFeatureBitmap() {
  const bool selected = FIsSelected;
  const bool remarkVisible = FRemarkTextFlagVisible;
  const bool shownInParent = FIsShowInParent;
  const bool remarkImageVisible = FRemarkTextFlag != nullptr && FRemarkTextFlag->Visible();

  FIsSelected = false;
  FLinkFlagVisible = false;
  FInteractiveFlagVisible = false;
  FRemarkTextFlagVisible = false;
  if (FRemarkTextFlag != nullptr) FRemarkTextFlag->SetVisible(false);
  // Forced on so that a component hidden in its parent still yields a picture of its content.
  FIsShowInParent = true;

  // The destructor puts the flags back on every way out of the method, an exception included.
  struct Restore {
    std::function<void()> Run;
    ~Restore() { Run(); }
  } restore{[&] {
    FIsSelected = selected;
    FIsShowInParent = shownInParent;
    // The three kinds of flag are switched together everywhere else.
    FLinkFlagVisible = FInteractiveFlagVisible = FRemarkTextFlagVisible = remarkVisible;
    if (FRemarkTextFlag != nullptr) FRemarkTextFlag->SetVisible(remarkImageVisible);
  }};
  // The picture is finished before restore goes out of scope, so it shows the component without
  // selection and flags.
  QImage bitmap = MakeControlBitmap(static_cast<QGraphicsItem*>(this));
  return bitmap;
}

}  // namespace tavlo
