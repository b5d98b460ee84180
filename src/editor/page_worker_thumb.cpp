// The page thumbnail the project keeps for each page.

#include <QPointer>

#include "components/base/fesk_root_group.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/overlays/select_frame.h"
#include "editor/page_worker.h"
#include "editor/picture_switches.h"
#include "editor/worker_params.h"
#include "toolkit/snapshots.h"

namespace tavlo {

namespace {
// The thumbnail is requested in a 160 by 160 box, whatever the shape of the page.
constexpr qreal kPageThumbSide = 160;
}  // namespace

QImage TFeskPageWorker::CreatePageThumb() {
  if (FRootGroup == nullptr) return {};
  // Each temporary change below hands its reversal to this local object. There are two returns
  // after the changes and neither restores anything itself, so the reversals depend on the
  // object's lifetime.
  TPictureSwitches switches;
  const bool frameShown = FSelFrame != nullptr && FSelFrame->isVisible();
  if (FSelFrame != nullptr) {
    FSelFrame->setVisible(false);
    // The earlier visibility is captured, so a frame that was already hidden stays hidden
    // afterwards.
    switches.Add([this, frameShown] {
      if (FSelFrame != nullptr) FSelFrame->setVisible(frameShown);
    });
  }
  if (FActiveGroup != nullptr) {
    QList<QPointer<TFeskComponent>> marked;
    for (TFeskComponent* com : FActiveGroup->SelItems()) {
      com->SetIsMakingSnapShot(true);
      marked.append(com);
    }
    // The list is captured by value because it goes out of scope before the restore runs. Its
    // guarded pointers turn null for components destroyed in the meantime.
    switches.Add([marked] {
      for (const QPointer<TFeskComponent>& com : marked) {
        if (com != nullptr) com->SetIsMakingSnapShot(false);
      }
    });
  }
  const bool grid = FParams->IsShowGrid();
  FParams->SetIsShowGrid(false);
  switches.Add([this, grid] { FParams->SetIsShowGrid(grid); });
  const QSizeF side(kPageThumbSide, kPageThumbSide);
  const TFeskPlatform platform = GetPageDocumentPlatform();
  // These three platforms are pictured as the whole page, with the document's background colour
  // when there is one.
  if (platform == TFeskPlatform::MtMobile || platform == TFeskPlatform::MtPad || platform == TFeskPlatform::MtDesktop) {
    FRootGroup->SetIsApplyColor(true);
    switches.Add([this] {
      FRootGroup->SetIsApplyColor(false);
      FRootGroup->Repaint();
    });
    if (FCurrentPage != nullptr && FCurrentPage->GetPageDocument() != nullptr) {
      FRootGroup->SetApplyColor(FCurrentPage->GetPageDocument()->GetBackgroundColor());
    }
    return CreateThumbnailInScope(FRootGroup, FRootGroup->LocalRect(), side, 0, 1);
  }
  // Other platforms are cropped to the area their components take up; an empty page has no such
  // area and falls back to the full page rectangle.
  const QRectF scope = FRootGroup->Items().isEmpty() ? FRootGroup->LocalRect()
                                                     : FRootGroup->GetAvailableComsRect(FRootGroup->Items());
  return CreateThumbnailInScope(FRootGroup, scope, side, 0, 1);
}

}  // namespace tavlo
