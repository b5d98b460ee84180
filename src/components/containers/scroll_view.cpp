/*
 * Implements a scrolling container as two cooperating components: an outer window and an inner
 * content panel that holds the children and is moved to negative positions to scroll. While
 * designing, the panel grows to fit its children, and a mouse wheel hook, installed when its
 * editing starts, shifts it within the window. In preview the window builds a scroll layer instead
 * and feeds it the content's size and offset. The content panel and the border are looked up by
 * alias in doAfterNewComCreated, so until then those pointers are null.
 */
#include "components/containers/scroll_view.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <algorithm>
#include <cmath>

#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_layer.h"
#include "core/interaction_model.h"
#include "core/page_worker_interfaces.h"
#include "core/stored_values.h"
#include "foundation/message_strs.h"
#include "foundation/xml_utils.h"
#include "platform/canvas.h"
#include "toolkit/form_ui_manager.h"

namespace tavlo {

namespace {
const QString kContentAlias = QStringLiteral("contentPanel");
const QString kIsClipArea = QStringLiteral("isClipArea");

// Installing and removing both build the hook here, since UnHookMouseWheel has to be given one
// that matches the installed hook.
TFormUIManager::TMouseWheelHook WheelHook(TFeskScrollView* AView) {
  return MakeHook<TMouseWheelEvent>(AView, &TFeskScrollView::EditingMouseWheel);
}

// The pointer in the item's coordinates, through the first view that shows it.
bool MouseInItem(QGraphicsItem* AItem, QPointF& APoint) {
  // Without a scene or a view the cursor cannot be mapped, so the result is false and APoint keeps
  // its old value.
  QGraphicsScene* scene = AItem->scene();
  if (scene == nullptr || scene->views().isEmpty()) return false;
  QGraphicsView* view = scene->views().first();
  const QPoint inView = view->viewport()->mapFromGlobal(QCursor::pos());
  APoint = AItem->mapFromScene(view->mapToScene(inView));
  return true;
}
}  // namespace

// Content panel.

TFeskScrollViewPanelContent::TFeskScrollViewPanelContent(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  FBorderColor = 0xFF000000u;
  SetBorderVisible(false);
  SetMinSize(QSizeF(10, 10));
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(false);
  TControl::SetSize(QSizeF(0, 0));
}

TFeskScrollViewPanelContent::~TFeskScrollViewPanelContent() {
  MarkDestroying();
  UnhookWheel();
}

void TFeskScrollViewPanelContent::DoConstruct() {
  TFeskPanelGroupBase::DoConstruct();
  SetHitTest(false);
  SetCaption(GetDisplayName());
}

QString TFeskScrollViewPanelContent::GetDisplayName() {
  return MessageStrs()[TFeskMessageID::msgComTitleScrollViewPort];
}

TFeskGroup* TFeskScrollViewPanelContent::GetOwnerPanel() {
  return FOwnerPanel != nullptr ? FOwnerPanel.data() : ParentGroup();
}

// Null when the parent is not a scroll view, or no longer one because its destructor has already
// run.
TFeskScrollView* TFeskScrollViewPanelContent::OwnerView() const {
  return qobject_cast<TFeskScrollView*>(ParentGroup());
}

void TFeskScrollViewPanelContent::SetScrollPos(QPointF Value) {
  FScrollPos = Value;
  SetOldBoundBeforeEdit(QRectF(Position(), OldBoundBeforeEdit().size()));
}

// Reports the visible window in scene coordinates, not the panel's own rectangle, which may be far
// larger and shifted by scrolling.
QRectF TFeskScrollViewPanelContent::GetContentAbsoluteBounds() {
  TFeskScrollView* view = OwnerView();
  return view != nullptr ? view->mapRectToScene(view->LocalRect()) : mapRectToScene(LocalRect());
}

// Grows the panel until the children fit and shifts all of them if one lies at negative
// coordinates. For a panel of 100 x 100 with one child of 50 x 30 at (-20, 5), the shift is (20,
// 0): the child goes to (0, 5) and the panel becomes 120 x 100.
void TFeskScrollViewPanelContent::AdjustChildRect() {
  if (IsPreview() || Items().isEmpty()) return;
  QRectF r;
  for (TFeskComponent* child : Items()) r = r.united(QRectF(child->Position(), child->Size()));
  TFeskScrollView* view = OwnerView();
  const bool hori = view == nullptr || view->CanHoriScroll();
  const QPointF shift(hori && r.left() < 0 ? -r.left() : 0, r.top() < 0 ? -r.top() : 0);
  QSizeF size = Size();
  if (!shift.isNull()) {
    for (TFeskComponent* child : Items()) child->SetPosition(child->Position() + shift);
    size += QSizeF(shift.x(), shift.y());
    // Moving the panel back by the same shift cancels the children's move on screen; without it
    // they would seem to jump.
    SetPosition(Position() - shift);
    r.translate(shift);
  }
  size = QSizeF(std::max(size.width(), r.right()), std::max(size.height(), r.bottom()));
  // A shift has already enlarged the local size, so this return is taken only when no child was
  // moved and nothing sticks out.
  if (size == Size()) return;
  SetSize(size);
  if (IFeskPageWorker* worker = PageWorker()) worker->RefreshScrollViewController();
  if (PageLayer() != nullptr && PageLayer()->GetWorkerEditor() != nullptr)
    PageLayer()->GetWorkerEditor()->UpdateSelection(false);
  SetOldBoundBeforeEdit(QRectF(Position(), Size()));
}

void TFeskScrollViewPanelContent::doChildComMoved(TFeskComponent* ACom) {
  TFeskPanelGroupBase::doChildComMoved(ACom);
  AdjustChildRect();
}

void TFeskScrollViewPanelContent::doChildComSized(TFeskComponent* ACom) {
  TFeskPanelGroupBase::doChildComSized(ACom);
  AdjustChildRect();
}

TFeskComponent* TFeskScrollViewPanelContent::CreateNewCom(const QString& TypeID, QPointF Pos, bool IsAddUndo,
                                                          const QString& AAlias) {
  TFeskComponent* com = TFeskPanelGroupBase::CreateNewCom(TypeID, Pos, IsAddUndo, AAlias);
  if (com != nullptr) AdjustChildRect();
  return com;
}

void TFeskScrollViewPanelContent::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  // The listener runs before the adjustment, so whatever it changes among the children is still
  // counted.
  if (FOnComAdded) FOnComAdded(this);
  if (PageWorker() != nullptr) AdjustChildRect();
}

