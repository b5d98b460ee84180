/*
 * Stacks layers in one panel and shows one of them at a time, with an animated switch in preview
 * and plain reordering in the editor. The base class keeps the selection as an index and a pointer
 * that must agree, and runs a switch as prepare, select, raise, notify, animate. The content panel
 * builds on those hooks: its layers are scroll areas whose view port links to an included page,
 * and its own first link mirrors the selected layer's target. Loading restores settings first;
 * doAfterNewComCreated then sets up the layers and resolves the selection.
 */
#include "components/containers/content_panel.h"

#include <algorithm>

#include "components/base/component_commands.h"
#include "components/containers/scroll_area.h"
#include "components/containers/switch_transition.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/published_props.h"
#include "core/stored_values.h"
#include "document/abstract_document.h"
#include "document/page_tree.h"
#include "foundation/message_strs.h"
#include "platform/main_thread.h"

namespace tavlo {

namespace {
// Shared by PropertyToXML and XMLToProperty, so the key written is the key read.
const QString kContentPanelAniDuration = QStringLiteral("aniDuration");
constexpr int kContentPanelDefaultDuration = 200;

// The number shown counts from 1, so callers holding an index add one: index 1 gives a name ending
// in 2.
QString LayerName(int ANumber) { return Msg(TFeskMessageID::msgLayer) + QLatin1Char(' ') + QString::number(ANumber); }

// A component without a page layer counts as being in the editor.
bool IsPreviewLayer(TFeskComponent* ACom) {
  return ACom->PageLayer() != nullptr && ACom->PageLayer()->GetIsPreview();
}
}  // namespace

// Base.

TFeskContentPanelBase::TFeskContentPanelBase(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                             IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FPlayInterval(std::make_unique<TRange>(6000, 1000, 1000000, 500)) {
  // Covers the type of FAniType, which PropertyToXML and XMLToProperty store through EnumToStored
  // and StoredToEnum.
  RegisterPublishedEnum<TStackPanelAniType>();
  SetBorderVisible(false);
  FBorderColor = 0xFF666666u;
}

// Runs before the destructors of the parent classes, so the mark is already set when they take the
// group apart.
TFeskContentPanelBase::~TFeskContentPanelBase() { MarkDestroying(); }

// Copies the values into the panel's own range, so the caller keeps ownership of the one passed
// in.
void TFeskContentPanelBase::SetPlayInterval(const TRange* Value) {
  FPlayInterval->CopyFrom(Value);
}

// Titles follow the order of Items(), so a position in the list is also a valid SetSelectedIndex
// argument. The caption stands in for an empty alias.
QStringList TFeskContentPanelBase::LayerTitles() const {
  QStringList titles;
  for (TFeskComponent* layer : Items()) titles << (layer->Alias().isEmpty() ? layer->Caption() : layer->Alias());
  return titles;
}

// Sets pointer and index together but neither raises the layer nor notifies; callers follow it
// with ShowOnTop and doSelectedIndexChanged. Null clears the selection to index -1.
void TFeskContentPanelBase::SetSelectedItem(TFeskComponent* ALayer) {
  FSelectedItem = ALayer;
  FSelectedIndex = ALayer != nullptr ? static_cast<int>(Items().indexOf(ALayer)) : -1;
}

// Raises by z value, 1 against 0, and leaves the order of Items() alone, so layer indexes stay
// valid. Null puts all layers at 0.
void TFeskContentPanelBase::ShowOnTop(TFeskComponent* ALayer) {
  for (TFeskComponent* layer : Items()) layer->setZValue(layer == ALayer ? 1 : 0);
}

// An index out of range is ignored and the selection stays. The order matters: the target is
// prepared while the old layer is still on top, and the old index is kept aside because the
// animation needs both ends of the switch.
void TFeskContentPanelBase::SetSelectedIndex(int Value) {
  if (Value < 0 || Value >= GetItemCount()) return;
  const int old = FSelectedIndex;
  PrepareSwitchTarget(Value);
  FSelectedIndex = Value;
  FSelectedItem = Items()[Value];
  ShowOnTop(FSelectedItem);
  doSelectedIndexChanged(Value);
  // Without a page worker there is no page to mark as modified, so that case takes the animation
  // path as well. In the editor, selecting the same index again leaves the page unmodified.
  if (IsPreviewLayer(this) || PageWorker() == nullptr) {
    BuildSwitchAnimation(old, Value);
  } else if (old != Value) {
    PageWorker()->SetCurrentPageIsModified(true);
  }
}

// Puts the incoming layer at its starting state before ShowOnTop raises it, otherwise it would
// cover the old layer at once. Push and slide start it just past the right edge, at x = 300 in a
// panel 300 wide; fade starts it transparent.
void TFeskContentPanelBase::PrepareSwitchTarget(int AIndex) {
  if (!IsPreviewLayer(this)) return;
  TFeskComponent* incoming = Items()[AIndex];
  if (FAniType == TStackPanelAniType::spaPush || FAniType == TStackPanelAniType::spaSlide) {
    incoming->SetPosition(QPointF(Width(), incoming->GetY()));
  } else if (FAniType == TStackPanelAniType::spaFade) {
    incoming->SetOpacity(0);
  }
}

// Works out both ends and the direction of a switch. From 2 to 0, layer 2 goes out and Forward is
// false; from -1 to 0 there is no outgoing layer and Forward is true. Equal indexes also leave the
// outgoing layer null.
void TFeskContentPanelBase::BuildSwitchAnimation(int AFromIndex, int AToIndex) {
  if (AToIndex < 0 || AToIndex >= GetItemCount()) return;
  TSwitchTransition t;
  t.AniType = FAniType;
  t.Incoming = Items()[AToIndex];
  t.Outgoing = AFromIndex >= 0 && AFromIndex < GetItemCount() && AFromIndex != AToIndex ? Items()[AFromIndex] : nullptr;
  t.Width = static_cast<float>(Width());
  t.Forward = AFromIndex < AToIndex;
  t.Duration = FAniDuration;
  // A push moves both layers, so both must be shown, and the incoming one is placed at the right
  // edge again because doSelectedIndexChanged may have run since it was prepared.
  if (FAniType == TStackPanelAniType::spaPush) {
    for (TFeskComponent* layer : {t.Incoming, t.Outgoing}) {
      if (layer != nullptr) layer->SetIsShow(true);
    }
    t.Incoming->SetPosition(QPointF(Width(), t.Incoming->GetY()));
  }
  BuildSwitchTransition(this, t);
}

// Repairs the selection after the layers have changed. An index still in range is kept; one out of
// range falls to the last layer, so index 4 with three layers becomes 2. The select frame is
// refreshed in either case.
void TFeskContentPanelBase::Refresh() {
  if (Items().isEmpty()) {
    FSelectedIndex = -1;
    FSelectedItem = nullptr;
  } else if (FSelectedIndex >= GetItemCount() || FSelectedIndex < 0) {
    SetSelectedItem(Items().last());
    ShowOnTop(FSelectedItem);
    doSelectedIndexChanged(FSelectedIndex);
  }
  RefreshSelectFrame();
}

// The comparison keeps doSelectedIndexChanged, which passes the layer's own colour up to the
// panel, from writing it back to the layer.
void TFeskContentPanelBase::SetColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetColor(Value);
  if (FSelectedItem != nullptr && FSelectedItem->GetColor() != Value) FSelectedItem->SetColor(Value);
}

// Created without an undo step; AppendPanel records its own once the layer is named and set up.
TFeskComponent* TFeskContentPanelBase::CreatePanel(const QString& ATypeID) {
  TFeskComponent* layer = CreateNewCom(ATypeID, QPointF(0, 0), false, QString());
  if (layer != nullptr) layer->SetIsShow(true);
  return layer;
}

// A null layer means the selected one. The selection pointer is dropped before the deletion so
// that it does not refer to a layer being destroyed.
void TFeskContentPanelBase::RemovePanel(TFeskComponent* ALayer, bool IsAddUndo) {
  TFeskComponent* layer = ALayer != nullptr ? ALayer : FSelectedItem.data();
  if (layer == nullptr) return;
  if (layer == FSelectedItem) FSelectedItem = nullptr;
  // Recorded before the deletion, since the XML for undo has to be taken from the live layer.
  if (IsAddUndo) {
    auto cmd = std::make_unique<TMultiPanelDelCmd>(ID());
    cmd->AddComponent(layer, ComXmlText(layer));
    RecordComCommand(this, std::move(cmd));
  }
  DeleteCom2(layer, false, false, false);
  // Removing the last of three layers while it is selected gives min(2, 1) = 1, the new last
  // layer. Removing the only layer gives -1 and a null selection.
  FSelectedIndex = std::min(FSelectedIndex, GetItemCount() - 1);
  FSelectedItem = FSelectedIndex >= 0 ? Items()[FSelectedIndex] : nullptr;
  ShowOnTop(FSelectedItem);
  doSelectedIndexChanged(FSelectedIndex);
}

// The z-order command works on the group's selection, so the layer is selected just for the call
// and deselected afterwards. The move changes the layer's place in Items(), hence the index is
// looked up again.
void TFeskContentPanelBase::SendPanelBackward(TFeskComponent* ALayer) {
  TFeskComponent* layer = ALayer != nullptr ? ALayer : FSelectedItem.data();
  if (layer == nullptr) return;
  SelOneItem(layer);
  ChangeComsZOrder(TComsZOrderMode::CzBringBackward);
  SelNone(false);
  FSelectedIndex = static_cast<int>(Items().indexOf(layer));
}

// Mirrors SendPanelBackward, with the same temporary selection and index lookup.
void TFeskContentPanelBase::BringPanelForward(TFeskComponent* ALayer) {
  TFeskComponent* layer = ALayer != nullptr ? ALayer : FSelectedItem.data();
  if (layer == nullptr) return;
  SelOneItem(layer);
  ChangeComsZOrder(TComsZOrderMode::CzBringForward);
  SelNone(false);
  FSelectedIndex = static_cast<int>(Items().indexOf(layer));
}

// In the editor, layers take no clicks and cannot be edited or moved on their own, so the pointer
// works on the panel as a whole.
void TFeskContentPanelBase::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  for (TFeskComponent* layer : Items()) {
    layer->SetHitTest(false);
    layer->SetIsForceHitTestInPreview(true);
    layer->SetCanEdited(false);
    layer->SetCanMove(false);
  }
  // Falls back to the first layer only when the index is unusable. A loaded index that is in range
  // is left for the derived class to resolve into a layer.
  if ((FSelectedIndex < 0 || FSelectedIndex >= GetItemCount()) && !Items().isEmpty() && FSelectedItem == nullptr) {
    SetSelectedIndex(0);
  }
}

