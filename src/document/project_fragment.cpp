/*
 * Moves parts of a project between documents by cloning nodes. Export builds a fresh document with
 * the source's parameters, clones the chosen nodes and the masters their pages refer to into it,
 * then serialises it to a file or into a container. Import loads such a document, checks its
 * platform and parameters against the open project, adapts page sizes, then clones masters and
 * top-level nodes into the project. Cloning out of a document runs inside its clone bracket, and
 * the manager is marked as working meanwhile. The public entry points that talk to the user turn
 * exceptions into alerts, while the inner ones let them pass.
 */
#include "document/project_fragment.h"

#include <QFile>
#include <QFileInfo>

#include "core/document_interfaces.h"
#include "document/clone_node_hubs.h"
#include "document/fesk_document.h"
#include "document/file_failures.h"
#include "document/format_version.h"
#include "document/page_document.h"
#include "document/project_displays.h"
#include "document/project_events.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/enum_str_manager.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {


// The manager works (no timer backup interrupts) until the guard ends.
class TWorkingGuard {
 public:
  // FSet remembers whether the status was normal on entry. A guard opened inside another finds
  // psWorking, so its end leaves the status alone and only the outer guard resets it.
  explicit TWorkingGuard(TProjectManager* AManager)
      : FManager(AManager), FSet(AManager->GetWorkerStatus() == TWorkerStatus::psNormal) {
    FManager->SetWorkerStatus(TWorkerStatus::psWorking);
  }
  ~TWorkingGuard() {
    if (FSet) FManager->SetWorkerStatus(TWorkerStatus::psNormal);
  }
  TWorkingGuard(const TWorkingGuard&) = delete;
  TWorkingGuard& operator=(const TWorkingGuard&) = delete;

 private:
  TProjectManager* FManager;
  bool FSet;
};

// Notifications of the open document are held and its clone bracket open until the guard ends.
class TCloneBracket {
 public:
  // The destructor undoes these steps in reverse: the clone bracket closes while notifications are
  // still held, and they restart last. The document must outlive the bracket.
  TCloneBracket(TFeskAbstractDocument* ADocument, bool ASuspend) : FDocument(ADocument), FSuspend(ASuspend) {
    if (FSuspend) FDocument->SuspendNotification();
    FDocument->GetCloneHubs()->BeforeClone();
  }
  ~TCloneBracket() {
    // An exception leaving a destructor would end the program, so it stops here; notifications are
    // restarted even when AfterClone fails.
    try {
      FDocument->GetCloneHubs()->AfterClone();
    } catch (...) {
    }
    if (FSuspend) FDocument->RestartNotification();
  }
  // A copy would close the same bracket a second time.
  TCloneBracket(const TCloneBracket&) = delete;
  TCloneBracket& operator=(const TCloneBracket&) = delete;

 private:
  TFeskAbstractDocument* FDocument;
  bool FSuspend;
};

// The platform's display text; its stored name where no texts are registered
// (a refusal must still say which platforms clash).
QString PlatformText(TFeskPlatform APlatform) {
  try {
    return GetEnumStr(APlatform);
  } catch (const Exception&) {
    return EnumNames<TFeskPlatform>().value(static_cast<int>(APlatform));
  }
}

bool IsDevicePlatform(TFeskPlatform APlatform) {
  return APlatform == TFeskPlatform::MtMobile || APlatform == TFeskPlatform::MtPad;
}

// Recurses before appending, which gives the children-first order. Nodes that are not pages are
// walked through but not listed, so pages inside folders are found too.
void CollectPages(const TFeskAbstractNode* ANode, QList<TFeskPage*>& AList) {
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) {
    CollectPages(child, AList);
    if (child->NodeDataType() == TNodeDataType::ndtPageData) AList.append(static_cast<TFeskPage*>(child));
  }
}

// The page and every page below it.
QList<TFeskPage*> PageAndBelow(TFeskAbstractNode* ANode) {
  // The node itself goes in front, the rest stays children first: for page A holding B, which
  // holds C, the list is A, C, B. For a folder only the pages below it are returned.
  QList<TFeskPage*> pages = TProjectFragment::PagesChildrenFirst(ANode);
  if (ANode->NodeDataType() == TNodeDataType::ndtPageData) pages.prepend(static_cast<TFeskPage*>(ANode));
  return pages;
}

}  // namespace

QList<TFeskPage*> TProjectFragment::PagesChildrenFirst(const TFeskAbstractNode* ANode) {
  QList<TFeskPage*> pages;
  CollectPages(ANode, pages);
  return pages;
}

