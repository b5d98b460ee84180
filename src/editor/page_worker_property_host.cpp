/*
 * Each call asks FWorker for the editor again and keeps nothing, so an answer follows the page
 * that is open now. With no editor every method has its own fallback, such as the scroll box area,
 * the application option or false. The constructor puts the object in place as the property editor
 * host and the destructor takes it out.
 */
#include "editor/page_worker_property_host.h"

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "foundation/app_option.h"

namespace tavlo {

TPageWorkerPropertyHost::TPageWorkerPropertyHost(QObject* AOwner, std::function<TFeskPageWorker*()> AWorker)
    : QObject(AOwner), FWorker(std::move(AWorker)) {
  RegisterPropertyEditorHost(this);
}

TPageWorkerPropertyHost::~TPageWorkerPropertyHost() {
  // Another host may have been registered since, so only an entry that still points here is
  // cleared.
  if (PropertyEditorHost() == this) RegisterPropertyEditorHost(nullptr);
}

bool TPageWorkerPropertyHost::IsEditingScrollBox() {
  TFeskPageWorker* worker = FWorker();
  // Without an editor the panels fall back to the scroll box's open area.
  return worker == nullptr || worker->IsEditingScrollBox;
}

QRectF TPageWorkerPropertyHost::GetComsAvailablePositionArea() {
  TFeskPageWorker* worker = FWorker();
  return worker != nullptr ? worker->GetComsAvailablePositionArea() : ScrollBoxPlacementArea();
}

QRectF TPageWorkerPropertyHost::GetComsBoundRect(const QList<TFeskComponent*>& AComList) {
  TFeskPageWorker* worker = FWorker();
  TFeskGroup* group = worker != nullptr ? worker->GetActiveGroup() : nullptr;
  if (group != nullptr) return group->GetAvailableComsRect(AComList);
  // A null rectangle adds nothing to united(), so the first component sets the result and an empty
  // list gives a null rectangle. Components at (0, 0) and (20, 5), both 10 by 10, give 30 by 15.
  QRectF rect;
  for (const TFeskComponent* com : AComList) {
    rect = rect.united(QRectF(com->GetX(), com->GetY(), com->Width(), com->Height()));
  }
  return rect;
}

TMultiComAdjustBoundMode TPageWorkerPropertyHost::GetMultiComAdjustBoundMode() {
  TFeskPageWorker* worker = FWorker();
  return worker != nullptr ? worker->Params()->MultiComAdjustBoundMode()
                           : GetAppOption().Worker().MultiComAdjustBoundMode;
}

bool TPageWorkerPropertyHost::IsPhoneProject() {
  TFeskPageWorker* worker = FWorker();
  if (worker == nullptr) return false;
  const TFeskPlatform platform = worker->GetPageDocumentPlatform();
  return platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad;
}

}  // namespace tavlo