// Starting to edit the content also puts the view around it into editing and installs the wheel
// hook; ending it removes the hook. Without a scroll view as parent, neither is done.
void TFeskScrollViewPanelContent::doSetIsEditing(bool Value) {
  TFeskPanelGroupBase::doSetIsEditing(Value);
  if (FOnEditingChange) FOnEditingChange(this, Value);
  TFeskScrollView* view = OwnerView();
  if (Value && view != nullptr) {
    view->SetClipChildren(true);
    if (!view->IsEditing()) {
      view->SetIsStopEditChangedNotify(true);
      view->SetIsEditing(true);
    }
    if (!FWheelHooked) {
      GetRootUI().GetManager().HookMouseWheel(WheelHook(view));
      FWheelHooked = true;
    }
  } else if (!Value) {
    UnhookWheel();
  }
}

// Does nothing unless the hook is installed, so the end of editing and the destructor can both
// call it.
void TFeskScrollViewPanelContent::UnhookWheel() {
  if (!FWheelHooked) return;
  FWheelHooked = false;
  // EditingMouseWheel may have left the stop flag on after its last wheel step, and once the hook
  // is gone it can no longer clear it.
  GetRootUI().GetManager().SetStopMainMouseWheel(false);
  // The hook is keyed by the view's address; the view may be going already.
  GetRootUI().GetManager().UnHookMouseWheel(WheelHook(static_cast<TFeskScrollView*>(ParentGroup())));
}

