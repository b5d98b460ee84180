// How a component reacts to the pointer: selecting and passing presses on in
// the editor; clicks, double clicks, long presses, hover, states and page
// links in preview.

#include <QGraphicsSceneMouseEvent>
#include <QPointer>
#include <QTimer>

#include "components/base/component_markers.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/base/group_kind_interfaces.h"
#include "core/component_state.h"
#include "core/interactive_manager.h"
#include "platform/main_thread.h"
#include "platform/tick_count.h"

namespace tavlo {

namespace {

// Turns pointer events into selection in the editor and into interactions, states and followed
// links in preview. FillTrigger finds the link and entry under a point, and the press, move, enter
// and release handlers pass that record on. In preview, TriggerInteraction decides whether an
// event follows the link or starts the entry's behaviour through StartInteraction. Handlers can
// free the component, so several methods hold a QPointer to it and test it before touching members
// again. Entering preview saves hit test, visibility and state values, and leaving puts them back.
constexpr int kLongPressMs = 800;
constexpr quint32 kDoubleClickMinMs = 150;
constexpr quint32 kDoubleClickMaxMs = 400;
constexpr int kFollowLinkDelayMs = 10;

const QString kStateMouseOver = QStringLiteral("state_mouseOver");
const QString kStateMouseDown = QStringLiteral("state_mouseDown");
const QString kEventClick = QStringLiteral("atClick");
const QString kEventDoubleClick = QStringLiteral("atDoubleClick");
const QString kEventRightClick = QStringLiteral("atRightClick");
const QString kEventLongPress = QStringLiteral("atLongPress");
const QString kEventMouseEnter = QStringLiteral("atMouseEnter");
const QString kEventMouseLeave = QStringLiteral("atMouseLeave");
const QString kEventMouseHovered = QStringLiteral("atMouseHovered");

// Only groups can answer yes; a null pointer or another kind gives false.
bool IsInvisual(const TFeskComponent* com) {
  const auto* group = qobject_cast<const TFeskGroup*>(com);
  return group != nullptr && group->IsInvisualInteractiveCom();
}

// A link can be followed by these three events alone, so long press, enter, leave and hover do not
// match.
bool LinkMatchesEvent(const QString& AEventType, TPageLinkEventType ALinkEvent) {
  return (AEventType == kEventClick && ALinkEvent == TPageLinkEventType::AtClick) ||
         (AEventType == kEventRightClick && ALinkEvent == TPageLinkEventType::AtRightClick) ||
         (AEventType == kEventDoubleClick && ALinkEvent == TPageLinkEventType::AtDoubleClick);
}

// Compares addresses, not contents, and gives -1 when the link is not in the list.
int IndexOfLink(const TFeskLinks& links, const __TFeskLink* link) {
  for (int i = 0; i < links.Count(); ++i) {
    if (links.Items(i) == link) return i;
  }
  return -1;
}

}  // namespace

bool TFeskComponent::IsPageRootGroup() const {
  const auto* group = qobject_cast<const TFeskGroup*>(this);
  return group != nullptr && group->IsRootGroup();
}

// The reach is widened by FBoundGap on each side: with a gap of 4 and a width of 100, x from -4 to
// 104 counts as inside.
bool TFeskComponent::PointInObjectLocal(float X, float Y) const {
  return LocalRect().adjusted(-FBoundGap, -FBoundGap, FBoundGap, FBoundGap).contains(QPointF(X, Y));
}

void TFeskComponent::FillTrigger(TTriggerRecord& ATrigger, QPointF AMousePos) const {
  InitTrigger(ATrigger);
  // Link and entry are looked up separately, and either may come back null. Both point into the
  // component's lists and are not owned by the trigger.
  ATrigger.Entry = FInteractiveEntries->GetEntryByMousePoint(AMousePos);
  ATrigger.Link = FLinks->GetLinkByPoint(AMousePos);
  if (ATrigger.Link != nullptr) {
    // The animation settings are held once for the list, so they are copied to the link for
    // whoever follows it.
    ATrigger.Link->Animate = FLinks->Animate();
    ATrigger.Link->AnimateDuration = FLinks->AnimateDuration();
  }
}

// A link of another type does not count, but a valid entry under the same point still makes the
// result true.
bool TFeskComponent::HasPageLinkOrComInteraction(const TTriggerRecord& ATrigger) const {
  const bool link = ATrigger.Link != nullptr && ATrigger.Link->IsValidLink() &&
                    ATrigger.Link->LinkType == TFeskLinkType::ltPageLink;
  return link || (ATrigger.Entry != nullptr && ATrigger.Entry->IsValidEntry());
}

// ------------------------------------------------------------------- presses

void TFeskComponent::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
  // The press handlers may free the component.
  const QPointer<TFeskComponent> self(this);
  // MouseDown reads this flag to skip the selection logic on the second press, so it has to be up
  // while the base handler runs.
  FIsDoubleClickPress = true;
  TFeskDispatcherControl::mouseDoubleClickEvent(event);
  if (self != nullptr) FIsDoubleClickPress = false;
}

