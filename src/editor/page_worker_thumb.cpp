// The page thumbnail the project keeps for each page.

#include <QPointer>
#include <QScopeGuard>

#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "editor/worker_params.h"
#include "toolkit/snapshots.h"

namespace tavlo {

namespace {
constexpr qreal kPageThumbSide = 160;
}  // namespace

QImage TFeskPageWorker::CreatePageThumb() {
  if (FRootGroup == nullptr) return {};
  const bool frameShown = FSelFrame != nullptr && FSelFrame->isVisible();
  if (FSelFrame != nullptr) FSelFrame->setVisible(false);
  QList<QPointer<TFeskComponent>> marked;
  if (FActiveGroup != nullptr) {
    for (TFeskComponent* com : FActiveGroup->SelItems()) {
      com->SetIsMakingSnapShot(true);
      marked.append(com);
    }
  }
  const bool grid = FParams->IsShowGrid();
  FParams->SetIsShowGrid(false);
  // Every switch goes back, also when painting fails.
  const auto restore = qScopeGuard([&] {
    for (const QPointer<TFeskComponent>& com : std::as_const(marked)) {
      if (com != nullptr) com->SetIsMakingSnapShot(false);
    }
    if (FSelFrame != nullptr) FSelFrame->setVisible(frameShown);
    FParams->SetIsShowGrid(grid);
  });
  const QSizeF side(kPageThumbSide, kPageThumbSide);
  const TFeskPlatform platform = GetPageDocumentPlatform();
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad || platform == TFeskPlatform::MtDesktop) {
    FRootGroup->SetIsApplyColor(true);
    const auto plain = qScopeGuard([this] {
      FRootGroup->SetIsApplyColor(false);
      FRootGroup->Repaint();
    });
    if (FCurrentPage != nullptr && FCurrentPage->GetPageDocument() != nullptr) {
      FRootGroup->SetApplyColor(FCurrentPage->GetPageDocument()->GetBackgroundColor());
    }
    return CreateThumbnailInScope(FRootGroup, FRootGroup->LocalRect(), side, 0, 1);
  }
  const QRectF scope = FRootGroup->Items().isEmpty() ? FRootGroup->LocalRect()
                                                     : FRootGroup->GetAvailableComsRect(FRootGroup->Items());
  return CreateThumbnailInScope(FRootGroup, scope, side, 0, 1);
}

}  // namespace tavlo