void TFeskScrollViewPanelContent::MouseEnter() {
  TFeskPanelGroupBase::MouseEnter();
  // The content ignores its parent's group edit: it never shows a hover frame.
  FIsHovered = false;
  SetIsHovered(false);
  Repaint();
}

void TFeskScrollViewPanelContent::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  if (Value) SetHitTest(false);
}

void TFeskScrollViewPanelContent::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  // An editing aid: not in preview, nor in a page picture (editing borders off).
  if (IsPreview() || !VirtualBorderVisible() || !Items().isEmpty()) return;
  TFeskScrollView* view = OwnerView();
  const QSizeF window = view != nullptr ? view->Size() : Size();
  const QString text = IsEditing() ? MessageStrs()[TFeskMessageID::msgComInteractiveDragComForEdit]
                                   : MessageStrs()[TFeskMessageID::msgComInteractiveInfoDbClickToEdit];
  // Minus the panel's position is the window's top left corner in panel coordinates: with the
  // panel at (0, -40) the prompt starts at y = 40, the top of what can be seen.
  DrawContainerPrompt(Canvas(), QRectF(-Position(), window), text, view != nullptr ? view->Color() : Color());
}

// Scroll view.

TFeskScrollView::TFeskScrollView(TFeskGroup* AParentGroup, const QString& AComTypeID, IPageWorkerLayer* APageLayer,
                                 int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  SetBorderVisible(true);
  FBorderColor = 0xFF666666u;
  // Replaces the default of true given in the class, so a new view on a mobile platform starts
  // without horizontal scrolling. XMLToProperty later sets the stored value.
  FCanHoriScroll = !IsMobilePlatform();
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(true);
}

TFeskScrollView::~TFeskScrollView() {
  MarkDestroying();
  // The layer's scroll callback holds a raw pointer to this view, so the layer is deleted while
  // the view is still whole.
  FreeScrollLayer();
  // A view deleted while its content is edited leaves no wheel hook behind.
  GetRootUI().GetManager().UnHookMouseWheel(WheelHook(this));
}

TFeskGroup* TFeskScrollView::GetContentPanel() {
  return FContentPanel != nullptr ? static_cast<TFeskGroup*>(FContentPanel.data()) : this;
}

// The handler is also kept in the view, because the panel may not be bound yet; SetupContentPanel
// passes it on.
void TFeskScrollView::SetOnComAdded(TFeskComAddedEvent Value) {
  FOnComAdded = std::move(Value);
  if (FContentPanel != nullptr) FContentPanel->SetOnComAdded(FOnComAdded);
}

TFeskComponent* TFeskScrollView::CreateNewContextCom(const QString& ATypeID, QPointF APoint, const QString& AAlias,
                                                     bool IsAddUndo) {
  if (FContentPanel == nullptr) return nullptr;
  return FContentPanel->CreateNewCom(ATypeID, APoint, IsAddUndo, AAlias);
}

QPointF TFeskScrollView::GetScrollPos() const {
  return FContentPanel != nullptr ? FContentPanel->GetScrollPos() : QPointF();
}

void TFeskScrollView::SetScrollPos(QPointF Value) {
  if (FContentPanel != nullptr) FContentPanel->SetScrollPos(Value);
}

// This is the full content size, not the largest offset: with a window 300 high and content 800
// high it gives 800, although the content can move by 500 at most.
QSizeF TFeskScrollView::GetMaxValue() { return FContentPanel != nullptr ? FContentPanel->Size() : QSizeF(); }

QSizeF TFeskScrollView::GetViewPortSize() { return Size(); }

// ScrollTo takes both offsets, so the current horizontal one is passed along to keep it; the
// panel's x is negative when scrolled, hence the sign change. Without a layer the value is only
// stored.
void TFeskScrollView::SetVertPosition(float Value) {
  FVertPosition = Value;
  if (FScrollLayer != nullptr && FContentPanel != nullptr)
    FScrollLayer->ScrollTo(static_cast<float>(-FContentPanel->GetX()), Value);
}