void TFeskComponent::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  IFeskPageWorker* worker = PageWorker();
  // Without a page worker there is no selection or interaction to manage, and the press is handled
  // as by a plain control.
  if (worker == nullptr) {
    DoControlMouseDown(Button, Shift, point);
    return;
  }
  if (!isEnabled()) return;
  FLeftBtnPress = true;
  // Kept for LongPressTimerProc, which looks up the entry under the press, not where the pointer
  // is when the timer fires.
  FMouseDownPoint = point;
  if (!FIsPreview) {
    TTriggerRecord trigger;
    FillTrigger(trigger, point);
    if (FOnComLinkLeave) FOnComLinkLeave(this, trigger);
  }
  const QPointer<TFeskComponent> self(this);
  if (FIsDoubleClickPress || FIsPreview) {
    // The root group of the page is exempt from selection.
    if (!IsPageRootGroup()) FIsSelected = true;
    if (FIsPreview && FIsShowInParent) {
      // The timer is created on the first preview press and reused. Starting it again on a later
      // press restarts the full 800 ms.
      if (!FLongPressTimer) {
        FLongPressTimer = std::make_unique<QTimer>();
        FLongPressTimer->setInterval(kLongPressMs);
        connect(FLongPressTimer.get(), &QTimer::timeout, this, [this] { LongPressTimerProc(); });
      }
      FMouseDownTickcount = platform::GetTickCount();
      FLongPressTimer->start();
      // Areas only: a kind with items reports the pressed item even without a target.
      for (int i = 0; i < FLinks->Count(); ++i) {
        if (FLinks->Items(i)->ContainsPoint(FMousePos)) {
          DoClickItemInPreview(i);
          break;
        }
      }
      DoToggleCheckInPreview();
      DoToggleSwitchInPreview();
      // MouseUp takes this state back with RestoreState.
      ApplyState(kStateMouseDown);
    }
    DoControlMouseDown(Button, Shift, point);
  } else {
    DoControlMouseDown(Button, Shift, point);
    // The press handler has just run and may have freed the component, so no member is touched
    // before this test.
    if (self == nullptr) return;
    if (!FIsEditing && !IsPageRootGroup()) {
      // With Shift or Ctrl the component joins the current selection; without them the press
      // selects it alone or is passed on.
      if (Shift & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (!FIsSelected && ContainSelectionPoints(point) && !IsInvisual(this) && FParentGroup != nullptr) {
          const TFeskComList& selected = FParentGroup->SelItems();
          // When the selection holds just one invisual group, nothing is added to it.
          if (!(selected.size() == 1 && IsInvisual(selected.first()))) {
            FParentGroup->AddComToSelItems(this);
            FParentGroup->SelCurrentItems();
            Repaint();
          }
        }
      } else {
        SelectOrPassMouseDown(Button, Shift, point);
      }
      if (self == nullptr) return;
      ICurvedLineAdujster* adjuster = worker->GetCurveAdjuster();
      if (Button == Qt::RightButton && dynamic_cast<IArrowCom*>(this) != nullptr && adjuster != nullptr) {
        // The point goes through scene coordinates because the adjuster has a coordinate system of
        // its own.
        adjuster->ShowPopupMenu(adjuster->AsControl()->mapFromScene(mapToScene(point)));
      }
    }
  }
  if (self == nullptr) return;
  FIsHovered = false;
  Repaint();
}