// The width comes from the project and the height never drops below the project's, so long pages
// keep their length. With a 375x667 portrait project, a 320x1200 portrait page becomes 375x1200.
// When the orientations differ, the project's sides are swapped first: a 480x320 landscape page
// becomes 667x375.
QSize TProjectFragment::FitMobilePageSize(const QSize& APage, TFeskScreenOrientation APageOrientation,
                                          const QSize& AProject, TFeskScreenOrientation AProjectOrientation) {
  const int W = AProject.width();
  const int H = AProject.height();
  if (APageOrientation == AProjectOrientation) return {W, std::max(APage.height(), H)};
  return {H, std::max(APage.height(), W)};
}

std::unique_ptr<TFeskDocument> TProjectFragment::NewFragmentDocument() const {
  TFeskDocument* source = FManager->GetDocument();
  auto fragment = std::make_unique<TFeskDocument>();
  fragment->SetDocumentType(TDocumentType::dtFragment);
  fragment->PageParam().Version = QString::fromLatin1(kCurrentPageVersion);
  fragment->PageParam().MinAllowVersion = QString::fromLatin1(kCurrentPageVersion);
  // DoImport later compares these parameters with those of the receiving project, so a fragment
  // has to carry its source's platform and page size.
  fragment->ProjectParam().Assign(source->ProjectParam());
  fragment->PreviewParam().Assign(source->PreviewParam());
  fragment->GetMainModule()->SetTitle(source->ProjectParam().Title);
  return fragment;
}

void TProjectFragment::CollectMasters(TFeskDocument& AFragment, TFeskPage* APage) const {
  TFeskDocument* source = FManager->GetDocument();
  for (const QString& id : APage->GetPageDocument()->GetAllRefMasterID()) {
    TFeskMasterPage* master = source->FindMasterByID(id);
    // A reference to a master the project no longer has is passed over. The second test keeps a
    // master used by several pages from being added again for each of them.
    if (master == nullptr || AFragment.FindMasterByID(id) != nullptr) continue;
    std::unique_ptr<TFeskAbstractNode> copy = master->Clone(false, false);
    if (!copy) RaiseUnknownError();
    AFragment.GetMasterModule()->AddNode(copy.release(), false, false);
  }
}

void TProjectFragment::ExportFragment() {
  IProjectDisplay* display = FManager->Display();
  TFeskDocument* document = FManager->GetDocument();
  if (display == nullptr || document == nullptr) return;
  try {
    // Has to precede the export, which clones the nodes as they stand in the document at that
    // moment.
    FManager->Events()->DoProjectPageChangeEvent(display->GetCurrentOpenPage(), TPageChangeMode::PmOnlySave);
    display->RefreshSelectedPages();
    const TFeskNodeList selected = display->GetSelectedPages();
    const QString proposed = selected.isEmpty() ? QString() : selected.constFirst()->Title();
    const QString chosen = FManager->Dialogs().AskFragmentSaveFileName(proposed);
    // No name means there is nothing to export to: the method ends without an alert.
    if (chosen.isEmpty()) return;
    ExportFragmentThrowError(QFileInfo(chosen).absoluteFilePath());
    FManager->PromptAlert(Msg(TFeskMessageID::msgProjectFragmentExportSuccess));
  } catch (...) {
    ShowError(std::current_exception(), QStringLiteral("TProjectFragment.ExportFragment"),
              Msg(TFeskMessageID::msgFragmentExportFailure));
  }
}

void TProjectFragment::ExportFragmentThrowError(const QString& FileName) {
  TWorkingGuard working(FManager);
  IProjectDisplay* display = FManager->Display();
  TFeskDocument* source = FManager->GetDocument();
  if (display == nullptr || source == nullptr) RaiseUnknownError();
  display->UpdatePageItemIndex();
  display->RefreshSelectedPages();
  const TFeskNodeList selected = display->GetSelectedPages();
  // Checked before anything is cloned or written. Unlike ExportFragment, which returns quietly
  // without a display or document, this method reports each unmet precondition by throwing.
  if (FileName.isEmpty() || selected.isEmpty()) RaiseUnknownError();

  std::unique_ptr<TFeskDocument> fragment = NewFragmentDocument();
  {
    // The inner block ends the bracket before the fragment is serialised, so the open document
    // gets its notifications back as soon as cloning is over, also when a clone fails.
    TCloneBracket bracket(source, true);
    TFeskMainModule* root = source->GetMainModule();
    // The main module cannot be cloned beneath the fragment's own main module, so its children
    // stand in for it: a root holding A and B exports A and B. Their masters are then collected in
    // one pass over all pages instead of node by node.
    const bool wholeProject = selected.size() == 1 && selected.constFirst() == root;
    const TFeskNodeList exported = wholeProject ? root->GetNodeItems() : selected;
    for (TFeskAbstractNode* node : exported) {
      std::unique_ptr<TFeskAbstractNode> clone = node->Clone(true, true);
      if (!clone) RaiseUnknownError();
      fragment->GetMainModule()->AddNode(clone.release(), true, true);
      if (!wholeProject)
        for (TFeskPage* page : PageAndBelow(node)) CollectMasters(*fragment, page);
    }
    if (wholeProject)
      for (TFeskPage* page : source->GetAllPages()) CollectMasters(*fragment, page);
  }
  QByteArray stream;
  // Serialised in memory first, so a failure here comes before the target file or its folder is
  // touched.
  fragment->Write(stream, true, true);
  // Through a temporary file: a failure leaves an existing file as it was.
  ForceFileDirectory(FileName);
  WriteWholeFile(FileName, stream);
}