void TFeskScrollView::SetBorderColor(TAlphaColor Value) {
  TFeskPanelGroupBase::SetBorderColor(Value);
  if (FBorderLayer != nullptr) FBorderLayer->SetBorderColor(Value);
}

void TFeskScrollView::DoSetBorderVisible(bool Value) {
  TFeskPanelGroupBase::DoSetBorderVisible(Value);
  if (FBorderLayer != nullptr) FBorderLayer->SetBorderVisible(Value);
}

void TFeskScrollView::DoSetIsShowInParent(bool Value) {
  TFeskPanelGroupBase::DoSetIsShowInParent(Value);
  if (FScrollLayer != nullptr) FScrollLayer->SetVisible(IsShowInParent());
}

// A child is created only when its alias is missing, so a view that already has them gets no
// second set. FContentPanel and FBorderLayer are not assigned here; doAfterNewComCreated looks
// them up.
void TFeskScrollView::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  if (GetComByAlias(kContentAlias) == nullptr) {
    if (auto* content = qobject_cast<TFeskScrollViewPanelContent*>(
            CreateNewCom(QStringLiteral("ScrollViewContentPanel"), QPointF(0, 0), false, kContentAlias))) {
      content->SetOwnerPanel(this);
      content->SetSize(Size());
      content->SetColor(0);
      FOldContentBound = QRectF(content->Position(), content->Size());
    }
  }
  if (GetComByAlias(kBorderLayerAlias) == nullptr) {
    if (TFeskComponent* border = CreateNewCom(QStringLiteral("Border"), QPointF(0, 0), false, kBorderLayerAlias)) {
      border->SetBorderVisible(BorderVisible());
      border->SetBorderColor(BorderColor());
      SetupBorderLayer(border, this);
    }
  }
}

void TFeskScrollView::SetupContentPanel() {
  FContentPanel = qobject_cast<TFeskScrollViewPanelContent*>(GetComByAlias(kContentAlias));
  if (FContentPanel == nullptr) return;
  FContentPanel->SetOwnerPanel(this);
  FContentPanel->SetIsIgnoreParentGroupEdit(true);
  FContentPanel->SetOnComAdded(FOnComAdded);
  FContentPanel->SetIsLocked(true, false);
  FContentPanel->SetCanEdited(false);
  // Reading the stored panel turned its hit test on; presses go to the view.
  FContentPanel->SetHitTest(false);
  // The colours depend on the flag as it stands when this runs; SetIsClipArea on its own changes
  // no colour.
  if (FIsClipArea) {
    FContentPanel->SetColor(0);
    SetColor(0);
  }
}

void TFeskScrollView::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  SetupContentPanel();
  FBorderLayer = GetComByAlias(kBorderLayerAlias);
  SetupBorderLayer(FBorderLayer, this);
  // Has to follow SetupContentPanel, as the sync gives up while FContentPanel is null.
  SyncScrollLayer();
}

// Keeps the content at least as large as the window. While designing, an empty panel follows the
// window exactly, so it can shrink with it too.
void TFeskScrollView::Resize() {
  TFeskPanelGroupBase::Resize();
  if (FContentPanel != nullptr) {
    QSizeF content(std::max(Size().width(), FContentPanel->Size().width()),
                   std::max(Size().height(), FContentPanel->Size().height()));
    if (!IsPreview() && FContentPanel->Items().isEmpty()) content = Size();
    FContentPanel->SetSize(content);
    // Pulls the content back when a growing window would leave a gap below or to the right. With
    // the window 300 high, the content 800 high and y at -600, the lower limit is -500 and y
    // becomes -500; when the content just fits, the limit is 0.
    const qreal y = std::max<qreal>(FContentPanel->GetY(), std::min<qreal>(0, Height() - content.height()));
    const qreal x = std::max<qreal>(FContentPanel->GetX(), std::min<qreal>(0, Width() - content.width()));
    FContentPanel->SetPosition(QPointF(x, y));
    SyncScrollLayer();
  }
  if (FBorderLayer != nullptr) FBorderLayer->SetBounds(LocalRect());
  if (FScrollLayer != nullptr) FScrollLayer->SetBounds(LocalRect());
}