// A press that hits the component selects it and starts the frame's drag handling. A miss goes to
// the topmost component under the point, and if there is no other, the selection is cleared and
// the page's top layer gets the press.
void TFeskComponent::SelectOrPassMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                           QPointF point) {
  IFeskPageWorker* worker = PageWorker();
  IFeskSelectFrame* frame = worker->GetSelFrame();
  // The selection frame is asked first; if it does not let the press through, nothing changes
  // here.
  if (frame != nullptr && !frame->HitAvailable(Button, Shift)) return;
  // Taken as scene coordinates once, since the frame, the other component and the worker each
  // convert it to their own.
  const QPointF absolute = mapToScene(point);
  if (ContainSelectionPoints(point)) {
    TFeskGroup* active = worker->GetActiveGroup();
    // Only a direct item of the active group can be selected, so a press on a component elsewhere
    // ends here.
    if (active == nullptr || !active->Items().contains(this) || FParentGroup == nullptr) return;
    // A right press inside the selection keeps it for the menu.
    if (Button != Qt::RightButton || !FParentGroup->SelItems().contains(this)) FParentGroup->SelOneItem(this);
    if (frame != nullptr) {
      // Set before the call, so the frame can tell that this press came from a component.
      frame->SetIsMouseDownDispatchedFromCom(true);
      frame->MouseDown(Button, Shift, frame->AsControl()->mapFromScene(absolute));
    }
    return;
  }
  if (FParentGroup == nullptr) return;
  TFeskComponent* top = FParentGroup->GetTopZOrderCom(absolute, true);
  // The test against this stops the component from handing the press to itself without end.
  if (top != nullptr && top != this) {
    top->MouseDown(Button, Shift, top->mapFromScene(absolute));
    return;
  }
  FParentGroup->SelNone(true);
  // The worker's curve adjuster procedure receives this variable, and a true value ends the
  // handling before the top layer sees the press.
  bool missed = false;
  worker->CurveAdjusterNotSelfAreaMouseDownProc(this, Button, Shift, static_cast<float>(point.x()),
                                                static_cast<float>(point.y()), missed);
  if (missed) return;
  worker->ShowTopLayer();
  worker->TopLayerMouseDown(Button, Shift, worker->WorkerPointFromAbsolute(absolute));
}

// --------------------------------------------------------------------- hover

void TFeskComponent::MouseMove(Qt::KeyboardModifiers Shift, QPointF point) {
  TFeskDispatcherControl::MouseMove(Shift, point);
  FMousePos = point;
  if (FParentGroup == nullptr) return;
  // Cleared first, so a move off the areas leaves no old highlight behind.
  FLinkAreaHoverIndex = -1;
  TTriggerRecord trigger;
  FillTrigger(trigger, FMousePos);
  const bool preview = FPageLayer != nullptr && FPageLayer->GetIsPreview();
  if (FInteractiveEntries->GetCount() > 1) {
    TTriggerRecord left;
    // The previous trigger is saved before it is overwritten below, because the leave event needs
    // the old entry.
    CopyTrigger(FLastHoverTrigger, left);
    // While the pointer stays within the last link's area, the editor sends no notice. Outside it,
    // a changed link or entry counts as entering, and an unchanged one as leaving.
    if (!preview && !FLastHoverTriggerArea.contains(FMousePos)) {
      if (trigger.Link != FOldTrigger.Link || trigger.Entry != FOldTrigger.Entry) {
        CopyTrigger(trigger, FOldTrigger);
        if (FOnComLinkEnter) FOnComLinkEnter(this, trigger);
      } else if (FOnComLinkLeave) {
        FOnComLinkLeave(this, trigger);
      }
    }
    FLastHoverTriggerArea = trigger.Link != nullptr ? trigger.Link->Area().Coords : QRectF();
    CopyTrigger(trigger, FLastHoverTrigger);
    // Leaving one area of a multi-area kind: the leave event belongs to the
    // area the pointer has just left.
    if (preview && FIsShowInParent && !IsMobilePlatform() && left.Entry != nullptr &&
        left.Entry != trigger.Entry) {
      TriggerInteraction(kEventMouseLeave, left, false);
    }
  }
  // DoMouseLeave receives no position, so it relies on this record to know what the pointer was
  // over.
  CopyTrigger(trigger, FCurrentHoverTrigger);
  if (preview) {
    if (!FIsShowInParent) return;
    SetCursor(HasPageLinkOrComInteraction(trigger) || !FExternalURL.isEmpty() ? Qt::PointingHandCursor
                                                                            : Qt::ArrowCursor);
    // The link's index comes first, as DrawLinkAreas compares the hover index with positions in
    // the link list.
    if (trigger.Link != nullptr) {
      FLinkAreaHoverIndex = IndexOfLink(*FLinks, trigger.Link);
    } else if (trigger.Entry != nullptr) {
      FLinkAreaHoverIndex = FInteractiveEntries->GetIndexByItem(trigger.Entry);
    }
    Repaint();
    return;
  }
  SetCursor(Qt::ArrowCursor);
  // Hover is tracked in the editor only while selection is done by hand.
  if (FSelectionMode != TSelectionMode::SmManual) return;
  FIsHovered = ContainSelectionPoints(FMousePos);
  IFeskPageWorker* worker = PageWorker();
  TFeskGroup* active = worker != nullptr ? worker->GetActiveGroup() : nullptr;
  // The pointer is within this component but not on a part that selects it, so the topmost
  // component of the active group at that point gets the hover instead.
  if (!FIsHovered && active != nullptr) {
    if (TFeskComponent* top = active->GetTopZOrderCom(mapToScene(FMousePos), true)) top->SetIsHovered(true);
  }
  Repaint();
}

