/*
 * Builds, wires and tears down the page editor, an item parented to the scroll area's client item
 * that holds the shell frame, the page content with its root group, and the overlays. The
 * constructor creates these in dependency order; the destructor frees them by hand, while they can
 * still reach the editor. In between, many methods just pass a request on to a child, the page or
 * a callback that may be unbound. The editor does not own the shown page: a watch registered on it
 * clears the pointer when the page is released.
 */
#include "editor/page_worker.h"

#include <QTimer>
#include <cmath>

#include "components/base/fesk_root_group.h"
#include "core/undo_manager.h"
#include "document/document_globals.h"
#include "document/page_tree.h"
#include "editor/overlays/assist_toolbar.h"
#include "editor/overlays/curve_adjuster.h"
#include "editor/overlays/link_drag_button_bar.h"
#include "editor/overlays/text_inputer.h"
#include "editor/overlays/shell_frame.h"
#include "editor/overlays/scroll_view_controller.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker_content.h"
#include "editor/page_worker_sizer.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/observer.h"
#include "foundation/rounding.h"

namespace tavlo {

// Drops the shown page when the page object is freed under the editor.
class TFeskPageWorker::TCurrentPageWatch : public IObserver {
 public:
  // APage must not be null. The registration lasts as long as the watch, so replacing or resetting
  // the watch is what ends it.
  TCurrentPageWatch(TFeskPageWorker* AWorker, TFeskPage* APage) : FWorker(AWorker), FPage(APage) {
    FPage->Observable()->RegObserver(this);
  }
  ~TCurrentPageWatch() override {
    if (FPage) FPage->Observable()->UnRegObserver(this);
  }
  void DoObserverNotify(TMessage* msg) override {
    auto* release = dynamic_cast<TFeskNodeReleaseMessage*>(msg);
    // The cast yields null for other kinds of message, and a release of some other node is ignored
    // too.
    if (!release || release->Node != FPage) return;
    // The page is going; it unregisters nobody any more.
    FPage = nullptr;
    // This call destroys the watch itself, because CurrentPageReleased resets the pointer that
    // owns it. FPage has to be null by then, or the destructor would unregister from the page
    // being released. Touch no member after the call.
    FWorker->CurrentPageReleased();
  }