// Leaving preview drops the switch transition before a derived class puts its layers back in
// place.
void TFeskContentPanelBase::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  if (Value) return;
  ClearSwitchTransition(this);
}

void TFeskContentPanelBase::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlInteger(QStringLiteral("selectedIndex"), FSelectedIndex);
  WriteXmlString(QStringLiteral("aniType"), EnumToStored(FAniType));
  WriteXmlInteger(QStringLiteral("playInterval"), static_cast<qint64>(FPlayInterval->Value));
  // A duration the designer set outlives the page's reload, in the content
  // panel and the carousel alike; the usual one is not written.
  if (FAniDuration != kContentPanelDefaultDuration) WriteXmlInteger(kContentPanelAniDuration, FAniDuration);
}

// Restores the index only; FSelectedItem still has to be found once the layers exist, which
// doAfterNewComCreated does.
void TFeskContentPanelBase::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  FSelectedIndex = static_cast<int>(ReadXmlInteger(QStringLiteral("selectedIndex")));
  FAniType = StoredToEnum<TStackPanelAniType>(ReadXmlString(QStringLiteral("aniType")));
  // Clamped holds a stored interval within the limits FPlayInterval was built with.
  FPlayInterval->Value = FPlayInterval->Clamped(ReadXmlRangeInteger(QStringLiteral("playInterval")));
  bool ok = false;
  const int duration = ReadXmlString(kContentPanelAniDuration).toInt(&ok);
  // Text that is not an integer gives the default of 200, which matches PropertyToXML leaving that
  // value out.
  FAniDuration = ok ? duration : kContentPanelDefaultDuration;
}