void TProjectFragment::ExportEveryPageFragment(IDocumentStrategy& AZip) {
  TFeskDocument* source = FManager->GetDocument();
  try {
    // Thrown inside the try so that a missing document also reaches the caller as the general
    // export failure.
    if (source == nullptr) RaiseUnknownError();
    for (TFeskPage* page : PagesChildrenFirst(source->GetMainModule())) {
      // Lives for one page only, so a status that was normal before the loop is normal again
      // between pages.
      TWorkingGuard working(FManager);
      std::unique_ptr<TFeskDocument> fragment = NewFragmentDocument();
      {
        TCloneBracket bracket(source, true);
        // Each page gets a fragment of its own, so only this page's masters are collected, not
        // those of the pages below it.
        std::unique_ptr<TFeskAbstractNode> copy = page->Clone(false, true);
        if (!copy) RaiseUnknownError();
        fragment->GetMainModule()->AddNode(copy.release(), true, true);
        CollectMasters(*fragment, page);
      }
      QByteArray stream;
      fragment->Write(stream, true, true);
      // The page ID makes the entry name: a page with ID "p1" is stored as "pages/p1.tvlx".
      AZip.AddResource(QStringLiteral("pages/") + page->ID() + QStringLiteral(".tvlx"), stream);
    }
  } catch (...) {
    throw EOlvarError(Msg(TFeskMessageID::msgExportFail));
  }
}

void TProjectFragment::ImportFragment() {
  const QString chosen = FManager->Dialogs().AskFragmentOpenFileName();
  if (chosen.isEmpty()) return;
  // The overload taking a path returns silently for a missing file, so the user who picked one is
  // told here.
  if (!QFileInfo::exists(chosen)) {
    FManager->PromptAlert(Msg(TFeskMessageID::msgFileNotFound));
    return;
  }
  ImportFragment(chosen);
}

void TProjectFragment::ImportFragment(const QString& AFilePath) {
  if (!QFileInfo::exists(AFilePath)) return;
  try {
    DoImport(AFilePath);
  } catch (...) {
    ShowError(std::current_exception(), QStringLiteral("TProjectFragment.ImprotFragment"),
              Msg(TFeskMessageID::msgFragmentImportFailure));
  }
}

