/*
 * Builds the map and the trash list inside the view, connects the worker's callbacks, and writes
 * the edited tree back into the project when the user leaves. The view must exist before
 * LoadProject, which creates both contents, applies the stored settings and then fills them.
 * Closing and double-clicking a node share one write-back; after it the owner is told whether the
 * project changed. Exporting an image runs a nested event loop, so StopExport lets a caller
 * postpone leaving until that loop has ended.
 */
#include "flowchart/mindmap/mind_map_presenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <utility>

#include "document/fesk_document.h"
#include "document/project_manager.h"
#include "flowchart/mindmap/diagram_worker.h"
#include "flowchart/mindmap/mind_map_frame.h"
#include "flowchart/mindmap/mind_map_node.h"
#include "flowchart/mindmap/mind_map_presenter_export.h"
#include "flowchart/mindmap/mind_map_presenter_write_back.h"
#include "flowchart/mindmap/trash_content.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/align_layout.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::mindmap {

namespace {

using M = TFeskMessageID;

// Above this many nodes on the canvas the write-back shows its veil.
constexpr int kVeilNodeCount = 200;
constexpr float kInnerPadding = 4;

// Copies the subtree by value, children in their order, so the write-back works on data that holds
// no pointers to the drawn nodes.
TMindMapTreeNode TakeNode(const TNode* ANode) {
  TMindMapTreeNode taken;
  taken.Title = ANode->Title();
  taken.PageID = ANode->PageID();
  taken.IsSourceNode = ANode->IsSourceNode();
  taken.IsModified = ANode->IsModified();
  taken.NodeDataType = ANode->NodeDataType();
  taken.Items.reserve(static_cast<size_t>(ANode->Items().size()));
  for (const TNode* child : ANode->Items()) taken.Items.push_back(TakeNode(child));
  return taken;
}

}  // namespace

TMindMapPresenter::TMindMapPresenter(QObject* AOwner) : TMVPPresenter(AOwner) {
  setObjectName(QStringLiteral("MindMapPresenter"));
}

TMindMapPresenter::~TMindMapPresenter() = default;

TDiagramWorker* TMindMapPresenter::MindMapContent() const { return FMindMapContent; }

TTrashContent* TMindMapPresenter::TrashContent() const { return FTrashContent; }

mvp_single::IMVPView* TMindMapPresenter::DoCreateView(QWidget* AParent) {
  auto* frame = new TFrame_MindMap(AParent);
  platform::SetControlAlign(frame, platform::TAlignLayout::Contents);
  // Siblings already in the parent would otherwise cover the new frame.
  frame->raise();
  FMindMapView = frame;
  return frame;
}

// Pushes the stored theme and gradient flag into the view's controls. The background colour is not
// among these parameters; LoadProject applies it to the map.
void TMindMapPresenter::DoShow() {
  TMVPPresenter::DoShow();
  if (FMindMapView == nullptr) return;
  const TMindMapData& data = GetAppOption().MindMap();
  TMindMapSettingParams params;
  params.Theme = WorkerThemeFromName(data.Theme);
  params.IsNodeGradient = data.IsNodeGradient;
  FMindMapView->SetMindMapParams(params);
}

void TMindMapPresenter::LoadProject(TProjectManager* AProjectManager) {
  AssertTrue(AProjectManager != nullptr && FMindMapView != nullptr,
             QStringLiteral("The mind map needs its view and a project"));
  FProjectManager = AProjectManager;
  DoCreateMindMapContent();
  auto* trash = new TTrashContent(FMindMapView->GetTrashParent());
  platform::SetControlAlign(trash, platform::TAlignLayout::Client);
  trash->show();
  FTrashContent = trash;

  const TMindMapData& data = GetAppOption().MindMap();
  // Keeps the map from repainting after each of the three settings.
  FMindMapContent->setUpdatesEnabled(false);
  SetBackgroundColor(data.BackgroundColor);
  SetTheme(WorkerThemeFromName(data.Theme));
  SetIsNodeGradient(data.IsNodeGradient);
  FMindMapContent->setUpdatesEnabled(true);

  // Both are filled only after the theme and gradient are set on the worker.
  FTrashContent->BuildFromProject(FProjectManager);
  FMindMapContent->BuildFromProject(FProjectManager);
  FMindMapView->BindDataSource();
  FMindMapContent->setFocus(Qt::OtherFocusReason);
}

