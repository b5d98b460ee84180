/*
 * Runs a page preview on top of the editor: a widget that covers its parent, owns the side panel,
 * the navigation bar, the page remark and the overlay layers, and drives a page worker lent to it.
 * The setters for container, worker and project manager come before Start, since they save the
 * editor's state and wrap its handlers. Start loads the current page, StartAfterLoad sets its
 * interactions going, and Stop leads through the worker's callback to EndPreview, which puts the
 * saved state back. Page changes enter through doNavigate or SkipPage and meet again in
 * AfterPageLoaded. The flags for started, terminated and freeing let late callbacks and input
 * hooks drop out.
 */
#include "interactions/preview/preview_controller.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMenu>
#include <QChildEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QVariantAnimation>
#include <cmath>
#include <utility>

#include "components/base/clip_area_alias.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "components/containers/scroll_view.h"
#include "core/interactive_manager.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/overlays/shell_frame.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"
#include "foundation/clipboard.h"
#include "foundation/message_strs.h"
#include "interactions/page_view.h"
#include "interactions/preview/controller_panel.h"
#include "interactions/preview/navigate_bar.h"
#include "interactions/preview/overlay_layers.h"
#include "interactions/preview/page_remark.h"
#include "interactions/preview/text_input_manager.h"
#include "platform/run_clock.h"
#include "toolkit/alert.h"
#include "toolkit/form_ui_manager.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/snapshots.h"
#include "toolkit/virtual_keys.h"

