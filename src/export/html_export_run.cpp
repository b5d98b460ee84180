/*
 * Works through the pages one event-loop turn at a time: Schedule queues Next, Next draws one page
 * and hands the picture to Encode, and each finished encoding queues Next again. Once no page is
 * left to draw and no encoding is running, Next passes control to WritePackage, which ends in the
 * FDone callback. The counters FNext, FInFlight and FEncoded tell the steps apart, and an error in
 * FError stops further drawing but still lets running encodings finish.
 */
#include "export/html_export_run.h"

#include <QTimer>
#include <utility>

#include "document/fesk_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "export/export_job.h"

namespace tavlo {

namespace {
// Drawn pictures waiting for the pool: enough to keep it busy, few enough to
// bound the memory of raw images.
constexpr int kMaxInFlight = 4;
}  // namespace

// FPages is read from FJob because AJob has already been moved from; this relies on FJob being
// declared before FPages in the class.
THtmlExportRun::THtmlExportRun(QObject* AParent, std::shared_ptr<THtmlExportJob> AJob, TProjectManager* AManager,
                               TFeskPageWorker* AWorker, TProgress AProgress, TDone ADone)
    : QObject(AParent),
      FJob(std::move(AJob)),
      FManager(AManager),
      FWorker(AWorker),
      FProgress(std::move(AProgress)),
      FDone(std::move(ADone)),
      FPages(FJob->PagesToPicture()) {
  // One empty slot per page, so an encoding that finishes out of order still lands at its page's
  // index.
  FPictures.resize(FPages.size());
  FOriginal = AWorker != nullptr ? AWorker->GetCurrentPage() : nullptr;
}

void THtmlExportRun::Start() { Schedule(); }

// Requests made before the timer fires fold into one: two encodings ending together cause a single
// Next. The timer is bound to this object, so a destroyed run gets no late call.
void THtmlExportRun::Schedule() {
  if (FScheduled || FWriting) return;
  FScheduled = true;
  QTimer::singleShot(0, this, [this] {
    FScheduled = false;
    Next();
  });
}

void THtmlExportRun::Next() {
  const bool drawing = FNext < FPages.size() && FWorker != nullptr && !FError;
  if (drawing) {
    // With six pages and no encoding finished, four turns draw pages 0 to 3 and the fifth returns
    // here without queuing another.
    if (FInFlight >= kMaxInFlight) return;  // a finished encoding calls again
    THtmlPagePicture picture;
    const qsizetype index = FNext++;
    TFeskDocument* document = FManager != nullptr ? FManager->GetDocument() : nullptr;
    // The page is looked up by ID in its own turn, since the document can change between turns.
    TFeskPage* page = document != nullptr ? document->FindPageByID(FPages.at(index).LiveID) : nullptr;
    if (page != nullptr && TryReadPage(page) == nullptr) {
      FUnreadable << page->Title();
      // A page without a picture counts as done too, so the progress can still reach the total.
      ++FEncoded;
    } else if (DrawHtmlPagePicture(FWorker, FManager, FPages.at(index), picture)) {
      Encode(std::move(picture), index);
    } else {
      ++FEncoded;
    }
    if (FProgress) FProgress(FEncoded, static_cast<int>(FPages.size()));
    Schedule();
    return;
  }
  // The last encoding to finish queues the turn that gets past this line.
  if (FInFlight > 0) return;
  WritePackage();
}

void THtmlExportRun::Encode(THtmlPagePicture APicture, qsizetype AIndex) {
  ++FInFlight;
  RunExportJob<THtmlPagePicture>(
      this,
      [picture = std::move(APicture)](TExportJobProgress&) mutable {
        EncodeHtmlPagePicture(picture);
        return picture;
      },
      [this, AIndex](std::optional<THtmlPagePicture> APicture, std::exception_ptr AError) {
        --FInFlight;
        ++FEncoded;
        // The first error is kept; later ones do not replace it.
        if (AError && !FError) FError = AError;
        if (APicture) FPictures[AIndex] = std::move(*APicture);
        if (FProgress) FProgress(FEncoded, static_cast<int>(FPages.size()));
        Schedule();
      });
}

void THtmlExportRun::WritePackage() {
  // Set first, so that Schedule queues no further turn while the package is written.
  FWriting = true;
  if (FWorker != nullptr && FOriginal != nullptr && FWorker->GetCurrentPage() != FOriginal) {
    try {
      FWorker->LoadPage(FOriginal, false, true);
    } catch (const std::exception&) {
      // The package does not depend on the page shown afterwards.
    }
  }
  // The package goes on without their pictures.
  NameUnreadablePages(std::exchange(FUnreadable, {}));
  if (FError) {
    FDone(std::nullopt, FError);
    return;
  }
  // Pictures reach the job in page order, whatever order they were encoded in; empty slots are
  // skipped.
  for (std::optional<THtmlPagePicture>& picture : FPictures) {
    if (picture) FJob->AddPicture(std::move(*picture));
  }
  FPictures.clear();
  std::shared_ptr<THtmlExportJob> job = FJob;
  RunExportJob<QString>(
      this,
      [job](TExportJobProgress& AProgress) mutable {
        // The job's temporary fragment goes with its last holder.
        const std::shared_ptr<THtmlExportJob> held = std::move(job);
        return held->Run(&AProgress);
      },
      [this](std::optional<QString> APath, std::exception_ptr AError) {
        FJob.reset();
        FDone(std::move(APath), AError);
      },
      FProgress);
}

}  // namespace tavlo