void TFeskComponent::MouseEnter() {
  TFeskDispatcherControl::MouseEnter();
  if (FParentGroup == nullptr) return;
  FIsHovered = true;
  Repaint();
  // With several links no single area stands for the component, so no enter event is raised here.
  if (FLinks->Count() > 1) return;
  TTriggerRecord trigger;
  // No pointer position is given, so the lookup uses the top left corner of the first link's area,
  // or of the padded rectangle when there is no link.
  FillTrigger(trigger, FLinks->Count() > 0 ? FLinks->Items(0)->Area().Coords.topLeft() : PaddedRect().topLeft());
  if (FIsPreview && FIsShow) {
    if (!IsMobilePlatform()) {
      TriggerInteraction(kEventMouseEnter, trigger, false);
      TriggerInteraction(kEventMouseHovered, trigger, false);
    }
    // Unlike the two events above, the state is applied on mobile platforms as well.
    ApplyState(kStateMouseOver);
  } else if (FOnComLinkEnter) {
    FOnComLinkEnter(this, trigger);
  }
}

void TFeskComponent::DoMouseLeave() {
  TFeskDispatcherControl::DoMouseLeave();
  FLinkAreaHoverIndex = -1;
  if (FParentGroup == nullptr) return;
  FIsHovered = false;
  Repaint();
  if (FIsPreview && FIsShow) {
    if (!IsMobilePlatform()) {
      // Works on a copy, so an interaction that changes FCurrentHoverTrigger does not alter the
      // second event.
      const TTriggerRecord trigger = FCurrentHoverTrigger;
      TriggerInteraction(kEventMouseLeave, trigger, false);
      // This event is raised on entering and again on leaving, whereas enter and leave have one
      // event each.
      TriggerInteraction(kEventMouseHovered, trigger, false);
    }
    RestoreState(kStateMouseOver);
  }
  TTriggerRecord cleared;
  // An empty trigger tells the listener that neither a link nor an entry is under the pointer any
  // more.
  InitTrigger(cleared);
  if (FOnComLinkLeave) FOnComLinkLeave(this, cleared);
}

// ------------------------------------------------------------------ releases

void TFeskComponent::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF point) {
  if (IsPageRootGroup()) return;
  FMousePos = point;
  TFeskDispatcherControl::MouseUp(Button, Shift, point);
  if (!FIsPreview || !FIsShowInParent) return;
  // The pressed state is undone before the hover state is applied. In the reverse order, a
  // property used by both would end with its old value instead of the hover value.
  RestoreState(kStateMouseDown);
  ApplyState(kStateMouseOver);
  if (!IsStopTriggerInteractionByMouseUp) PreviewMouseUp(Button);
  // Drops the selection that MouseDown set for the time of the press.
  FIsSelected = false;
}