namespace tavlo {

namespace {

constexpr int kCopiedToastMs = 500;
// The time a flash of the link areas takes to fade from half opacity to nothing, in
// FlashLinkAreas.
constexpr int kFlashMs = 800;
// This gap and the height below serve when the saved bar position has a 0 in that coordinate.
constexpr int kNavBarRightGap = 30;
constexpr int kNavBarDefaultY = 100;

// A control where the user types text: letter shortcuts leave it alone.
bool IsTextEditing(const QWidget* AWidget) {
  // A combo box without an editable field takes no typed text, so the letter shortcuts stay active
  // on it.
  if (const auto* combo = qobject_cast<const QComboBox*>(AWidget)) return combo->isEditable();
  return qobject_cast<const QLineEdit*>(AWidget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(AWidget) != nullptr ||
         qobject_cast<const QPlainTextEdit*>(AWidget) != nullptr ||
         qobject_cast<const QTextEdit*>(AWidget) != nullptr;
}

// Matches the key code or the typed character in either case. AUpper must be an uppercase ASCII
// letter: the lowercase form is made by adding 32, so 'W' (87) also matches 'w' (119).
bool IsLetter(quint16 AKey, QChar AChar, char AUpper) {
  return AKey == static_cast<quint16>(AUpper) || AChar == QChar::fromLatin1(AUpper) ||
         AChar == QChar::fromLatin1(static_cast<char>(AUpper + ('a' - 'A')));
}

void CopyWithToast(const QString& AText) {
  // With nothing to copy the clipboard keeps what it had and no toast claims otherwise.
  if (AText.isEmpty()) return;
  SetClipboardText(AText);
  TToast::ShowToast(MessageStrs()[TFeskMessageID::msgPreviewTextHasBeenCopied], true, kCopiedToastMs);
}

// The list is filled before the first step runs, so a step that reorders the group does not
// disturb the walk. A null group means no work, so callers can pass the worker's root group
// unchecked.
void ForEachCom(TFeskGroup* AGroup, const std::function<void(TFeskComponent*)>& AStep) {
  if (AGroup == nullptr) return;
  TFeskComList all;
  AGroup->GetAllChildComs(all);
  for (TFeskComponent* com : all) AStep(com);
}

// The panels of the last preview, kept hidden in its window for the next
// start: making them anew cost more than the rest of a start.
class TKeptPanels final : public QWidget {
 public:
  // The object name is the key by which Of finds the store again. Hiding the store keeps the
  // panels parked inside it off the screen.
  explicit TKeptPanels(QWidget* AOwner) : QWidget(AOwner) {
    setObjectName(Name());
    hide();
  }
  static QString Name() { return QStringLiteral("KeptPreviewPanels"); }
  // The owner's store; made when AMake and there is none.
  static TKeptPanels* Of(QWidget* AOwner, bool AMake) {
    if (AOwner == nullptr) return nullptr;
    // Looks at direct children alone, so the store of a nested widget is not taken for this one.
    // The static cast rests on the name, so no other child of the owner may carry it.
    auto* kept = static_cast<TKeptPanels*>(AOwner->findChild<QWidget*>(Name(), Qt::FindDirectChildrenOnly));
    if (kept == nullptr && AMake) kept = new TKeptPanels(AOwner);
    return kept;
  }
  // The kept widget, now a child of AParent; null when none is kept.
  template <class T>
  static T* Take(QPointer<T>& AKept, QWidget* AParent) {
    // Emptying the slot and changing the parent belong together: afterwards the store neither
    // refers to the widget nor deletes it, and AParent owns it. A slot whose widget has died
    // meanwhile reads null and gives null.
    T* widget = std::exchange(AKept, nullptr);
    if (widget != nullptr) widget->setParent(AParent);
    return widget;
  }
  template <class T>
  void Keep(QPointer<T>& ASlot, T* AWidget) {
    // The caller may pass a panel it never had. Otherwise the panel is reset before it is parked,
    // so that it does not carry the state of the finished preview into the store.
    if (AWidget == nullptr) return;
    AWidget->ResetForReuse();
    AWidget->setParent(this);
    // A slot holds one widget at most, so an older one is deleted. AWidget must not be the widget
    // already in the slot; Take empties the slot, so a panel borrowed from it can come back.
    delete ASlot.data();
    ASlot = AWidget;
  }

  QPointer<TFrame_PreviewControllerPanel> LeftPanel;
  QPointer<TFrame_navigateBar> NavigateBar;
  QPointer<TFrm_PageRemark> PageRemark;
};

}  // namespace

TFeskPreviewController::TFeskPreviewController(QWidget* AOwner) : QWidget(AOwner) {
  setObjectName(QStringLiteral("PreviewController"));
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  // The children must exist before SetHitTest below, which builds the mask from them, and before
  // the first resizeEvent, which uses the panels without testing for null.
  doCreateChildren();
  if (AOwner != nullptr) {
    setGeometry(AOwner->rect());
    // The parent's resizes arrive in eventFilter, which keeps the controller as large as the
    // parent.
    AOwner->installEventFilter(this);
  }
  SetHitTest(false);
  hide();
}

TFeskPreviewController::~TFeskPreviewController() {
  // Set first, so that a hook handler called during the teardown returns before it touches a
  // member. The hooks themselves go next, as they point to this object.
  FIsFreeing = true;
  HookInput(false);
  if (FPageView != nullptr) FPageView->HideSelf();
  StopFlash();
  delete FPrompt.data();
  // It gives back what it holds; the scene outlives the preview.
  delete FCommontLayer.data();
  // With a parent the layer is a sibling, not a child, so the deletion of the controller's
  // children would not reach it.
  delete FRemarkLayer;
  // Made with the controller: the window may be going (its store then went first or goes after).
  if (auto* kept = static_cast<TKeptPanels*>(FKeptPanels.data())) {
    // Moves the three panels out of the controller before the base destructor would delete them
    // with its other children. If the store has already gone, its pointer reads null, this block
    // is skipped and the panels die with the controller.
    kept->Keep(kept->LeftPanel, std::exchange(FLeftPanel, nullptr));
    kept->Keep(kept->NavigateBar, std::exchange(FNavigateBar, nullptr));
    kept->Keep(kept->PageRemark, std::exchange(FPageRemark, nullptr));
  }
}

void TFeskPreviewController::doCreateChildren() {
  TPreviewData& option = GetAppOption().Preview();
  TKeptPanels* kept = TKeptPanels::Of(parentWidget(), true);
  FKeptPanels = kept;
  // The same pattern serves all three panels: take the one kept from the last preview and reset
  // it, or make a new one. The handlers are then assigned anew in both cases, because they capture
  // this controller.
  FLeftPanel = kept != nullptr ? TKeptPanels::Take(kept->LeftPanel, this) : nullptr;
  if (FLeftPanel != nullptr) {
    FLeftPanel->ResetForReuse();
  } else {
    FLeftPanel = new TFrame_PreviewControllerPanel(this);
  }
  FLeftPanel->setVisible(option.IsShowControllerPanel);
  FLeftPanel->FOnRunConfigChange = [this] { ApplyRunConfig(); };
  // The tree can finish loading after SetPageWorker has stored the page, so the selection is made
  // when the tree reports in.
  FLeftPanel->FOnProjectTreeLoaded = [this](IPreviewPageTree* tree) {
    if (tree != nullptr && FOldPage != nullptr) tree->SelectPage(FOldPage);
  };
  // Redoes zoom, page position and mask from the panel's new place. The zoom comes first, because
  // the layout centres the page by its scaled size.
  FLeftPanel->FOnPositionChange = [this](QPointF) {
    if (FPageWorker != nullptr) FPageWorker->ZoomTo(FLeftPanel->GetZoomScale());
    LayoutPageWorker(true, false);
    // The option counts the panel as shown just when it stands fully in, at x 0. At -40, halfway
    // through a slide, it is written as not shown, so the last position reported decides.
    GetAppOption().Preview().IsShowControllerPanel = FLeftPanel->x() == 0;
    UpdateMask();
  };
  // A page picked in the panel is reached without a link. Clearing the link keeps DoSkipPage from
  // playing the transition of the link used before.
  FLeftPanel->FOnOpenPageChange = [this](TFeskPage* page) {
    FCurrentSkipLink = nullptr;
    FTagPageAniType = TFeskLinkAnimateType::AmNone;
    SkipPage(page);
  };

  FNavigateBar = kept != nullptr ? TKeptPanels::Take(kept->NavigateBar, this) : nullptr;
  // The viewer's bar has other buttons.
  if (FNavigateBar != nullptr && FNavigateBar->IsForViewer() != IsViewerMode()) {
    delete FNavigateBar;
    FNavigateBar = nullptr;
  }
  if (FNavigateBar != nullptr) {
    FNavigateBar->ResetForReuse();
  } else {
    FNavigateBar = new TFrame_navigateBar(this);
  }
  FNavigateBar->FOnShowControllerPanel = [this] { ToggleControllerPanel(); };
  FNavigateBar->FOnExitPreview = [this] { Stop(); };
  FNavigateBar->FOnNavigate = [this](TNavigateType type) { doNavigate(type); };
  FNavigateBar->FOnCopyAllText = [this] { CopyAllText(); };
  FNavigateBar->FOnDisplayPageRemark = [this] { TogglePageRemark(); };
  // Spreads the selection layer over the whole controller and above the panels. Its Show event
  // reaches eventFilter, which adds the layer to the mask; without that, presses would fall
  // through to the page instead of starting a rubber band.
  FNavigateBar->FOnCopySelText = [this] {
    FSelectLayer->setGeometry(0, 0, width(), height());
    FSelectLayer->show();
    FSelectLayer->raise();
  };

  // Measures the parent, because the constructor calls this before it gives the controller the
  // parent's size.
  QWidget* form = parentWidget();
  const int clientW = form != nullptr ? form->width() : width();
  const int clientH = form != nullptr ? form->height() : height();
  QPoint at = option.ControllerQuickToolBarPos;
  const int barW = FNavigateBar->width();
  const int barH = FNavigateBar->height();
  // A 0 in one coordinate stands for no saved place and is replaced on its own. In a client 1000
  // wide a bar of 200 goes to 1000 - 200 - 30 = 770.
  if (at.x() == 0) at.setX(clientW - barW - kNavBarRightGap);
  if (at.y() == 0) at.setY(kNavBarDefaultY);
  at.setX(std::max(0, at.x()));
  at.setY(std::max(0, at.y()));
  // Pulls in a position saved in a larger window: x 900 with a bar 200 wide in a client of 1000
  // becomes 800.
  if (at.x() + barW > clientW) at.setX(clientW - barW);
  if (at.y() + barH > clientH) at.setY(clientH - barH);
  FNavigateBar->move(at);

  FPageRemark = kept != nullptr ? TKeptPanels::Take(kept->PageRemark, this) : nullptr;
  if (FPageRemark != nullptr) {
    FPageRemark->ResetForReuse();
  } else {
    FPageRemark = new TFrm_PageRemark(this);
  }
  // The width left for the page depends on this panel's x. The page is placed before the comments,
  // since the comment layer takes its position from where the worker stands.
  FPageRemark->FOnPositionChanged = [this] {
    LayoutPageWorker(true, false);
    LayoutCommentLayer();
    UpdateMask();
  };
  // Closing goes through the toggle, so the saved option is switched off too and the panel stays
  // away on the next page.
  FPageRemark->FOnClose = [this] { TogglePageRemark(); };
  // A sibling over the controller: the controller's mask would clip a child
  // that lets presses through.
  FRemarkLayer = new TRemarkLayer(parentWidget() != nullptr ? parentWidget() : this);
  FSelectLayer = new TSelectLayer(this);
  FSelectLayer->FOnSelected = [this](QObject*, const QRectF& rect) { CopySelectedText(rect); };
  RestoreZOrder();
}

// Each raise puts its widget on top of those before, so the order of the calls is the stacking
// order. The selection layer is not part of it; it is raised when a selection begins.
void TFeskPreviewController::RestoreZOrder() {
  // Bottom to top: controller panel, (the comment layer, a scene item), page
  // remark, navigation bar, (the remark bubble, over the controller).
  FLeftPanel->raise();
  FPageRemark->raise();
  FNavigateBar->raise();
  FRemarkLayer->raise();
}

TPreviewCommontLayer* TFeskPreviewController::CommontLayer() const { return FCommontLayer; }

// While this holds, Stop and doNavigate return without effect, so the page under a running
// selection stays.
bool TFeskPreviewController::RubberBandDragging() const { return FSelectLayer->IsSelecting(); }

// True makes the controller catch the presses over its whole area, as from Start until the page
// has loaded and again from Stop on. False leaves the page reachable between the panels.
void TFeskPreviewController::SetHitTest(bool Value) {
  FHitTest = Value;
  UpdateMask();
}

void TFeskPreviewController::UpdateMask() {
  if (FHitTest) {
    clearMask();
    return;
  }
  // Presses pass to the window below wherever no panel shows.
  QRegion region;
  for (QObject* child : children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Asks for the child's own hidden state, so a panel counts even while the controller around it
    // is not shown. Windows are left out because their geometry is not in the controller's
    // coordinates.
    if (widget != nullptr && !widget->isHidden() && !widget->isWindow()) region += widget->geometry();
  }
  // Qt takes an empty mask for no mask at all, and the controller would then catch presses
  // everywhere. One pixel outside the widget gives a mask that covers nothing of it.
  if (region.isEmpty()) region = QRegion(-1, -1, 1, 1);
  setMask(region);
}

void TFeskPreviewController::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // Covers new children as well as panels taken from the store. The child may still be inside its
  // base constructor at this moment, so it is asked for no more than whether it is a widget.
  if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType()) {
    event->child()->installEventFilter(this);
  }
}