void TMindMapPresenter::DoCreateMindMapContent() {
  auto* worker = new TDiagramWorker(FMindMapView->GetMindMapParent());
  worker->setObjectName(QStringLiteral("MindMapContent"));
  platform::SetControlAlign(worker, platform::TAlignLayout::Client);
  worker->SetInnerPadding(kInnerPadding);
  worker->SetReadonly(false);
  worker->SetMindMapPopupMenu(FMindMapView->GetMindMapPopupMenu());
  // The trash list does not exist yet at this point, so the callbacks test for it when they run
  // and not here. All of them capture this, so the worker must not call them once the presenter is
  // gone.
  worker->SetOnRecycleNode([this](const QStringList& AIDs) {
    if (FTrashContent != nullptr) FTrashContent->RecycleNode(AIDs);
  });
  worker->SetOnNodeDbClick([this](const QString& AID) { Leave([this, AID] { DoNodeDbClick(AID); }); });
  worker->SetOnTrashNodeDrag([this](const QString& AID) {
    if (FTrashContent != nullptr) FTrashContent->DragTrashNode(AID);
  });
  worker->SetOnContentScaleChange([this] {
    if (FMindMapView != nullptr) FMindMapView->SetScaleLable();
  });
  worker->SetOnChangeTheme([this](TAlphaColor AColor) {
    if (FMindMapView != nullptr) FMindMapView->SetBackgroundColor(AColor);
  });
  worker->SetOnCloseEvent([this] { Leave([this] { DoCloseEvent(); }); });
  worker->SetOnNodeShowContextMenu([this] {
    if (FMindMapView != nullptr) FMindMapView->UpdateActionList();
  });
  worker->show();
  FMindMapContent = worker;
}

// Turns whatever a leave attempt throws into a message on the view, so no exception escapes into
// the worker that raised the event. That covers the owner's OnClose and OnDbClick handlers too,
// since they run inside AProc.
void TMindMapPresenter::Leave(const std::function<void()>& AProc) {
  try {
    AProc();
  } catch (...) {
    const QString text = ExceptionMessage(std::current_exception());
    if (FMindMapView != nullptr) FMindMapView->ShowError(text);
  }
}

void TMindMapPresenter::SaveSettings() {
  if (FMindMapView == nullptr) return;
  const TMindMapSettingParams params = FMindMapView->GetMindMapParams();
  TMindMapData& data = GetAppOption().MindMap();
  data.Theme = WorkerThemeToName(params.Theme);
  data.IsNodeGradient = params.IsNodeGradient;
}

TMindMapTreeNode TMindMapPresenter::TakeTree() const {
  AssertTrue(FMindMapContent != nullptr && FMindMapContent->RootNode() != nullptr,
             QStringLiteral("The mind map has no tree"));
  return TakeNode(FMindMapContent->RootNode());
}

// Works in two steps: the copied tree is mapped into the document, then each map node is bound to
// the project node that came out of it.
void TMindMapPresenter::MapProjectTree() {
  TFeskDocument* document = FProjectManager != nullptr ? FProjectManager->GetDocument() : nullptr;
  AssertTrue(document != nullptr && FTrashContent != nullptr, QStringLiteral("The mind map has no project"));
  const TMindMapTreeNode tree = TakeTree();
  const QList<TFeskAbstractNode*> bound = MapTreeIntoProject(*document, tree, FTrashContent->TrashPageList());
  // The map's nodes learn their project nodes, in the same pre-order.
  qsizetype index = 0;
  // The match is by position only. For a root with children A and C, where A has a child B, both
  // sides must run root, A, B, C; changing the order of one walk would bind nodes to the wrong
  // pages, and SetPage would rename those.
  FMindMapContent->EnumItems(FMindMapContent->RootNode(), [&](TNode* ANode) {
    if (index < bound.size()) ANode->SetPage(bound[index++]);
  });
}

// Returns true only when a changed map was written. A failure removes the veil and passes the
// exception on before the document is marked as modified.
bool TMindMapPresenter::ApplyChanges() {
  if (FMindMapContent == nullptr || !FMindMapContent->IsModified()) return false;
  QWidget* owner = MainForm();
  // Falls back to the map's own window, and to no owner when there is no view either.
  if (owner == nullptr) owner = FMindMapView != nullptr ? FMindMapView->GetMindMapParent()->window() : nullptr;
  auto* veil = new TFullScreenAlertWindow(owner);
  veil->setObjectName(QStringLiteral("MindMapWriteBackVeil"));
  veil->SetPrompt(MessageStrs()[M::msgMindMapMapProjectHint], QString());
  // Strictly above the limit: 200 nodes write back without the veil, 201 show it.
  veil->setVisible(FMindMapContent->AllNodeCount() > kVeilNodeCount);
  if (veil->isVisible()) veil->raise();
  // Lets the veil paint before the mapping blocks the event loop. User input is held back so that
  // no click or key can start another action in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  try {
    MapProjectTree();
  } catch (...) {
    delete veil;
    throw;
  }
  FProjectManager->GetDocument()->SetIsModified(true);
  delete veil;
  return true;
}

bool TMindMapPresenter::WriteBackToLeave() {
  // Set for the time of the write-back and taken back below if it fails.
  FMindMapContent->SetIsPresenterReleased(true);
  // Done before the write-back, so the theme and gradient choice are kept even when it throws.
  SaveSettings();
  try {
    return ApplyChanges();
  } catch (...) {
    // The map stays open and usable with its edits.
    FMindMapContent->SetIsPresenterReleased(false);
    FMindMapContent->SetIsEnable(true);
    throw;
  }
}