void TFeskComponent::PreviewMouseUp(Qt::MouseButton Button) {
  // Looked up afresh at the release point, so the click belongs to the area where the button was
  // let go.
  FillTrigger(FCurrentHoverTrigger, FMousePos);
  if (IsMobilePlatform()) {
    // This flag makes the release count as a click however long the press lasted, and it is used
    // up by that one release.
    if (FIsIgnoreLongPress) {
      LeftButtonUp(false);
      FIsIgnoreLongPress = false;
    } else if (platform::GetTickCount() - FMouseDownTickcount < static_cast<quint32>(kLongPressMs)) {
      if (FLongPressTimer) FLongPressTimer->stop();
      LeftButtonUp(false);
    }
    return;
  }
  if (Button == Qt::LeftButton) {
    // Only left releases reach IsDoubleClickUp, so a right click does not open or close a double
    // click window.
    LeftButtonUp(IsDoubleClickUp());
  } else if (Button == Qt::RightButton) {
    TriggerInteraction(kEventRightClick, FCurrentHoverTrigger, false);
  }
}

// A double click raises the click event first and the double click event second, unless the click
// is already following a link. The external address is handled last and needs neither link nor
// entry.
void TFeskComponent::LeftButtonUp(bool IsDouble) {
  const QPointer<TFeskComponent> self(this);
  if (HasPageLinkOrComInteraction(FCurrentHoverTrigger)) {
    const TTriggerRecord trigger = FCurrentHoverTrigger;
    const bool linked = TriggerInteraction(kEventClick, trigger, false);
    if (self != nullptr && IsDouble && !linked) TriggerInteraction(kEventDoubleClick, trigger, false);
  }
  if (self != nullptr && !FExternalURL.isEmpty() && FOnTriggerExternalLinkEvent) FOnTriggerExternalLinkEvent(this);
}

// Times the gap between two releases. Releases at 1000 and 1300 ms make a double click. At 1000
// and 1600 they do not, but 1600 starts a new window, so a release at 1900 completes a double
// click.
bool TFeskComponent::IsDoubleClickUp() {
  const quint32 now = platform::GetTickCount();
  if (FDblClickCount == 1) {
    FDblClickCount = 0;
    // The gap must be taken before the stored time is replaced on the next line.
    const quint32 elapsed = now - FMouseUpTickcount;
    FMouseUpTickcount = now;
    // Both limits are exclusive: 150 ms and 400 ms fail, 151 ms and 399 ms pass.
    const bool isDouble = elapsed > kDoubleClickMinMs && elapsed < kDoubleClickMaxMs;
    // A release too early or too late opens a new window.
    if (!isDouble) FDblClickCount = 1;
    return isDouble;
  }
  if (FLeftBtnPress) {
    FMouseUpTickcount = now;
    ++FDblClickCount;
  }
  return false;
}

void TFeskComponent::LongPressTimerProc() {
  // The timer repeats by default, so stopping it here gives one long press for each press.
  FLongPressTimer->stop();
  // Goes straight to StartInteraction, so a link under the point does not hold back the long
  // press.
  StartInteraction(kEventLongPress, FInteractiveEntries->GetEntryByMousePoint(FMouseDownPoint), nullptr);
}

// ------------------------------------------------------------- interactions

