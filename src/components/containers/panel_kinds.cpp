/*
 * Implements the fixed frame of a container, the panel that carries it, and composites built from
 * a fixed list of children. A panel holds its own thickness, dash mode, colour and visibility and
 * copies them to its border layer, a separate child found by alias once the children exist; until
 * then the setters change the panel alone. Composites keep pairs of type and alias, make those
 * children in list order, then switch off their interaction so that the whole answers as one. The
 * icon bar adds a layout pass after creation, on resize and on a margin change.
 */
#include "components/containers/panel_kinds.h"

#include <QFontDatabase>
#include <algorithm>

#include "components/base/fesk_factory.h"
#include "core/editor_records.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "foundation/errors.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {
// A new panel's thickness limit; a stored panel reads back with 5.
constexpr float kPanelNewThicknessMax = 16;
}  // namespace

// Static base.

void TFeskStaticComBase::DoConstruct() {
  TFeskComponent::DoConstruct();
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(false);
  SetHitTestChangedByIsShow(false);
  SetIsLocked(true, false);
  SetHitTest(false);
}

void TFeskStaticComBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskComponent::XMLToProperty(ComNode);
  // The flag is cleared again after the base has read the node, so nothing the base sets while
  // loading can make the part hit-testable.
  SetHitTest(false);
}

void TFeskStaticComBase::doSetIsPreview(bool Value) {
  TFeskComponent::doSetIsPreview(Value);
  SetHitTest(false);
}

// Border layer.

void TFeskBorder::DoConstruct() {
  TFeskStaticComBase::DoConstruct();
  SetBorderVisible(false);
  FBorderColor = 0xFF000000u;
  SetCaption(GetDisplayName());
  RegisterPublishedEnum<TFeskStrokeDash>();
}

QString TFeskBorder::GetDisplayName() { return MessageStrs()[TFeskMessageID::msgBorder]; }

void TFeskBorder::SetThickness(float Value) {
  if (FThickness == Value) return;
  FThickness = Value;
  Repaint();
}

void TFeskBorder::SetDashMode(TFeskStrokeDash Value) {
  if (FDashMode == Value) return;
  FDashMode = Value;
  Repaint();
}

void TFeskBorder::SetVirtualBorderVisible(bool Value) {
  if (FVirtualBorderVisible == Value) return;
  FVirtualBorderVisible = Value;
  Repaint();
}

void TFeskBorder::PropertyToXML(pugi::xml_node ComNode) {
  TFeskStaticComBase::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("thickness"), static_cast<qint64>(FThickness));
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
}

void TFeskBorder::XMLToProperty(pugi::xml_node ComNode) {
  TFeskStaticComBase::XMLToProperty(ComNode);
  FThickness = ReadXmlRangeInteger(QStringLiteral("thickness"));
  FDashMode = StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode")));
}

void TFeskBorder::DrawCom() {
  if (!BorderVisible() || Canvas() == nullptr) return;
  // A stroke lies half on each side of its path, so the path moves in by half the thickness. With
  // thickness 4 on a 300 by 400 frame it runs from (2, 2) to (298, 398), and the outer edge meets
  // the bounds instead of spilling past them.
  const qreal half = FThickness / 2;
  TStrokeBrush stroke(TBrushKind::Solid, BorderColor(), FThickness);
  stroke.Dash = GetDashMode(FDashMode);
  stroke.Join = TStrokeJoin::Miter;
  Canvas()->DrawRect(LocalRect().adjusted(half, half, -half, -half), 0, 0, AllCorners(), 1, stroke);
}

void SetupBorderLayer(TFeskComponent* ABorder, TFeskComponent* AOwner) {
  // A null border is accepted, while AOwner must be valid whenever there is a border, as its local
  // rectangle gives the layer its bounds.
  if (ABorder == nullptr) return;
  ABorder->SetHitTest(false);
  ABorder->SetCanEdited(false);
  ABorder->SetIsIgnorenalHitTestCheckInPreview(true);
  ABorder->SetIsSupportSetAsSource(false);
  ABorder->SetIsSupportSetAsTarget(false);
  ABorder->SetBounds(AOwner->LocalRect());
}