void TFeskScrollView::doSetIsEditing(bool Value) {
  TFeskPanelGroupBase::doSetIsEditing(Value);
  if (!Value && FContentPanel != nullptr) FContentPanel->SelNone(false);
  SetClipChildren(true);
}

void TFeskScrollView::EditingMouseWheel(QObject*, Qt::KeyboardModifiers Shift, int WheelDelta, bool&) {
  TFormUIManager& manager = GetRootUI().GetManager();
  // Cleared first, so each early return below leaves the flag off; only a wheel step that is used
  // here sets it again.
  manager.SetStopMainMouseWheel(false);
  if (FContentPanel == nullptr || !FContentPanel->IsEditing()) return;
  QPointF mouse;
  if (!MouseInItem(this, mouse) || !LocalRect().contains(mouse)) return;
  manager.SetStopMainMouseWheel(true);
  const qreal step = WheelDelta / 2.0;
  qreal x = FContentPanel->GetX();
  qreal y = FContentPanel->GetY();
  if (Shift.testFlag(Qt::ShiftModifier)) {
    x = std::max<qreal>(std::min<qreal>(0, x + step), Width() - FContentPanel->Width());
  } else {
    // Keeps y between the window height minus the content height and 0. With 300 and 800 the range
    // is -500 to 0: from -480 a delta of -120 gives -540, which is held at -500.
    y = std::max<qreal>(std::min<qreal>(0, y + step), Height() - FContentPanel->Height());
  }
  FContentPanel->SetPosition(QPointF(x, y));
  if (IFeskPageWorker* worker = PageWorker()) worker->RefreshScrollViewController();
}

// Leaving preview deletes the layer and puts the content back at the origin, so designing starts
// unscrolled. Entering it builds a layer only if none exists, so repeated calls do not stack
// layers.
void TFeskScrollView::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  FIsScrolling = false;
  if (!Value) {
    FreeScrollLayer();
    if (FContentPanel != nullptr) FContentPanel->SetPosition(QPointF(0, 0));
    return;
  }
  SetHitTest(IsShowInParent());
  FIsScrolling = true;
  FPlatform = PagePlatform();
  if (!FShowScrollBarInEditing || FScrollLayer != nullptr) return;
  const bool mobile = FPlatform == TFeskPlatform::MtMobile || FPlatform == TFeskPlatform::MtPad;
  auto* layer = new TScrollLay(this);
  // SyncScrollLayer works on the member, so it must be set before that call.
  FScrollLayer = layer;
  layer->setZValue(1);
  layer->SetVisible(IsShowInParent());
  layer->SetBounds(LocalRect());
  layer->SetTrackMode(TMobileScrollTrackMode::StNone);
  layer->SetIsMobilePlatform(mobile);
  SyncScrollLayer();
  layer->SetCanHoriScroll(FCanHoriScroll);
  layer->SetCanVertScroll(FCanVertScroll);
  layer->SetShowScrollBars(FShowScrollBars);
  layer->SetHitTest(false);
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr) layer->SetMobileOS(worker->GetShellOS());
  layer->SetIsLocked(false);
  layer->SetOnVerScroll([this](QObject* Sender) { OnLayerVerScroll(Sender); });
  layer->SetPageWorker(dynamic_cast<QObject*>(worker));
}

void TFeskScrollView::FreeScrollLayer() {
  if (FScrollLayer == nullptr) return;
  TScrollLay* layer = FScrollLayer;
  // The member is cleared before the delete, so a callback fired during destruction finds no layer
  // and returns.
  FScrollLayer = nullptr;
  delete layer;
}