// Content panel.

TFeskContentPanel::TFeskContentPanel(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                     IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskContentPanelBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  RegisterPublishedEnum<TFeskContentLayout>();
  // Horizontal scrolling starts off on mobile platforms and on elsewhere; XMLToProperty overrides
  // this for a loaded panel.
  FCanHoriScroll = !IsMobilePlatform();
  FColor = 0xFFFFFFFFu;
  SetEditMode(TModeGroupEditMode::emReadonly);
  SetIsSupportSetAsTarget(true);
  // The qualified call runs TControl's own version and passes over overrides further down.
  TControl::SetSize(QSizeF(300, 300));
}

// Gives null for an index out of range and for a child that is not a scroll area, so callers test
// the result rather than the index.
TFeskScrollArea* TFeskContentPanel::Layer(int AIndex) const {
  if (AIndex < 0 || AIndex >= Items().size()) return nullptr;
  return qobject_cast<TFeskScrollArea*>(Items()[AIndex]);
}

// Null when nothing is selected, because qobject_cast passes null through.
TFeskScrollArea* TFeskContentPanel::CurrentLayer() const { return qobject_cast<TFeskScrollArea*>(FSelectedItem); }

// Keeps the value as well as passing it on, so that SetupLayer can give it to layers added later.
// The three setters below work the same way.
void TFeskContentPanel::SetContentLayout(TFeskContentLayout Value) {
  FContentLayout = Value;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskScrollArea* layer = Layer(i)) layer->SetContentLayout(Value);
  }
}

