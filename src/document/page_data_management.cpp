/*
 * Counts open load brackets and trims the loaded-page list when the outermost one closes, handing
 * the oldest pages to the registered event until the limit holds.
 */
#include "document/page_data_management.h"

#include <QMutexLocker>

#include "document/page_tree.h"
#include "foundation/assertions.h"

namespace tavlo {

TFeskDocumentPageDataManagement::~TFeskDocumentPageDataManagement() = default;

void TFeskDocumentPageDataManagement::BeginLoadPageData() {
  QMutexLocker lock(&FLock);
  ++FCacheCounter;
}

void TFeskDocumentPageDataManagement::EndLoadPageData() {
  QMutexLocker lock(&FLock);
  --FCacheCounter;
  if (FCacheCounter == 0) CleanUp();
}

void TFeskDocumentPageDataManagement::AddLoadedPage(TFeskAbstractPage* APage) {
  if (APage == nullptr) return;
  BeginLoadPageData();
  try {
    // Removing first moves a page already listed to the newest end and keeps it listed once.
    FLoadPageList.removeAll(APage);
    FLoadPageList.append(APage);
  } catch (...) {
    EndLoadPageData();
    throw;
  }
  EndLoadPageData();
}

void TFeskDocumentPageDataManagement::RemoveLoadedPage(TFeskAbstractPage* APage) {
  FLoadPageList.removeAll(APage);
}

void TFeskDocumentPageDataManagement::RegisterCleanPageDataEvent(TCleanPageDataEvent AEvent) {
  FOnCleanPageEvent = std::move(AEvent);
}

void TFeskDocumentPageDataManagement::CleanUp() {
  if (!FOnCleanPageEvent || FWorkerMode != TPageDataManagementWorkerMode::wmAutoManagement) return;
  if (FLoadPageList.size() <= FMaxAllowPageCount) return;
  AssertTrue(FMaxAllowPageCount >= 1, QStringLiteral("The loaded-page limit must be at least 1"));
  // With a limit of 20 and 22 pages listed, the two at the front go.
  while (FLoadPageList.size() > FMaxAllowPageCount) {
    TFeskAbstractPage* page = FLoadPageList.first();
    try {
      FOnCleanPageEvent(page);
    } catch (...) {
      FLoadPageList.clear();
      return;
    }
    // A page still loaded after the event ends the trimming; the list is emptied, so the remaining
    // pages count towards the limit only once added again.
    if (page->IsLoaded()) {
      FLoadPageList.clear();
      return;
    }
    FLoadPageList.removeAll(page);
  }
}

}  // namespace tavlo
