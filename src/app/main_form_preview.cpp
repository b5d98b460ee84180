// The preview in the main window: its start, the window's preview layout, its
// end.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <utility>

#include "assets/autofit/auto_fit_manager.h"
#include "app/main_actions.h"
#include "app/main_form.h"
#include "app/main_manager.h"
#include "app/open_editors.h"
#include "app/panels/fesk_tree_view.h"
#include "libraries/designsystem/design_plugin_manager.h"
#include "app/panels/simple_project_tree.h"
#include "app/link_drag_manager.h"
#include "app/panels/prop_panel_container.h"
#include "interactions/interactive_panel.h"
#include "components/base/fesk_group.h"
#include "core/app_status.h"
#include "core/function_modules.h"
#include "core/interactive_manager.h"
#include "core/page_links.h"
#include "document/document_globals.h"
#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_work_container.h"
#include "editor/page_worker.h"
#include "editor/page_worker_content.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"
#include "interactions/preview/controller_panel.h"
#include "interactions/preview/frame_local_web_server.h"
#include "interactions/preview/preview_controller.h"
#include "platform/align_layout.h"
#include "platform/main_thread.h"
#include "properties/prop_state_manager.h"
#include "toolkit/alert.h"
#include "toolkit/hint_manager.h"
#include "toolkit/speed_button.h"
#include "toolkit/splitter.h"

namespace tavlo::app {

namespace {

// Takes the main window from a preview request to the running preview and back to editing.
// Act_PreviewExecute waits until no interaction is at work, then StartPreview builds a controller
// and hands it two callbacks: PreviewBeforeStart saves and strips the window's layout,
// OnPreviewControllerEndAfter puts it back. FPreviewStattusData carries the saved view state
// between those two. FCanStartPreview stays false from a start until the old controller has been
// deleted, and FPreviewStartPending remembers a request made in that gap. While the preview runs,
// OnTriggerLinkEvent turns a component's link into page navigation.
constexpr int kPreviewRevealMs = 1000;
// The delay before Act_PreviewExecute ends the running interactions and tries its start once more.
constexpr int kPreviewRetryMs = 10;
constexpr int kPreviewFreeMs = 10;
// How long the window waits for its full-screen size before it paints anyway
// (a window system without a window manager never resizes it).
constexpr int kFullScreenWaitMs = 250;

// Holds the window's paints from the request for full screen until its new
// size arrives: the veil and the preview under it are painted once, at the
// full-screen size, not first at the old size.
class TFullScreenPaintHold final : public QObject {
 public:
  explicit TFullScreenPaintHold(QWidget* AWindow) : QObject(AWindow), FWindow(AWindow) {
    AWindow->installEventFilter(this);
    const QPointer<TFullScreenPaintHold> self(this);
    // The Resize may release and delete this object long before the 250 ms are over, hence the
    // guarded pointer.
    platform::CallLater(this, kFullScreenWaitMs, [self] {
      if (self != nullptr) self->Release();
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != FWindow) return false;
    if (event->type() == QEvent::UpdateRequest) {
      FHeld = true;
      // Returning true keeps the request from the window; FHeld notes that one is owed. However
      // many are swallowed, Release posts a single one.
      return true;
    }
    // The resize itself still reaches the window, because the filter returns false after
    // releasing.
    if (event->type() == QEvent::Resize) Release();
    return false;
  }

 private:
  // The held paint is asked for again: the window does not ask twice.
  void Release() {
    // Both the timer and a Resize can get here; the second call does nothing.
    if (std::exchange(FReleased, true)) return;
    // The filter goes before the request is posted, so the new one cannot be swallowed again. Low
    // priority puts the paint behind the events of normal priority already waiting.
    FWindow->removeEventFilter(this);
    if (FHeld) QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    // Release can run inside this object's own eventFilter, so the deletion has to wait for the
    // event loop.
    deleteLater();
  }

  QWidget* FWindow;
  bool FHeld = false;
  bool FReleased = false;
};

// The project's page tree in the preview's controller panel: read only, and
// opening an item leaves the project's open page alone.
class TPreviewProjectTree final : public IPreviewPageTree {
 public:
  TPreviewProjectTree(QWidget* AParent, TProjectManager* AManager) : FTree(new TFeskSimpleProjectTree(AParent, AManager)) {
    FTree->SetIsAssociationManagerStatus(false);
    FTree->SetIsUserControlClick(true);
    FTree->OnItemClick = [this](TFeskTreeViewItem* item) {
      auto* page = item != nullptr ? dynamic_cast<TFeskPage*>(item->DataSource()) : nullptr;
      if (page != nullptr && OnPageClick) OnPageClick(page);
    };
  }
  // The tree widget can be gone before this wrapper, which is why FTree is a QPointer and is
  // checked here and in Unload. The wrapper does not delete the tree.
  ~TPreviewProjectTree() override {
    if (FTree != nullptr) FTree->SetIsPreview(false);
  }
  QWidget* Widget() override { return FTree; }
  void Load(bool AShowAllPages) override {
    FTree->LoadProject(AShowAllPages);
    FTree->SetIsPreview(true);
    // Collapses the two upper levels; the expansion of deeper items is left as LoadProject made
    // it.
    for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = FTree->topLevelItem(i);
      top->setExpanded(false);
      for (int j = 0; j < top->childCount(); ++j) top->child(j)->setExpanded(false);
    }
  }
  void SelectPage(TFeskPage* APage) override {
    if (APage != nullptr) FTree->OpenPage(APage);
  }
  // The project may be closing: the items go without a look at their pages.
  void Unload() override {
    if (FTree != nullptr) FTree->clear();
  }