void TFeskContentPanel::SetCanHoriScroll(bool Value) {
  FCanHoriScroll = Value;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskScrollArea* layer = Layer(i)) layer->SetCanHoriScroll(Value);
  }
}

void TFeskContentPanel::SetCanVertScroll(bool Value) {
  FCanVertScroll = Value;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskScrollArea* layer = Layer(i)) layer->SetCanVertScroll(Value);
  }
}

void TFeskContentPanel::SetShowScrollBars(bool Value) {
  FShowScrollBars = Value;
  for (int i = 0; i < Items().size(); ++i) {
    if (TFeskScrollArea* layer = Layer(i)) layer->SetShowScrollBars(Value);
  }
}

// Brings a new or loaded layer in line with the panel: locked against editing, shown as the panel
// is, carrying its scroll settings and filling its area. It runs for both, so a setting added to
// the panel for its layers belongs here too.
void TFeskContentPanel::SetupLayer(TFeskScrollArea* ALayer) {
  if (ALayer == nullptr) return;
  ALayer->SetEditMode(TModeGroupEditMode::emReadonly);
  ALayer->SetIsSupportSetAsTarget(false);
  ALayer->SetHitTest(false);
  ALayer->SetIsForceHitTestInPreview(true);
  ALayer->SetCanEdited(false);
  ALayer->SetCanMove(false);
  ALayer->SetIsShow(IsShow());
  ALayer->SetBorderVisible(false);
  ALayer->SetCanHoriScroll(FCanHoriScroll);
  ALayer->SetCanVertScroll(FCanVertScroll);
  ALayer->SetContentLayout(FContentLayout);
  ALayer->SetShowScrollBars(FShowScrollBars);
  ALayer->SetBounds(LocalRect());
}

// Besides following the panel's size, this undoes the offsets that a push or slide leaves on the
// layers.
void TFeskContentPanel::LayAllLayers() {
  for (TFeskComponent* layer : Items()) layer->SetBounds(LocalRect());
}

void TFeskContentPanel::Resize() {
  TFeskContentPanelBase::Resize();
  LayAllLayers();
}

