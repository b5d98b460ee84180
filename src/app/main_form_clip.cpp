// The scroll clip of phone and pad pages: the band of a tall page that
// scrolls in the prototype, kept in the page document.

#include <algorithm>

#include "app/main_form.h"
#include "app/main_manager.h"
#include "components/base/fesk_group.h"
#include "document/document_globals.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/overlays/clip_scrolls.h"
#include "editor/page_worker.h"
#include "foundation/rounding.h"

namespace tavlo::app {

namespace {
bool IsClipPlatform(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}
}  // namespace

// Connects the clip manager to a page worker. Other platforms and a null worker leave the manager
// untouched; otherwise it must already exist.
void TFrm_Main::BindScrollClip(TFeskPageWorker* AWorker) {
  if (AWorker == nullptr || !IsClipPlatform(AWorker->ProjectParams().FeskPlatform)) return;
  TScrollClipManager* clip = FScrollClipMananger;
  clip->SetPageWorker(AWorker);
  clip->OnClipAreaRectChanged = [this](QObject*, const QRectF&, const QRectF& next) { OnClipAreaRectChanged(next); };
  clip->OnCtrlPointPressDown = [this](QObject*) {
    if (FFeskPageWorker != nullptr && FFeskPageWorker->GetActiveGroup() != nullptr)
      FFeskPageWorker->GetActiveGroup()->SelNone(true);
  };
  // Reports of the page being left are not the next page's.
  auto before = AWorker->OnBeforePageLoad;
  // The handler set earlier is kept by value and runs first, so other listeners are not lost.
  // Disabling the manager makes OnClipAreaRectChanged drop its reports until ApplyPageClipArea
  // enables it again.
  AWorker->OnBeforePageLoad = [clip, before](QObject* sender, TFeskPage* page) {
    if (before) before(sender, page);
    clip->SetEnabled(false);
  };
}

void TFrm_Main::OnClipAreaRectChanged(const QRectF& ANewValue) {
  TFeskPageWorker* worker = FFeskPageWorker;
  if (worker == nullptr || worker->GetCurrentPage() == nullptr || !FScrollClipMananger->Enabled()) return;
  TFeskPageDocument* document = worker->GetCurrentPage()->GetPageDocument();
  // An unchanged rectangle returns here; otherwise the page would be marked modified without an
  // edit.
  if (document == nullptr || document->GetClipArea() == ANewValue) return;
  document->SetClipArea(ANewValue);
  worker->SetCurrentPageIsModified(true);
}

// Loads the current page's stored area into the manager. Enabling comes last, so that after a page
// load the layout reports raised here are ignored and not taken for edits. Without a page or
// document the band is 0 to 0.
void TMainManager::ApplyPageClipArea() {
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TScrollClipManager* clip = FForm.FScrollClipMananger;
  if (worker == nullptr || clip == nullptr || !IsClipPlatform(worker->ProjectParams().FeskPlatform)) return;
  if (clip->IsPreview()) return;
  clip->Reset();
  TFeskPage* page = worker->GetCurrentPage();
  const QRectF stored = page != nullptr && page->GetPageDocument() != nullptr ? page->GetPageDocument()->GetClipArea()
                                                                              : QRectF();
  clip->ChangeLayout(true, static_cast<float>(stored.top()), static_cast<float>(stored.bottom()));
  clip->SetEnabled(true);
}

void TMainManager::SetClipPreview(bool AOn) {
  TScrollClipManager* clip = FForm.FScrollClipMananger;
  if (clip == nullptr) return;
  if (AOn) {
    clip->SetIsCtrlPointVisible(false);
    clip->SetIsPreview(true);
    return;
  }
  // Must come before ApplyPageClipArea, which returns at once while the manager is in preview.
  clip->SetIsPreview(false);
  // The markers show again where the page is taller than the screen.
  if (!IsViewerMode()) ApplyPageClipArea();
}

void TMainManager::UpdatePageClipArea(float AOldWidth, float AOldHeight, float ANewWidth, float ANewHeight) {
  Q_UNUSED(AOldWidth);
  Q_UNUSED(ANewWidth);
  TFeskPageWorker* worker = FForm.FFeskPageWorker;
  TScrollClipManager* clip = FForm.FScrollClipMananger;
  if (worker == nullptr || clip == nullptr || !IsClipPlatform(worker->ProjectParams().FeskPlatform)) return;
  if (AOldHeight <= 0 || !clip->Enabled()) return;
  // The footer keeps its height.
  const float bottom = std::min(ANewHeight, ANewHeight - (AOldHeight - clip->BottomValue()));
  // Example: the height grows from 1000 to 1200 with the bottom at 900. The footer is 100, so the
  // new bottom is 1100. A bottom that lay below the old page end is capped at the new height. The
  // top stays put.
  clip->ChangeLayout(true, clip->TopValue(), bottom);
  // Stores the rectangle the manager reports after the change, so the document matches what it
  // shows.
  if (TFeskPageDocument* document = worker->GetPageDocument()) document->SetClipArea(clip->GetClipAreaRect());
}

}  // namespace tavlo::app
