/*
 * Shows one of several panels stacked at the same place. The item index picks the panel, and
 * SetItemIndex puts it on top by giving it a higher z value than the rest, then informs the
 * listener. Adding and reordering panels go through that method too. A switch during an
 * interaction takes two steps: setting the command parameter prepares the animation while the old
 * panel is still current, and the start of the interaction then changes the index.
 */
#include "components/containers/stack_panel.h"

#include <algorithm>

#include "components/base/component_commands.h"
#include "components/containers/switch_transition.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"

namespace tavlo {

namespace {
constexpr float kSniffSquare = 24;
constexpr float kSniffStep = 34;
constexpr float kSniffMargin = 10;
}  // namespace

TFeskStackPanel::TFeskStackPanel(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                 int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TStackPanelAniType>();
  SetIsSupportSetAsTarget(true);
  SetIsSupportSetAsSource(false);
}

// An index outside the list, -1 included, gives null, so callers can pass FItemIndex without
// checking it first.
TFeskComponent* TFeskStackPanel::GetItem(int AIndex) const {
  return AIndex >= 0 && AIndex < Items().size() ? Items()[AIndex] : nullptr;
}

TFeskGroup* TFeskStackPanel::VisibleItem() const { return qobject_cast<TFeskGroup*>(GetItem(FItemIndex)); }

QStringList TFeskStackPanel::ChildTags() const {
  QStringList tags;
  for (TFeskComponent* panel : Items()) tags << panel->Caption();
  return tags;
}

TFeskComponent* TFeskStackPanel::AppendItem() {
  // While this is set, doAfterNewComCreated leaves the index alone; the new panel becomes current
  // at the end, once it is set up. It is cleared before the null check, so a failed creation does
  // not leave it on.
  FAddStatus = true;
  TFeskComponent* panel = CreateNewCom(QStringLiteral("ScrollView"), QPointF(0, 0), false, QString());
  FAddStatus = false;
  if (panel == nullptr) return nullptr;
  panel->SetColor(GetColor());
  panel->SetBorderVisible(BorderVisible());
  panel->SetBorderColor(BorderColor());
  panel->SetHitTest(false);
  panel->SetCaption(QStringLiteral("Panel %1").arg(Items().size()));
  panel->SetPosition(QPointF(0, 0));
  panel->SetSize(Size());
  if (auto* group = qobject_cast<TFeskGroup*>(panel)) {
    group->SetEditMode(TModeGroupEditMode::emNormal);
    group->SetIsIgnoreParentGroupEdit(true);
  }
  panel->SetIsSupportSetAsSource(false);
  panel->SetIsSupportSetAsTarget(false);
  FItemCount = static_cast<int>(Items().size());
  SetItemIndex(FItemCount - 1);
  return panel;
}

// The panel before the removed one becomes current: with three panels and index 2, index 1
// follows. Removing the only panel adds a fresh one, so the stack is not left empty.
void TFeskStackPanel::RemoveCurrentItem() {
  if (FItemIndex >= 0) {
    if (TFeskComponent* panel = GetItem(FItemIndex)) {
      if (OnBeforeDeleteCom()) OnBeforeDeleteCom()(panel, false);
      DeleteCom2(panel, false, false, false);
    }
    FItemCount = static_cast<int>(Items().size());
    if (FItemIndex - 1 >= 0) SetItemIndex(FItemIndex - 1);
  }
  if (Items().isEmpty()) AppendItem();
}

void TFeskStackPanel::MoveToIndex(int Value) {
  if (Value < 0 || Value >= FItemCount) return;
  TFeskComponent* panel = GetItem(FItemIndex);
  if (panel == nullptr) return;
  // The order command needs the old position, which is lost once the panel has moved.
  const int old = panel->ZOrder();
  MoveComToZOrder(panel, Value);
  AddComponentToOrderCmd(panel, old);
  SetItemIndex(Value);
}

// At index 0 this asks for -1, which MoveToIndex ignores as out of range.
void TFeskStackPanel::ToBackward() {
  MoveToIndex(FItemIndex - 1);
}

void TFeskStackPanel::SetItemIndex(int Value) {
  // A negative index from any caller is no panel.
  if (Items().isEmpty() || Value < 0) return;
  // Too large an index means the last panel: with three panels, 7 becomes 2.
  FItemIndex = std::min(Value, static_cast<int>(Items().size()) - 1);
  for (TFeskComponent* panel : Items()) panel->setZValue(panel == GetItem(FItemIndex) ? 1 : 0);
  Repaint();
  doItemIndexChanged();
  if (OnItemIndexChange) OnItemIndexChange(this);
}

void TFeskStackPanel::SetItemCount(int Value) {
  if (Value <= FItemCount) {
    FItemCount = std::max(Value, 0);
    return;
  }
  while (static_cast<int>(Items().size()) < Value) {
    // If no panel can be created the size stops growing, and without this break the loop would not
    // end.
    if (AppendItem() == nullptr) break;
  }
  FItemCount = static_cast<int>(Items().size());
}

// Only the first call saves the index; a repeated one would overwrite it with a panel shown just
// for the sniffing.
void TFeskStackPanel::BeginWhenSnifferLinkTarget() {
  if (!FIsBeginSniffer) FOldItemIndex = FItemIndex;
  FIsBeginSniffer = true;
}

// Lays out one square per panel in item order and starts a new row when the next would not fit. At
// width 100 the squares lie at x = 10 and 44; the next x is 78, and 78 + 34 exceeds 100, so the
// third goes to (10, 44).
QList<QRectF> TFeskStackPanel::ChildLaySniffRects() const {
  QList<QRectF> rects;
  float x = kSniffMargin;
  float y = kSniffMargin;
  for (int i = 0; i < Items().size(); ++i) {
    rects << QRectF(x, y, kSniffSquare, kSniffSquare);
    x += kSniffStep;
    if (Width() < x + kSniffStep) {
      x = kSniffMargin;
      y += kSniffStep;
    }
  }
  return rects;
}

void TFeskStackPanel::EndWhenSnifferLinkTarget() {
  if (FIsBeginSniffer) SetItemIndex(FOldItemIndex);
  FIsBeginSniffer = false;
}

void TFeskStackPanel::SetCurrentCmdParamValue(int AIndex) {
  // Stored even when out of range, so doBeforeInteractionStart checks the range again before using
  // it. FItemIndex does not change here.
  FCurrentCmdParamValue = AIndex;
  if (AIndex < 0 || AIndex >= static_cast<int>(Items().size())) return;
  TSwitchTransition t;
  t.Incoming = GetItem(AIndex);
  // Choosing the current panel again leaves no outgoing one, and then there is no change to
  // animate, so the type becomes spaNone.
  t.Outgoing = AIndex == FItemIndex ? nullptr : GetItem(FItemIndex);
  t.AniType = t.Outgoing == nullptr ? TStackPanelAniType::spaNone : FAniType;
  t.Width = static_cast<float>(t.Incoming->Width());
  t.Forward = true;
  BuildSwitchTransition(this, t);
}

void TFeskStackPanel::doBeforeInteractionStart() {
  TFeskPanelGroupBase::doBeforeInteractionStart();
  if (FCurrentCmdParamValue >= 0 && FCurrentCmdParamValue < static_cast<int>(Items().size())) {
    SetItemIndex(FCurrentCmdParamValue);
  }
}

TFeskComAssistActionKinds TFeskStackPanel::GetKinds() {
  using K = TFeskComAssistActionKind;
  return {K::asList, K::asUp, K::asDown};
}

void TFeskStackPanel::GetValue(TFeskComAssistActionKind Kind, QVariant& Value) {
  if (Kind == TFeskComAssistActionKind::asList) Value = FItemIndex;
  if (Kind == TFeskComAssistActionKind::asColor && GetItem(FItemIndex) != nullptr) {
    Value = GetItem(FItemIndex)->GetColor();
  }
}

void TFeskStackPanel::SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) {
  using K = TFeskComAssistActionKind;
  switch (Kind) {
    case K::asList:
      SetItemIndex(Value.toInt());
      break;
    case K::asColor:
      if (TFeskComponent* panel = GetItem(FItemIndex)) panel->SetColor(static_cast<TAlphaColor>(Value.toUInt()));
      break;
    case K::asUp:
      ToFrontward();
      break;
    case K::asDown:
      ToBackward();
      break;
    default:
      // A kind not handled here changes nothing, so the toolbar refresh is skipped.
      return;
  }
  if (IFeskPageWorker* worker = PageWorker()) worker->updateAssistToolbar();
}

