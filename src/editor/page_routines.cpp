/*
 * Holds no state: each function checks its pointers, returns quietly when one is missing, and
 * writes into objects owned elsewhere. A link has two ends, the component that carries it and a
 * source record on the page it names; the add or remove pass walks the component's links to bring
 * those records in line. The other functions work on whichever page the editor shows at the time
 * of the call.
 */
#include "editor/page_routines.h"

#include "components/base/fesk_component.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "core/page_links.h"
#include "document/com_link_sources.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "document/project_manager.h"
#include "editor/page_worker.h"
#include "foundation/rounding.h"

namespace tavlo {

void UpdateComLinkSourceInPage(TProjectManager* manager, TFeskPage* page, TFeskComponent* component,
                               bool add) {
  if (manager == nullptr || component == nullptr || component->Links() == nullptr) return;
  TFeskDocument* document = manager->GetDocument();
  // A record names its source page; without one there is nothing to record.
  if (document == nullptr || page == nullptr) return;
  TFeskLinks* links = component->Links();
  const TFeskLinkSourceQueryParameter query{page->ID(), component->ID()};
  for (int i = 0; i < links->Count(); ++i) {
    __TFeskLink* link = links->Items(i);
    const QString target = link->TargetPageID();
    // Must come before the lookup: the back command is no page ID, so the search would fail and
    // the link be cleared below.
    if (target.isEmpty() || target == kLinkCommandBack) continue;
    TFeskPage* targetPage = document->FindPageByID(target);
    if (targetPage == nullptr) {
      // Happens when removing as well as when adding.
      link->Clear();
      continue;
    }
    TFeskComLinkSources& sources = targetPage->LinkSources();
    if (add) {
      TFeskComLinkSource* source = sources.GetComLinkSource(query);
      source->SetSourcePageID(query.SourcePageID);
      source->SetComID(query.ComID);
    } else {
      sources.RemoveComLinkSource(sources.FindComLinkSource(query));
    }
  }
}

void ClearCurrentPageAllComsLinkTargetByPageID(TFeskPageWorker* worker, const QString& pageID) {
  if (worker == nullptr || worker->GetRootGroup() == nullptr) return;
  TFeskPage* shown = worker->GetCurrentPage();
  if (shown == nullptr || shown->ID() == pageID) return;
  TFeskComList all;
  worker->GetRootGroup()->GetAllChildComs(all);
  for (TFeskComponent* com : all) {
    if (com->IsSupportSetAsSource()) com->EmptyLink(pageID);
  }
}

void RememberInitPageSize(TFeskPageWorker* worker, TProjectManager* manager) {
  if (worker == nullptr || worker->GetCurrentPage() == nullptr) return;
  TFeskPageDocument* pageDocument = worker->GetCurrentPage()->GetPageDocument();
  if (pageDocument == nullptr) return;
  const QSizeF size = worker->GetContentSize();
  pageDocument->SetPageSize(QSize(RoundHalfUpInt(size.width()), RoundHalfUpInt(size.height())));
  // A QSize is empty when either side is zero or less, so a usable default size already held by
  // the page is kept.
  if (pageDocument->GetDefaultPageSize().isEmpty()) {
    pageDocument->SetDefaultPageSize(worker->ProjectParams().FDefaultPageSize);
  }
  if (manager != nullptr && manager->GetDocument() != nullptr) {
    // Replaces the project's whole parameter set, and is reached only when the shown page has a
    // page document.
    manager->GetDocument()->ProjectParam().Params = worker->ProjectParams();
  }
}

}  // namespace tavlo