void TMindMapPresenter::DoCloseEvent() {
  // A repeated request, or one after release, is ignored.
  if (Released() || FIsLeft || FMindMapContent == nullptr) return;
  const bool changed = WriteBackToLeave();
  // Reached only when the write-back succeeded, so a failed close can be tried again. Set before
  // the callback, so a close arriving from within it does nothing.
  FIsLeft = true;
  if (FOnClose) FOnClose(changed);
}

// Leaves like DoCloseEvent but names the page to open. APageID stays valid throughout because the
// lambda passed to Leave holds its own copy.
void TMindMapPresenter::DoNodeDbClick(const QString& APageID) {
  if (Released() || FIsLeft || FMindMapContent == nullptr) return;
  const bool changed = WriteBackToLeave();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FIsLeft = true;
  if (FOnDbClick) FOnDbClick(changed, APageID);
}

bool TMindMapPresenter::CanExecuteAction(TMindMapAction AAction) const {
  return FMindMapContent != nullptr && FMindMapContent->CanExecuteAction(AAction);
}

void TMindMapPresenter::ExecuteAction(TMindMapAction AAction) {
  if (FMindMapContent != nullptr) FMindMapContent->ExecuteAction(AAction);
}

// The value is kept even without a map, but LoadProject sets it again from the options, so one set
// earlier does not survive loading. The same holds for the theme and the gradient flag.
void TMindMapPresenter::SetBackgroundColor(TAlphaColor AValue) {
  FBackgroundColor = AValue;
  if (FMindMapContent != nullptr) FMindMapContent->SetBackgroundColor(AValue);
}

void TMindMapPresenter::SetTheme(TWorkerTheme AValue) {
  FTheme = AValue;
  if (FMindMapContent != nullptr) FMindMapContent->SetTheme(AValue);
}

void TMindMapPresenter::SetIsNodeGradient(bool AValue) {
  FIsNodeGradient = AValue;
  if (FMindMapContent != nullptr) FMindMapContent->SetIsNodeGradient(AValue);
}

void TMindMapPresenter::SetContentScale(float AValue) {
  if (FMindMapContent != nullptr) FMindMapContent->SetContentScale(AValue);
}

float TMindMapPresenter::GetContentScale() const {
  // Without a map the scale reads as 1, unzoomed.
  return FMindMapContent != nullptr ? FMindMapContent->ContentScale() : 1.0f;
}

// True means the caller may go on at once. False means AAgain is kept and run when the export
// ends; a second request replaces the first.
bool TMindMapPresenter::StopExport(const std::function<void()>& AAgain) {
  if (!FExporting) return true;
  FAfterExport = AAgain;
  // Ends the dialog's loop. If the dialog is already closed, the export simply runs to its end.
  if (FExportDialog != nullptr) static_cast<QDialog*>(FExportDialog.data())->reject();
  return false;
}

void TMindMapPresenter::ExportImage() {
  // The dialog's loop can deliver a second export command, which the flag turns away.
  if (FMindMapContent == nullptr || FProjectManager == nullptr || FExporting) return;
  FExporting = true;
  ExportImageOnce();
  FExporting = false;
  // A way out asked for meanwhile: the call is over, the map may go now.
  if (const std::function<void()> after = std::exchange(FAfterExport, nullptr)) after();
}

void TMindMapPresenter::ExportImageOnce() {
  const QString extension = QStringLiteral("png");
  QFileDialog dialog(FMindMapContent->window());
  dialog.setObjectName(QStringLiteral("MindMapExportDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("%1 %2 (*.%3)").arg(extension.toUpper(), MessageStrs()[M::msgFile], extension));
  // A name typed without a suffix gets this one.
  dialog.setDefaultSuffix(extension);
  // A project named Plan is offered as Plan.png.
  dialog.selectFile(FProjectManager->GetName() + QLatin1Char('.') + extension);
  // Over the window's centre it would hide a small map, the one it exports.
  PlaceBesideMindMap(dialog, *FMindMapContent);
  // Set only while the dialog is open, so StopExport can reach it; it lives on the stack and must
  // not be used after exec returns.
  FExportDialog = &dialog;
  const bool answered = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  FExportDialog = nullptr;
  // Other events ran during exec, so the map may be gone or a way out requested; either one drops
  // the export even if a file was chosen.
  if (!answered || FAfterExport || FMindMapContent == nullptr) return;
  const QString fileName = dialog.selectedFiles().first();
  QString text;
  try {
    FMindMapContent->ExportImage(fileName);
    text = MessageStrs()[M::msgExportCompleted];
  } catch (const EIngoreInfoError& error) {
    text = error.Message();
  } catch (const EOlvarError& error) {
    TFeskLogger::Submit(QStringLiteral("TDiagramWorker.ExportImage"), error.Message());
    text = error.Message();
  } catch (const std::exception& error) {
    TFeskLogger::Submit(QStringLiteral("TDiagramWorker.ExportImage"), QString::fromUtf8(error.what()));
    text = MessageStrs()[M::msgExportFail];
  }
  FMindMapView->ShowError(text);
}

}  // namespace tavlo::mindmap