// Only the current panel is searched, since the others lie beneath it at the same place.
TFeskComponent* TFeskStackPanel::DoFindTopInteractiveTargetCom(TFeskComponent* ASelCom, QPointF AbsolutePos) {
  TFeskGroup* panel = VisibleItem();
  return panel != nullptr ? panel->DoFindTopInteractiveTargetCom(ASelCom, AbsolutePos) : nullptr;
}

void TFeskStackPanel::SetColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetColor(Value);
  // The colour goes to the current panel alone, while border settings go to all of them.
  if (TFeskComponent* panel = GetItem(FItemIndex)) panel->SetColor(Value);
}

void TFeskStackPanel::SetBorderColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetBorderColor(Value);
  for (TFeskComponent* panel : Items()) panel->SetBorderColor(Value);
}

void TFeskStackPanel::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  for (TFeskComponent* panel : Items()) panel->SetBorderVisible(Value);
}

void TFeskStackPanel::Resize() {
  TFeskPanelGroupBase::Resize();
  for (TFeskComponent* panel : Items()) panel->SetSize(Size());
}

void TFeskStackPanel::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  if (Items().isEmpty()) AppendItem();
}

void TFeskStackPanel::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  for (TFeskComponent* panel : Items()) {
    panel->SetHitTest(false);
    panel->SetIsForceHitTestInPreview(true);
    if (auto* group = qobject_cast<TFeskGroup*>(panel)) {
      group->SetIsIgnoreParentGroupEdit(true);
      group->SetEditMode(TModeGroupEditMode::emNormal);
    }
  }
  FItemCount = static_cast<int>(Items().size());
  // Skipped during AppendItem, which picks the index itself; otherwise the last panel becomes
  // current.
  if (!FAddStatus) SetItemIndex(FItemCount - 1);
}