// Names the selected layer after the page it includes, in the editor only. Without such a page the
// prompt is cleared, and an alias is made up only if there is none, so a title taken earlier
// stays. A target equal to the edited page changes no text.
void TFeskContentPanel::UpdateLayerTitle(const QString& APageID) {
  TFeskScrollArea* layer = CurrentLayer();
  if (layer == nullptr || IsPreviewLayer(this)) return;
  TFeskPage* current = PageLayer() != nullptr ? PageLayer()->GetCurrentPage() : nullptr;
  TFeskAbstractDocument* document = current != nullptr ? current->GetDocument() : nullptr;
  TFeskPage* page = document != nullptr && !APageID.isEmpty() ? document->FindPageByID(APageID) : nullptr;
  if (page != nullptr && page != current) {
    layer->SetPromptTextWhenEmpty(page->Title());
    layer->SetAlias(page->Title());
    layer->SetCaption(page->Title());
  } else if (page == nullptr) {
    layer->SetPromptTextWhenEmpty(QString());
    if (layer->Alias().isEmpty()) layer->SetAlias(LayerName(FSelectedIndex + 1));
  }
  layer->Repaint();
}

// Copies the target of the panel's link to the link of the selected layer's view port, creating
// that one if needed. The view port's link is the one that applies the included page.
void TFeskContentPanel::SetLinktoChildren(__TFeskLink* ALink) {
  TFeskScrollArea* layer = CurrentLayer();
  if (layer == nullptr || ALink == nullptr || layer->ViewPort() == nullptr) return;
  TFeskPage* current = PageLayer() != nullptr ? PageLayer()->GetCurrentPage() : nullptr;
  const QString editedID = current != nullptr ? current->ID() : QString();
  __TFeskLink* port = layer->ViewPortLink();
  if (port == nullptr) port = layer->ViewPort()->AddLink(QString(), nullptr);
  port->LinkType = TFeskLinkType::ltIncludePage;
  port->IsApplyIncludePage = true;
  if (ALink->TargetPageID() != editedID) {
    port->SetTargetPageID(ALink->TargetPageID());
    UpdateLayerTitle(ALink->TargetPageID());
  } else {
    // A page never includes itself.
    if (port->TargetPageID() == editedID) port->SetTargetPageID(QString());
    // The panel's link is set back to what the layer really includes, so the two do not drift
    // apart after a refused target.
    ALink->SetTargetPageID(port->TargetPageID());
  }
}

// The page is loaded before the switch starts, so that the layer has its content while it moves
// in. If the panel is not shown in its parent, the layer is hidden again.
void TFeskContentPanel::PrepareSwitchTarget(int AIndex) {
  TFeskContentPanelBase::PrepareSwitchTarget(AIndex);
  if (!IsPreviewLayer(this)) return;
  if (TFeskScrollArea* layer = Layer(AIndex)) {
    layer->LoadContent();
    if (!IsShowInParent()) layer->SetIsShow(false);
  }
}

// The panel takes on the selected layer's colour. In the editor, its first link is then matched to
// that layer's target page, and a link is added only when there is a target to hold.
void TFeskContentPanel::doSelectedIndexChanged(int AIndex) {
  if (FSelectedItem == nullptr) return;
  SetColor(FSelectedItem->GetColor());
  if (!IsPreviewLayer(this)) {
    TFeskScrollArea* layer = CurrentLayer();
    __TFeskLink* port = layer != nullptr ? layer->ViewPortLink() : nullptr;
    const QString target = port != nullptr ? port->TargetPageID() : QString();
    if (Links()->Count() > 0) {
      Links()->Items(0)->SetTargetPageID(target);
    } else if (!target.isEmpty()) {
      AddLink(target, nullptr);
    }
    UpdateLayerTitle(target);
  } else if (FCanSwitch) {
    FCanSwitch = false;
    // Takes the previous layer in the ring as the outgoing one: with three layers, switching to 0
    // comes from 2, and switching to 2 comes from 1. FCanSwitch stays off until
    // doAfterInteractionFinish sets it again.
    BuildSwitchAnimation(AIndex > 0 ? AIndex - 1 : GetItemCount() - 1, AIndex);
  }
}

