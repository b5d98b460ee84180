// What the pop-up kinds do in preview: the commands they generate for their
// own children, the content's placement and the closing clicks.
#include "components/base/clip_area_alias.h"
#include "components/base/component_markers.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/panel_kinds.h"
#include "components/containers/popup_panels.h"
#include "core/interaction_model.h"
#include "core/interactive_manager.h"
#include "core/page_links.h"
#include "core/page_worker_interfaces.h"
#include "core/range.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/rounding.h"
#include "toolkit/form_ui_manager.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <algorithm>
#include <utility>

namespace tavlo {

namespace {

// The generated commands are added, looked up, removed and started under this event name. If one
// of these places used another name, the run would not find its targets.
const QString kPopupFireEvent = QStringLiteral("atFire");
// The event of the components that open the pop-up, and the one replayed on a component clicked
// while the pop-up closes.
const QString kPopupClickEvent = QStringLiteral("atClick");
const QString kVisibilityCmd = QStringLiteral("Change Visibility");
using TPopupIntParam = std::pair<const char*, int>;

// The window's hooks report points of the window; the panel works in scene
// (absolute) coordinates.
QPointF PopupWindowToScene(const TFeskComponent& ACom, float X, float Y) {
  // Without a scene or a view there is nothing to map through, so the point is returned unchanged.
  const QGraphicsScene* page = ACom.scene();
  if (page == nullptr || page->views().isEmpty()) return {X, Y};
  const QGraphicsView* view = page->views().first();
  // Goes from the window to the viewport, then undoes the view's scroll and zoom. With the
  // viewport at (200, 50) in the window and a plain zoom of 2, window point (300, 150) becomes
  // (100, 100) in the viewport and (50, 50) in the scene.
  const QPointF inViewport = view->viewport()->mapFrom(view->window(), QPointF(X, Y));
  return view->viewportTransform().inverted().map(inViewport);
}

template <typename M>
TFormUIManager::TMouseHook PopupWindowHook(TFeskPopupPanelBase* APanel, M AMethod) {
  // MakeHook ties the hook to the panel and the method, and only its Call is then replaced.
  // Unhooking builds a new hook from the same pair instead of keeping the first, so both sides
  // must go through this function with the same arguments.
  TFormUIManager::TMouseHook hook = MakeHook<TMouseEvent>(APanel, AMethod);
  // The lambda keeps a bare panel pointer, so the hook has to be removed before the panel is
  // destroyed.
  hook.Call = [APanel, AMethod](QObject* ASender, Qt::MouseButton AButton, Qt::KeyboardModifiers AShift, float X,
                                float Y) {
    const QPointF at = PopupWindowToScene(*APanel, X, Y);
    (APanel->*AMethod)(ASender, AButton, AShift, static_cast<float>(at.x()), static_cast<float>(at.y()));
  };
  return hook;
}
TFormUIManager::TMouseHook PopupDownHook(TFeskPopupPanelBase* APanel) {
  return PopupWindowHook(APanel, &TFeskPopupPanelBase::OnRootMouseDown);
}
TFormUIManager::TMouseHook PopupUpHook(TFeskPopupPanelBase* APanel) {
  return PopupWindowHook(APanel, &TFeskPopupPanelBase::OnRootMouseUp);
}

// Walks up the parent groups. A component counts as inside itself, so a caller that wants strict
// nesting has to exclude that case.
bool PopupIsInside(const TFeskComponent* ACom, const TFeskComponent* AAncestor) {
  for (const TFeskComponent* com = ACom; com != nullptr; com = com->ParentGroup()) {
    if (com == AAncestor) return true;
  }
  return false;
}

// Sets the four animation values together and turns looping and auto-reverse off, so that each
// step plays once and the sequence can move on.
void SetAnimation(TInteractiveCommand* ACmd, int AInterpolation, int ADuration) {
  ACmd->SetValue(QStringLiteral("AniInterpolation"), AInterpolation);
  ACmd->SetValue(QStringLiteral("AniDuration"), ADuration);
  ACmd->SetValue(QStringLiteral("AniLoop"), false);
  ACmd->SetValue(QStringLiteral("AniAutoReverse"), false);
}

// Works only after a command has been added for ATarget, since that is what puts the target into
// the entry. Called earlier, it finds no target and changes nothing.
void SetTargetMode(TInteractiveEntry* AEntry, TFeskComponent* ATarget, TInteractiveExecuteMode AMode) {
  if (TInteractiveTarget* target = AEntry->FindTarget(kPopupFireEvent, ATarget->ID())) target->ExecMode = AMode;
}

bool IsOnPhoneOrPad(const TFeskComponent* ACom) { return ACom->IsMobilePlatform(); }

// Every component of AGroup and its nested groups with an "atClick" target
// that is APanel.
void CollectPopupSources(TFeskGroup* AGroup, TFeskComponent* APanel, QList<TFeskComponent*>& AList) {
  // AGroup itself is not tested, only what lies below it. A component may have no entries at all,
  // hence the null test in the loop condition.
  for (TFeskComponent* com : AGroup->Items()) {
    TInteractiveEntries* entries = com->InteractiveEntries();
    for (int i = 0; entries != nullptr && i < entries->GetCount(); ++i) {
      if (entries->Items(i)->FindTarget(kPopupClickEvent, APanel->ID()) != nullptr) {
        AList << com;
        // One matching entry is enough; stopping here keeps a component with several such entries
        // from being listed twice.
        break;
      }
    }
    if (auto* group = qobject_cast<TFeskGroup*>(com)) CollectPopupSources(group, APanel, AList);
  }
}

}  // namespace

TInteractiveCommand* TFeskPopupPanelBase::AddGeneratedCmd(TInteractiveEntry* AEntry, const QString& ACmdName,
                                                          TFeskComponent* ATarget) {
  // A supported command the target never noted (a placeholder child) still
  // gets its common parameters.
  if (ATarget->InteractiveCmdsSupported()->FindByName(ACmdName) == nullptr)
    ATarget->InteractiveCmdsSupported()->doCreateCommandInit(ACmdName);
  // The command's parameters must be known to the target by now, which is why the check above
  // comes first. Callers set values on the returned command straight away.
  TInteractiveRecord rec = AddInteractiveCmd(AEntry, kPopupFireEvent, true, ACmdName, ATarget);
  return rec.Command;
}

void TFeskPopupPanelBase::RemoveGeneratedCmd(TInteractiveEntry* AEntry, const QString& ACmdName,
                                             TFeskComponent* ATarget) {
  if (AEntry != nullptr && ATarget != nullptr) AEntry->RemoveInteractiveCmd(kPopupFireEvent, ATarget->ID(), ACmdName);
}

bool TFeskPopupPanelBase::IsPopupShowing() const {
  // The null test comes before toInt, because a null QVariant converts to 0 and could be mistaken
  // for a real state.
  if (FCurrentCmdnParamValue.isNull()) return false;
  const int v = FCurrentCmdnParamValue.toInt();
  // For a toggle request the flag is read after SetCurrentCmdParamValue has flipped it, so true
  // means that this request is the one that shows.
  return v == static_cast<int>(TCommandPopupState::psPopup) ||
         (v == static_cast<int>(TCommandPopupState::psToggle) && IsToggled());
}

void TFeskPopupPanelBase::SetCurrentCmdParamValue(int AValue) {
  if (!HasPopupParts()) return;
  // A run of the previous request still playing ends before its commands go.
  IInteractiveManager& manager = GetInteractiveManager();
  if (TInteractiveWorker* running = manager.FindWorkerBySourceCom(this)) manager.TerminateWorker(running);
  // Stored after the old run has been ended, so a finish callback raised by that termination still
  // sees the previous request and not the new one.
  FCurrentCmdnParamValue = AValue;
  // Everything generated lives in entry 0. Creating it here when the panel has none lets
  // ApplyPopupState and ClosePopupByClick take Items(0) without a check.
  TInteractiveEntry* entry = InteractiveEntries()->GetCount() > 0 ? InteractiveEntries()->Items(0) : nullptr;
  if (entry == nullptr) entry = AddEntry(nullptr);
  RemoveGeneratedCmd(entry, kVisibilityCmd, FContent);
  if (AValue == static_cast<int>(TCommandPopupState::psPopup)) {
    ApplyPopupState(0);
    SetIsToggled(true);
  } else if (AValue == static_cast<int>(TCommandPopupState::psClose)) {
    ApplyPopupState(1);
    SetIsToggled(false);
  } else {
    // The commands are chosen from the flag before it flips. From false, a toggle builds the show
    // commands and sets true; the next one builds the hide commands and sets false. Swapping these
    // two lines would invert both.
    ApplyPopupState(IsToggled() ? 1 : 0);
    SetIsToggled(!IsToggled());
  }
}

void TFeskPopupPanelBase::ApplyPopupState(int AValue) {
  if (FBackground == nullptr) return;
  TInteractiveEntry* entry = InteractiveEntries()->Items(0);
  // Starts from an empty entry, as the commands of the previous request would otherwise play along
  // with the new ones.
  entry->Clear();
  TInteractiveCommand* cmd = AddGeneratedCmd(entry, kVisibilityCmd, FBackground);
  // The background plays in parallel, so its fade does not wait for the content's steps, which may
  // run in sequence.
  SetTargetMode(entry, FBackground, TInteractiveExecuteMode::emParallel);
  cmd->SetValue(QStringLiteral("ForceFromInitValue"), true);
  cmd->SetValue(QStringLiteral("ForceSetVisible"), true);
  // The "Value" of a visibility command is 0 for show and 1 for hide, the same sense as AValue.
  cmd->SetValue(QStringLiteral("Value"), AValue == 0 ? 0 : 1);
  cmd->SetValue(QStringLiteral("AniInterpolation"), FIsBackgroundFade ? 1 : 0);
  BuildPopupCommands(entry, AValue);
}

void TFeskPopupPanelBase::BuildPopupCommands(TInteractiveEntry* AEntry, int AValue) {
  TFeskComponent* C = FContent;
  if (C == nullptr) return;
  // Halves go to the even neighbour: a delay of 250.5 becomes 250 and one of 251.5 becomes 252.
  const int D = static_cast<int>(RoundHalfEven(FDelayBeforePopup->Value));
  const int T = static_cast<int>(RoundHalfEven(FAniDuration->Value));
  // Hiding is the same for all effects: one visibility command without the delay or the configured
  // duration. The early return keeps the show effects below out of it.
  if (AValue != 0) {
    TInteractiveCommand* hide = AddGeneratedCmd(AEntry, kVisibilityCmd, C);
    hide->SetValue(QStringLiteral("ForceSetVisible"), true);
    hide->SetValue(QStringLiteral("Value"), 1);
    SetAnimation(hide, 0, 200);
    return;
  }
  using A = TPopupPanelAniType_Mobile;
  A effect = FAniType_Mobile;
  // Off phones and pads the desktop setting is translated into the mobile enum, so the single
  // switch below serves both. Anything but fade and zoom-in ends up as no effect.
  if (!IsOnPhoneOrPad(this)) {
    effect = FAniType == TPopupPanelAniType::dnFade     ? A::aniFade
             : FAniType == TPopupPanelAniType::dnZoomIn ? A::aniZoomIn
                                                        : A::aniNone;
  }
  // AWithDelay is true only when this is the sole step. In the three-step effects the first step
  // already carries the delay, and a second one would make the user wait twice.
  auto show = [&](int AInterpolation, int ADuration, bool AWithDelay) {
    TInteractiveCommand* cmd = AddGeneratedCmd(AEntry, kVisibilityCmd, C);
    SetAnimation(cmd, AInterpolation, ADuration);
    cmd->SetValue(QStringLiteral("ForceFromInitValue"), true);
    cmd->SetValue(QStringLiteral("ForceSetVisible"), true);
    cmd->SetValue(QStringLiteral("Value"), 0);
    if (AWithDelay) cmd->SetValue(QStringLiteral("Delay"), D);
  };
  // The first step of a three-step effect: C's target plays in sequence.
  auto first = [&](const QString& AName) {
    TInteractiveCommand* cmd = AddGeneratedCmd(AEntry, AName, C);
    SetTargetMode(AEntry, C, TInteractiveExecuteMode::emSequence);
    cmd->SetValue(QStringLiteral("Delay"), D);
    SetAnimation(cmd, 0, 200);
    cmd->SetValue(QStringLiteral("ValueFromCurrent"), true);
    return cmd;
  };
  const QSizeF root = RootSize();
  switch (effect) {
    case A::aniNone: show(0, 200, true); break;
    case A::aniFade: show(1, T, true); break;
    case A::aniZoomIn: {
      // Shrinks the content to scale 0 while hidden, shows it, then grows it back to scale 1 over
      // the configured duration T.
      TInteractiveCommand* start = first(QStringLiteral("Scale"));
      for (const TPopupIntParam& p : {TPopupIntParam{"ValueMode", 1}, TPopupIntParam{"ScaleDirection", 0},
                                      TPopupIntParam{"ToScaleX", 0}, TPopupIntParam{"ToScaleY", 0}})
        start->SetValue(QString::fromLatin1(p.first), p.second);
      show(0, 200, false);
      TInteractiveCommand* grow = AddGeneratedCmd(AEntry, QStringLiteral("Scale"), C);
      SetAnimation(grow, 1, T);
      grow->SetValue(QStringLiteral("ValueFromCurrent"), true);
      for (const TPopupIntParam& p : {TPopupIntParam{"ValueMode", 1}, TPopupIntParam{"ScaleDirection", 0},
                                      TPopupIntParam{"ToScaleX", 1}, TPopupIntParam{"ToScaleY", 1}})
        grow->SetValue(QString::fromLatin1(p.first), p.second);
      break;
    }
    case A::aniMoveLeft:
    case A::aniMoveRight:
    case A::aniMoveUp:
    case A::aniMoveDown: {
      // Starts from the content's present place, so the axis the effect does not use stays
      // unchanged and its distance stays 0.
      QPointF to(C->GetX(), C->GetY());
      QPointF by;
      // Each comma pair sets the start just outside one edge and a distance of one content size,
      // so the content ends flush with that edge. With a root 360 wide and content 120 wide,
      // aniMoveLeft starts at 360 and moves by -120 to 240; aniMoveRight starts at -120 and ends
      // at 0.
      if (effect == A::aniMoveLeft) to.setX(root.width()), by.setX(-C->Width());
      if (effect == A::aniMoveRight) to.setX(-C->Width()), by.setX(C->Width());
      if (effect == A::aniMoveUp) to.setY(root.height()), by.setY(-C->Height());
      if (effect == A::aniMoveDown) to.setY(-C->Height()), by.setY(C->Height());
      TInteractiveCommand* start = first(QStringLiteral("Move"));
      start->SetValue(QStringLiteral("MoveMode"), 1);
      start->SetValue(QStringLiteral("ToX"), to.x());
      start->SetValue(QStringLiteral("ToY"), to.y());
      show(0, 200, false);
      TInteractiveCommand* slide = AddGeneratedCmd(AEntry, QStringLiteral("Move"), C);
      SetAnimation(slide, 1, T);
      slide->SetValue(QStringLiteral("ValueFromCurrent"), true);
      // Mode 1 in the first step goes with an absolute ToX and ToY, mode 0 here with a relative
      // ByX and ByY. Mode and parameter names have to be changed together.
      slide->SetValue(QStringLiteral("MoveMode"), 0);
      slide->SetValue(QStringLiteral("ByX"), by.x());
      slide->SetValue(QStringLiteral("ByY"), by.y());
      break;
    }
    case A::aniExpandDown:
    case A::aniExpandRight: {
      // Only one side starts at the minimum. Content of 200 by 100 with a minimum of 10 by 10
      // starts at 10 by 100 for aniExpandRight and at 200 by 10 for aniExpandDown.
      const QSizeF min = C->GetMinSize();
      const bool right = effect == A::aniExpandRight;
      TInteractiveCommand* start = first(QStringLiteral("Resize"));
      start->SetValue(QStringLiteral("ValueMode"), 1);
      start->SetValue(QStringLiteral("ResizeDirection"), 0);
      start->SetValue(QStringLiteral("ToWidth"), right ? min.width() : C->Width());
      start->SetValue(QStringLiteral("ToHeight"), right ? C->Height() : min.height());
      show(0, 200, false);
      TInteractiveCommand* grow = AddGeneratedCmd(AEntry, QStringLiteral("Resize"), C);
      SetAnimation(grow, 1, T);
      grow->SetValue(QStringLiteral("ValueFromCurrent"), true);
      grow->SetValue(QStringLiteral("ValueMode"), 1);
      grow->SetValue(QStringLiteral("ResizeDirection"), 0);
      // The full size is read now, while the commands are built and before the first step shrinks
      // the content, so the growth ends at the original size.
      grow->SetValue(QStringLiteral("ToWidth"), C->Width());
      grow->SetValue(QStringLiteral("ToHeight"), C->Height());
      break;
    }
  }
}

void TFeskSlidingDrawer::BuildPopupCommands(TInteractiveEntry* AEntry, int AValue) {
  TFeskComponent* C = Content();
  if (C == nullptr) return;
  // Drops Move commands left for the content, so that the slide built below is the only movement
  // in the entry.
  RemoveGeneratedCmd(AEntry, QStringLiteral("Move"), C);
  const bool right = FDrawerSlideDirection == TDrawerSlideDirecton::sdRight;
  const float W = C->Width();
  const int D = static_cast<int>(RoundHalfEven(FDelayBeforePopup->Value));
  // A relative slide with a fixed duration of 200 that carries the configured delay. Hiding starts
  // it from wherever the drawer is; showing gives it an explicit FromX.
  auto slide = [&](bool AFromCurrent) {
    TInteractiveCommand* cmd = AddGeneratedCmd(AEntry, QStringLiteral("Move"), C);
    cmd->SetValue(QStringLiteral("MoveMode"), 0);
    cmd->SetValue(QStringLiteral("ValueFromCurrent"), AFromCurrent);
    cmd->SetValue(QStringLiteral("AniInterpolation"), 1);
    cmd->SetValue(QStringLiteral("AniDuration"), 200);
    cmd->SetValue(QStringLiteral("Delay"), D);
    return cmd;
  };
  if (AValue != 0) {
    TInteractiveCommand* out = slide(true);
    // Leaves by the side it came from, one drawer width: to the right for a right drawer, to the
    // left otherwise.
    out->SetValue(QStringLiteral("ByX"), right ? W : -W);
    out->SetValue(QStringLiteral("FromY"), C->GetY());
    out->SetValue(QStringLiteral("ByY"), 0);
    return;
  }
  // The off-page starting x. With a root 360 wide and a drawer 240 wide, a right drawer starts at
  // 360 and slides by -240 to 120, and a left one starts at -240 and slides by 240 to 0.
  const float S = right ? static_cast<float>(RootSize().width()) : -W;
  TInteractiveCommand* start = AddGeneratedCmd(AEntry, QStringLiteral("Move"), C);
  // Has to follow the AddGeneratedCmd above, which brings the target into being. Without sequence
  // mode the placing, showing and sliding steps would overlap.
  if (TInteractiveTarget* target = AEntry->FindTarget(kPopupFireEvent, C->ID()))
    target->ExecMode = TInteractiveExecuteMode::emSequence;
  SetAnimation(start, 0, 200);
  // No delay here: the drawer is placed and made visible off the page at once, and the wait comes
  // with the slide that follows.
  start->SetValue(QStringLiteral("Delay"), 0);
  start->SetValue(QStringLiteral("ValueFromCurrent"), true);
  start->SetValue(QStringLiteral("MoveMode"), 1);
  start->SetValue(QStringLiteral("ToX"), S);
  TInteractiveCommand* show = AddGeneratedCmd(AEntry, kVisibilityCmd, C);
  SetAnimation(show, 0, 200);
  show->SetValue(QStringLiteral("ForceFromInitValue"), true);
  show->SetValue(QStringLiteral("ForceSetVisible"), true);
  show->SetValue(QStringLiteral("Value"), 0);
  TInteractiveCommand* in = slide(false);
  in->SetValue(QStringLiteral("FromX"), S);
  in->SetValue(QStringLiteral("ByX"), right ? -W : W);
  in->SetValue(QStringLiteral("FromY"), C->GetY());
  in->SetValue(QStringLiteral("ByY"), 0);
}

QSizeF TFeskPopupPanelBase::PopupScreenSize() {
  TFeskPageDocument* document = PageLayer() != nullptr ? PageLayer()->GetPageDocument() : nullptr;
  // Without a document the phone or pad case falls back to the current page's size as well.
  if (IsMobilePlatform() && document != nullptr) return QSizeF(document->GetDefaultPageSize());
  return RootSize();
}

QPointF TFeskPopupPanelBase::GetFreePopupPosition() {
  if (FContent == nullptr) return QPointF();
  QPointF p = FContent->Position();
  // Only phones and pads adjust the free place; elsewhere the content opens where it was designed.
  if (!IsMobilePlatform()) return p;
  TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : RootGroup();
  // The clip area is found by its alias under the root group. A page without one keeps the
  // designed place.
  TFeskComponent* area = root != nullptr ? root->GetComByAlias(ClipAreaAlias()) : nullptr;
  if (area == nullptr) return p;
  TFeskComponent* source = InteractiveSourceCom();
  // A source inside the client area has moved with its scrolling, as the
  // preview records it in the editor; the place then goes unclamped.
  if (source != nullptr && source != area && PopupIsInside(source, area)) {
    // Subtracts the scrolled distance: content designed at y 300 with the area scrolled by 40
    // opens at 260.
    if (IFeskPageWorker* worker = PageWorker()) p.ry() -= worker->GetClipAreaScrollValue().y();
    return p;
  }
  const qreal H = PopupScreenSize().height();
  // Pulls overflowing content up to the screen's bottom edge. On a screen 640 high, content 200
  // high at y 500 would reach 700 and so moves to 440. Content taller than the screen goes to 0,
  // so its top stays visible.
  if (FContent->Height() + p.y() > H) p.setY(std::max<qreal>(0, H - FContent->Height()));
  return p;
}

QPointF TFeskPopupPanelBase::GetScreenPopupPosition() {
  if (FContent == nullptr) return QPointF();
  const QSizeF screen = PopupScreenSize();
  const float M = FPositionMargin->Value;
  QPointF p = FContent->Position();
  // Top and bottom change only y and keep the designed x, while centring sets both and ignores the
  // margin. With a screen 640 high, a margin of 10 and content 200 high, psBottom gives y 430.
  switch (FPositionScreenMode) {
    case TPopupPositoinScreenMode::psTop: p.setY(M); break;
    case TPopupPositoinScreenMode::psCenter:
      // The halving is not rounded: an odd free width gives a half pixel.
      p.setY(RoundHalfEven(screen.height() - FContent->Height()) / 2);
      p.setX(RoundHalfEven(screen.width() - FContent->Width()) / 2);
      break;
    case TPopupPositoinScreenMode::psBottom: p.setY(screen.height() - M - FContent->Height()); break;
  }
  return p;
}

QPointF TFeskPopupPanelBase::GetSourcePopupPosition() {
  if (FContent == nullptr) return QPointF();
  QPointF p = FContent->Position();
  TFeskComponent* source = InteractiveSourceCom();
  TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : RootGroup();
  // With no source to stand beside, the content keeps its own place.
  if (source == nullptr || root == nullptr) return p;
  // The source may sit in nested groups, so its corner is mapped through the scene into root
  // coordinates.
  const QRectF R(root->mapFromScene(source->mapToScene(QPointF(0, 0))), source->Size());
  const float M = FPositionMargin->Value;
  // Only the axis facing the source changes. For a source at y 100 that is 40 high, a margin of 8
  // and content 60 high, pcBottom gives y 148 and pcTop gives y 32.
  switch (FPositionComMode) {
    case TPopupPositoinComMode::pcTop: p.setY(R.top() - M - FContent->Height()); break;
    case TPopupPositoinComMode::pcBottom: p.setY(R.bottom() + M); break;
    case TPopupPositoinComMode::pcLeft: p.setX(R.left() - M - FContent->Width()); break;
    case TPopupPositoinComMode::pcRight: p.setX(R.right() + M); break;
  }
  return p;
}

QPointF TFeskSlidingDrawer::GetFreePopupPosition() {
  QPointF p = TFeskPopupPanelBase::GetFreePopupPosition();
  if (Content() == nullptr) return p;
  // Only x is replaced; y keeps the scrolling or clamping done by the base. The result equals the
  // starting x of the show commands, so their first step causes no jump.
  p.setX(FDrawerSlideDirection == TDrawerSlideDirecton::sdLeft ? -Content()->Width() : RootSize().width());
  return p;
}

void TFeskPopupPanelBase::doSetIsPreview(bool Value) {
  TFeskInvisualInteractiveCom::doSetIsPreview(Value);
  if (!HasPopupParts()) return;
  if (Value) {
    // The marker would otherwise take hits meant for the page below. The background takes them
    // only when it is set to be shown.
    SetHitTest(false);
    FBackground->SetHitTest(FIsShowBackground);
    FContentOldRect = QRectF(FContent->Position(), FContent->Size());
  } else {
    SetHitTest(true);
    FBackground->SetIsLocked(true, true);
    // Restores size as well as place, because an interrupted expand effect can leave the content
    // small and Close puts back only the position.
    FContent->SetBounds(FContentOldRect);
    // Cleared along with the request, so a later Close does not move the content again and the
    // next preview starts as not showing.
    FContentPosChanged = false;
    FCurrentCmdnParamValue = QVariant();
    SetIsToggled(false);
    ClearInteractiveDatas();
    UnhookRootMouseDown();
    UnhookRootMouseUp();
  }
}

void TFeskPopupPanelBase::doBeforeInteractionStart() {
  TFeskInvisualInteractiveCom::doBeforeInteractionStart();
  if (!HasPopupParts()) return;
  // Raised only when it is about to show; a hide run leaves the stacking order alone.
  if (IsPopupShowing()) FContent->BringtoFrontSelf();
  ApplyBackgroundShown();
}

void TFeskPopupPanelBase::Open() {
  // Read before the base call, which may change it. A repeated Open returns below, as it would
  // otherwise save the already moved place as the old one.
  const bool wasOpened = IsOpened();
  TFeskInvisualInteractiveCom::Open();
  if (!IsPreview() || !HasPopupParts() || wasOpened) return;
  SetHitTest(false);
  FBackground->SetHitTest(FIsShowBackground);
  QPointF p;
  switch (FPositionPolicy) {
    case TPopupPanelPositionPolicy::ppFree: p = GetFreePopupPosition(); break;
    case TPopupPanelPositionPolicy::ppScreenFix: p = GetScreenPopupPosition(); break;
    case TPopupPanelPositionPolicy::ppSourceCom: p = GetSourcePopupPosition(); break;
  }
  // Has to be saved before SetPosition. The placement methods start from the current position, so
  // without this restore point a scroll of 40 would be subtracted again at each opening: 300, 260,
  // 220.
  FOldContentPosition = FContent->Position();
  FContent->SetPosition(p);
  FContentPosChanged = true;
  FBackground->SetBounds(QRectF(QPointF(0, 0), Size()));
}

void TFeskPopupPanelBase::Close() {
  if (FContent != nullptr) {
    UnhookRootMouseDown();
    // In preview the up hook stays, because the release belonging to a closing press may still be
    // on its way to OnRootMouseUp, which removes the hook itself.
    if (!IsPreview()) UnhookRootMouseUp();
    if (IsPreview() && FContentPosChanged) {
      FContent->SetPosition(FOldContentPosition);
      FContentPosChanged = false;
    }
  }
  TFeskInvisualInteractiveCom::Close();
}

void TFeskPopupPanelBase::doAfterInteractionFinish(bool ByTerminate) {
  TFeskInvisualInteractiveCom::doAfterInteractionFinish(ByTerminate);
  if (!HasPopupParts()) return;
  // The hooks go in once the show run has finished without being terminated, when there is
  // something on screen that a click could close.
  if (!ByTerminate && IsPopupShowing()) {
    HookRootMouse();
    Repaint();
  }
  // -1 stands for no request, so that a null value is not read as state 0.
  const int v = FCurrentCmdnParamValue.isNull() ? -1 : FCurrentCmdnParamValue.toInt();
  // A terminated run closes whatever was asked. A finished one closes only after a close request
  // or a toggle that ended in the hidden state; after a show the panel stays open.
  if (ByTerminate || v == static_cast<int>(TCommandPopupState::psClose) ||
      (v == static_cast<int>(TCommandPopupState::psToggle) && !IsToggled())) {
    Close();
  }
}

void TFeskPopupPanelBase::HookRootMouse() {
  TFormUIManager& manager = GetRootUI().GetManager();
  if (!FMouseDownHooked) manager.HookMouseDown(PopupDownHook(this), true, false, false);
  if (!FMouseUpHooked) manager.HookMouseUp(PopupUpHook(this), false, false, false);
  FMouseDownHooked = FMouseUpHooked = true;
}

void TFeskPopupPanelBase::UnhookRootMouseDown() {
  if (!FMouseDownHooked) return;
  GetRootUI().GetManager().UnHookMouseDown(PopupDownHook(this));
  FMouseDownHooked = false;
}

void TFeskPopupPanelBase::UnhookRootMouseUp() {
  if (!FMouseUpHooked) return;
  GetRootUI().GetManager().UnHookMouseUp(PopupUpHook(this));
  FMouseUpHooked = false;
}

TFeskComponent* TFeskPopupPanelBase::FindTopComAt(QPointF AAbsolute) {
  TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : RootGroup();
  IFeskPageWorker* worker = PageWorker();
  if (root == nullptr || worker == nullptr) return nullptr;
  // The editor's own hit test, with the components' hit-test flags left out:
  // a pop-up takes no hits in preview, yet a click on it must find it.
  const QPointF onContent = root->mapFromScene(AAbsolute);
  return worker->GetTopMostCom2(static_cast<float>(onContent.x()), static_cast<float>(onContent.y()), false);
}

bool TFeskPopupPanelBase::IsPointOnPopupSource(QPointF AAbsolute) {
  TFeskGroup* root = ParentGroup() != nullptr ? ParentGroup()->RootGroup() : RootGroup();
  if (root == nullptr) return false;
  QList<TFeskComponent*> sources;
  CollectPopupSources(root, this, sources);
  for (TFeskComponent* com : sources) {
    // Compared in scene coordinates, so sources in nested groups are found too. For a rotated
    // source this is the bounding rectangle, which is larger than its visible shape.
    if (com->mapRectToScene(com->LocalRect()).contains(AAbsolute)) return true;
  }
  return false;
}

void TFeskPopupPanelBase::OnRootMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (!HasPopupParts()) return;
  // Presses during a running interaction are ignored, so a pop-up cannot be closed halfway through
  // an effect.
  if (GetInteractiveManager().GetState() == TInteractiveWorkStateType::wsRunning) return;
  const QPointF point(X, Y);
  TFeskComponent* comp = FindTopComAt(point);
  QRectF area;
  switch (FCloseByClickMode) {
    case TPopupPanelCloseByClickMode::cmClickAllArea: area = mapRectToScene(LocalRect()); break;
    case TPopupPanelCloseByClickMode::cmClickOutSizeArea: {
      area = FContent->mapRectToScene(FContent->LocalRect());
      if (PageLayer() != nullptr && PageLayer()->GetContentGroup() != nullptr) {
        TFeskRootGroup* root = PageLayer()->GetContentGroup();
        // The content may reach past the page, and the part outside does not count as inside.
        // Content from x 200 to 500 on a page 400 wide leaves an area from 200 to 400.
        area = area.intersected(root->mapRectToScene(root->LocalRect()));
      }
      break;
    }
    case TPopupPanelCloseByClickMode::cmNone: break;
  }
  // For cmNone the area is still an empty rectangle that contains no point, so this link branch is
  // skipped in that mode.
  if (comp != nullptr && comp->IsSupportSetAsSource() && area.contains(point) &&
      dynamic_cast<IIncludePage*>(comp) == nullptr) {
    const QPointF local = comp->mapFromScene(point);
    __TFeskLink* link = comp->GetPageLinkByPoint(local);
    if (link != nullptr) {
      comp->SetIsIgnoreLongPress(true);
      TTriggerRecord trigger;
      InitTrigger(trigger);
      comp->FillTrigger(trigger, local);
      TFeskPage* page = PageLayer() != nullptr ? PageLayer()->GetCurrentPage() : nullptr;
      // A link to another page takes the user away from this pop-up, so both hooks go first. With
      // a link to the current page they stay and the pop-up remains open. An unknown current page
      // counts as leaving.
      if (page == nullptr || link->TargetPageID() != page->ID()) {
        UnhookRootMouseDown();
        UnhookRootMouseUp();
      }
      comp->TriggerInteraction(kPopupClickEvent, trigger, false);
      return;
    }
  }
  // A press on a source is left to the source's own click command. If it closed the pop-up here, a
  // toggle command from the following click would find it hidden and show it again.
  if (IsPointOnPopupSource(point)) return;
  switch (FCloseByClickMode) {
    case TPopupPanelCloseByClickMode::cmClickAllArea:
      // Only remembered here. The component's click is started on release, after the closing has
      // begun, and a press on empty page leaves null, so that nothing is replayed.
      FDownComponent = comp;
      FDownComponentMousePos = comp != nullptr ? comp->mapFromScene(point) : QPointF();
      break;
    case TPopupPanelCloseByClickMode::cmClickOutSizeArea:
      if (area.contains(point)) return;
      break;
    case TPopupPanelCloseByClickMode::cmNone: return;
  }
  ClosePopupByClick();
}