bool TFeskPreviewController::eventFilter(QObject* watched, QEvent* event) {
  // Follows the parent's size here and, below, whatever changes the area that the children cover.
  // Events are just observed: the result is that of the base class.
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    setGeometry(parentWidget()->rect());
  } else if (watched->parent() == this) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
        // With hit testing on there is no mask to keep up; SetHitTest builds a fresh one when it
        // is switched off.
        if (!FHitTest) UpdateMask();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// Null until a container has been set, so callers test the result.
TFeskPageWorkScrollArea* TFeskPreviewController::ScrollArea() const {
  return FPageworkContainer != nullptr ? FPageworkContainer->ScrollArea() : nullptr;
}

// Without a worker the answer is web, so the platform can be asked for at any time.
TFeskPlatform TFeskPreviewController::Platform() const {
  return FPageWorker != nullptr ? FPageWorker->ProjectParams().FeskPlatform : TFeskPlatform::MtWeb;
}

// Desktop is not included, although Start and LayoutPageWorker treat its scroll bars like those of
// mobile and pad.
bool TFeskPreviewController::IsMobileProject() const {
  const TFeskPlatform platform = Platform();
  return platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad;
}

void TFeskPreviewController::SetPageworkeContainer(TFeskPageWorkContainer* AContainer) {
  FPageworkContainer = AContainer;
  if (AContainer == nullptr) return;
  // The flag lets the container's own handler be saved once. Saving again on a second call would
  // store the lambda below as the old handler, and it would then call itself without end.
  if (!FHasOldScrollHandler) {
    FOldOnScrollAreaValueChange = AContainer->OnScrollPosValueChange;
    FHasOldScrollHandler = true;
  }
  // The saved handler still runs, before the comments are moved. It receives null for the area and
  // must accept that.
  AContainer->OnScrollPosValueChange = [this](TFeskPageWorkScrollArea*) {
    if (FOldOnScrollAreaValueChange) FOldOnScrollAreaValueChange(nullptr);
    LayoutCommentLayer();
  };
}

// Saves the scale, shell, draw mode and page that EndPreview puts back, and wraps the worker's
// handlers. Call it once per preview and before Start: what is saved as the old handler must be
// the worker's own, not the one set here.
void TFeskPreviewController::SetPageWorker(TFeskPageWorker* AWorker) {
  FPageWorker = AWorker;
  if (AWorker == nullptr) return;
  FOldPageWorkerScale = AWorker->GetScaleValue();
  FOldShellOS = AWorker->GetShellOS();
  FOldShellDrawMode = AWorker->GetShellDrawMode();
  FOldPage = AWorker->GetCurrentPage();
  if (FCommontLayer == nullptr && AWorker->scene() != nullptr) {
    // Beside the page worker, so that it scrolls with it.
    FCommontLayer = new TPreviewCommontLayer(AWorker->parentItem());
    // With a parent item the layer enters the scene through it; a worker at the top level has
    // none, so the layer is added by hand.
    if (AWorker->parentItem() == nullptr) AWorker->scene()->addItem(FCommontLayer);
  }
  FSelectLayer->SetPageWorker(AWorker);
  if (TFeskShellFrame* shell = AWorker->ShellFrame()) {
    FOldOnShellChange = shell->OnShellChange;
    // After the old handler the panel's zoom is applied again, but just during a preview, so a
    // shell change while editing leaves the editor's scale alone.
    shell->OnShellChange = [this](TFeskShellFrame* sender) {
      if (FOldOnShellChange) FOldOnShellChange(sender);
      if (FPageWorker != nullptr && FPageWorker->GetIsPreview()) FPageWorker->ZoomTo(FLeftPanel->GetZoomScale());
    };
  }
  FOldPageworkerZoomChange = AWorker->OnZoomChange;
  AWorker->OnZoomChange = [this](QObject* sender, float oldValue, float newValue) {
    if (FOldPageworkerZoomChange) FOldPageworkerZoomChange(sender, oldValue, newValue);
    // The old handler hears of each call, but an unchanged scale stops here. Callers that need a
    // layout in any case therefore call LayoutPageWorker themselves after ZoomTo.
    if (oldValue == newValue) return;
    LayoutPageWorker(true, false);
    LayoutCommentLayer();
    FLeftPanel->SetZoomValue(newValue);
  };
  if (FOldPage != nullptr) FLeftPanel->SetPageName(FOldPage->Title());
  FLeftPanel->SetFeskPlatform(Platform());
  FLeftPanel->SetDefaultZoomList();
  // A zoom chosen in the panel also scrolls web and blank pages back to the start. A zoom reported
  // by the worker, handled above, returns to the page's stored position instead.
  FLeftPanel->FOnZoomChange = [this](QObject*, float value) {
    if (FPageWorker == nullptr) return;
    FPageWorker->ZoomTo(value);
    LayoutPageWorker(true, true);
  };
}

void TFeskPreviewController::SetProjectManager(TProjectManager* AManager) {
  FProjectManager = AManager;
  if (AManager == nullptr) return;
  FLeftPanel->SetProjectName(AManager->GetName());
  FLeftPanel->SetProjectManager(AManager);
  // In the viewer the document's parameters can hide the panel and the bar but not show them, so a
  // panel already switched off by the option stays off.
  if (IsViewerMode() && AManager->GetDocument() != nullptr) {
    const TFeskPreviewParam& param = AManager->GetDocument()->PreviewParam();
    if (!param.IsShowControllerPanel()) FLeftPanel->hide();
    if (!param.IsShowPreviewTools()) FNavigateBar->hide();
  }
}

void TFeskPreviewController::SetOnFullScreenChange(std::function<void(bool)> AProc) {
  // Kept twice: the navigation bar uses one copy, the key handler in OnHookKeyDown the other.
  FOnFullScreenChange = AProc;
  FNavigateBar->FOnFullScreenChange = std::move(AProc);
}

void TFeskPreviewController::SetIsFullScreen(bool Value) { FNavigateBar->SetIsFullScreen(Value); }

void TFeskPreviewController::Start(int ADelay) {
  // The owner is told even if no worker is set and the start ends on the next line.
  if (FOnStartPreviewvBefore) FOnStartPreviewvBefore(this);
  if (FPageWorker == nullptr) return;
  FPageWorker->SetClipAreaScrollValue(QPointF(0, 0));
  FIsTerminate = false;
  // Must be cleared before the load below, which can end within the call and set it.
  FLoadedBeforeStart = false;
  show();
  raise();
  // The veil stays in front until ReadyContinue.
  if (FPrompt != nullptr) FPrompt->raise();
  // Taken before the preview can change the components. EndPreview calls RestoreComsState on the
  // same worker.
  FPageWorker->SavePageComsData(true);
  const TFeskPlatform platform = Platform();
  if (TFeskPageWorkScrollArea* area = ScrollArea()) {
    // Mobile, pad and desktop pages begin without scroll bars; LayoutPageWorker switches them on
    // if the page is larger than the controller.
    area->SetIsShowScrollBars(platform != TFeskPlatform::MtMobile && platform != TFeskPlatform::MtPad &&
                              platform != TFeskPlatform::MtDesktop);
  }
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  // EndPreview compares the shell chosen in the panel with this value to see whether the document
  // needs the new one.
  if (document != nullptr) FOldMobilePreviewShellOS = document->PreviewParam().ShellOS();
  FPageWorker->SetIsPreview(true);
  SetHitTest(true);
  FLeftPanel->InitSelectShellOS();
  // The load may outlast the controller, so its callback holds a guarded pointer and does nothing
  // once that is null.
  const QPointer<TFeskPreviewController> self(this);
  FPageWorker->LoadPageInPreviewState(
      FPageWorker->GetCurrentPage(),
      [self] {
        if (self == nullptr) return;
        // A load without delay ends inside Start: the rest waits for its end.
        if (!self->FIsStarted) {
          self->FLoadedBeforeStart = true;
          return;
        }
        self->StartAfterLoad();
      },
      false, false, ADelay);
  FLeftPanel->SelectPage(FPageWorker->GetCurrentPage());
  FIsDelayStartLoadInteractive = false;
  if (TFeskPageWorkScrollArea* area = ScrollArea()) {
    area->SetIsPreview(true);
    // The area's context menu is put aside for the time of the preview; EndPreview hands it back.
    FOldParentPopupMenu = area->PopupMenu();
    area->SetPopupMenu(nullptr);
  }
  ApplyRunConfig();
  FPageWorker->ApplyIsDispalyLinkArea();
  LayoutCommentLayer();
  UpdateCommentLayer(true);
  // From here on the load callback runs StartAfterLoad itself. If the load has ended earlier, the
  // last line of this method does it, so one of the two ways always applies.
  FIsStarted = true;
  setFocus();
  // The exchange clears the flag as it reads it, so this finished load is used once.
  if (std::exchange(FLoadedBeforeStart, false)) StartAfterLoad();
}

