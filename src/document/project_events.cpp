/*
 * Passes project events on to the one registered receiver, synchronously and in the caller's
 * thread. Most methods go through FullReceiver and do nothing when it yields null; the page change
 * event goes to a simple receiver too. Page events take a detour first: the document's references
 * or the masters list are brought up to date, and then the receiver hears of them.
 */
#include "document/project_events.h"

#include <QFileInfo>

#include "document/fesk_document.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "foundation/assertions.h"

namespace tavlo {

TProjectEventAdapter::TProjectEventAdapter(TProjectManager* AProjectManager)
    : FProjectManager(AProjectManager) {}

IProjectEvents* TProjectEventAdapter::FullReceiver() const {
  // Null both when nothing is registered and when the receiver is only a simple one. The cast is
  // made anew for each event, so a receiver registered in between counts from the next event on.
  return dynamic_cast<IProjectEvents*>(FProjectEvent);
}

void TProjectEventAdapter::DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) {
  if (FProjectEvent == nullptr) return;
  // The page stays null without a manager, a tree or an open page, and is forwarded so: receivers
  // must accept null here.
  if (APage == nullptr && FProjectManager != nullptr) {
    if (IProjectDisplay* tree = FProjectManager->Display()) APage = tree->GetCurrentOpenPage();
  }
  FProjectEvent->DoProjectPageChangeEvent(APage, AMode);
}

bool TProjectEventAdapter::DoProjectBeforeSaveAs(const QString& AFilename) {
  IProjectEvents* receiver = FullReceiver();
  return receiver != nullptr && receiver->DoProjectBeforeSaveAs(AFilename);
}

void TProjectEventAdapter::DoProjectAfterSaveAs(const QString& AOldFilename) {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectAfterSaveAs(AOldFilename);
}

void TProjectEventAdapter::DoProjectMasterMouseEvent(QObject* Sender, TMasterMouseEvent AMouseEvent) {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectMasterMouseEvent(Sender, AMouseEvent);
}

void TProjectEventAdapter::DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) {
  if (AMasterPage == nullptr) return;
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectCreateMasterEvent(AMasterPage);
}

void TProjectEventAdapter::UpdateDocumentForPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) {
  // Master pages leave here whatever the event, so they never reach the switch or its raise. A
  // null node fails this cast and is stopped by the check below.
  if (dynamic_cast<TFeskMasterPage*>(ANode) != nullptr) {
    if (FProjectManager != nullptr && FProjectManager->Masters() != nullptr) {
      FProjectManager->Masters()->RefreshMasters();
    }
    return;
  }
  if (ANode == nullptr) return;
  TFeskAbstractDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  auto* page = dynamic_cast<TFeskAbstractPage*>(ANode);
  const bool holdsPageData = ANode->NodeDataType() == TNodeDataType::ndtPageData;
  switch (APageEvent) {
    case TFeskPageEvent::evtAddPage:
      if (document != nullptr && holdsPageData) {
        // Other nodes that hold page data but are not a TFeskPage have no references refreshed.
        if (auto* added = dynamic_cast<TFeskPage*>(ANode)) document->RefreshMasterReferenceInPage(added);
      }
      break;
    case TFeskPageEvent::evtRemovePage:
      if (document == nullptr) break;
      // Master references are dropped by ID, links by the page object, so ANode must still be
      // alive during this event.
      if (holdsPageData) document->RemoveMasterReferenceByRemovePageID(ANode->ID());
      if (page != nullptr) document->CleanLinkPageReferenceWhenRemovePage(page);
      break;
    case TFeskPageEvent::evtMoveToTrash:
      // Unlike removal, this leaves the master references in place; only links to the page go.
      if (document != nullptr && page != nullptr) document->CleanLinkPageReferenceWhenRemovePage(page);
      break;
    default:
      RaiseUnknownError();
  }
}

void TProjectEventAdapter::DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) {
  // Must come before forwarding, so that the receiver finds the document already updated. An
  // unknown event raises in here and is not forwarded.
  UpdateDocumentForPageEvent(ANode, APageEvent);
  if (ANode == nullptr) return;
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectPageEvent(ANode, APageEvent);
}

void TProjectEventAdapter::DoProjectSaveEvent(TProjectSaveEvent ASaveEvent,
                                              TProjectSaveStorageType AStorageType) {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectSaveEvent(ASaveEvent, AStorageType);
}

void TProjectEventAdapter::DoProjectBuildPageThumbEvent() {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectBuildPageThumbEvent();
}

void TProjectEventAdapter::DoProjectModifiedChangeEvent() {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectModifiedChangeEvent();
}

void TProjectEventAdapter::DoProjectCloseEvent() {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectCloseEvent();
}

void TProjectEventAdapter::DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectReloadEvent(AReloadEvent);
}

void TProjectEventAdapter::DoProjectClearCurrentPageEvent() {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectClearCurrentPageEvent();
}

void TProjectEventAdapter::DoProjectCreateImagePageEvent(TFeskPage* APage, const QString& AFilename) {
  if (APage == nullptr || !QFileInfo(AFilename).isFile()) return;
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoProjectCreateImagePageEvent(APage, AFilename);
}

void TProjectEventAdapter::DoPageSelectedChange(const QList<TFeskAbstractNode*>& PageArray) {
  if (IProjectEvents* receiver = FullReceiver()) receiver->DoPageSelectedChange(PageArray);
}

}  // namespace tavlo