void TProjectFragment::DoImport(const QString& AFilePath) {
  IProjectDisplay* display = FManager->Display();
  TFeskDocument* project = FManager->GetDocument();
  if (display == nullptr || project == nullptr) RaiseUnknownError();
  display->RefreshSelectedPages();
  const TFeskNodeList selected = display->GetSelectedPages();
  if (selected.isEmpty()) RaiseUnknownError();
  TFeskAbstractNode* target = selected.constFirst();
  // The folder wording serves modules and the main module; only a page target replaces it. Other
  // node types cannot receive pages and are refused.
  TFeskMessageID question = TFeskMessageID::msgProjectFragmentBeforeFloderChildAlert;
  switch (target->NodeDataType()) {
    case TNodeDataType::ndtPageData:
      question = TFeskMessageID::msgProjectFragmentBeforePageChildAlert;
      break;
    case TNodeDataType::ndtModuleData:
    case TNodeDataType::ndtMainModuleData:
      break;
    default:
      RaiseUnknownError();
  }
  // A refusal here comes before BeforeImportFragment, so the display needs no closing call.
  if (!FManager->Dialogs().AskYesNo(FormatArgs(Msg(question), {target->Title()}))) return;

  TWorkingGuard working(FManager);
  // From here on the display is waiting for AfterImportFragment: a refusal or failure passes it a
  // null target and an empty list, success the target and the new nodes.
  display->BeforeImportFragment();
  TFeskNodeList clones;
  try {
    QFile file(AFilePath);
    if (!file.open(QIODevice::ReadOnly)) throw EInOutError(file.errorString() + QStringLiteral(": ") + AFilePath);
    QByteArray stream = file.readAll();
    file.close();
    auto fragment = std::make_unique<TFeskDocument>();
    fragment->SetDocumentType(TDocumentType::dtFragment);
    fragment->SuspendNotification();
    fragment->Open(stream, TDocumentOpenMode::omReadWrite, QFileInfo(AFilePath).completeBaseName());
    fragment->RestartNotification();
    fragment->ProjectParam().ProjectType = project->ProjectParam().ProjectType;

    const TFeskProjectParams& mine = project->ProjectParam().Params;
    const TFeskProjectParams& theirs = fragment->ProjectParam().Params;
    // Platforms must be equal, or both be phone or tablet: MtMobile into MtPad passes, MtCustom
    // into MtMobile is refused.
    if (mine.FeskPlatform != theirs.FeskPlatform &&
        !(IsDevicePlatform(mine.FeskPlatform) && IsDevicePlatform(theirs.FeskPlatform))) {
      throw EOlvarError(FormatArgs(Msg(TFeskMessageID::msgProjectFragmentPlatformNotCompatible),
                                   {PlatformText(theirs.FeskPlatform), PlatformText(mine.FeskPlatform)}));
    }
    // Matching parameters skip the question. Declining is not an error, so it closes the import on
    // the display and returns without an alert.
    if (!IsSameProject(mine, theirs) &&
        !FManager->Dialogs().AskYesNo(Msg(TFeskMessageID::msgProjectFragmentPageSizeNotEqual))) {
      display->AfterImportFragment(nullptr, {});
      return;
    }
    // Sizes are changed in the loaded fragment, before cloning, so the open project's own pages
    // are not touched. Phone and tablet pages are fitted, custom ones take the project's default
    // size, and those of other platforms keep their page size and change only the default.
    for (TFeskPage* page : fragment->GetAllPages()) {
      TFeskPageDocument* data = page->GetPageDocument();
      data->SetDefaultPageSize(mine.FDefaultPageSize);
      if (IsDevicePlatform(theirs.FeskPlatform)) {
        data->SetPageSize(FitMobilePageSize(data->GetPageSize(), data->GetScreenOrientation(), mine.FDefaultPageSize,
                                            mine.ScreenOrientation));
      } else if (theirs.FeskPlatform == TFeskPlatform::MtCustom) {
        data->SetPageSize(mine.FDefaultPageSize);
      }
    }

    // Declared after the fragment, so it closes before that document is destroyed. It brackets the
    // fragment, not the project, because the nodes are cloned out of the fragment.
    TCloneBracket bracket(fragment.get(), false);
    for (TFeskAbstractNode* node : fragment->GetMasterModule()->GetNodeItems()) {
      // On an equal ID the project's own master wins and the imported pages use it. Masters go in
      // before the pages that refer to them.
      if (project->FindMasterByID(node->ID()) != nullptr) continue;
      std::unique_ptr<TFeskAbstractNode> copy = node->Clone(false, false);
      if (!copy) RaiseUnknownError();
      project->GetMasterModule()->AddNode(copy.release(), true, true);
    }
    try {
      for (TFeskAbstractNode* node : fragment->GetMainModule()->GetNodeItems()) {
        std::unique_ptr<TFeskAbstractNode> clone = node->Clone(true, true);
        if (!clone) RaiseUnknownError();
        // The list holds plain pointers for the page events, the rollback and the final display
        // call; the node itself is handed over to the target by release().
        clones.append(clone.get());
        target->AddNode(clone.release(), true, true);
      }
      // Sent only once all the clones are in the tree, so a handler sees the complete import.
      // PageAndBelow puts a cloned page ahead of its sub-pages.
      for (TFeskAbstractNode* clone : clones)
        for (TFeskPage* page : PageAndBelow(clone))
          FManager->Events()->DoProjectPageEvent(page, TFeskPageEvent::evtAddPage);
    } catch (...) {
      // Takes the added nodes out again when a clone or an event handler throws. The list is
      // emptied so no pointer to a removed node is used later, and the outer handler then informs
      // the display.
      for (TFeskAbstractNode* clone : clones) target->RemoveNode(clone, true);
      clones.clear();
      throw;
    }
    // Covers the project's whole master module, not just the masters added above, and runs after
    // the new pages are in place.
    for (TFeskAbstractNode* master : project->GetMasterModule()->GetNodeItems())
      if (master->NodeDataType() == TNodeDataType::ndtMasterPageData)
        static_cast<TFeskMasterPage*>(master)->CleanupPageReferences();
  } catch (...) {
    display->AfterImportFragment(nullptr, {});
    throw;
  }
  // Stands outside the try: if it throws, the handler above does not call it a second time.
  display->AfterImportFragment(target, clones);
}

// Callers pass std::current_exception(), which holds the failure only while their catch block is
// running.
void TProjectFragment::ShowError(std::exception_ptr AError, const QString& AModule, const QString& AFallback) {
  FManager->PromptAlert(FailureAlertText(AError, AModule, AFallback));
}

}  // namespace tavlo