// The second half of the start, run when the page is loaded and Start is through. Presses are let
// through after the load interactions have begun, so the user cannot act on the page before them.
// The remark appears without a slide.
void TFeskPreviewController::StartAfterLoad() {
  if (!FIsStarted || FIsTerminate || FPageWorker == nullptr) return;
  SetRemarkFlags(GetAppOption().Preview().IsShowRemarkFlag);
  FPageWorker->StartOnLoadInteraction(nullptr);
  HookClipAreaScroll(true);
  SetHitTest(false);
  UpdatePageRemark(false);
}

void TFeskPreviewController::ShowFullScreenAlertWindow() {
  if (IsViewerMode()) return;
  // A veil from an earlier call is removed first, so there is one at most; deleting a null pointer
  // does nothing.
  delete FPrompt.data();
  FPrompt = new TFullScreenAlertWindow(window());
  FPrompt->setGeometry(window()->rect());
  FPrompt->SetPrompt(MessageStrs()[TFeskMessageID::msgMainPreviewReady], QString());
  FPrompt->show();
  FPrompt->raise();
}

void TFeskPreviewController::HookInput(bool AOn) {
  // Makes repeated calls harmless, which Stop, the destructor and the mouse move handler rely on
  // when each of them unhooks.
  if (AOn == FHooked) return;
  FHooked = AOn;
  TFormUIManager& manager = GetRootUI().GetManager();
  // The hooks are built anew on each call, also for unhooking, so the manager has to recognise
  // them by what they contain and not by identity. Each hook added here needs its counterpart in
  // the other branch.
  const auto move = MakeHook<TMouseMoveEvent>(this, &TFeskPreviewController::OnHookMouseMove);
  const auto down = MakeHook<TKeyEvent>(this, &TFeskPreviewController::OnHookKeyDown);
  const auto up = MakeHook<TKeyEvent>(this, &TFeskPreviewController::OnHookKeyUp);
  const auto press = MakeHook<TMouseEvent>(this, &TFeskPreviewController::OnHookMouseDown);
  if (AOn) {
    manager.HookMouseMove(move);
    manager.HookKeyDown(down);
    manager.HookKeyUp(up);
    manager.HookMouseDown(press);
  } else {
    manager.UnHookMouseMove(move);
    manager.UnHookKeyDown(down);
    manager.UnHookKeyUp(up);
    manager.UnHookMouseDown(press);
  }
}

// The input hooks begin here and not in Start, so shortcuts and hover remarks do nothing while the
// veil is up.
void TFeskPreviewController::ReadyContinue() {
  delete FPrompt.data();
  HookInput(true);
  FIsBlockMoveProc = false;
}

// The first half of the end: cuts off the input and lets the worker finish, while EndPreview does
// the restoring. During a rubber band drag the request is dropped and has to be made again.
void TFeskPreviewController::Stop() {
  if (RubberBandDragging()) return;
  HookInput(false);
  SetHitTest(true);
  StopFlash();
  StopTextInput();
  FNavigateBar->hide();
  // Without a worker no callback will come, so the second half is run directly.
  if (FPageWorker == nullptr) {
    EndPreview();
    return;
  }
  const QPointer<TFeskPreviewController> self(this);
  // Set before BeforeStopPreviewAction, so it is in place even if the worker reports back within
  // that call.
  FPageWorker->OnPreviewStopReadyFinished = [self](QObject*) {
    if (self != nullptr) self->EndPreview();
  };
  FPageWorker->BeforeStopPreviewAction();
}

void TFeskPreviewController::EndPreview() {
  // A preview that never started, or has already ended, has nothing to restore, so a second call
  // does nothing.
  if (!FIsStarted) return;
  FIsTerminate = true;
  IInteractiveManager& interactions = GetInteractiveManager();
  // The finish handler is taken away before everything is terminated, so that the termination does
  // not run it.
  interactions.SetTerminateFinishProc({});
  interactions.TerminateAll();
  UpdateCommentLayer(false);
  TFeskPageWorker* worker = FPageWorker;
  if (worker != nullptr) {
    worker->OnPreviewStopReadyFinished = nullptr;
    worker->RestoreComsState(worker->GetRootGroup());
    // Comments and remark flags go back to shown, whatever the preview's switches said.
    worker->Params()->SetIsDisplayCommentComs(true);
    SetRemarkFlags(true);
  }
  if (FPageView != nullptr) FPageView->HideSelf();
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (worker != nullptr) {
    // The old handler returns before the scale does. Otherwise ZoomTo would run the preview's
    // layout and write the editor's scale into the panel. The shell's handler is likewise put back
    // before SetShellOS.
    worker->OnZoomChange = FOldPageworkerZoomChange;
    worker->ZoomTo(FOldPageWorkerScale);
    if (TFeskShellFrame* shell = worker->ShellFrame()) shell->OnShellChange = FOldOnShellChange;
    if (area != nullptr) {
      area->SetPopupMenu(FOldParentPopupMenu);
      area->SetIsPreview(false);
    }
    worker->SetShellOS(FOldShellOS);
    worker->SetShellDrawMode(FOldShellDrawMode);
    if (worker->GetRootGroup() != nullptr) worker->GetRootGroup()->SetLinkAreaOpacity(0);
  }
  if (FPageworkContainer != nullptr && FHasOldScrollHandler) {
    FPageworkContainer->OnScrollPosValueChange = FOldOnScrollAreaValueChange;
    FOldOnScrollAreaValueChange = nullptr;
    // With the flag down, the next SetPageworkeContainer saves the container's handler afresh.
    FHasOldScrollHandler = false;
  }
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  // The shell picked in the preview is stored in the document for mobile and pad projects outside
  // the viewer, and just when it differs from the one at the start.
  if (!IsViewerMode() && IsMobileProject() && document != nullptr &&
      FLeftPanel->GetShellOS() != FOldMobilePreviewShellOS) {
    document->PreviewParam().SetShellOS(FLeftPanel->GetShellOS());
  }
  if (worker != nullptr) {
    // The worker leaves the preview state before it loads. It returns to the page that was open
    // when it was handed over, not to the one where the preview ended.
    worker->SetIsPreview(false);
    TFeskPage* page = FOldPage != nullptr ? FOldPage : worker->GetCurrentPage();
    worker->LoadPage(page, false, false);
    if (area != nullptr) {
      area->SetIsShowScrollBars(true);
      area->ReAlign(0, 0);
    }
  }
  GetRootUI().GetManager().SetStopMainMouseWheel(false);
  if (FPageworkContainer != nullptr) FPageworkContainer->SetPadding(0, 0);
  // Falls before the owner is told, so its handler already finds the preview over and the editor
  // restored.
  FIsStarted = false;
  if (FOnEndPreviewAfter) FOnEndPreviewAfter(this);
}

