/*
 * Implements a scrollable window onto an included page, made of an outer area and an inner view
 * port that holds the content. The area creates the view port as a child under a fixed alias,
 * looks it up again once creation is done, and keeps its include link. Entering preview puts a
 * scroll layer over the area, and leaving preview deletes it. LayoutViewPort measures the loaded
 * children, sizes the view port and passes that size to the layer as the scroll extent. The area's
 * own fields hold the scroll settings, so they survive while no layer exists.
 */
#include "components/containers/scroll_area.h"

#include <algorithm>

#include "components/base/group_messages.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/scroll_layer.h"
#include "core/page_links.h"
#include "core/published_props.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"
#include "platform/canvas.h"

namespace tavlo {

namespace {
const QString kScrollAreaViewPortAlias = QStringLiteral("viewPort");

// AApply tells the two uses apart: the view port's link gets true through SetLinktoChildren, a
// link added to the area itself gets false.
void MakeIncludeLink(__TFeskLink* ALink, bool AApply) {
  ALink->LinkType = TFeskLinkType::ltIncludePage;
  ALink->IsApplyIncludePage = AApply;
}
}  // namespace

// View port.

TFeskScrollViewPort::TFeskScrollViewPort(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                         IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder) {
  // LoadContent returns early while this flag is true, so it has to be false for the children to
  // be resolved on demand.
  SetImmediatelyResolveChildNodes(false);
  SetIsSupportSetAsSource(false);
  SetIsSupportSetAsTarget(false);
}

void TFeskScrollViewPort::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  // Clicks reach only the included components.
  IsStopTriggerInteractionByMouseUp = true;
  if (Value && !IsShow()) SetIsShow(false);
}

// Scroll area.

TFeskScrollArea::TFeskScrollArea(TFeskGroup* AParentGroup, const QString& AComTypeID,
                                 IPageWorkerLayer* APageLayer, int AZOrder)
    : TFeskPanelGroupBase(AParentGroup, AComTypeID, APageLayer, AZOrder),
      FPromptTextWhenEmpty(Msg(TFeskMessageID::msgLinkDragContentPanelPrompt)) {
  // The ContentLayout property has this enum as its type.
  RegisterPublishedEnum<TFeskContentLayout>();
  SetBorderVisible(false);
  SetIsSupportSetAsTarget(false);
  SetIsForceHitTestInPreview(true);
  // The message reaches every subscriber, so the handler compares the sender with its own view
  // port and ignores content loaded for other areas.
  FMessageId = platform::Subscription(platform::MessageBus::Default().Subscribe<TScrollAreaThreadLoadedMessage>(
      [this](const TScrollAreaThreadLoadedMessage& AMessage) {
        if (FViewPort != nullptr && AMessage.Sender == FViewPort.data()) LayoutViewPort();
      }));
}

// The subscription's handler captures this, so it is dropped before the scroll layer is freed.
TFeskScrollArea::~TFeskScrollArea() {
  MarkDestroying();
  FMessageId.Reset();
  FreeScrollLayer();
}

// The field keeps the value for the next preview, and a live layer takes it at once. The two
// setters below work the same way.
void TFeskScrollArea::SetCanHoriScroll(bool Value) {
  FCanHoriScroll = Value;
  if (FScrollLayer != nullptr) FScrollLayer->SetCanHoriScroll(Value);
}

void TFeskScrollArea::SetCanVertScroll(bool Value) {
  FCanVertScroll = Value;
  if (FScrollLayer != nullptr) FScrollLayer->SetCanVertScroll(Value);
}

void TFeskScrollArea::SetShowScrollBars(bool Value) {
  FShowScrollBars = Value;
  if (FScrollLayer != nullptr) FScrollLayer->SetShowScrollBars(Value);
}

// Lays the children out again at once, so a change in preview also updates the scroll range.
void TFeskScrollArea::SetContentLayout(TFeskContentLayout Value) {
  FContentLayout = Value;
  LayoutViewPort();
}

// An empty text brings back the default message, the one the constructor starts with.
void TFeskScrollArea::SetPromptTextWhenEmpty(const QString& Value) {
  FPromptTextWhenEmpty = Value.isEmpty() ? Msg(TFeskMessageID::msgLinkDragContentPanelPrompt) : Value;
  Repaint();
}