 private:
  TFeskPageWorker* FWorker;
  TFeskPage* FPage;
};

// Runs while the base class is still being constructed, so it relies on its argument alone. The
// check comes before the static_cast of the same owner in the initializer list, and that cast
// depends on it. A null owner fails the qobject_cast and raises as well.
QGraphicsItem* TFeskPageWorker::ClientItemOf(QObject* AOwner) {
  auto* area = qobject_cast<TFeskPageWorkScrollArea*>(AOwner);
  if (!area) RaiseErrorText(QStringLiteral("TFeskPageWorker must be created in a TScrollArea container."));
  return area->ClientItem();
}

TFeskPageWorker::TFeskPageWorker(QObject* AOwner, const TFeskProjectParams& AProjectParams,
                                 const QSizeF& AViewAreaSize)
    : TSizeMoveControl(ClientItemOf(AOwner)),
      FScrollArea(static_cast<TFeskPageWorkScrollArea*>(AOwner)) {
  IsEditingRepeater = false;
  // Has to exist before the shell frame, which is handed the raw pointer below.
  FParams = std::make_unique<TFeskWorkerParams>(this);
  FScaleValue = 1.0f;
  SetVisible(false);

  FIsShowComLinkFlag = GetAppOption().Worker().IsShowComLinkFlag;
  FIsProportionLocked = false;

  FShellFrameFill = TBrush(TBrushKind::Solid, 0xFF666666u);
  FWhiteFill = TBrush(TBrushKind::Solid, 0xFFFFFFFFu);
  FShellFrameStroke = TStrokeBrush(TBrushKind::Solid, 0xFF707070u, 1);

  FUndoManager = std::make_unique<TUndoManager>(this);
  FUndoManager->SetOnUndoHappened([this](TUndoManager*) { DoUndoHappened(); });

  FProjectParams = AProjectParams;
  SetViewAreaSize(AViewAreaSize);
  FSnapAlignTolerance = 4;
  FSnapAlignMargin = 10;
  FIsShowShellFrame = true;

  FZoomRangeList = {QStringLiteral("6%"),   QStringLiteral("12%"),  QStringLiteral("16%"),
                    QStringLiteral("25%"),  QStringLiteral("33%"),  QStringLiteral("50%"),
                    QStringLiteral("66%"),  QStringLiteral("80%"),  QStringLiteral("100%"),
                    QStringLiteral("125%"), QStringLiteral("150%"), QStringLiteral("200%"),
                    QStringLiteral("300%"), QStringLiteral("400%")};
  FIsAllowOverContentBounds = true;

  FShellFrame = new TFeskShellFrame(this, FParams.get());
  FShellFrame->OnShellChange = [this](TFeskShellFrame* Sender) { DoShellFrameChange(Sender); };

  // The button is created here for these two platforms alone, so the methods that use
  // FRotateButton test it first.
  if (FProjectParams.FeskPlatform == TFeskPlatform::MtMobile ||
      FProjectParams.FeskPlatform == TFeskPlatform::MtPad)
    CreateRotateButton();

  FContent = new TFeskPageWorkerContent(this);
  FLinkTargetPagethumbPanel = new TFeskLinkTargetPageThumbPanel(this);
  FLinkTargetPagethumbPanel->SetVisible(false);

  // The root group is created with FContent, so the content comes first. Root and active group
  // start as the same object, and the destructor clears both pointers.
  FRootGroup = new TFeskRootGroup(FContent, this);
  FRootGroup->AfterConstruction();
  FActiveGroup = FRootGroup;

  // Qt draws siblings of equal Z value in the order they were added, so reordering these calls can
  // change which overlay covers which.
  CreateSelectFrame();
  CreateEditGroupMaskLayer();
  CreateScrollViewController();
  CreateAssistToolbar();
  FArrowCurveAdjuster = new TCurvedLineAdujster(this, FContent);
  // The callback is looked up at each press, so it may be bound after construction. Missed travels
  // by reference, which lets the handler's answer reach the adjuster.
  FArrowCurveAdjuster->NotSelfAreaMouseDown = [this](QObject* Sender, Qt::MouseButton Button,
                                                     Qt::KeyboardModifiers Shift, float X, float Y,
                                                     bool& Missed) {
    if (OnArrowCurveAdjusterNotSelfAreaMouseDown)
      OnArrowCurveAdjusterNotSelfAreaMouseDown(Sender, Button, Shift, X, Y, Missed);
  };
  CreateTextInputer();
  CreateTopLayer();
  FPageWorkerSizer = new TPageWorkerSizer(this);
  FPageWorkerSizer->SetVisible(false);
  CreateSnapAlignLines();
  FWorkerStatus = TPageWorkerStatus::WsNormal;
  // The editor occupies these two hooks itself. Assigning either one later replaces the editor's
  // own step instead of adding to it. CanGoon is passed by reference, so the step can change it
  // for the caller.
  OnBeforeEditGroup = [this](QObject* Sender, TFeskGroup* AGroup, bool& CanGoon, bool IsAddtoUndo) {
    DoBeforeEditGroup(Sender, AGroup, CanGoon, IsAddtoUndo);
  };
  OnAfterEndEditGroup = [this](QObject* Sender, TFeskGroup* AGroup, bool& CanGoon,
                               bool IsAddtoUndo) {
    DoAfterEndEditGroup(Sender, AGroup, CanGoon, IsAddtoUndo);
  };
}

TFeskPageWorker::~TFeskPageWorker() {
  // Both marks are set before anything is freed, so code that runs during the teardown can tell
  // that the editor is going.
  MarkDestroying();
  FWorkerStatus = TPageWorkerStatus::WsDestroy;
  // First: its master goes with the page, and a shown editor would close into
  // a half-freed editor.
  delete FTextInputer;
  FTextInputer = nullptr;
  // Outside viewer mode the page is cleared while the undo manager still exists, and the manager
  // goes straight after. In viewer mode its smart pointer frees it later, with the other members.
  if (!IsViewerMode()) {
    Clear(false, true);
    delete FAutoScrollTimer;
    FAutoScrollTimer = nullptr;
    FUndoManager.reset();
  }
  // Unregisters from a page that outlives the editor, which would otherwise notify a freed watch.
  FCurrentPageWatch.reset();
  delete FAssistToolbar;
  // The area may already be gone or may show another worker by now; only a link that still points
  // here is cut.
  if (FScrollArea && FScrollArea->Worker() == this) FScrollArea->SetWorker(nullptr);
  if (FCurrentComponentEditor) {
    // Only editors that are controls were given a free notification. It captures this editor, so
    // it must not outlive it.
    if (auto* control = dynamic_cast<TControl*>(FCurrentComponentEditor))
      control->RemoveFreeNotify(this);
    FCurrentComponentEditor = nullptr;
  }
  // The bars are the selection frame's children and go with it.
  FLinkDragButtonbarList.clear();
  ClearSnapAlignList();
  FFreezeComItems.clear();
  FGroupChainItems.clear();
  FZoomRangeList.clear();
  FAllMasterChildItems.clear();
  delete FScrolViewController;
  FScrolViewController = nullptr;
  FreeTopLayerAndMask();
  // The children reach the editor through their layer while they go, so they
  // go while it is whole.
  const QList<QGraphicsItem*> children = childItems();
  for (QGraphicsItem* child : children) delete child;
  FRootGroup = nullptr;
  FActiveGroup = nullptr;
  FContent = nullptr;
  FShellFrame = nullptr;
  FPageWorkerSizer = nullptr;
  FRotateButton = nullptr;
  FSelFrame = nullptr;
  LeftSnapAlignLine = RightSnapAlignLine = CenterSnapAlignLine = nullptr;
  TopSnapAlignLine = BottomSnapAlignLine = MiddleAlignLine = nullptr;
  // Freed after the children, since the shell frame was given this raw pointer.
  FParams.reset();
}

TFeskPageWorkScrollArea* TFeskPageWorker::ScrollArea() const { return FScrollArea.data(); }

// Undo reports a null sender, while DoContentChanged passes the editor, so a handler must not rely
// on the sender.
void TFeskPageWorker::DoUndoHappened() {
  if (OnContentChanged) OnContentChanged(nullptr, TPageContentChangedType::CcUndo);
}

// Reached from the watch while the page is being released. The shell frame is told as well, so
// that it does not go on showing a freed page.
void TFeskPageWorker::CurrentPageReleased() {
  FCurrentPage = nullptr;
  FCurrentPageWatch.reset();
  if (FShellFrame) FShellFrame->SetCurrentPage(nullptr);
}

// Setting the same page again keeps the existing watch. Otherwise the old watch goes first, so the
// previous page can no longer clear the new pointer. Null is allowed and leaves no watch.
void TFeskPageWorker::SetCurrentPage(TFeskPage* Value) {
  if (FCurrentPage == Value) return;
  FCurrentPageWatch.reset();
  FCurrentPage = Value;
  if (FCurrentPage) FCurrentPageWatch = std::make_unique<TCurrentPageWatch>(this, FCurrentPage);
}

// Replaces the stored values only; the rotate button was decided from the platform at construction
// and is not reconsidered here.
void TFeskPageWorker::ResetProjectParams(const TFeskProjectParams& AProjectPasrams) {
  FProjectParams = AProjectPasrams;
}

void TFeskPageWorker::SetPageContentPopupMenu(QMenu* Value) {
  FPageContentPopupMenu = Value;
  if (FArrowCurveAdjuster != nullptr) FArrowCurveAdjuster->SetPagePopupMenu(Value);
}

void TFeskPageWorker::SetScaleList(const QStringList& AValue) { FScaleList = AValue; }

// The flag is stored on every platform, but the callback runs only for mobile and pad, and it runs
// even when the value did not change.
void TFeskPageWorker::SetScrollClipWorkerVisible(bool Value) {
  FScrollClipWorkerVisible = Value;
  if ((FProjectParams.FeskPlatform == TFeskPlatform::MtMobile ||
       FProjectParams.FeskPlatform == TFeskPlatform::MtPad) &&
      OnChangeClipManagerVisible)
    OnChangeClipManagerVisible(this);
}

void TFeskPageWorker::SetRotateButtonEnabled(bool Value) {
  if (FRotateButton) FRotateButton->setEnabled(Value);
}

void TFeskPageWorker::SetRotateButtonVisible(bool) {
  // The button's visibility follows the preview state alone.
  if (FRotateButton) PlaceRotateButton();
}

void TFeskPageWorker::SetOnRotateScreen(std::function<void(QObject* Sender)> AHandler) {
  // The button raises OnRotateScreen when clicked.
  OnRotateScreen = std::move(AHandler);
}

void TFeskPageWorker::DoResizeGraffitiEdit() {
  if (FCurrentComponentEditor) FCurrentComponentEditor->AdjustEditorSize();
}

// Takes the widget's full size in unzoomed pixels, so the strips under the scroll bars count too.
QRectF TFeskPageWorker::ScrollAreaAbsoluteRect() {
  const QPointF origin = FScrollArea->ClientItem()->scenePos();
  return QRectF(origin, QSizeF(FScrollArea->width(), FScrollArea->height()));
}

QRectF TFeskPageWorker::ScrollAreaAbsoluteClientRect() {
  const QPointF origin = FScrollArea->ClientItem()->scenePos();
  return QRectF(origin, QSizeF(FScrollArea->ClientWidth(), FScrollArea->ClientHeight()));
}

// The visible part of the page in content coordinates. The origin is mapped by Qt, but the pixel
// size has to be divided by the zoom: a client area of 800 x 600 gives 1600 x 1200 at 0.5 and 400
// x 300 at 2. FScaleValue must not be zero.
QRectF TFeskPageWorker::GetActualVisualWorkContentRect() {
  const QPointF origin = FContent->mapFromScene(FScrollArea->ClientItem()->scenePos());
  return QRectF(origin, QSizeF(FScrollArea->ClientWidth() / FScaleValue,
                               FScrollArea->ClientHeight() / FScaleValue));
}

// IWorkerEditor

void TFeskPageWorker::NotifyPropertiesChange(TFeskComponent* ACom, const QStringList& APropNames) {
  NotifyPropertiesChange(ACom, APropNames, false);
}

void TFeskPageWorker::DispatchLibraryChange(TLibType LibType) {
  if (OnLibraryChange) OnLibraryChange(LibType);
}

void TFeskPageWorker::DisplayPropertiesInInspector(const QString& APropName, bool AIsShow,
                                                   bool AIsUpdateAtOnce) {
  if (OnComVisibleChangeFromInspector)
    OnComVisibleChangeFromInspector(this, APropName, AIsShow, AIsUpdateAtOnce);
}

void TFeskPageWorker::EnabledPropertiesInInspector(const QString& APropName, bool AIsEnabaled) {
  if (OnComEnableChangeFromInspector) OnComEnableChangeFromInspector(this, APropName, AIsEnabaled);
}

// The old editor is unsubscribed first; otherwise freeing it later would clear the pointer to its
// successor. Passing the same editor again therefore does not subscribe twice, and null just
// clears. An editor that is not a TControl gets no notification, so its owner has to reset the
// pointer before freeing it.
void TFeskPageWorker::SetCurrentComponentEditor(IComponentEditor* AEditor) {
  if (auto* old = dynamic_cast<TControl*>(FCurrentComponentEditor)) old->RemoveFreeNotify(this);
  FCurrentComponentEditor = AEditor;
  if (auto* control = dynamic_cast<TControl*>(AEditor))
    control->AddFreeNotify(this, [this](TControl*) { FCurrentComponentEditor = nullptr; });
}

// IPageWorkerLayer

TFeskPageDocument* TFeskPageWorker::GetPageDocument() {
  return FCurrentPage ? FCurrentPage->GetPageDocument() : nullptr;
}

QSize TFeskPageWorker::GetLayerContentSize() {
  const QSizeF size = GetContentSize();
  return QSize(RoundHalfUpInt(size.width()), RoundHalfUpInt(size.height()));
}

QSize TFeskPageWorker::GetLayerSize() {
  return QSize(RoundHalfUpInt(Width()), RoundHalfUpInt(Height()));
}

// IPageWorkerParams

void TFeskPageWorker::ApplyParamChange() {
  if (FShellFrame) {
    FShellFrame->SetIsShowGrid(FParams->IsShowGrid());
    FShellFrame->SetGridSize(FParams->SnapGridSize());
    FShellFrame->SetGridColor(FParams->GridLineColor());
    // With the default theme on, the custom colours are not pushed, and the frame is only told to
    // use its theme.
    if (!FParams->IsShellFrameDrawDefault()) {
      FShellFrame->SetFillColor(FParams->ShellFrameFillColor());
      FShellFrame->SetBorderColor(FParams->ShellFrameStrokeColor());
    }
    FShellFrame->SetUseDefaultTheme(FParams->IsShellFrameDrawDefault());
    FShellFrame->Repaint();
  }
  if (FContent) FContent->SetBackgroundColor(FParams->BackgroundColor());
  Repaint();
}

// Goes depth first, each group before its own items. AGroup must not be null.
static void RepaintAllComs(TFeskGroup* AGroup) {
  for (TFeskComponent* com : AGroup->Items()) {
    com->Repaint();
    if (auto* group = qobject_cast<TFeskGroup*>(com)) RepaintAllComs(group);
  }
}

void TFeskPageWorker::ApplyIsDispalyLinkArea() {
  if (!FRootGroup) return;
  // Components are repainted in preview only, while the opacity below is set in both modes: 0.3
  // when link areas are shown, 0 when hidden.
  if (FIsPreview) RepaintAllComs(FRootGroup);
  FRootGroup->SetLinkAreaOpacity(FParams->IsDisplayLinkArea() ? 0.3f : 0.0f);
}

void TFeskPageWorker::ApplyIsDisplayLinkAreaWhenHover() {
  if (FRootGroup && FIsPreview) RepaintAllComs(FRootGroup);
}

void TFeskPageWorker::ApplyIsDisplayCommentComs() {
  if (FRootGroup) {
    // Looks at the root group's direct items only; a comment component nested in a group keeps its
    // visibility.
    for (TFeskComponent* com : FRootGroup->Items())
      if (com->IsCommentCom()) com->SetVisible(FParams->IsDisplayCommentComs());
  }
  Repaint();
}

// IFeskPageWorker

ICurvedLineAdujster* TFeskPageWorker::GetCurveAdjuster() { return FArrowCurveAdjuster; }

bool TFeskPageWorker::GetCurrentPageIsSpecialModified() {
  return FCurrentPage && FCurrentPage->IsSpecialModified();
}

void TFeskPageWorker::SetCurrentPageIsModified(bool AValue) {
  if (FCurrentPage) FCurrentPage->SetIsModified(AValue);
}

void TFeskPageWorker::DoContentChanged(TPageContentChangedType AType) {
  if (OnContentChanged) OnContentChanged(this, AType);
}

QPointF TFeskPageWorker::WorkerPointFromAbsolute(QPointF AAbsolutePoint) {
  return mapFromScene(AAbsolutePoint);
}

void TFeskPageWorker::WorkerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift,
                                      QPointF point) {
  MouseDown(button, shift, point);
}