// Walks two stacks whose last entries are the nearest pages. On C with back [A, B], Back goes to B
// and leaves back [A] and next [C]; Forward then goes to C and leaves back [A, B] and next empty.
void TFeskPreviewController::doNavigate(TNavigateType AType) {
  if (RubberBandDragging() || FPageWorker == nullptr || FIsTerminate) return;
  TFeskPage* current = FPageWorker->GetCurrentPage();
  TFeskPage* target = nullptr;
  switch (AType) {
    case TNavigateType::stHome: {
      TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
      target = document != nullptr ? document->GetFirstPage() : nullptr;
      // Home counts as a new visit: the page being left joins the back list and the forward list
      // is dropped. On the first page itself both lists stay as they are.
      if (target != nullptr && target != current) {
        FBackPageList << current;
        FNextPageList.clear();
      }
      break;
    }
    case TNavigateType::stBack:
      if (FBackPageList.isEmpty()) {
        TToast::ShowToast(MessageStrs()[TFeskMessageID::msgPreviewNoPreviousStep]);
        return;
      }
      target = FBackPageList.last();
      if (target == current) return;
      FNextPageList << current;
      FBackPageList.removeLast();
      break;
    case TNavigateType::stForward:
      if (FNextPageList.isEmpty()) {
        TToast::ShowToast(MessageStrs()[TFeskMessageID::msgPreviewNoNextStep]);
        return;
      }
      target = FNextPageList.last();
      if (target == current) return;
      FBackPageList << current;
      FNextPageList.removeLast();
      break;
    case TNavigateType::stPlayback:
      // Returns to the page left last, so repeated use swaps two pages. After A to B the back list
      // ends with A, so this runs as Back; the next time B ends the forward list and it runs as
      // Forward. If neither list ends with the page, it is loaded and the lists stay untouched.
      target = FLastOpenPage;
      if (target == nullptr) return;
      if (!FBackPageList.isEmpty() && FBackPageList.last() == target) {
        doNavigate(TNavigateType::stBack);
        return;
      }
      if (!FNextPageList.isEmpty() && FNextPageList.last() == target) {
        doNavigate(TNavigateType::stForward);
        return;
      }
      break;
  }
  if (target == nullptr || current == nullptr || target->ID() == current->ID()) return;
  // The comments, the scroll hook and the text input are let go while the old page is still
  // loaded; after the load the worker would offer the new page's components instead.
  UpdateCommentLayer(false);
  FLastOpenPage = current;
  HookClipAreaScroll(false);
  StopTextInput();
  const QPointer<TFeskPreviewController> self(this);
  FPageWorker->LoadPageInPreviewState(
      target,
      [self] {
        if (self == nullptr || self->FPageWorker == nullptr) return;
        // Position, hooks and settings come first, so the load interactions start on a page that
        // is already laid out.
        self->AfterPageLoaded();
        if (!self->FIsTerminate) self->FPageWorker->StartOnLoadInteraction(nullptr);
      },
      false, true, 0);
  UpdateCommentLayer(true);
}

// A null link, or one whose target is not found in the document, becomes a null page, and the
// other SkipPage reports that. The link is kept because its animation is read before and after the
// load.
void TFeskPreviewController::SkipPage(__TFeskLink* ALink) {
  FCurrentSkipLink = ALink;
  FTagPageAniType = ALink != nullptr ? ALink->Animate : TFeskLinkAnimateType::AmNone;
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  TFeskPage* page = ALink != nullptr && document != nullptr ? document->FindPageByID(ALink->TargetPageID()) : nullptr;
  SkipPage(page);
}

void TFeskPreviewController::SkipPage(TFeskPage* APage) {
  if (APage == nullptr) {
    FTargetPage = nullptr;
    TAlert::Show({TDialogButtonType::BtOk}, MessageStrs()[TFeskMessageID::msgPreviewPageNotExist], QString());
    return;
  }
  // A page whose stored entry cannot be read is named; the preview stays.
  if (ReadPageOrName(APage) == nullptr) return;
  FTargetPage = APage;
  TFeskPage* current = FPageWorker != nullptr ? FPageWorker->GetCurrentPage() : nullptr;
  if (APage != current) {
    // The page being left is not stored twice in a row: with back [A, B] and B current, the list
    // stays as it is. A new visit also empties the forward list.
    if (FBackPageList.isEmpty() || FBackPageList.last() != current) FBackPageList << current;
    FNextPageList.clear();
  }
  // Keeps hover remarks away during the change. AfterSkipPageLoaded clears it if there is no
  // transition, PageViewAniFinished if there is one.
  FIsBlockMoveProc = true;
  FRemarkLayer->HideLayer();
  StopTextInput();
  DoSkipPage();
}

// A transition needs a mobile or pad project, a link with an animation, and two readable pages of
// the same orientation. It compares the current page with FTargetPage, so it must be asked after
// the target is set and before the load.
bool TFeskPreviewController::NeedPageTransition(__TFeskLink* ALink) const {
  if (ALink == nullptr || !IsMobileProject() || FPageWorker == nullptr) return false;
  TFeskPage* current = FPageWorker->GetCurrentPage();
  if (current == nullptr || FTargetPage == nullptr) return false;
  TFeskPageDocument* from = TryReadPage(current);
  TFeskPageDocument* to = TryReadPage(FTargetPage);
  if (from == nullptr || to == nullptr || from->GetScreenOrientation() != to->GetScreenOrientation()) return false;
  return ALink->Animate != TFeskLinkAnimateType::AmNone;
}

void TFeskPreviewController::DoSkipPage() {
  // A worker that is busy with something else gets no second load.
  if (FIsTerminate || FPageWorker == nullptr || FPageWorker->GetWorkerStatus() != TPageWorkerStatus::WsNormal) {
    return;
  }
  // Decided once, here, because after the load the old page is no longer current. The later steps
  // read the flag.
  FIsDelayStartLoadInteractive = NeedPageTransition(FCurrentSkipLink);
  if (FIsDelayStartLoadInteractive) {
    if (FPageView == nullptr) {
      // Made at the first transition and reused for later ones.
      FPageView = new TPageView(this);
      FPageView->FOnAniFinished = [this](TPageView*) { PageViewAniFinished(); };
    }
    FPageView->show();
    FPageView->raise();
    FPageView->Clear();
    // The old page is pictured before the load replaces it, and the picture covers the worker
    // while the new page is loaded beneath.
    TFeskPageWorkerContent* content = FPageWorker->Content();
    const QRectF onScene = content->mapRectToScene(QRectF(0, 0, content->Width(), content->Height()));
    QGraphicsView* view = ScrollArea() != nullptr ? ScrollArea()->View() : nullptr;
    QRect bounds = onScene.toAlignedRect();
    if (view != nullptr) {
      // Takes the page's rectangle from the scene to the view and on, through global coordinates,
      // to the controller, so the picture lies exactly over the page at any scroll position and
      // zoom.
      const QRect inView = view->mapFromScene(onScene).boundingRect();
      bounds = QRect(mapFromGlobal(view->viewport()->mapToGlobal(inView.topLeft())), inView.size());
    }
    FPageView->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    // The page image cache comes with the page editor tools; the content at
    // scale 1 serves until then.
    FPageView->SetCurrentPageBmp(
        CreateControlScreenShotByScale(content, QRectF(), FPageWorker->Params()->BackgroundColor(), 1.0f));
  }
  UpdateCommentLayer(false);
  FLastOpenPage = FPageWorker->GetCurrentPage();
  HookClipAreaScroll(false);
  // The flash animation belongs to the old page's root group and writes to it, so it ends before
  // that page is replaced.
  StopFlash();
  const QPointer<TFeskPreviewController> self(this);
  FPageWorker->LoadPageInPreviewState(
      FTargetPage,
      [self] {
        if (self != nullptr) self->AfterSkipPageLoaded();
      },
      false, true, 0);
}

