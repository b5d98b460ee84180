#pragma once

// The project manager's outgoing channel: what the manager and the objects it
// owns do that the main window must follow is announced through one adapter,
// which forwards to the registered receiver.

#include <QList>
#include <QString>

#include "foundation/named_enum.h"
#include "foundation/observer.h"

class QObject;

namespace tavlo {

class TFeskAbstractNode;
class TFeskPage;
class TFeskMasterPage;
class TProjectManager;

TAVLO_ENUM(TMasterMouseEvent, evtMouseDown, evtMouseUp)
TAVLO_ENUM(TFeskPageEvent, evtAddPage, evtRemovePage, evtMoveToTrash)
TAVLO_ENUM(TProjectSaveEvent, evtBeforeSave, evtAfterSave)
TAVLO_ENUM(TProjectSaveStorageType, sstNormal, sstCloseProject, sstProjectUpgrade)
TAVLO_ENUM(TPageChangeMode, PmNone, PmOnlySave, PmRemove, PmRename, PmReload)
TAVLO_ENUM(TProjectReloadEvent, evtBeforeReload, evtAfterReload)

// The smallest receiver: only told which page changed.
class IProjectSimpleEvents {
 public:
  virtual ~IProjectSimpleEvents() = default;
  virtual void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) = 0;
};

// The full receiver of project events; the main window implements it.
class IProjectEvents : public IProjectSimpleEvents {
 public:
  // False cancels the save under the new name.
  virtual bool DoProjectBeforeSaveAs(const QString& AFilename) = 0;
  virtual void DoProjectAfterSaveAs(const QString& AOldFilename) = 0;
  virtual void DoProjectMasterMouseEvent(QObject* Sender, TMasterMouseEvent AMouseEvent) = 0;
  virtual void DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) = 0;
  virtual void DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) = 0;
  virtual void DoProjectSaveEvent(TProjectSaveEvent ASaveEvent, TProjectSaveStorageType AStorageType) = 0;
  virtual void DoProjectBuildPageThumbEvent() = 0;
  virtual void DoProjectModifiedChangeEvent() = 0;
  virtual void DoProjectCloseEvent() = 0;
  virtual void DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) = 0;
  virtual void DoProjectClearCurrentPageEvent() = 0;
  virtual void DoProjectCreateImagePageEvent(TFeskPage* APage, const QString& AFilename) = 0;
  virtual void DoPageSelectedChange(const QList<TFeskAbstractNode*>& PageArray) = 0;
};

// Owned by its project manager. Forwards every event to the registered receiver
// when it implements IProjectEvents; page events first do the document's own
// bookkeeping (master references, links to a removed page).
class TProjectEventAdapter final : public TCommonInterfaced, public IProjectEvents {
 public:
  // AProjectManager is not owned and may be null.
  explicit TProjectEventAdapter(TProjectManager* AProjectManager);

  // Not owned; replaces any earlier receiver, nullptr removes it.
  void RegisterEvents(IProjectSimpleEvents* AEvents) { FProjectEvent = AEvents; }
  IProjectSimpleEvents* ProjectEvent() const { return FProjectEvent; }

  // With a null page, the page currently open in the page tree is announced.
  void DoProjectPageChangeEvent(TFeskPage* APage, TPageChangeMode AMode) override;
  // Without a full receiver the answer is False: no save under a new name.
  bool DoProjectBeforeSaveAs(const QString& AFilename) override;
  void DoProjectAfterSaveAs(const QString& AOldFilename) override;
  void DoProjectMasterMouseEvent(QObject* Sender, TMasterMouseEvent AMouseEvent) override;
  // Forwards only a master page.
  void DoProjectCreateMasterEvent(TFeskMasterPage* AMasterPage) override;
  // Updates master references and page links of the document, then forwards a
  // non-null node; an unknown event raises "UnKnown Error.".
  void DoProjectPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent) override;
  void DoProjectSaveEvent(TProjectSaveEvent ASaveEvent, TProjectSaveStorageType AStorageType) override;
  void DoProjectBuildPageThumbEvent() override;
  void DoProjectModifiedChangeEvent() override;
  void DoProjectCloseEvent() override;
  void DoProjectReloadEvent(TProjectReloadEvent AReloadEvent) override;
  void DoProjectClearCurrentPageEvent() override;
  // Forwards only a page whose picture file exists.
  void DoProjectCreateImagePageEvent(TFeskPage* APage, const QString& AFilename) override;
  void DoPageSelectedChange(const QList<TFeskAbstractNode*>& PageArray) override;

 private:
  IProjectEvents* FullReceiver() const;
  // Master references and links to a removed page; the masters list follows
  // master pages.
  void UpdateDocumentForPageEvent(TFeskAbstractNode* ANode, TFeskPageEvent APageEvent);

  TProjectManager* FProjectManager;
  IProjectSimpleEvents* FProjectEvent = nullptr;
};

}  // namespace tavlo