void TFeskPopupPanelBase::ClosePopupByClick() {
  // The down hook goes first, so a second press cannot start another close.
  // SetCurrentCmdParamValue then fills entry 0 with the hide commands, and only after that can the
  // entry be started.
  UnhookRootMouseDown();
  SetCurrentCmdParamValue(static_cast<int>(TCommandPopupState::psClose));
  StartInteraction(kPopupFireEvent, InteractiveEntries()->Items(0), nullptr);
}

void TFeskPopupPanelBase::OnRootMouseUp(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float, float) {
  // Copied and then cleared before anything is started, so a later release cannot replay the same
  // click.
  QPointer<TFeskComponent> down = FDownComponent;
  const QPointF local = FDownComponentMousePos;
  FDownComponent = nullptr;
  UnhookRootMouseUp();
  if (FCloseByClickMode != TPopupPanelCloseByClickMode::cmClickAllArea || down == nullptr) return;
  TTriggerRecord trigger;
  InitTrigger(trigger);
  down->FillTrigger(trigger, local);
  // FillTrigger looks up the entry for the pressed point. Where the component has none, Entry is
  // null and the press has only closed the pop-up.
  if (trigger.Entry != nullptr) down->StartInteraction(kPopupClickEvent, trigger.Entry, nullptr);
}

}  // namespace tavlo