// Selects the new layer before setting it up, then names it by the new count, so the third layer
// gets number 3. The undo command comes last because its XML must include the name and settings.
void TFeskContentPanel::AppendPanel() {
  auto* layer = qobject_cast<TFeskScrollArea*>(CreatePanel(QStringLiteral("ScrollArea")));
  if (layer == nullptr) return;
  SetSelectedItem(layer);
  SetupLayer(layer);
  ShowOnTop(layer);
  const QString name = LayerName(GetItemCount());
  layer->SetAlias(name);
  layer->SetCaption(name);
  doSelectedIndexChanged(FSelectedIndex);
  // A new panel's first layer comes with the panel's own creation step.
  if (FIsCreatingChildren) return;
  auto cmd = std::make_unique<TMultiPanelAddCmd>(ID());
  cmd->AddComponent(layer, ComXmlText(layer));
  RecordComCommand(this, std::move(cmd));
}

// The last layer's case is put off because SetValue still uses the panel after this returns. The
// guarded pointer covers a panel that is destroyed before the call runs.
void TFeskContentPanel::DeleteSelectedPanel() {
  if (GetItemCount() >= 2) {
    RemovePanel(nullptr, true);
    return;
  }
  // The last layer takes the whole panel with it, as one undoable deletion.
  QPointer<TFeskContentPanel> self(this);
  platform::CallLater(this, 1, [self] {
    if (self == nullptr || self->ParentGroup() == nullptr) return;
    TFeskGroup* parent = self->ParentGroup();
    parent->SelOneItem(self);
    parent->DeleteSelComs(true);
  });
}

// SetValue has a case for each kind listed here; keep the two in step.
TFeskComAssistActionKinds TFeskContentPanel::GetKinds() {
  using K = TFeskComAssistActionKind;
  return {K::asList, K::asAdd, K::asColor, K::asDelete, K::asUp, K::asDown};
}

// Value is left as it came for other kinds, and for the colour when no layer is selected.
void TFeskContentPanel::GetValue(TFeskComAssistActionKind Kind, QVariant& Value) {
  if (Kind == TFeskComAssistActionKind::asList) Value = FSelectedIndex;
  if (Kind == TFeskComAssistActionKind::asColor && FSelectedItem != nullptr) Value = FSelectedItem->GetColor();
}

void TFeskContentPanel::SetValue(TFeskComAssistActionKind Kind, const QVariant& Value) {
  using K = TFeskComAssistActionKind;
  switch (Kind) {
    case K::asList:
      SetSelectedIndex(Value.toInt());
      break;
    case K::asAdd:
      AppendPanel();
      break;
    case K::asColor:
      if (FSelectedItem != nullptr) SetColor(static_cast<TAlphaColor>(Value.toUInt()));
      break;
    case K::asDelete:
      DeleteSelectedPanel();
      // Going from three layers to two refreshes the toolbar. With fewer than two left it returns
      // early, which includes the case where the whole panel is waiting to be deleted.
      if (GetItemCount() < 2) return;
      break;
    case K::asUp:
      BringPanelForward(nullptr);
      break;
    case K::asDown:
      SendPanelBackward(nullptr);
      break;
    default:
      return;
  }
  if (IFeskPageWorker* worker = PageWorker()) worker->updateAssistToolbar();
}

// The flag makes AppendPanel skip its undo command, and it must be cleared again or later layers
// could not be undone.
void TFeskContentPanel::doCreateNewComChildren() {
  TFeskContentPanelBase::doCreateNewComChildren();
  FIsCreatingChildren = true;
  if (Items().isEmpty()) AppendPanel();
  FIsCreatingChildren = false;
}

void TFeskContentPanel::doAfterNewComCreated() {
  TFeskContentPanelBase::doAfterNewComCreated();
  for (int i = 0; i < Items().size(); ++i) SetupLayer(Layer(i));
  // Resolves an index restored from XML: a stored 2 with three layers passes the base class
  // untouched and becomes a real selection here. As old and new index are equal, the page is not
  // marked as modified.
  if (FSelectedItem == nullptr && !Items().isEmpty()) SetSelectedIndex(FSelectedIndex < 0 ? 0 : FSelectedIndex);
}