__TFeskLink* TFeskScrollArea::ViewPortLink() const {
  if (FViewPort == nullptr || FViewPort->Links() == nullptr || FViewPort->Links()->Count() == 0) return nullptr;
  return FViewPort->Links()->Items(0);
}

// Reuses the view port's first link, so calling this again retargets the window instead of adding
// a second link. Without a view port or a source link nothing changes.
void TFeskScrollArea::SetLinktoChildren(__TFeskLink* ALink) {
  if (FViewPort == nullptr || ALink == nullptr) return;
  __TFeskLink* link = ViewPortLink();
  if (link == nullptr) link = FViewPort->AddLink(ALink->TargetPageID(), nullptr);
  MakeIncludeLink(link, true);
  link->SetTargetPageID(ALink->TargetPageID());
}

void TFeskScrollArea::doAfterLinkAdded(__TFeskLink* ALink) { MakeIncludeLink(ALink, false); }

// The alias check keeps a second view port from being made when the area already has one.
void TFeskScrollArea::doCreateNewComChildren() {
  TFeskPanelGroupBase::doCreateNewComChildren();
  if (GetComByAlias(kScrollAreaViewPortAlias) != nullptr) return;
  TFeskComponent* port = CreateNewCom(QStringLiteral("ScrollViewPort"), QPointF(0, 0), false, kScrollAreaViewPortAlias);
  if (port == nullptr) return;
  port->SetCaption(QStringLiteral("ScrollViewPort"));
  port->SetSize(Size());
  port->SetColor(0);
  port->SetBorderVisible(false);
}

// FViewPort is assigned here and nowhere else, so methods that test it for null do nothing before
// this has run. The cast also gives null when the alias names another kind of component.
void TFeskScrollArea::doAfterNewComCreated() {
  TFeskPanelGroupBase::doAfterNewComCreated();
  FViewPort = qobject_cast<TFeskScrollViewPort*>(GetComByAlias(kScrollAreaViewPortAlias));
  if (FViewPort == nullptr) return;
  FViewPort->SetHitTest(false);
  FViewPort->SetIsForceHitTestInPreview(true);
  FViewPort->SetCanEdited(false);
  FViewPort->SetCanMove(false);
  FViewPort->SetEditMode(TModeGroupEditMode::emReadonly);
  FViewPort->SetBorderVisible(false);
  FViewPort->SetLinkFlagVisible(false);
  FViewPort->SetIsShow(true);
  // doSetIsPreview may have run before the view port was known, and SetupScrollLayer returns
  // without one, so the layer is made up for here.
  if (IsPreview()) SetupScrollLayer();
}

void TFeskScrollArea::LoadContent() {
  if (FViewPort == nullptr || FViewPort->ImmediatelyResolveChildNodes()) return;
  // The view port is shown while its children are resolved, then gets its former state back.
  const bool shown = FViewPort->IsShow();
  FViewPort->SetIsShow(true);
  FViewPort->ResolveChildNodes();
  FViewPort->SetIsShow(shown);
  DoSetIsShowInParent(IsShowInParent());
  // Must follow ResolveChildNodes, since the layout measures the children that it brings in.
  LayoutViewPort();
}

void TFeskScrollArea::LayoutViewPort() {
  if (FViewPort == nullptr || FViewPort->Items().isEmpty()) return;
  // A null rectangle drops out of a union, so the first child sets the bounds and the origin is
  // not drawn in.
  QRectF r;
  for (TFeskComponent* child : FViewPort->Items()) r = r.united(QRectF(child->Position(), child->Size()));
  // Moves the content's top left corner to the origin. Children spanning (10, 40) to (130, 90)
  // shift by (-10, -40) and then end at (120, 50). A second run finds the corner at 0 and moves
  // nothing.
  if (FContentLayout == TFeskContentLayout::clRelatively) {
    const QPointF shift = -r.topLeft();
    for (TFeskComponent* child : FViewPort->Items()) child->SetPosition(child->Position() + shift);
    r.translate(shift);
  }
  // The view port is at least as large as the area: content ending at 120 in an area 300 wide
  // gives a width of 300, so there is nothing to scroll that way.
  FViewPort->SetSize(QSizeF(std::max<qreal>(r.right(), Width()), std::max<qreal>(r.bottom(), Height())));
  if (FScrollLayer != nullptr) FScrollLayer->SetMaxValue(FViewPort->Size());
}