void DrawContainerPrompt(TCanvas* ACanvas, const QRectF& ARect, const QString& AText, TAlphaColor AColor) {
  if (ACanvas == nullptr) return;
  ACanvas->Save();
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(12);
  font.setBold(false);
  font.setItalic(false);
  ACanvas->Font() = font;
  ACanvas->Fill() = TBrush(TBrushKind::Solid, IsLightColor(AColor) ? 0xFF000000u : 0xFFFFFFFFu);
  ACanvas->FillText(ARect, AText, true, 1, TFillTextFlags(), TTextAlign::Center, TTextAlign::Center);
  ACanvas->Restore();
}

// Panel.

TFeskPanel::TFeskPanel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                       int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FThickness(std::make_unique<TRange>(1, 1, kPanelNewThicknessMax, 1)) {
  RegisterPublishedEnum<TFeskStrokeDash>();
  // No border layer exists during construction, so this reaches the panel alone;
  // doAfterNewComCreated copies the visibility, colour, thickness and dash mode over later.
  SetBorderVisible(true);
  FBorderColor = 0xFF666666u;
  SetIsAllowEmpty(true);
  TControl::SetSize(QSizeF(300, 400));
}

void TFeskPanel::SetThickness(const TRange* Value) {
  // The caller's range is copied into the panel's own object, so the pointer handed out by
  // Thickness() stays the same and the caller keeps its range.
  FThickness->CopyFrom(Value);
  if (auto* border = qobject_cast<TFeskBorder*>(FBorderLayer.data())) border->SetThickness(FThickness->Value);
  Repaint();
}

void TFeskPanel::SetDashMode(TFeskStrokeDash Value) {
  FDashMode = Value;
  if (auto* border = qobject_cast<TFeskBorder*>(FBorderLayer.data())) border->SetDashMode(Value);
  Repaint();
}

void TFeskPanel::SetBorderColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetBorderColor(Value);
  if (FBorderLayer != nullptr) FBorderLayer->SetBorderColor(Value);
}

void TFeskPanel::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  if (FBorderLayer != nullptr) FBorderLayer->SetBorderVisible(Value);
}

void TFeskPanel::SetIsShowTip(bool Value) {
  FIsShowTip = Value;
  Repaint();
}

QRectF TFeskPanel::GetContentAbsoluteBounds() { return mapRectToScene(LocalRect()); }

void TFeskPanel::DoSetIsShow(bool Value) {
  // With the flag on, the base handles showing and hiding. With it off, the base is not called and
  // only the border layer follows, which the sliding drawer uses for its content.
  if (FIsRecursionSetChildIsShow) {
    TFeskPanelGroupBase::DoSetIsShow(Value);
  } else if (FBorderLayer != nullptr) {
    FBorderLayer->SetIsShow(Value);
  }
}

void TFeskPanel::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  if (TFeskComponent* border = CreateNewCom(QStringLiteral("Border"), QPointF(0, 0), false, kBorderLayerAlias))
    border->SetBounds(LocalRect());
}

void TFeskPanel::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  // The pointer may be null, in which case the panel works without a frame; the setters and Resize
  // allow for that.
  FBorderLayer = GetComByAlias(kBorderLayerAlias);
  if (FBorderLayer == nullptr) return;
  SetupBorderLayer(FBorderLayer, this);
  FBorderLayer->SetBorderColor(BorderColor());
  FBorderLayer->SetBorderVisible(BorderVisible());
  if (auto* border = qobject_cast<TFeskBorder*>(FBorderLayer.data())) {
    border->SetThickness(FThickness->Value);
    border->SetDashMode(FDashMode);
  }
}

void TFeskPanel::Resize() {
  TFeskPanelGroupBase::Resize();
  if (FBorderLayer != nullptr) FBorderLayer->SetBounds(LocalRect());
}

