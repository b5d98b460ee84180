#pragma once

// Keeps the project's link bookkeeping and page records in step with what the
// page editor shows; the main window calls these.

#include <QString>

namespace tavlo {

class TFeskComponent;
class TFeskPage;
class TFeskPageWorker;
class TProjectManager;

// Records (add) or forgets the component on page as a link source of each
// page its links name; a link whose target page is gone is cleared. The way
// back ("command:back") names no page and is left alone.
void UpdateComLinkSourceInPage(TProjectManager* manager, TFeskPage* page, TFeskComponent* component,
                               bool add);

// A page is being removed: the shown page (unless it is that one) loses every
// link to it.
void ClearCurrentPageAllComsLinkTargetByPageID(TFeskPageWorker* worker, const QString& pageID);

// After the first page of an opened or new project loaded: the shown page
// keeps the editor's page size and the project takes the editor's parameters.
void RememberInitPageSize(TFeskPageWorker* worker, TProjectManager* manager);

}  // namespace tavlo