void TFeskPreviewController::AfterSkipPageLoaded() {
  AfterPageLoaded();
  SetRemarkFlags(GetAppOption().Preview().IsShowRemarkFlag);
  // Without a transition the load interactions start now. With one they wait for
  // PageViewAniFinished, as they would otherwise run unseen behind the pictures.
  if (!FIsDelayStartLoadInteractive) {
    if (!FIsTerminate && FPageWorker != nullptr) FPageWorker->StartOnLoadInteraction(nullptr);
    FIsBlockMoveProc = false;
    return;
  }
  if (FIsTerminate || FPageView == nullptr || FPageWorker == nullptr) return;
  // The new page, loaded and laid out by now, gives the second picture, and the link's animation
  // leads from the first to this one.
  TFeskPageWorkerContent* content = FPageWorker->Content();
  FPageView->SetNextPageBmp(
      CreateControlScreenShotByScale(content, QRectF(), FPageWorker->Params()->BackgroundColor(), 1.0f));
  if (FCurrentSkipLink != nullptr) {
    FPageView->Skip(FCurrentSkipLink->Animate, FCurrentSkipLink->AnimateDuration, FCurrentSkipLink->AnimateAutoDelay);
  }
}

// Uncovers the new page before its delayed load interactions start, then lets hover remarks appear
// again.
void TFeskPreviewController::PageViewAniFinished() {
  FPageView->HideSelf();
  FPageView->Clear();
  if (FIsDelayStartLoadInteractive && !FIsTerminate && FPageWorker != nullptr) {
    FPageWorker->StartOnLoadInteraction(nullptr);
  }
  FIsBlockMoveProc = false;
}

// The part shared by both kinds of page change. It does not start the load interactions; the
// callers do, at the moment that suits them.
void TFeskPreviewController::AfterPageLoaded() {
  if (FPageWorker == nullptr) return;
  if (TFeskPageWorkScrollArea* area = ScrollArea()) area->ScrollTo(0, 0);
  // Reset ahead of the layout below, which subtracts this value from the position of the comments.
  FPageWorker->SetClipAreaScrollValue(QPointF(0, 0));
  HookClipAreaScroll(true);
  ApplyRunConfig();
  FPageWorker->ApplyIsDispalyLinkArea();
  LayoutCommentLayer();
  FLeftPanel->SelectPage(FPageWorker->GetCurrentPage());
  if (!FIsTerminate) UpdateCommentLayer(true);
  SetRemarkFlags(false);
  UpdatePageRemark(true);
  // The navigation keys act just while the controller itself has the focus, so it takes the focus
  // back after each load.
  setFocus();
}

// Carries the panel's switches over to the worker and lays everything out again. It can be
// repeated at will and runs at the start, after each load, on a resize and when the panel reports
// a change.
void TFeskPreviewController::ApplyRunConfig() {
  TFeskPageWorker* worker = FPageWorker;
  if (worker == nullptr) return;
  const TPreviewData& option = GetAppOption().Preview();
  TFeskWorkerParams* params = worker->Params();
  params->SetIsDisplayLinkArea(FLeftPanel->GetIsShowLinkHotArea());
  params->SetIsDisplayLinkAreaWhenHover(FLeftPanel->GetIsShowLinkHotAreaWihthHover());
  const bool hover = FLeftPanel->GetIsShowLinkHotAreaWihthHover();
  // The hover switch sits on each component, so a newly loaded page needs it set again.
  ForEachCom(worker->GetRootGroup(), [hover](TFeskComponent* com) { com->SetIsShowLinkAreaWhenHover(hover); });
  if (worker->GetIsPreview()) params->SetIsDisplayCommentComs(FLeftPanel->GetIsShowCommentComs());
  // Clears an opacity left from an earlier display, since the switch alone does not touch it.
  if (!FLeftPanel->GetIsShowLinkHotArea() && worker->GetRootGroup() != nullptr) {
    worker->GetRootGroup()->SetLinkAreaOpacity(0);
  }
  if (IsMobileProject()) {
    worker->SetShellOS(FLeftPanel->GetShellOS());
    TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
    if (document != nullptr) document->PreviewParam().SetShellOS(FLeftPanel->GetShellOS());
  }
  worker->SetShellDrawMode(FLeftPanel->GetShellDrawMode());
  if (FPageworkContainer != nullptr) FPageworkContainer->SetBackgroundColor(option.PreviewBackgroundColor);
  if (worker->GetIsPreview()) worker->ZoomTo(FLeftPanel->GetZoomScale());
  // Needed even after ZoomTo: with an unchanged scale the zoom handler returns before its own
  // layout.
  LayoutPageWorker(true, false);
  LayoutCommentLayer();
  SetRemarkFlags(option.IsShowRemarkFlag);
}

// Places the page in the space between the panels, or in the whole area without them, then sets
// scroll bars and scroll position to suit the platform. ResetScroll matters for web and blank
// pages.
void TFeskPreviewController::LayoutPageWorker(bool WithPanels, bool ResetScroll) {
  TFeskPageWorker* worker = FPageWorker;
  TFeskPageWorkScrollArea* area = ScrollArea();
  if (worker == nullptr || area == nullptr) return;
  // Both insets follow the panels while they slide. A left panel 240 wide at x -40 takes 200; a
  // remark at x 720 in a width of 1000 takes 280. A hidden panel takes nothing.
  const int left = WithPanels && !FLeftPanel->isHidden() ? FLeftPanel->x() + FLeftPanel->width() : 0;
  const int right = WithPanels && !FPageRemark->isHidden() ? width() - FPageRemark->x() : 0;
  if (FPageworkContainer != nullptr) FPageworkContainer->SetPadding(std::max(0, left), std::max(0, right));
  const double z = worker->GetScaleValue();
  const double w = worker->Width() * z;
  const double h = worker->Height() * z;
  const TFeskPlatform platform = Platform();
  QPointF at = worker->Position();
  // A blank page keeps its x and y, and further down a web page keeps its y.
  if (platform != TFeskPlatform::MtBlank) {
    if (WithPanels) {
      // With width 1000, insets 200 and 280 and a page 375 wide, x is (1000 - 480 - 375) / 2 =
      // 72.5, cut to 72. A page wider than the gap starts at 0. The left inset is passed on as
      // padding and not added here.
      at.setX(std::max(0.0, std::trunc((width() - left - right - w) / 2)));
    } else if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad ||
               platform == TFeskPlatform::MtWeb) {
      at.setX(std::max(0.0, std::round((area->width() - w) / 2)));
    } else {
      at.setX(0);
    }
  }
  if (platform != TFeskPlatform::MtWeb && platform != TFeskPlatform::MtBlank) {
    at.setY(WithPanels ? std::max(0.0, std::trunc((height() - h) / 2)) : 0.0);
  }
  worker->SetPosition(at);
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad || platform == TFeskPlatform::MtDesktop) {
    // These platforms show scroll bars just when the scaled page exceeds the controller in one
    // direction, and no stored scroll position is applied to them.
    area->SetIsShowScrollBars(h > height() || w > width());
    area->ReAlign(0, 0);
    return;
  }
  area->ReAlign(0, 0);
  TFeskPage* page = worker->GetCurrentPage();
  if (ResetScroll) {
    area->ScrollTo(0, 0);
  } else if (platform == TFeskPlatform::MtBlank && page != nullptr) {
    // A blank page gets both coordinates of its stored position back; a web page, below, gets the
    // vertical one and keeps its present horizontal one.
    area->SetPosValue(page->LastPagePosition());
  } else if (platform == TFeskPlatform::MtWeb && page != nullptr) {
    area->SetPosValue(QPointF(area->GetPosValue().width(), page->LastPagePosition().y()));
  }
}