// Copies the content's size and offsets to the layer. The panel's position is negative when
// scrolled while the layer counts upwards from 0, so a y of -500 becomes 500.
void TFeskScrollView::SyncScrollLayer() {
  if (!IsPreview() || FScrollLayer == nullptr || FContentPanel == nullptr) return;
  FScrollLayer->SetMaxValue(FContentPanel->Size());
  FScrollLayer->SetViewportSize(Size());
  FScrollLayer->SetViewport(FContentPanel);
  FScrollLayer->SetHPosition(static_cast<float>(std::abs(FContentPanel->GetX())));
  FScrollLayer->SetVPosition(static_cast<float>(std::abs(FContentPanel->GetY())));
}

void TFeskScrollView::OnLayerVerScroll(QObject*) {
  if (FScrollLayer == nullptr) return;
  FVertPosition = FScrollLayer->GetVPosition();
  if (FIsClipArea && FOnScrollChange) FOnScrollChange(this, FVertPosition, FScrollLayer->GetHPosition());
}

void TFeskScrollView::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  if (IsPreview() || BorderVisible() || Canvas() == nullptr) return;
  TStrokeBrush stroke(TBrushKind::Solid, 0xFFB9B9B9u, 1);
  stroke.Dash = TStrokeDash::Dash;
  // A stroke of width 1 is centred on its path, so the half unit inset keeps it inside the bounds:
  // for a width of 200 it runs from 0.5 to 199.5.
  Canvas()->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
}

void TFeskScrollView::UpdatePropsEnabled() {
  TFeskPanelGroupBase::UpdatePropsEnabled();
  SetPropEnabled(QStringLiteral("IsCommentCom"), false);
  SetPropEnabled(QStringLiteral("ExternalURL"), false);
}

void TFeskScrollView::InitInteractiveCmdsSupported() {
  TInteractiveCommandList* cmds = InteractiveCmdsSupported();
  if (cmds == nullptr) return;
  cmds->AssignParam(QStringLiteral("Scroll Position"), QStringLiteral("ScrollTo"), QString(), 0);
  cmds->InitVisibilityCmd();
  cmds->InitMoveCmd();
}

void TFeskScrollView::PropertyToXML(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::PropertyToXML(ComNode);
  WriteXmlBoolean(QStringLiteral("canHoriScroll"), FCanHoriScroll);
  WriteXmlBoolean(QStringLiteral("canVertScroll"), FCanVertScroll);
  WriteXmlBoolean(QStringLiteral("showScrollBars"), FShowScrollBars);
  // Kept in the form it was read in, so that a save changes nothing.
  if (FIsClipArea && FIsClipAreaAttribute) {
    SetAttrStr(ComNode, kIsClipArea, QStringLiteral("True"));
  } else if (FIsClipArea) {
    WriteXmlBoolean(kIsClipArea, true);
  }
}

void TFeskScrollView::XMLToProperty(pugi::xml_node ComNode) {
  TFeskPanelGroupBase::XMLToProperty(ComNode);
  FCanHoriScroll = ReadXmlBoolean(QStringLiteral("canHoriScroll"));
  FCanVertScroll = ReadXmlBoolean(QStringLiteral("canVertScroll"));
  FShowScrollBars = ReadXmlBoolean(QStringLiteral("showScrollBars"));
  // The page conversion marks the client area with an attribute of the
  // control, not with a property element.
  const pugi::xml_attribute marked = ComNode.attribute("isClipArea");
  FIsClipAreaAttribute = static_cast<bool>(marked);
  // If the attribute is present it decides alone and the property element is not read.
  FIsClipArea = marked ? StoredToBool(QString::fromUtf8(marked.value()), false) : ReadXmlBoolean(kIsClipArea);
  // Overrides a stored canVertScroll of false: a clip area can scroll vertically in any case.
  if (FIsClipArea) FCanVertScroll = true;
}

}  // namespace tavlo