// Can be called again: an existing layer is kept and its settings are refreshed from the area.
void TFeskScrollArea::SetupScrollLayer() {
  if (FViewPort == nullptr) return;
  if (FScrollLayer == nullptr) {
    auto* layer = new TScrollLay(this);
    FScrollLayer = layer;
    // Stacks the layer above siblings that have the default z value of 0.
    layer->setZValue(1);
  }
  TScrollLay* layer = FScrollLayer;
  layer->SetVisible(IsShowInParent());
  layer->SetHitTest(false);
  layer->SetBounds(LocalRect());
  layer->SetViewport(FViewPort);
  layer->SetCanHoriScroll(FCanHoriScroll);
  layer->SetCanVertScroll(FCanVertScroll);
  layer->SetShowScrollBars(FShowScrollBars);
  // The window size and scroll extent come before SetIsMobilePlatform, which copies both into the
  // desktop bars when it creates them.
  layer->SetViewportSize(Size());
  layer->SetMaxValue(FViewPort->Size());
  layer->SetIsMobilePlatform(IsMobilePlatform());
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr) layer->SetMobileOS(worker->GetShellOS());
  layer->ScrollTo(static_cast<float>(-FViewPort->GetX()), static_cast<float>(-FViewPort->GetY()));
  layer->SetIsLocked(false);
  layer->SetTrackMode(TMobileScrollTrackMode::StNone);
  layer->SetPageWorker(dynamic_cast<QObject*>(worker));
}

void TFeskScrollArea::FreeScrollLayer() {
  if (FScrollLayer == nullptr) return;
  TScrollLay* layer = FScrollLayer;
  // Cleared before the delete, so code that runs during destruction finds no layer.
  FScrollLayer = nullptr;
  delete layer;
}

void TFeskScrollArea::doSetIsPreview(bool Value) {
  TFeskPanelGroupBase::doSetIsPreview(Value);
  if (Value) {
    SetupScrollLayer();
  } else {
    FreeScrollLayer();
  }
  // The content takes the mouse in preview, while in editing it lets the mouse through.
  if (FViewPort != nullptr) FViewPort->SetHitTest(Value);
}

void TFeskScrollArea::DoSetIsShowInParent(bool Value) {
  TFeskPanelGroupBase::DoSetIsShowInParent(Value);
  if (FScrollLayer != nullptr) FScrollLayer->SetVisible(IsShowInParent());
}

// The layer is given the new size in both roles, as its own bounds and as the window that the
// scroll range is measured against.
void TFeskScrollArea::Resize() {
  TFeskPanelGroupBase::Resize();
  if (FScrollLayer != nullptr) {
    FScrollLayer->SetBounds(LocalRect());
    FScrollLayer->SetViewportSize(Size());
  }
}

void TFeskScrollArea::DrawCom() {
  TFeskPanelGroupBase::DrawCom();
  // The hint and the dashed frame are editing aids: not in preview, nor in a
  // page picture, which switches the panels' editing borders off.
  if (IsPreview() || !VirtualBorderVisible() || Canvas() == nullptr) return;
  // While a link is being dragged the hint is left out, but the dashed frame below is still drawn.
  if (!TAppRuntimeOptions::IsTrue(QStringLiteral("isLinkDraging"))) {
    DrawContainerPrompt(Canvas(), LocalRect().adjusted(10, 10, -10, -10), FPromptTextWhenEmpty, Color());
  }
  TStrokeBrush stroke(TBrushKind::Solid, 0xFFB9B9B9u, 1);
  stroke.Dash = TStrokeDash::Dash;
  // Moved in by half a unit, the 1 wide stroke covers 0 to 1 and stays inside the area's edge.
  Canvas()->DrawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5), 0, 0, AllCorners(), 1, stroke);
}

}  // namespace tavlo