void TFeskStackPanel::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  if (Value) return;
  // Each panel gets back its position, visibility and full opacity, whatever a switch in preview
  // did to it.
  for (TFeskComponent* panel : Items()) {
    panel->SetPosition(QPointF(0, 0));
    panel->SetIsShow(true);
    panel->SetOpacity(1);
  }
  ClearSwitchTransition(this);
}

void TFeskStackPanel::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  if (cmds == nullptr) return;
  const QString cmd = QStringLiteral("Switch Stack Panel");
  cmds->doCreateCommandInit(cmd);
  cmds->AssignParam(cmd, QStringLiteral("SelecedIndex"), QString(), 0);
  cmds->AssignParam(cmd, QStringLiteral("AniInterpolation"), QString(), 0);
}

void TFeskStackPanel::UpdatePropsEnabled() {
  TFeskPanelGroupBase::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("IsCommentCom"), false);
  SetPropEnabled(QStringLiteral("ExternalURL"), false);
  SetPropEnabled(QStringLiteral("Color"), false);
}

void TFeskStackPanel::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("aniType"), EnumToStored(FAniType));
}

void TFeskStackPanel::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  // Mirrors PropertyToXML: both must use the same element name and the same stored form of the
  // enum.
  FAniType = StoredToEnum<TStackPanelAniType>(ReadXmlString(QStringLiteral("aniType")));
}

}  // namespace tavlo
