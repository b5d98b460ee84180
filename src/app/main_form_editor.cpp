// The main window's page editor: its creation with the editor settings, the
// wiring of its events, and its disposal.

#include <QGraphicsObject>
#include <QScopeGuard>

#include "assets/autofit/auto_fit_manager.h"
#include "app/link_ani_layer.h"
#include "app/main_facade.h"
#include "app/main_form.h"
#include "app/main_form_export.h"
#include "app/main_manager.h"
#include "components/base/com_model_manager.h"
#include "components/base/fesk_group.h"
#include "core/cloud_sync_service.h"
#include "editor/overlays/format_painter_layer.h"
#include "editor/page_cache.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "document/document_globals.h"
#include "foundation/app_option.h"

namespace tavlo::app {

void TFrm_Main::CreatePageWorker(const TFeskProjectParams& AParams) {
  if (FFeskPageWorker != nullptr || FPageWorkContainer == nullptr) return;
  auto* worker = new TFeskPageWorker(FPageWorkContainer->ScrollArea(), AParams, FWorkerFixViewAreaSize);
  FFeskPageWorker = worker;
  SetPageWorker(worker, worker);
  FPageWorkContainer->SetWorker(worker);
  FPageWorkContainer->ScrollArea()->ScrollTo(0, 0);
  if (FFormatPainterLayer != nullptr) FFormatPainterLayer->SetPageWorker(worker);
  // The side panel and its interaction panel take the editor with the event
  // bindings; the target selector asks for it when a pick starts. The guide
  // colour and the menus follow the event bindings.
  if (FLinkAniLayout != nullptr) FLinkAniLayout->MoveInto(FPageWorkContainer);
  BindPageWorkerEvents();
  BindPageWorkerMenus();
  BindScrollClip(worker);

  const TWorkerData& settings = GetAppOption().Worker();
  const TPreviewData& preview = GetAppOption().Preview();
  TFeskWorkerParams* params = worker->Params();
  params->SetIsSnapAlign(settings.IsSnapAlign);
  params->SetIsSnapToGrid(settings.IsSnapToGrid);
  params->SetIsShowGrid(settings.IsShowGrid);
  params->SetSnapGridSize(settings.GridSize);
  params->SetFreezeState(settings.GroupFreezeBgTransparency);
  params->SetIsDisplayLinkArea(preview.IsPreviewDisplayLinkArea);
  params->SetIsDisplayLinkAreaWhenHover(preview.IsPreviewLinkAreaWhenHover);
  params->SetSnapAlignLineColor(settings.SnapLineColor);
  params->SetGridLineColor(settings.GridLineColor);
  params->SetIsShellFrameDrawDefault(settings.IsPageWorkShellFrameDefault);
  params->SetShellFrameFillColor(settings.PageWorkerShellFrameFillColor);
  params->SetShellFrameStrokeColor(settings.PageWorkerShellFrameStrokeColor);
  params->SetMultiComAdjustBoundMode(settings.MultiComAdjustBoundMode);

  SwitchEditLayout(true);
  ComModelManager().SetPlatforms(AParams.FeskPlatform);
  BuildComLibraryLists(ComModelManager().Models());
  StartScreenAfterProjectOpened();
  if (IFeskSelectFrame* frame = worker->GetSelFrame()) frame->AsControl()->setFocus();
  FCacheAdapter = std::make_unique<TFeskCacheAdapter>(worker, FProjectManager);
  FCacheAdapter->SetScrollClipManager(FScrollClipMananger);
  GetCacheManager()->SetCacheAdapter(FCacheAdapter.get());
  OutlineTreeTakeWorker(worker);
  if (FExport != nullptr) FExport->EditorBound(FProjectManager, worker);
  if (!IsViewerMode()) {
    TAutoFitManager::I().SetPageWorker(worker);
    ICloudProjectSyncManager& cloud = GetCloudProjectSyncManager();
    cloud.SetPageWorker(worker);
    cloud.SetProjectManager(FProjectManager);
  }
}

void TFrm_Main::BindPageWorkerEvents() {
  TFeskPageWorker* worker = FFeskPageWorker;
  BindInsertPageWorkerEvents();
  worker->OnError = [this](QObject*, const QString& name) { TMainManager(*this).OnError(name); };
  worker->OnZoomChange = [this](QObject*, float oldValue, float) { TMainManager(*this).OnZoomChange(oldValue); };
  worker->OnContentChanged = [this](QObject*, TPageContentChangedType type) {
    TMainManager(*this).OnContentChanged(type);
  };
  worker->OnContentSizeChanged = [this](QObject*, float oldWidth, float oldHeight, float newWidth, float newHeight) {
    TMainManager(*this).OnContentSizeChanged(oldWidth, oldHeight, newWidth, newHeight);
  };
  worker->OnLibraryChange = [this](TLibType type) { TMainManager(*this).OnLibraryChange(type); };
  worker->OnGroupChainChange = [this](QObject*, const QList<TFeskComponent*>& chain) {
    TMainManager(*this).OnGroupChainChange(chain);
  };
  worker->OnSelectedItemChange = [this](QObject*) { TMainManager(*this).OnSelectedItemChange(); };
  worker->OnAfterPageLoad = [this](QObject*, TFeskPage*) { TMainManager(*this).OnAfterPageLoad(); };
  worker->OnTextInputerVisibleChange = [this](QObject*, bool visible, int) {
    TMainManager(*this).OnTextInputerVisibleChange(visible);
  };
  worker->OnOrientationChanged = [this](QObject*, TFeskScreenOrientation value) { OnOrientationChanged(value); };
  worker->OnShellFrameChanged = [this](QObject*) { OnShellFrameChanged(); };
  worker->SetOnRotateScreen([this](QObject* sender) {
    // The button stays off while the page turns, also when turning fails.
    QPointer<QGraphicsObject> button = qobject_cast<QGraphicsObject*>(sender);
    if (button != nullptr) button->setEnabled(false);
    const auto enableAgain = qScopeGuard([button] {
      if (button != nullptr) button->setEnabled(true);
    });
    DoChangeScreenOrientation();
  });
  worker->OnSkipToTargetPage = [this](QObject*, const QString& comID, const QString& pageID) {
    TMainManager(*this).OnSkipToTargetPage(comID, pageID);
  };
  worker->OnAssistActionExecute = [this](QObject*, TFeskComponent* com, int kind) {
    if (com == nullptr) return;
    if (kind == static_cast<int>(TFeskComAssistActionKind::asCrop)) DoCropImage(com);
    if (kind == static_cast<int>(TFeskComAssistActionKind::asBreak)) doBreakImage(com);
  };
  // Before a page load only the scroll clip, the guide lines and the outline
  // tree have anything to do; the inspector's enable and visibility reports,
  // property changes and assist actions go to the side panel, and the curve
  // adjuster's presses to the scroll clip. Each is bound once its receiver
  // exists.
  BindComEvents(worker->GetActiveGroup(), false);
  BindPropertyPanelEvents();
}

void TFrm_Main::ClosePageWork() {
  if (FFeskPageWorker == nullptr) return;
  if (FCacheAdapter != nullptr) {
    if (GetCacheManager()->CacheAdapter() == FCacheAdapter.get()) GetCacheManager()->SetCacheAdapter(nullptr);
    FCacheAdapter.reset();
  }
  OutlineTreeTakeWorker(nullptr);
  // The editor is freed below: the personal cloud may not keep reaching it. It
  // keeps the project manager, which a closing synchronisation still needs.
  GetCloudProjectSyncManager().SetPageWorker(nullptr);
  if (FExport != nullptr) FExport->EditorGone();
  // The page is written back before anything is taken apart, so a failure
  // leaves the editor whole.
  FFeskPageWorker->Clear(false, true);
  FreePageWorker();
  FGuideLinesPage = nullptr;
  if (FPageWorkContainer != nullptr) FPageWorkContainer->Close();
}

void TFrm_Main::FreePageWorker() {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr) return;
  FFeskPageWorker = nullptr;
  // Nobody may reach the editor once it is gone, the facade included.
  SetPageWorker(nullptr, nullptr);
  if (FPageWorkContainer != nullptr) FPageWorkContainer->SetWorker(nullptr);
  delete worker;
}

}  // namespace tavlo::app