bool TFeskComponent::TriggerInteraction(const QString& AEventType, const TTriggerRecord& ATrigger,
                                        bool IsForceExecInteraction) {
  IFeskPageWorker* worker = PageWorker();
  // While the content panel's data is loading, no event gets through, a forced one included.
  if (worker != nullptr && worker->GetIsLoadingContentPanelData()) return false;
  // With no link to follow, or when forced, the entry's behaviour runs. False means that no link
  // is being followed, not that nothing happened.
  if (ATrigger.Link == nullptr || IsForceExecInteraction) {
    StartInteraction(AEventType, ATrigger.Entry, nullptr);
    return false;
  }
  if (LinkMatchesEvent(AEventType, ATrigger.Link->EventType)) {
    // A component that includes a page does not follow the link itself and reports false.
    if (dynamic_cast<IIncludePage*>(this) != nullptr) return false;
    // Owned by the component: a component freed first follows no link.
    const QPointer<__TFeskLink> link(ATrigger.Link);
    // The link handler runs 10 ms later, after this call has returned, so the current mouse
    // handling can finish first.
    platform::CallLater(this, kFollowLinkDelayMs, [this, link] {
      if (link != nullptr && FOnTriggerLinkEvent) FOnTriggerLinkEvent(this, link.data());
    });
    return true;
  }
  // On a component with a link, enter and leave still start the entry's behaviour; other events
  // that do not match the link start nothing.
  if (AEventType == kEventMouseEnter || AEventType == kEventMouseLeave) {
    StartInteraction(AEventType, ATrigger.Entry, nullptr);
  }
  return false;
}

void TFeskComponent::StartInteraction(const QString& AEventType, TInteractiveEntry* AEntry,
                                      TFeskComponent* RootSource) {
  if (AEntry == nullptr || AEntry->Data() == nullptr) return;
  TInteractiveBehaviour* behaviour = nullptr;
  // The first checked event of the wanted type decides, and its first behaviour is the one that
  // runs. If that event has no behaviour, the search still ends there.
  for (const auto& event : AEntry->Data()->Events()) {
    if (!event->IsChecked || event->EventType != AEventType) continue;
    if (event->Behaviours().Count() > 0) behaviour = event->Behaviours().Items(0);
    break;
  }
  if (behaviour == nullptr) return;
  IFeskPageWorker* worker = PageWorker();
  TFeskGroup* root = worker != nullptr ? worker->GetRootGroup() : nullptr;
  // Without a root from the worker, the root is sought from the component itself.
  if (root == nullptr) root = TFeskGroup::RootGroupOf(this);
  if (root == nullptr) return;
  // A missing target cancels the whole behaviour.
  std::vector<TFeskComponent*> targets;
  for (const auto& target : behaviour->Targets()) {
    // Targets are looked up in a pass of their own, so a missing one ends the method before
    // another target has been changed.
    TFeskComponent* com = root->GetComByID(target->TargetID, true);
    if (com == nullptr) return;
    targets.push_back(com);
  }
  for (int i = 0; i < behaviour->Targets().Count(); ++i) {
    TInteractiveTarget* target = behaviour->Targets().Items(i);
    // Both passes walk the same target list in order, so index i names the same target in each.
    target->SetTargetCom(targets[static_cast<size_t>(i)]);
    target->SetSourceCom(this);
    target->SetRootSourceCom(RootSource);
    for (const auto& command : target->Commands()) {
      // The delay is copied to a field for this run, and the command's own value stays as it is.
      command->UsedDelay = command->GetValue(QStringLiteral("Delay")).toInt();
    }
  }
  doBeforeInteractionStart();
  GetInteractiveManager().Start(this, behaviour, RootSource);
}

// -------------------------------------------------------------------- states

void TFeskComponent::ApplyState(const QString& AStateType) {
  IFeskPageWorker* worker = PageWorker();
  if (worker != nullptr && worker->GetIsLoadingContentPanelData()) return;
  if (dynamic_cast<ICompositeCom*>(this) != nullptr) return;
  for (int i = 0; i < FStates->Count(); ++i) {
    TFeskComState* state = FStates->Items(i);
    if (!state->IsChecked() || state->StateType() != AStateType) continue;
    SetComponentPropValue(state->PropName(), state->Value());
    FIsInState = true;
  }
}

// A null type means states of every type. The values put back are those stored by
// SaveStateOldValues when preview began.
void TFeskComponent::RestoreStates(const QString* AStateType) {
  if (dynamic_cast<ICompositeCom*>(this) != nullptr) return;
  for (int i = 0; i < FStates->Count(); ++i) {
    TFeskComState* state = FStates->Items(i);
    if (!state->IsChecked() || (AStateType != nullptr && state->StateType() != *AStateType)) continue;
    SetComponentPropValue(state->PropName(), state->OldValue());
  }
  FIsInState = false;
}