 private:
  QPointer<TFeskSimpleProjectTree> FTree;
};

}  // namespace

void TFrm_Main::BindPreviewActions() {
  RegisterPreviewPageTreeFactory([](QWidget* parent, TProjectManager* manager) -> std::unique_ptr<IPreviewPageTree> {
    return std::make_unique<TPreviewProjectTree>(parent, manager);
  });
  FActions->Bind(QStringLiteral("Act_PreviewExecute"), [this] { Act_PreviewExecute(); });
  // The phone preview starts for projects on a mobile platform; for others, or with no page
  // worker, the action does nothing.
  FActions->Bind(QStringLiteral("Act_RunExecute"), [this] {
    if (FPageWorker == nullptr || FFeskPageWorker == nullptr || !FFeskPageWorker->ProjectParams().IsMobilePlatform()) {
      return;
    }
    GetFunctionModules().StartMobilePreview(this);
  });
  // The QR-code button of the toolbar runs the phone preview.
  auto* qrButton = new TLSSpeedButton(Control(QStringLiteral("Btn_QRCode")));
  qrButton->setObjectName(QStringLiteral("Btn_QRCodeRun"));
  qrButton->SetBitmap(LanPreviewPicture(QStringLiteral("lan_preview_qrcode.svg"), 24));
  platform::SetControlAlign(qrButton, platform::TAlignLayout::Client);
  GetHintManager().SetHint(qrButton, MessageStrs()[TFeskMessageID::msgMobilePreview]);
  // Going through the action gives the button the same platform check as Act_Run.
  qrButton->OnClick = [this](QObject*) { FActions->Action("Act_Run")->trigger(); };
}

// Ignored during a link drag or without a current page. With the interactions idle it starts at
// once; otherwise it retries after a short delay.
void TFrm_Main::Act_PreviewExecute() {
  if (TAppRuntimeOptions::IsTrue(QStringLiteral("isLinkDraging"))) return;
  if (FPageWorker == nullptr || FPageWorker->GetCurrentPage() == nullptr) return;
  IInteractiveManager& interactions = GetInteractiveManager();
  if (interactions.GetState() == TInteractiveWorkStateType::wsNone) {
    StartPreview();
    return;
  }
  const QPointer<TFrm_Main> self(this);
  platform::CallLater(this, kPreviewRetryMs, [self] {
    if (self == nullptr) return;
    IInteractiveManager& manager = GetInteractiveManager();
    manager.TerminateAll();
    // The state is read again after the termination: if something is still at work, the user gets
    // an alert and no preview starts.
    if (manager.GetState() != TInteractiveWorkStateType::wsNone) {
      TAlert::Show({TDialogButtonType::BtOk}, MessageStrs()[TFeskMessageID::msgMainPreviewStartError], QString());
      return;
    }
    self->StartPreview();
  });
}

void TFrm_Main::StartPreview() {
  if (FFeskPageWorker == nullptr) return;
  if (!FCanStartPreview) {
    // The last preview has ended but its controller is not freed yet: start once it is.
    if (FPreviewController != nullptr && !FPreviewController->IsStarted()) FPreviewStartPending = true;
    return;
  }
  CommitOpenEditors(FFeskPageWorker, this);
  TAutoFitManager::I().Hide();
  if (FLinkDragManager != nullptr) FLinkDragManager->HideLinkTargetIndicator();
  FCanStartPreview = false;
  // The controller's start writes the page; the groups are left first, as
  // that write would, before the selection goes.
  FFeskPageWorker->EndEditAllGroup();
  if (TFeskGroup* active = FFeskPageWorker->GetActiveGroup()) active->SelNone(true);
  if (FPreviewController != nullptr) return;
  GetAppStatusManager().SetAppStatus(TFeskAppStatus::asPreview);
  GetPropStateManager().Close();
  TMainManager(*this).SetStatusBarVisible(false);
  TDesignSystemPluginManager::I().Preview(true);
  if (!IsViewerMode() && FProjectManager != nullptr && FProjectManager->GetDocument() != nullptr) {
    FProjectManager->GetDocument()->SetLastOpenPage(FFeskPageWorker->GetCurrentPage());
  }
  auto* controller = new TFeskPreviewController(this);
  FPreviewController = controller;
  controller->SetOnFullScreenChange([this](bool value) {
    // Act_FullScreenExecute toggles, so it is called on a real difference: a report of true while
    // FIsFullScreen is already true must not switch full screen off.
    if (value != FIsFullScreen && FActions != nullptr) Act_FullScreenExecute();
  });
  TMainManager(*this).SetClipPreview(true);
  controller->SetPageworkeContainer(FPageWorkContainer);
  controller->SetPageWorker(FFeskPageWorker);
  controller->SetProjectManager(FProjectManager);
  // The callbacks are in place before Start, so a call made during the start finds them.
  controller->FOnStartPreviewvBefore = [this](QObject* sender) { PreviewBeforeStart(sender); };
  controller->FOnEndPreviewAfter = [this](QObject* sender) { OnPreviewControllerEndAfter(sender); };
  TAppRuntimeOptions::SetProperties(QStringLiteral("isFreezedWorker"), true);
  // The viewer shows no veil: its page takes presses at once.
  controller->Start(IsViewerMode() ? 0 : kPreviewRevealMs);
  if (IsViewerMode()) {
    controller->ReadyContinue();
    controller->show();
    return;
  }
  // The preview can end before the reveal. Stopped at 300 ms, its controller is deleted about 10
  // ms later, and the timer at 1000 ms finds null instead of revealing a deleted object or a newer
  // preview.
  const QPointer<TFeskPreviewController> held(controller);
  platform::CallLater(this, kPreviewRevealMs, [held] {
    if (held == nullptr) return;
    held->ReadyContinue();
    held->show();
    // Nothing under the veil was painted, and components lay out their input
    // areas as they paint: the revealed preview is painted before any input.
    held->window()->repaint();
  });
}

TFeskPreviewController* TFrm_Main::PreviewController() const { return FPreviewController; }

// Returns true if a started preview was told to stop. The controller object outlives this call;
// its deletion is left to the end callback.
bool TFrm_Main::StopPreview() {
  if (FPreviewController == nullptr || !FPreviewController->IsStarted()) return false;
  FPreviewController->Stop();
  return true;
}

void TFrm_Main::PreviewBeforeStart(QObject*) {
  // Saved before anything below changes it: the full-screen toggle and the ruler and guide
  // switches would overwrite these values. Without a page container both view flags are saved as
  // false.
  FPreviewStattusData.FullScreen = FIsFullScreen;
  FPreviewStattusData.ShowGuide = FPageWorkContainer != nullptr && FPageWorkContainer->IsShowGuideLines();
  FPreviewStattusData.ShowRule = FPageWorkContainer != nullptr && FPageWorkContainer->IsShowRuler();
  if (!IsViewerMode() && !FIsFullScreen && FActions != nullptr) {
    // Installed before the toggle, so that the resize it causes is already watched.
    new TFullScreenPaintHold(this);
    Act_FullScreenExecute();
  }
  if (FPreviewController != nullptr) FPreviewController->ShowFullScreenAlertWindow();
  // Called while the panels are still showing, before the loop below hides them.
  StorePanelLayout();
  if (FPageWorkContainer != nullptr) {
    if (FPageWorkContainer->IsShowGuideLines()) FPageWorkContainer->SetIsShowGuideLines(false);
    FPageWorkContainer->SetIsShowRuler(false);
  }
  for (const char* name : {"Rect_LeftPanel", "Lay_RightPanel", "Rect_Toolbar"}) {
    if (QWidget* control = Control(QString::fromLatin1(name))) control->hide();
  }
  TMainManager(*this).SetClipPreview(true);
  Splitter_Left->hide();
  Splitter_Right->hide();
  GetFunctionModules().StopMobilePreview();
  if (FPropPanelContainer != nullptr && FPropPanelContainer->InteractivePanel() != nullptr) {
    FPropPanelContainer->InteractivePanel()->Clear();
  }
  if (FFeskPageWorker != nullptr) {
    // Cuts off what page items draw outside the content's shape; the flag is cleared again when
    // the preview ends.
    FFeskPageWorker->Content()->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
  }
}

void TFrm_Main::OnPreviewControllerEndAfter(QObject*) {
  const bool viewer = IsViewerMode();
  TMainManager(*this).SetClipPreview(false);
  if (!viewer) {
    const TAppOption& option = GetAppOption();
    Control(QStringLiteral("Rect_LeftPanel"))->setVisible(option.IsLeftPanelVisible);
    Control(QStringLiteral("Lay_RightPanel"))->setVisible(option.IsRightPanelVisible);
    Splitter_Left->show();
    Splitter_Right->show();
    Control(QStringLiteral("Rect_Toolbar"))->show();
    if (FFeskPageWorker != nullptr) {
      FFeskPageWorker->Content()->setFlag(QGraphicsItem::ItemClipsChildrenToShape, false);
    }
  }
  GetAppStatusManager().RestoreAppStatus(TFeskAppStatus::asPreview);
  // The viewer exists for its preview alone, so the window closes here and none of the editing
  // layout below is restored.
  if (viewer) {
    close();
    return;
  }
  // Comes after the panels were shown by the application options, so the layout record has the
  // last word: LeftVisible false hides the left panel again.
  SetLeftPanelHidden(!FPanelLayRec.LeftVisible);
  SetRightPanelHidden(!FPanelLayRec.RightVisible);
  TMainManager(*this).SetStatusBarVisible(true);
  TDesignSystemPluginManager::I().Preview(false);
  // Toggles back only on a difference. Started windowed, the saved value is false and
  // FIsFullScreen is now true, so it toggles; if the user left full screen during the preview,
  // both are false and nothing happens.
  if (FIsFullScreen != FPreviewStattusData.FullScreen && FActions != nullptr) {
    Act_FullScreenExecute();
  }
  TMainManager(*this).RefreshPagePropPanel();
  if (FPageWorkContainer != nullptr) {
    FPageWorkContainer->SetIsShowRuler(FPreviewStattusData.ShowRule);
    if (FPreviewStattusData.ShowGuide && !FPageWorkContainer->IsShowGuideLines()) {
      FPageWorkContainer->SetIsShowGuideLines(true);
    }
  }
  TAppRuntimeOptions::SetProperties(QStringLiteral("isFreezedWorker"), false);
  const QPointer<TFrm_Main> self(this);
  // This method runs inside a callback held by the controller, so deleting it right here would
  // destroy the object still on the call stack.
  platform::CallLater(this, kPreviewFreeMs, [self] {
    if (self == nullptr) return;
    // The deletion comes before the flag and the restart, since StartPreview gives up while a
    // controller is still set.
    delete self->FPreviewController.data();
    // Every F5 after the end is taken: no cool-down refuses one silently.
    self->FCanStartPreview = true;
    // The flag is reset as it is read, so several presses in the gap give one start, and that
    // start passes all the checks of Act_PreviewExecute again.
    if (std::exchange(self->FPreviewStartPending, false)) self->Act_PreviewExecute();
  });
  RequestActionsUpdate();
}

void TFrm_Main::OnTriggerLinkEvent(TFeskComponent* ACom, __TFeskLink* ALink) {
  if (ACom == nullptr || ALink == nullptr || FPreviewController == nullptr || FPageWorker == nullptr ||
      !FPageWorker->GetIsPreview()) {
    return;
  }
  const QString target = ALink->TargetPageID();
  // Checked before the page lookup, because this target is a command and not a page ID.
  if (target == QLatin1String("command:back")) {
    FPreviewController->GoBack();
    return;
  }
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  if (document == nullptr || document->FindPageByID(target) == nullptr) {
    TAlert::Show({TDialogButtonType::BtOk}, MessageStrs()[TFeskMessageID::msgPreviewPageNotExist], QString());
    // Clearing a link empties its target; the area goes with it.
    for (int i = 0; i < ACom->Links()->Count(); ++i) {
      if (ACom->Links()->Items(i)->TargetPageID() == target) ACom->Links()->Items(i)->Clear();
    }
    ACom->Repaint();
    return;
  }
  FPreviewController->SkipPage(ALink);
}

}  // namespace tavlo::app