void TFeskPanel::doSetIsEditing(bool Value) {
  if (FBorderLayer == nullptr) {
    TFeskPanelGroupBase::doSetIsEditing(Value);
    return;
  }
  // The two branches mirror each other: the frame goes to the back before editing begins and
  // returns to the front after it has ended, so during editing the content lies above it.
  if (Value) {
    FBorderLayer->SendToBackSelf();
    TFeskPanelGroupBase::doSetIsEditing(Value);
  } else {
    TFeskPanelGroupBase::doSetIsEditing(Value);
    FBorderLayer->BringtoFrontSelf();
  }
}

void TFeskPanel::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  if (IsPreview() || !FIsShowTip) return;
  // The frame is a child too, so an empty panel may still have one item; the first child other
  // than the frame ends the method without a prompt.
  for (TFeskComponent* child : Items()) {
    if (child != FBorderLayer) return;
  }
  QString text;
  if (IsEditing()) {
    text = MessageStrs()[TFeskMessageID::msgComInteractiveDragComForEdit];
  } else if (EditMode() != TModeGroupEditMode::emReadonly) {
    TFeskGroup* parent = ParentGroup();
    const bool singleSelected =
        parent != nullptr && parent->SelItems().size() == 1 && parent->SelItems().first() == this;
    if ((IsPanelHovered() && FIsHoverShowTip) || singleSelected)
      text = MessageStrs()[TFeskMessageID::msgComInteractiveInfoDbClickToEdit];
  }
  if (!text.isEmpty()) DrawContainerPrompt(Canvas(), LocalRect(), text, Color());
}

void TFeskPanel::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  // XMLToProperty reads this same spelling; a change on one side alone would make saved panels
  // load without their thickness.
  WriteXmlFloat(QStringLiteral("thinkness"), FThickness->Value);
  WriteXmlString(QStringLiteral("dashMode"), EnumToStored(FDashMode));
}

void TFeskPanel::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  // A panel written without its thickness keeps the thickness it was made with.
  const QString stored = ReadXmlString(QStringLiteral("thinkness"));
  // Read back with the limits 1..5, yet held to 1..16: a new panel's range
  // reaches 16, and what was set there is saved.
  const float value = stored.isEmpty() ? FThickness->Value : ReadXmlFloat(QStringLiteral("thinkness"));
  // A stored 12 stays 12, 40 becomes 16 and 0 becomes 1. The setters are used so that a bound
  // border layer receives the values too.
  TRange thickness(std::clamp(value, 1.0f, kPanelNewThicknessMax), 1, 5, 1);
  SetThickness(&thickness);
  SetDashMode(StoredToEnum<TFeskStrokeDash>(ReadXmlString(QStringLiteral("dashMode"))));
}

// Composite base.

TFeskCompositeComBase::TFeskCompositeComBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetEditMode(TModeGroupEditMode::emCreateDeleteChildDeny);
}

void TFeskCompositeComBase::SetChildComMap(const QStringList& APairs) {
  // The count is checked before anything is added, so an odd list leaves the map as it was. Four
  // strings give two entries, each a type followed by its alias. A second call adds to the map
  // instead of replacing it.
  if (APairs.size() % 2 != 0)
    throw Exception(QStringLiteral("TFeskCompositeComBase.SetChildComMap, params must be even."));
  for (int i = 0; i < APairs.size(); i += 2) FChildMapList.append({APairs[i], APairs[i + 1]});
}

TFeskComponent* TFeskCompositeComBase::GetChildCom(const QString& AAlias) { return GetComByAlias(AAlias); }

bool TFeskCompositeComBase::HasAllChildComs() {
  // An empty map gives true; a part that doCreateNewComChildren left out keeps the result false.
  for (const TChildMap& entry : FChildMapList) {
    if (GetComByAlias(entry.Alias) == nullptr) return false;
  }
  return true;
}

