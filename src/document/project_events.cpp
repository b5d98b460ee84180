#include "document/project_events.h"

#include <QFileInfo>

#include "foundation/errors.h"

namespace tavlo {

TProjectEventAdapter::TProjectEventAdapter(TProjectManager* AProjectManager)
    : FProjectManager(AProjectManager) {}

IProjectEvents* TProjectEventAdapter::FullReceiver() const {
  return dynamic_cast<IProjectEvents*>(FProjectEvent);
}

void TProjectEventAdapter::DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) {
  if (FProjectEvent == nullptr) return;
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

void TProjectEventAdapter::DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) {
  switch (APageEvent) {
    case TFeskPageEvent::evtAddPage:
    case TFeskPageEvent::evtRemovePage:
    case TFeskPageEvent::evtMoveToTrash:
      break;
    default:
      throw Exception(QStringLiteral("UnKnown Error."));
  }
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