// True hands the current page's comments to the layer, false takes them out. Around a page change
// it needs false before the load and true after it. The stacking order is restored even where
// there is no layer to fill.
void TFeskPreviewController::UpdateCommentLayer(bool AIn) {
  RestoreZOrder();
  if (FCommontLayer == nullptr || Platform() == TFeskPlatform::MtBlank) return;
  if (AIn) {
    FCommontLayer->AppendCom(FPageWorker);
  } else {
    FCommontLayer->RemoveCom(FPageWorker);
  }
}

// Lays the layer over the page content with the same size and scale. It has to run again after
// each move, zoom or scroll of the worker.
void TFeskPreviewController::LayoutCommentLayer() {
  TFeskPageWorker* worker = FPageWorker;
  if (FCommontLayer == nullptr || worker == nullptr || worker->Content() == nullptr) return;
  TFeskPageWorkerContent* content = worker->Content();
  const float zoom = worker->GetScaleValue();
  QPointF at = worker->mapToItem(FCommontLayer->parentItem(), content->pos());
  // The scroll value is in unscaled page units, hence the zoom: with the content at y 50, a scroll
  // of 100 and zoom 0.5 the layer goes to 50 - 50 = 0.
  if (GetAppOption().Preview().IsScrollComments) at.ry() -= worker->GetClipAreaScrollValue().y() * zoom;
  FCommontLayer->SetSize(content->Size());
  FCommontLayer->SetPosition(at);
  FCommontLayer->SetScaleValue(zoom);
  FCommontLayer->SetVisible(FLeftPanel->GetIsShowCommentComs());
}

// Null when no page is loaded or it has no scroll view under that alias; callers then leave the
// matter.
TFeskScrollView* TFeskPreviewController::ClipArea() const {
  TFeskRootGroup* root = FPageWorker != nullptr ? FPageWorker->GetRootGroup() : nullptr;
  return root != nullptr ? qobject_cast<TFeskScrollView*>(root->GetComByAlias(ClipAreaAlias())) : nullptr;
}

// Acts on the page loaded at the moment of the call, so it must be switched off before another
// page is loaded and on again afterwards.
void TFeskPreviewController::HookClipAreaScroll(bool AOn) {
  TFeskScrollView* area = ClipArea();
  if (area == nullptr) return;
  if (!AOn) {
    area->SetOnScrollChange(nullptr);
    return;
  }
  // The page outlives a freed controller only briefly; the hook checks.
  const QPointer<TFeskPreviewController> self(this);
  area->SetOnScrollChange([self](TFeskScrollView* Sender, float VertPos, float HoriPos) {
    if (self != nullptr) self->OnClipAreaScrollChange(Sender, VertPos, HoriPos);
  });
}

void TFeskPreviewController::OnClipAreaScrollChange(TFeskScrollView* Sender, float VertPos, float HoriPos) {
  if (Sender == nullptr || Sender->ParentGroup() == nullptr || FPageWorker == nullptr) return;
  // The handler receives the vertical value first, while the point takes the horizontal one as x.
  FPageWorker->SetClipAreaScrollValue(QPointF(HoriPos, VertPos));
  TFeskPageWorkerContent* content = FPageWorker->Content();
  if (FCommontLayer == nullptr || content == nullptr) return;
  const QRectF onPage =
      FPageWorker->mapRectToItem(FCommontLayer->parentItem(), QRectF(content->pos(), content->Size()))
          .adjusted(1, 1, -1, -1);
  const float zoom = FPageWorker->GetScaleValue();
  // With the option on, the comments move along with the scrolled content; with it off, they stay
  // at the top of the page. VertPos is unscaled, so it is multiplied by the zoom.
  const qreal y = GetAppOption().Preview().IsScrollComments ? onPage.top() - VertPos * zoom : onPage.top();
  FCommontLayer->SetPosition(QPointF(onPage.left(), y));
}

// The flag is set on the components themselves, so it has to be applied again after another page
// is loaded.
void TFeskPreviewController::SetRemarkFlags(bool AVisible) {
  if (FPageWorker == nullptr) return;
  ForEachCom(FPageWorker->GetRootGroup(), [AVisible](TFeskComponent* com) { com->SetRemarkFlagVisible(AVisible); });
}

// The text is replaced even when the panel stays hidden. A page without a remark gives an empty
// text, and the panel still shows if the option is on. UseAnimation affects just the showing.
void TFeskPreviewController::UpdatePageRemark(bool UseAnimation) {
  TFeskPage* page = FPageWorker != nullptr ? FPageWorker->GetCurrentPage() : nullptr;
  TFeskPageDocument* document = page != nullptr ? page->GetPageDocument() : nullptr;
  FPageRemark->SetText(document != nullptr ? document->GetRemark() : QString());
  if (GetAppOption().Preview().IsPreviewDisplayPageRemark) {
    FPageRemark->ShowPageRemark(UseAnimation);
  } else {
    FPageRemark->HidePageRemark();
  }
}

void TFeskPreviewController::TogglePageRemark() {
  TPreviewData& option = GetAppOption().Preview();
  // The choice is kept in the options, so it also holds for the pages that follow.
  option.IsPreviewDisplayPageRemark = !option.IsPreviewDisplayPageRemark;
  UpdatePageRemark(true);
}

void TFeskPreviewController::ToggleControllerPanel() {
  // A hidden panel is first put just outside the left edge, at -240 for a width of 240, so that it
  // can come in from there. Hiding is left to the panel, whose position reports move the page
  // along.
  if (FLeftPanel->isHidden()) {
    FLeftPanel->move(-FLeftPanel->width(), FLeftPanel->y());
    FLeftPanel->show();
    FLeftPanel->SetControllerPanelVisible(true);
  } else {
    FLeftPanel->SetControllerPanelVisible(false);
  }
}

void TFeskPreviewController::CopyAllText() {
  if (FPageWorker != nullptr) CopyWithToast(FPageWorker->GetComsText(true, false, QRectF()));
}

void TFeskPreviewController::CopySelectedText(const QRectF& ASceneRect) {
  if (FPageWorker != nullptr) CopyWithToast(FPageWorker->GetComsText(false, false, ASceneRect));
}

void TFeskPreviewController::StopTextInput() { TTextInputManager::StopInput(); }

// Stopping midway does not emit finished, so the clean-up connected in FlashLinkAreas would not
// run and the animation is deleted here.
void TFeskPreviewController::StopFlash() {
  if (FFadeAni == nullptr) return;
  FFadeAni->stop();
  delete FFadeAni.data();
}

void TFeskPreviewController::FlashLinkAreas() {
  if (!GetAppOption().Preview().IsHintLinksWhenClick) {
    StopFlash();
    return;
  }
  TFeskRootGroup* root = FPageWorker != nullptr ? FPageWorker->GetRootGroup() : nullptr;
  if (root == nullptr) return;
  if (FFadeAni == nullptr) {
    // As a child of the root group the animation cannot outlive it, which is why the lambda may
    // hold the plain root pointer. When the page goes, FFadeAni turns null and the next flash
    // makes a new one.
    auto* ani = new QVariantAnimation(root);
    ani->setDuration(kFlashMs);
    ani->setStartValue(0.5);
    ani->setEndValue(0.0);
    // The root and its items get the same opacity: 0.5 at the start, 0.25 after 400 ms and 0 at
    // the end.
    connect(ani, &QVariantAnimation::valueChanged, ani, [root](const QVariant& value) {
      const float opacity = value.toFloat();
      root->SetLinkAreaOpacity(opacity);
      for (TFeskComponent* com : root->Items()) com->SetLinkAreaOpacity(opacity);
    });
    connect(ani, &QVariantAnimation::finished, ani, [ani] { ani->deleteLater(); });
    FFadeAni = ani;
  }
  // A further click during a flash lets it run on instead of starting it again.
  if (FFadeAni->state() != QAbstractAnimation::Running) platform::StartRunAnimation(FFadeAni);
}

