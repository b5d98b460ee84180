/*
 * Routes editing and project commands to whichever page editor and project are current. TMain
 * keeps both as raw pointers, and its setters copy them into the command objects, so a command
 * reads its own copy and not TMain's. Selection commands go through the small helpers to the
 * editor's active group, and most project commands go through RunProjectAction to the project
 * tree. Saving goes straight to the project manager, after the open edits are committed. Commands
 * that need an editor or a project do nothing until the matching setter has supplied one.
 */
#include "app/main_facade.h"

#include <QWidget>

#include "app/open_editors.h"
#include "components/base/fesk_group.h"
#include "core/document_params.h"
#include "core/page_worker_interfaces.h"
#include "core/undo_manager.h"
#include "document/abstract_document.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "foundation/message_strs.h"
#include "foundation/service_settings.h"
#include "foundation/shell.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::app {

namespace {

// Runs the project tree's command when a project with a tree is open.
void RunProjectAction(TProjectManager* manager, TProjectAction action, const QVariant& argument = {}) {
  // A project manager without a display drops the command silently, so callers get no sign that
  // nothing ran.
  if (manager == nullptr || manager->Display() == nullptr) return;
  manager->Display()->ExecuteAction(action, argument);
}

}  // namespace

// The command objects are created here and never replaced, so the setters can dereference them
// unchecked and references from the accessors stay valid as long as this object.
TMain::TMain()
    : FEditAction(std::make_unique<TEditAction>()),
      FHelpAction(std::make_unique<THelpAction>()),
      FExportAction(std::make_unique<TExportAction>()),
      FProjectAction(std::make_unique<TProject>()) {}

TMain::~TMain() = default;

// Every holder must change together: a copy left behind would still point at the previous editor
// after it is gone. Passing null switches the editor commands off. The pointer is not owned, so it
// has to be cleared or replaced before the editor is destroyed.
void TMain::SetPageWorker(IFeskPageWorker* value) {
  FPageWorker = value;
  FEditAction->PageWorker = value;
  FExportAction->PageWorker = value;
  FProjectAction->PageWorker = value;
}

void TMain::SetProjectManager(TProjectManager* value) {
  FProjectManager = value;
  FEditAction->ProjectManager = value;
  FExportAction->ProjectManager = value;
  FProjectAction->ProjectManager = value;
}

namespace {

// Null means either no editor or no active group; the helpers below treat both as nothing to do.
TFeskGroup* ActiveGroupOf(IFeskPageWorker* worker) {
  return worker != nullptr ? worker->GetActiveGroup() : nullptr;
}

void Align(IFeskPageWorker* worker, TComsAlignment mode) {
  if (TFeskGroup* group = ActiveGroupOf(worker)) group->ChangeComsAlignment(mode);
}

void Resize(IFeskPageWorker* worker, TComsSizeMode mode) {
  // -1: the mode takes its size from the selection.
  if (TFeskGroup* group = ActiveGroupOf(worker)) group->ChangeComsSize(mode, -1);
}

void Restack(IFeskPageWorker* worker, TComsZOrderMode mode) {
  if (TFeskGroup* group = ActiveGroupOf(worker)) group->ChangeComsZOrder(mode);
}

}  // namespace

void TMain::Edit_Com_AlignLeft() { Align(FPageWorker, TComsAlignment::CaLeft); }
void TMain::Edit_Com_AlignHoriCenter() { Align(FPageWorker, TComsAlignment::CaCenter); }
void TMain::Edit_Com_AlignRight() { Align(FPageWorker, TComsAlignment::CaRight); }
void TMain::Edit_Com_AlignTop() { Align(FPageWorker, TComsAlignment::CaTop); }
void TMain::Edit_Com_AlignVertMiddle() { Align(FPageWorker, TComsAlignment::CaMiddle); }
void TMain::Edit_Com_AlignBottom() { Align(FPageWorker, TComsAlignment::CaBottom); }
void TMain::Edit_Com_EqualSpaceHori() { Align(FPageWorker, TComsAlignment::CaEqualSpaceHori); }
void TMain::Edit_Com_EqualSpaceVert() { Align(FPageWorker, TComsAlignment::CaEqualSpaceVert); }
void TMain::Edit_Com_HoriShrink() { Resize(FPageWorker, TComsSizeMode::CsShrikToSmallestHori); }
void TMain::Edit_Com_HoriGrow() { Resize(FPageWorker, TComsSizeMode::CsGrowToLargestHori); }
void TMain::Edit_Com_VertShrink() { Resize(FPageWorker, TComsSizeMode::CsShrikToSmallestVert); }
void TMain::Edit_Com_VertGrow() { Resize(FPageWorker, TComsSizeMode::CsGrowToLargestVert); }
void TMain::Edit_Com_BringtoFront() { Restack(FPageWorker, TComsZOrderMode::CzBringToFront); }
void TMain::Edit_Com_SendToBack() { Restack(FPageWorker, TComsZOrderMode::CzSendToBack); }
void TMain::Edit_Com_BringForward() { Restack(FPageWorker, TComsZOrderMode::CzBringForward); }
void TMain::Edit_Com_SendBackward() { Restack(FPageWorker, TComsZOrderMode::CzBringBackward); }

