/*
 * Gives a component a small marker that opens to a larger editing area and later returns to its
 * old place. Editing and interaction start call Open; the end of editing, the end of preview and a
 * page skip call Close. The two share FIsOpened, which makes a repeated call do nothing, and
 * FOldBound, which Open saves before it changes the bounds and Close puts back. ShowChild is the
 * one place that hides or shows a child, and DrawCom paints the marker only outside editing and
 * preview.
 */
#include "components/base/fesk_invisual_interactive_com.h"

#include "components/base/com_model.h"
#include "foundation/rounding.h"
#include "foundation/ui_services.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {

constexpr float kMarkerSize = 46;

}  // namespace

TFeskInvisualInteractiveCom::TFeskInvisualInteractiveCom(TFeskGroup* AParentGroup,
                                                         const QString& AComTypeID,
                                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskCreateChildableGroup(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetIsChildrenLayoutAutoSize(false);
  FColor = 0xFFFFFFFFu;
  FBorderColor = 0xFF666666u;
  SetBorderVisible(true);
  SetClipChildren(false);
  // The marker cannot be resized.
  FSizeModes = TComSizeModes();
  // Sized through TControl directly, as in doAfterNewComCreated, so an overriding SetSize in
  // between is not run.
  TControl::SetSize(QSizeF(kMarkerSize, kMarkerSize));
}

void TFeskInvisualInteractiveCom::ShowChild(TFeskComponent* AChild, bool Value) {
  // The way a child is hidden depends on the preview state at the time of the call, so a child
  // hidden in one state has to be shown in that same state.
  if (IsPreview()) {
    AChild->SetIsShow(Value);
  } else {
    AChild->SetVisible(Value);
  }
}

void TFeskInvisualInteractiveCom::doAfterNewComCreated() {
  TFeskCreateChildableGroup::doAfterNewComCreated();
  // Always starts closed.
  TControl::SetSize(QSizeF(kMarkerSize, kMarkerSize));
  // Children are hidden without going through Close, which would return at once because FIsOpened
  // is still false for a new component.
  for (TFeskComponent* child : Items()) ShowChild(child, false);
}

void TFeskInvisualInteractiveCom::Open() {
  if (FIsOpened) return;
  TFeskGroup* root = (ParentGroup() != nullptr ? ParentGroup() : this)->RootGroup();
  // Has to be read before SetBounds below replaces the marker's place, as Close has no other
  // record of it.
  if (!IsChildrenLayoutAutoSize()) FOldBound = QRectF(Position(), Size());
  const QRectF editing = GetEditingRect();
  const QGraphicsItem* frame = ChildrenCoordinateMode() == TGroupChildCoordinateMode::cmRelative &&
                                       ParentGroup() != nullptr
                                   ? static_cast<QGraphicsItem*>(ParentGroup())
                                   : static_cast<QGraphicsItem*>(root);
  // The editing area is given in scene coordinates, while the bounds belong to the parent's or the
  // root's coordinates, so it is mapped into the chosen frame first.
  SetBounds(frame->mapRectFromScene(editing));
  for (TFeskComponent* child : Items()) {
    // Locked children become visible but do not take the mouse.
    child->SetHitTest(!child->Locked());
    ShowChild(child, true);
  }
  Repaint();
  FIsOpened = true;
}

void TFeskInvisualInteractiveCom::Close() {
  if (!FIsOpened) return;
  (ParentGroup() != nullptr ? ParentGroup() : this)->RootGroup();
  // The bounds return to the saved place before the children are hidden.
  SetBounds(FOldBound);
  for (TFeskComponent* child : Items()) {
    child->SetHitTest(false);
    ShowChild(child, false);
    // A hidden child must not stay in the selection.
    RemoveComToSelItems(child);
  }
  if (ParentGroup() != nullptr) {
    for (TFeskComponent* sibling : ParentGroup()->Items()) {
      if (sibling != this && sibling->Locked()) sibling->SetHitTest(false);
    }
  }
  Repaint();
  FIsOpened = false;
}

void TFeskInvisualInteractiveCom::doSetIsEditing(bool Value) {
  TFeskCreateChildableGroup::doSetIsEditing(Value);
  if (Value) {
    Open();
  } else {
    Close();
  }
}

void TFeskInvisualInteractiveCom::doSetIsPreview(bool Value) {
  TFeskCreateChildableGroup::doSetIsPreview(Value);
  SetClipChildren(Value);
  if (!Value) Close();
}

void TFeskInvisualInteractiveCom::UpdatePropsEnabled() {
  // The base goes first, so these properties end up disabled whatever it set for them.
  TFeskCreateChildableGroup::UpdatePropsEnabled();
  for (const char* name : {"SizeLocked", "ExternalURL", "IsCommentCom", "IsShow", "Alpha100"}) {
    SetPropEnabled(QString::fromLatin1(name), false);
  }
}

void TFeskInvisualInteractiveCom::doBeforeInteractionStart() {
  TFeskCreateChildableGroup::doBeforeInteractionStart();
  Open();
}

bool TFeskInvisualInteractiveCom::doBeforeSkipPage() {
  // Closing comes before the base decides, so the component is closed whichever answer the base
  // returns.
  Close();
  return TFeskCreateChildableGroup::doBeforeSkipPage();
}

void TFeskInvisualInteractiveCom::DrawCom() {
  TFeskCreateChildableGroup::DrawCom();
  if (IsEditing() || IsPreview() || Model() == nullptr) return;
  TCanvas& canvas = *Canvas();
  const QImage& thumb = Model()->ThumbBmp();
  if (!thumb.isNull()) {
    TBrush gradient(TBrushKind::Gradient, 0xFFFFFFFFu);
    gradient.Gradient.SetColor(0xFFFFFFFFu);
    gradient.Gradient.SetColor1(0xFFD0D0D0u);
    canvas.FillRect(LocalRect(), 10, 10, AllCorners(), 1, gradient);
    // The half unit inset keeps the 1 unit wide line inside the rectangle: its outer edge falls on
    // the border itself.
    canvas.DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 10, 10, AllCorners(), 1,
                    TStrokeBrush(TBrushKind::Solid, 0xFF000000u, 1));
    // Half the rounded difference: a half pixel may remain.
    const float left = RoundHalfEvenInt(Width() - thumb.width()) / 2.0f;
    // With a marker 46 high and a thumbnail 25 high, the difference of 21 gives a top of 10.5.
    const float top = RoundHalfEvenInt(Height() - thumb.height()) / 2.0f;
    canvas.DrawBitmap(thumb, QRectF(thumb.rect()), QRectF(left, top, thumb.width(), thumb.height()), 1);
  }
  // A copy, since the lines below change the canvas font in place and it is put back at the end.
  const QFont font = canvas.Font();
  canvas.Fill() = TBrush(TBrushKind::Solid, 0xFF000000u);
  canvas.Font().setFamily(GetSysDefaultFontFamily());
  canvas.Font().setPointSizeF(11);
  // The caption may be wider than the marker: at a width of 46 the box runs from -50 to 96, still
  // centred on 23, and starts 4 below the marker.
  canvas.FillText(QRectF(-50, Height() + 4, Width() + 100, 30), Caption(), true, 1, TFillTextFlags(),
                  TTextAlign::Center, TTextAlign::Leading);
  canvas.Font() = font;
}

}  // namespace tavlo