// Appends without checking for duplicates, so the list grows with each call. It holds plain
// pointers, and clearing it frees no component.
void TFeskPageWorker::CacheAllMasterChildItems(const QList<TFeskComponent*>& AComList) {
  FAllMasterChildItems.append(AComList);
}

void TFeskPageWorker::UnGroup(bool IsAddUndo, bool IsSelComsAfterUnGroup,
                              QList<TFeskComponent*>* ResultComList) {
  DoUnGroup(IsAddUndo, IsSelComsAfterUnGroup, ResultComList);
}

// The result list comes before the selection flag here, the reverse of UnGroup.
void TFeskPageWorker::UnGroupItem(TFeskGroup* AGroup, bool IsAddUndo,
                                  QList<TFeskComponent*>* ResultComList, bool IsSelComsAfterUnGroup) {
  DoUnGroupItem(AGroup, IsAddUndo, ResultComList, IsSelComsAfterUnGroup);
}

void TFeskPageWorker::OffsetSelection(float, float, bool) {}

// Mouse and grips

void TFeskPageWorker::DoMouseLeave() {
  TSizeMoveControl::DoMouseLeave();
  // Set after the base call, so the arrow replaces whatever cursor was left from hovering.
  SetCursor(Qt::ArrowCursor);
}

float TFeskPageWorker::GetGripSize2() { return FGripSize; }

bool TFeskPageWorker::ConfirmActiveGrip() { return false; }

}  // namespace tavlo