// The local static is built once, on the first call, and lives until the program exits, so it can
// outlast the editor and project it points to.
TMain& GetMain() {
  static TMain main;
  return main;
}

void TMain::THelpAction::OpenHelp() { OpenURL(GetServiceSettings().DocBase); }

void TMain::TEditAction::Group() {
  if (PageWorker == nullptr) return;
  const TFeskGroup* group = PageWorker->GetActiveGroup();
  // Stops when everything in a nested group is selected: with 3 of 3 items it returns, with 2 of 3
  // it goes on. The root group, a group that allows being empty and a missing active group all
  // pass through to the editor.
  if (group != nullptr && !group->IsRootGroup() && !group->IsAllowEmpty() &&
      group->SelItems().size() == group->Items().size()) {
    return;
  }
  PageWorker->Group(true, QString());
}

void TMain::TEditAction::UnGroup() {
  if (PageWorker == nullptr) return;
  PageWorker->UnGroup(true, true, nullptr);
}

void TMain::TEditAction::Undo() {
  if (PageWorker == nullptr || PageWorker->GetUndoManager() == nullptr) return;
  PageWorker->GetUndoManager()->Undo();
}

void TMain::TEditAction::Redo() {
  if (PageWorker == nullptr || PageWorker->GetUndoManager() == nullptr) return;
  PageWorker->GetUndoManager()->Redo();
}

void TMain::TProject::NewPage() { RunProjectAction(ProjectManager, TProjectAction::paNewPage); }
void TMain::TProject::NewModule() { RunProjectAction(ProjectManager, TProjectAction::paNewModule); }
void TMain::TProject::MovePrevious() { RunProjectAction(ProjectManager, TProjectAction::paMovePrivious); }
void TMain::TProject::MoveNext() { RunProjectAction(ProjectManager, TProjectAction::paMoveNext); }

void TMain::TProject::ImportFromTemplate(const QString& AFilePath) {
  RunProjectAction(ProjectManager, TProjectAction::paImportTemplate, AFilePath);
}

// The flag travels as a QVariant, so false still arrives as a real value, distinct from the empty
// argument other commands send.
void TMain::TProject::ShowNode(bool AIsShow) { RunProjectAction(ProjectManager, TProjectAction::paShowNode, AIsShow); }

void TMain::TProject::LockEditorCurrentPage() {
  if (ProjectManager == nullptr) return;
  TFeskDocument* document = ProjectManager->GetDocument();
  // Only an existing document with an empty SyncID gets the notice. A null document falls through
  // to RunProjectAction, which makes its own check for a display.
  if (document != nullptr && document->EnterpriseParams().SyncID.isEmpty()) {
    TToast::ShowToast(MessageStrs()[TFeskMessageID::msgEnterpriseProjectTreeCannotLockBySyncHint]);
    return;
  }
  RunProjectAction(ProjectManager, TProjectAction::paLockPage);
}

namespace {

// What the open editors hold goes into the page before it is written, and the
// edited group's layout with it.
void CommitBeforeSave(IFeskPageWorker* worker) {
  CommitOpenEditors(worker, MainForm());
  worker->EndEditAllGroup();
}

}  // namespace

// Needs the editor as well as the project: with no page editor set, nothing is saved even if a
// project is open.
void TMain::TProject::Save() {
  if (ProjectManager == nullptr || PageWorker == nullptr) return;
  CommitBeforeSave(PageWorker);
  ProjectManager->Save();
}

void TMain::TProject::SaveAs() {
  if (ProjectManager == nullptr || PageWorker == nullptr) return;
  // This runs before the project manager takes over, so open edits are committed and group editing
  // has ended whatever the outcome of SaveAs.
  CommitBeforeSave(PageWorker);
  ProjectManager->SaveAs();
}

}  // namespace tavlo::app