// Settles the panel after a switch: only the selected layer stays shown, the others unload their
// pages, and all return to the panel's area.
void TFeskContentPanel::doAfterInteractionFinish(bool ByTerminate) {
  TFeskContentPanelBase::doAfterInteractionFinish(ByTerminate);
  FCanSwitch = true;
  for (int i = 0; i < Items().size(); ++i) {
    TFeskComponent* layer = Items()[i];
    layer->SetIsShow(layer == FSelectedItem);
    if (layer != FSelectedItem) {
      if (TFeskScrollArea* area = Layer(i)) area->ClearContent();
    }
  }
  LayAllLayers();
}

// The panel's own link only carries the target; SetLinktoChildren turns IsApplyIncludePage on for
// the view port's link instead.
void TFeskContentPanel::doAfterLinkAdded(__TFeskLink* ALink) {
  ALink->LinkType = TFeskLinkType::ltIncludePage;
  ALink->IsApplyIncludePage = false;
}

void TFeskContentPanel::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  if (cmds == nullptr) return;
  cmds->AssignParam(QStringLiteral("Switch Stack Panel"), QStringLiteral("SelecedIndex"), QString(), 0);
  cmds->AssignParam(QStringLiteral("Switch Stack Panel"), QStringLiteral("AniInterpolation"), QString(), 0);
}

// Colour belongs to the selected layer and is overwritten on the panel at each selection change,
// so it is not offered as a panel property. The asColor action still sets it.
void TFeskContentPanel::UpdatePropsEnabled() {
  TFeskContentPanelBase::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("Color"), false);
  SetPropEnabled(QStringLiteral("Alpha100"), false);
}

// Layers respond to hits only in preview. On entering, the selected page is loaded and its layer
// made opaque, as a fade may have left it transparent.
void TFeskContentPanel::doSetIsPreview(bool Value) {
  TFeskContentPanelBase::doSetIsPreview(Value);
  for (int i = 0; i < Items().size(); ++i) {
    TFeskScrollArea* layer = Layer(i);
    if (layer == nullptr) continue;
    layer->SetHitTest(Value);
    if (Value) layer->SetContentLayout(FContentLayout);
  }
  if (Value) {
    DoSetIsShowInParent(IsShowInParent());
    if (TFeskScrollArea* current = CurrentLayer()) current->LoadContent();
    LayAllLayers();
    if (FSelectedItem != nullptr) FSelectedItem->SetOpacity(1);
  } else {
    // Back in the editor every layer stands in place, opaque and shown as the panel is.
    for (TFeskComponent* layer : Items()) {
      layer->SetIsShow(IsShow());
      layer->SetOpacity(1);
    }
    LayAllLayers();
    if (TFeskScrollArea* current = CurrentLayer()) current->ClearContent();
  }
}

void TFeskContentPanel::DoSetIsShow(bool Value) {
  TFeskContentPanelBase::DoSetIsShow(Value);
  // In the editor the layers are shown as the panel is, as reading it makes
  // them; in preview the switching shows them.
  if (IsPreviewLayer(this)) return;
  for (TFeskComponent* layer : Items()) layer->SetIsShow(Value);
}

void TFeskContentPanel::PropertyToXML(pugi::xml_node ComNode) {
  TFeskContentPanelBase::PropertyToXML(ComNode);
  WriteXmlString(QStringLiteral("contentLayout"), EnumToStored(FContentLayout));
  WriteXmlBoolean(QStringLiteral("canHoriScroll"), FCanHoriScroll);
  WriteXmlBoolean(QStringLiteral("canVertScroll"), FCanVertScroll);
  WriteXmlBoolean(QStringLiteral("showScrollBars"), FShowScrollBars);
}

// The scroll and layout fields are set directly and reach the layers through SetupLayer in
// doAfterNewComCreated.
void TFeskContentPanel::XMLToProperty(pugi::xml_node ComNode) {
  TFeskContentPanelBase::XMLToProperty(ComNode);
  FContentLayout = StoredToEnum<TFeskContentLayout>(ReadXmlString(QStringLiteral("contentLayout")));
  FCanHoriScroll = ReadXmlBoolean(QStringLiteral("canHoriScroll"));
  FCanVertScroll = ReadXmlBoolean(QStringLiteral("canVertScroll"));
  SetShowScrollBars(ReadXmlBoolean(QStringLiteral("showScrollBars")));
}

}  // namespace tavlo