TFeskComponent* TFeskCompositeComBase::CreateChildCom(const QString& ATypeID, const QString& AAlias) {
  // The former flag is restored on both ways out, by return and by exception, so a call inside
  // another forced creation does not switch the outer one off.
  const bool old = IsForceCreateChild();
  SetIsForceCreateChild(true);
  TFeskComponent* com = nullptr;
  try {
    com = CreateNewCom(ATypeID, QPointF(0, 0), false, AAlias);
  } catch (...) {
    SetIsForceCreateChild(old);
    throw;
  }
  SetIsForceCreateChild(old);
  return com;
}

void TFeskCompositeComBase::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  for (const TChildMap& entry : FChildMapList) {
    // A part whose kind is not in this build is left out rather than failing
    // the whole composite; a stored composite keeps its parts as placeholders.
    if (!FeskFactory().HasKind(entry.TypeID)) continue;
    CreateChildCom(entry.TypeID, entry.Alias);
  }
}

void TFeskCompositeComBase::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  for (TFeskComponent* child : Items()) {
    child->SetHitTest(false);
    child->SetCanEdited(false);
    child->SetCanMove(false);
    child->SetIsIgnorenalHitTestCheckInPreview(true);
    child->SetIsSupportSetAsSource(false);
    child->SetIsSupportSetAsTarget(false);
  }
}

// Icon bar.

TFeskIconbar::TFeskIconbar(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                           int AZOrder)
    : TFeskCompositeComBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FHoriMargin(std::make_unique<TRange>(0, 0, 1000, 10)) {
  SetChildComMap({QStringLiteral("IconButtonCommon"), QStringLiteral("btn1"), QStringLiteral("IconButtonCommon"),
                  QStringLiteral("btn2"), QStringLiteral("IconButtonCommon"), QStringLiteral("btn3"),
                  QStringLiteral("IconButtonCommon"), QStringLiteral("btn4")});
  SetMinSize(QSizeF(8, 8));
  TControl::SetSize(QSizeF(300, 56));
}

void TFeskIconbar::SetHoriMargin(const TRange* Value) {
  FHoriMargin->CopyFrom(Value);
  LayoutButtons();
}

void TFeskIconbar::LayoutButtons() {
  const TFeskComList& children = Items();
  if (children.isEmpty()) return;
  const double m = FHoriMargin->Value;
  // Each child is centred in its slot. A bar 300 wide with margin 0 and four children has slots of
  // 75; buttons 24 wide would start at 25.5, 100.5, 175.5 and 250.5 and are placed at 26, 100, 176
  // and 250. x itself is never rounded, so rounding errors do not add up. The empty case has to
  // return above, as the number of children is the divisor.
  const double slot = (Width() - 2 * m) / children.size();
  double x = m;
  for (TFeskComponent* child : children) {
    child->SetPosition(QPointF(RoundHalfEven((slot - child->Width()) / 2 + x),
                               RoundHalfEven((Height() - child->Height()) / 2)));
    x += slot;
  }
}

void TFeskIconbar::doAfterNewComCreated() {
  TFeskCompositeComBase::doAfterNewComCreated();
  LayoutButtons();
}

void TFeskIconbar::Resize() {
  TFeskCompositeComBase::Resize();
  // A resize before the children are complete is skipped, as the slot width depends on their
  // number; doAfterNewComCreated lays them out later.
  if (HasAllChildComs()) LayoutButtons();
}

void TFeskIconbar::PropertyToXML(pugi::xml_node ComNode) {
  TFeskCompositeComBase::PropertyToXML(ComNode);
  // The margin the panel offers is kept, left out at its default.
  if (FHoriMargin->Value != 0) WriteXmlFloat(QStringLiteral("horiMargin"), FHoriMargin->Value);
}

void TFeskIconbar::XMLToProperty(pugi::xml_node ComNode) {
  TFeskCompositeComBase::XMLToProperty(ComNode);
  // An absent value stands for the default 0 that PropertyToXML leaves out, so the present margin
  // is kept. A stored one is held to the range, 1500 becoming 1000.
  if (!ReadXmlString(QStringLiteral("horiMargin")).isEmpty())
    FHoriMargin->Value = FHoriMargin->Clamped(ReadXmlFloat(QStringLiteral("horiMargin")));
}

}  // namespace tavlo