void TFeskComponent::RestoreState(const QString& AStateType) { RestoreStates(&AStateType); }

void TFeskComponent::RestoreAllStates() { RestoreStates(nullptr); }

// Has to run before a state is applied, otherwise the state's own value would be stored as the old
// one. Unchecked states are passed over here just as they are when restoring.
void TFeskComponent::SaveStateOldValues() {
  if (dynamic_cast<ICompositeCom*>(this) != nullptr) return;
  for (int i = 0; i < FStates->Count(); ++i) {
    TFeskComState* state = FStates->Items(i);
    if (state->IsChecked()) state->SetOldValue(GetComponentPropValue(state->PropName()));
  }
  FIsInState = false;
}

bool TFeskComponent::AllStatesChecked() const {
  // No states at all counts as false; otherwise UpdateHitTestInPreview would keep a component
  // without them clickable.
  if (FStates->Count() == 0) return false;
  for (int i = 0; i < FStates->Count(); ++i) {
    if (!FStates->Items(i)->IsChecked()) return false;
  }
  return true;
}

void TFeskComponent::RestorePropsForInteraction() {
  for (const TPropNameValue& saved : FInteractivePropDictionary) {
    // One property, named by FIgnoreRestorePropName, can be exempted and then keeps the value the
    // interaction gave it.
    if (saved.PropName != FIgnoreRestorePropName) SetComponentPropValue(saved.PropName, saved.Value);
  }
}

// ------------------------------------------------------------------- preview

void TFeskComponent::SetIsPreview(bool Value) {
  // Needed for more than speed: a second switch to true would store the preview's hit test as the
  // one to return to.
  if (FIsPreview == Value) return;
  FIsPreview = Value;
  // Hover records from the other mode are dropped, so no event is raised for an area entered
  // before the switch.
  InitTrigger(FCurrentHoverTrigger);
  FLinkAreaHoverIndex = -1;
  doSetIsPreview(Value);
}

void TFeskComponent::doSetIsPreview(bool Value) {
  if (Value) {
    // Saved before the hit test is changed just below.
    FOldHitTest_ForPreview = HitTest();
    FOldIsShow_ForPreview = FIsShow;
    if (FIsShowInParent) {
      UpdateHitTestInPreview();
    } else {
      SetHitTest(false);
    }
    FInteractionHasExecuted = true;
    FIsToggled = false;
    // The values stored here are what RestoreState and RestoreAllStates go back to.
    SaveStateOldValues();
    return;
  }
  FIsShow = FOldIsShow_ForPreview;
  SetHitTest(FOldHitTest_ForPreview);
  // Interaction values go back first and state values second, so for a property in both, the value
  // stored with the state holds.
  RestorePropsForInteraction();
  RestoreAllStates();
}

void TFeskComponent::UpdateHitTestInPreview() {
  // A locked component, or one exempt from this check, keeps the hit test it had in the editor.
  if (FIsLocked || FIsIgnorenalHitTestCheckInPreview) return;
  if (FIsForceHitTestInPreview || dynamic_cast<IInnerInteractiveCom*>(this) != nullptr) {
    SetHitTest(true);
    return;
  }
  // True when the parent is a plain group that itself lies in another group. Directly under the
  // outermost group this is false, and the component takes presses itself.
  const bool inNestedPlainGroup = FParentGroup != nullptr &&
                                  FParentGroup->TypeID() == QLatin1String("__group__") &&
                                  FParentGroup->ParentGroup() != nullptr;
  if (inNestedPlainGroup) {
    bool pageLink = false;
    for (int i = 0; i < FLinks->Count() && !pageLink; ++i) {
      const __TFeskLink* link = FLinks->Items(i);
      pageLink = link->IsValidLink() && link->LinkType == TFeskLinkType::ltPageLink;
    }
    // One reason is enough to stay clickable: a valid page link, an available entry, an external
    // address, or a set of states that are all checked.
    if (!pageLink && !FInteractiveEntries->HasAvailableEntry() && FExternalURL.isEmpty() &&
        !AllStatesChecked()) {
      // Presses reach the group.
      SetHitTest(false);
      return;
    }
  }
  SetHitTest(true);
}

}  // namespace tavlo