void TFeskPreviewController::OnHookKeyDown(QObject*, quint16& Key, QChar& KeyChar, Qt::KeyboardModifiers) {
  if (FIsTerminate || FIsFreeing || window() == this) return;
  if (Key == 122 && IsViewerMode() && FOnFullScreenChange) FOnFullScreenChange(!FNavigateBar->IsFullScreen());
  // Typing into any text control leaves the letters to it.
  QWidget* focused = QApplication::focusWidget();
  // FKeyPress stays set until a key is released, so holding a letter down toggles its panel once
  // and not with each repeat. The navigation keys below are not held back by it.
  if (!IsTextEditing(focused) && !FKeyPress) {
    if (IsLetter(Key, KeyChar, 'W')) {
      ToggleControllerPanel();
    } else if (IsLetter(Key, KeyChar, 'P')) {
      TogglePageRemark();
    } else if (IsLetter(Key, KeyChar, 'C')) {
      CopyAllText();
    }
  }
  FKeyPress = true;
  // Focus on a child, such as a field in the panel, is not enough: the keys then belong to that
  // child.
  if (focused == this && FLeftPanel != nullptr) {
    if (Key == 36) {
      doNavigate(TNavigateType::stHome);
    } else if (Key == vk::Return) {
      doNavigate(TNavigateType::stPlayback);
    } else if (Key == 37) {
      doNavigate(TNavigateType::stBack);
    } else if (Key == 39) {
      doNavigate(TNavigateType::stForward);
    }
  }
}

// The release of whichever key frees the letter shortcuts again.
void TFeskPreviewController::OnHookKeyUp(QObject*, quint16&, QChar&, Qt::KeyboardModifiers) { FKeyPress = false; }

// Does two things with a press in the window: it brings the focus back to the controller, so that
// the navigation keys work, and it flashes the link areas when the press hit nothing that reacts.
void TFeskPreviewController::OnHookMouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, float X, float Y) {
  if (FIsTerminate || FIsFreeing || GetRootUI().GetManager().IsStopHook()) return;
  QWidget* focused = QApplication::focusWidget();
  // An editor of the text input keeps the focus (a memo as a one-line edit).
  if (IsTextEditing(focused) && FPageworkContainer != nullptr && FPageworkContainer->isAncestorOf(focused)) return;
  // X and Y are measured in the window, the panels' geometry in the controller.
  const QPoint at = mapFrom(window(), QPoint(static_cast<int>(X), static_cast<int>(Y)));
  const auto inside = [at](const QWidget* w) { return w != nullptr && !w->isHidden() && w->geometry().contains(at); };
  // A press in either panel leaves the focus to the control that was pressed there.
  if (inside(FPageRemark) || inside(FLeftPanel)) return;
  QWidget* exit = FNavigateBar->Button(QStringLiteral("Btn_Exit"));
  if (exit != nullptr && exit->isVisible() && exit->rect().contains(exit->mapFrom(this, at))) return;
  setFocus();
  // Link areas that are displayed all the time need no flash, and the navigation bar is not part
  // of the page.
  if (FPageWorker == nullptr || FLeftPanel->GetIsShowLinkHotArea() || inside(FNavigateBar)) return;
  QGraphicsView* view = ScrollArea() != nullptr ? ScrollArea()->View() : nullptr;
  if (view == nullptr) return;
  const QPointF scene = WidgetToScene(view, this, at);
  TFeskComponent* com = nullptr;
  // The scene lists its items from the top down. Each item is followed up its parents to the
  // nearest component, and the first one found wins. The root group is skipped, so empty page
  // space counts as no hit.
  for (QGraphicsItem* item : view->scene()->items(scene)) {
    for (QGraphicsItem* walk = item; walk != nullptr && com == nullptr; walk = walk->parentItem()) {
      auto* candidate = dynamic_cast<TFeskComponent*>(walk);
      if (candidate != nullptr && candidate != FPageWorker->GetRootGroup()) com = candidate;
    }
    if (com != nullptr) break;
  }
  bool flash = com == nullptr;
  if (com != nullptr) {
    TTriggerRecord trigger;
    com->FillTrigger(trigger, com->mapFromScene(scene));
    // A component without a page link, a matching interaction or an external address is treated
    // like empty space.
    flash = !com->HasPageLinkOrComInteraction(trigger) && com->ExternalURL().isEmpty();
  }
  if (flash) FlashLinkAreas();
}

void TFeskPreviewController::OnHookMouseMove(QObject*, Qt::KeyboardModifiers, float X, float Y) {
  // Once the preview is over the handler takes the hooks off by itself.
  if (FIsFreeing || FIsTerminate || FPageWorker == nullptr || !FPageWorker->GetIsPreview()) {
    HookInput(false);
    return;
  }
  if (FIsBlockMoveProc || !FLeftPanel->GetIsShowRemarkWithHover()) return;
  const QPointF at = mapFrom(window(), QPointF(X, Y));
  const QGraphicsView* view = ItemView(FPageWorker);
  TFeskPageWorkerContent* content = FPageWorker->Content();
  TFeskComponent* com = nullptr;
  if (view != nullptr && content != nullptr) {
    const QPointF onContent = content->mapFromScene(WidgetToScene(view, this, at));
    if (content->LocalRect().contains(onContent)) {
      // Components without hit testing have remarks too; hidden ones show none.
      com = FPageWorker->GetTopMostCom(static_cast<float>(onContent.x()), static_cast<float>(onContent.y()), false,
                                       true, true);
    }
  }
  // No remark of its own: the nearest group below the page's root that has one.
  TFeskGroup* root = FPageWorker->GetRootGroup();
  while (com != nullptr && com != root && com->RemarkText().isEmpty()) com = com->ParentGroup();
  // The root's own remark is not shown, and one made of blanks is trimmed to nothing, which hides
  // the bubble.
  const QString remark = com != nullptr && com != root ? com->RemarkText().trimmed() : QString();
  if (remark.isEmpty()) {
    FRemarkLayer->HideLayer();
    return;
  }
  FRemarkLayer->raise();
  // The vertical position is passed first, then the horizontal one.
  FRemarkLayer->ShowLayer(remark, static_cast<float>(at.y()), static_cast<float>(at.x()));
}

bool TFeskPreviewController::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && FIsStarted) {
    // The navigation keys are the preview's while it has the focus, not
    // shortcuts of the window.
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Home:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // Accepting the override makes Qt deliver the key as an ordinary key press instead of
        // triggering a shortcut of the window.
        event->accept();
        return true;
      default:
        break;
    }
  }
  return QWidget::event(event);
}

void TFeskPreviewController::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FLeftPanel->resize(FLeftPanel->width(), height());
  // Read before InitBounds, which places the panel anew; the move below then puts it inside or
  // just outside the right edge according to this value.
  const bool shown = FPageRemark->IsShow();
  FPageRemark->InitBounds();
  if (FPageWorker != nullptr && FPageWorker->GetIsPreview()) {
    FPageRemark->move(shown ? width() - FPageRemark->width() : width(), 0);
    // The space for the page has changed, so zoom and layout are worked out again.
    ApplyRunConfig();
  }
  QPoint bar = FNavigateBar->pos();
  // Keeps the bar inside after shrinking: at x 700 with a width of 200 it moves to 600 in a
  // controller 800 wide. If the bar is wider than the controller it goes to 0.
  if (bar.x() + FNavigateBar->width() > width()) bar.setX(std::max(0, width() - FNavigateBar->width()));
  if (bar.y() + FNavigateBar->height() > height()) bar.setY(std::max(0, height() - FNavigateBar->height()));
  FNavigateBar->move(bar);
  UpdateMask();
}

}  // namespace tavlo
