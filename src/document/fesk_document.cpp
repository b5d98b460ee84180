/*
 * Opens a project container into a page tree and a data store, and writes that tree back into a
 * container. An open parses the index, upgrades it and the pages in read-write mode, reads the
 * tree, fills the data store and gives pages without data new content. A write stores the chosen
 * pages with their pictures and thumbnails, then the index, the configuration entries and the
 * entries kept unread. Both run inside InContainer, which sets the open mode and status, refuses a
 * second operation while the container is open, and closes it on failure too.
 */
#include "document/fesk_document.h"

#include <QBuffer>
#include <QFileInfo>
#include <algorithm>
#include <pugixml.hpp>

#include "core/document_image_list.h"
#include "core/document_interfaces.h"
#include "document/config_files.h"
#include "document/container_limits.h"
#include "document/deleted_nodes.h"
#include "document/file_failures.h"
#include "document/document_globals.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/index_wrappers.h"
#include "document/page_data_management.h"
#include "document/page_document.h"
#include "document/project_file.h"
#include "document/project_images.h"
#include "document/project_default_data_store.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_factory.h"
#include "document/upgrade_xml.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/logger.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "foundation/rounding.h"
#include "foundation/side_work.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {

// Every node below ANode (not ANode itself), parents before children.
void CollectNodes(const TFeskAbstractNode* ANode, QList<TFeskAbstractNode*>& AList) {
  for (TFeskAbstractNode* child : ANode->AllNodeItems()) {
    AList.append(child);
    // Recursing right after the append gives the order: a root with A (holding A1) and B yields A,
    // A1, B.
    CollectNodes(child, AList);
  }
}

// Page, master and thumbnail entries: the data store keeps them compressed.
bool IsPageOrThumbEntry(const QString& AName) {
  // A name ending in a slash is the folder's own record and holds no page: "Master/" gives false,
  // "Master/x" gives true, in any letter case.
  for (const char* folder : {"TVLB/", "Master/", "9A5BF20F-8912-4F74-9E2A-3A99ECE6F33E/"})
    if (AName.startsWith(QLatin1String(folder), Qt::CaseInsensitive)) return !AName.endsWith(QLatin1Char('/'));
  return false;
}

// Entries the document reads back from its data store: the index, pages,
// masters, thumbnails and the three configuration files. Pictures go to the
// image cache; anything else (what a peer wrote) is not inflated, but kept as
// it is stored and written into every container the document writes.
bool IsDataStoreEntry(const QString& AName) {
  if (IsPageOrThumbEntry(AName)) return true;
  for (const char* config : {kPreviewConfigEntry, kColorsConfigEntry, kComLinkSourceConfigEntry})
    if (AName.compare(QLatin1String(config), Qt::CaseInsensitive) == 0) return true;
  return AName.compare(TFeskDocument::kIndexEntry, Qt::CaseInsensitive) == 0;
}

bool IsImageEntry(const QString& AName) {
  // The length test must come first, because at() needs an index inside the name.
  return AName.size() > kImageFolderName.size() && AName.at(kImageFolderName.size()) == QLatin1Char('/') &&
         AName.startsWith(kImageFolderName, Qt::CaseInsensitive);
}

}  // namespace

// What an open puts into the data store or keeps unread, sorted out from the
// container's entries.
struct TOpenEntries {
  TProjectDefaultDocumentDataStore::TStoredSet Stored;  // kept compressed until first used
  QStringList Inflated;                                 // the index first
  QStringList Unread;                                   // kept as they are stored
  TStoredPageIds InDataStore;                           // the pages among Stored and Inflated
};

namespace {

// Works on its arguments alone, without the document, since StartSortingEntries runs it as side
// work while the tree is being read.
TOpenEntries SortOpenEntries(const QList<TProjectDefaultDocumentStrategy::TListedEntry>& AEntries, bool AKeepStored) {
  TOpenEntries sorted;
  for (const TProjectDefaultDocumentStrategy::TListedEntry& entry : AEntries) {
    if (!IsDataStoreEntry(entry.Name)) {
      // Pictures land in none of the lists, so they are neither copied to the data store nor
      // carried along as unread entries.
      if (!IsImageEntry(entry.Name)) sorted.Unread.append(entry.Name);
      continue;
    }
    sorted.InDataStore.Add(entry.Name);
    // Only a page, master or thumbnail whose stored form was listed stays compressed. Without that
    // form, as for names from another kind of container, it is inflated like the rest.
    if (AKeepStored && entry.Stored && IsPageOrThumbEntry(entry.Name)) {
      sorted.Stored.Add(entry.Name, *entry.Stored);
    } else if (entry.Name.compare(TFeskDocument::kIndexEntry, Qt::CaseInsensitive) == 0) {
      // The container still holds it from reading it just before.
      sorted.Inflated.prepend(entry.Name);
    } else {
      sorted.Inflated.append(entry.Name);
    }
  }
  return sorted;
}

}  // namespace

const QString TFeskDocument::kIndexEntry = QStringLiteral("Main.tvlk");

// Three checks in turn: the XML parses, it has a root element, and its nesting is not too deep.
// The depth is checked here, before the index is read. pugixml's load_buffer works on its own
// copy, so ABytes need not outlive the call.
void TFeskDocument::ParseIndex(pugi::xml_document& ADocument, const QByteArray& ABytes) {
  const QString what = QStringLiteral("Project index");
  const pugi::xml_parse_result result = ADocument.load_buffer(ABytes.constData(), static_cast<size_t>(ABytes.size()),
                                                              pugi::parse_default, pugi::encoding_auto);
  if (!result)
    throw EDamagedDataError(QStringLiteral("%1 is not well-formed XML: %2 at offset %3")
                          .arg(what, QString::fromUtf8(result.description()))
                          .arg(static_cast<qint64>(result.offset)));
  if (!ADocument.document_element()) throw EDamagedDataError(what + QStringLiteral(" has no root element"));
  CheckXmlNestingDepth(ADocument, what);
}

void TFeskDocument::InContainer(QByteArray& AStream, TDocumentOpenMode AOpenMode, TDocumentStatus AStatus,
                                const std::function<void()>& AProc, const std::function<void()>& AOnFailure) {
  // The strategy refuses a second archive; closing it here would pull the
  // container from under the operation that has it.
  if (FContainerOpen) throw EOlvarError(QStringLiteral("The project container is already open."));
  // From here on every path has to reach the resets below, so nothing may return or throw past
  // them; that is why failures are caught and kept.
  FOpenMode = AOpenMode;
  // An open sets its status directly, whatever the status was. Other operations go through
  // SetDocumentStatus, which ignores a change from one busy state to another.
  if (AStatus == TDocumentStatus::dsOpening)
    FDocumentStatus = AStatus;
  else
    SetDocumentStatus(AStatus);
  std::exception_ptr failure;
  try {
    FDocumentStrategy->BeforeSave(AStream, AOpenMode);
    // Set only once BeforeSave has succeeded, so AfterSave is never called for a container that
    // did not open.
    FContainerOpen = true;
    AProc();
  } catch (...) {
    failure = std::current_exception();
  }
  if (FContainerOpen) {
    // Cleared before AfterSave, so that a failing close does not leave the document refusing all
    // further operations.
    FContainerOpen = false;
    try {
      FDocumentStrategy->AfterSave();
    } catch (...) {
      // The first failure is the one reported; an error while closing counts only if the work
      // itself went well.
      if (!failure) failure = std::current_exception();
    }
  }
  FOpenMode = TDocumentOpenMode::omRead;
  SetDocumentStatus(TDocumentStatus::dsNormal);
  if (!failure) return;
  // Runs after the container is closed and the status is back to normal, and also when only the
  // closing failed.
  if (AOnFailure) AOnFailure();
  std::rethrow_exception(failure);
}

TFeskDocument::TFeskDocument()
    : FMainModule(std::make_unique<TFeskMainModule>(this)),
      FMasterModule(std::make_unique<TFeskMainMasterModule>(this)),
      FTrashModule(std::make_unique<TFeskMainTrashModule>(this)),
      FDeletedNodes(std::make_unique<TFeskDeletedNodesModule>()),
      FImageList(std::make_unique<TDocumentImageList>(true)) {
  // A new document carries the current versions, so neither upgrade check answers yes until an
  // index with older ones has been read.
  PageParam().Version = QLatin1String(kCurrentPageVersion);
  PageParam().MinAllowVersion = QLatin1String(kCurrentPageVersion);
  ProjectParam().Version = QLatin1String(kCurrentIndexVersion);
  ProjectParam().MinAllowVersion = QLatin1String(kCurrentIndexVersion);
  ProjectParam().ID = GetGUID();
  PreviewParam().SetVersion(QStringLiteral("1.0"));
  PreviewParam().OnChange = [this](TFeskPreviewParam*) {
    // Changes made while the document's updates are off, do not mark the project as modified.
    if (GetCanUpdate()) FMainModule->SetIsModified(true);
  };
  ColorParams().SetVersion(QStringLiteral("1.0"));
  TProjectManagerFactory& factory = GetProjectManagerFactory();
  // The factory decides which container and store are used. Code below that needs the default ZIP
  // kinds asks with dynamic_cast and must have another way when the answer is null.
  FDocumentStrategy = factory.CreateDocumentStrategy();
  FDocumentDataStore = factory.CreateDocumentProxy();
}

TFeskDocument::~TFeskDocument() {
  // Nodes talk to the document while they go; free them before its parts.
  FMainModule.reset();
  FMasterModule.reset();
  FTrashModule.reset();
  FPreviousModified.clear();
  // Cleared after the modules are gone, because pages hold pointers to entries of this list.
  if (FImageList) FImageList->Clear();
  FIndexDom.reset();
}

IDocumentDataStore* TFeskDocument::GetDocumentDataStore() { return FDocumentDataStore.get(); }
TFeskMainModule* TFeskDocument::GetMainModule() const { return FMainModule.get(); }
TFeskMainMasterModule* TFeskDocument::GetMasterModule() const { return FMasterModule.get(); }
TFeskMainTrashModule* TFeskDocument::GetTrashModule() const { return FTrashModule.get(); }
TFeskDeletedNodesModule* TFeskDocument::GetDeletedModule() const { return FDeletedNodes.get(); }

// A null page or one not marked as last open is ignored, so the current value cannot be cleared
// through this method.
void TFeskDocument::SetLastOpenPage(TFeskPage* APage) {
  if (APage != nullptr && APage->IsLastOpen()) TFeskAbstractDocument::SetLastOpenPage(APage);
}

void TFeskDocument::SetDocumentStatus(TDocumentStatus Value) {
  // A busy state can be entered only from normal and left only to normal: dsSaving set during
  // dsOpening is ignored.
  if (Value == TDocumentStatus::dsNormal || FDocumentStatus == TDocumentStatus::dsNormal) FDocumentStatus = Value;
}

bool TFeskDocument::IsNeedUpgradePageData() const {
  return CompareFormatVersion(const_cast<TFeskDocument*>(this)->PageParam().Version,
                              QLatin1String(kCurrentPageVersion)) < 0;
}

bool TFeskDocument::IsNeedUpdateIndexData() const {
  return CompareFormatVersion(ProjectParam().Version, QLatin1String(kCurrentIndexVersion)) < 0;
}

void TFeskDocument::SyncTitleWithFileName(const QString& AName) {
  TFeskProjectParam& param = ProjectParam();
  // An empty name, the present title, or the name remembered in Filename_2_2_8_version leaves the
  // title alone. Otherwise "Plan" opened under the name "Plan v2" becomes "Plan v2".
  if (AName.isEmpty() || AName == param.Title || AName == param.Filename_2_2_8_version) return;
  param.Filename_2_2_8_version.clear();
  param.Title = AName;
  // The module needs the title as well: InternalWrite copies the module's title back into the
  // parameters before it builds the index.
  FMainModule->SetTitle(AName);
}

bool TFeskDocument::TellsUpdateProgress() const { return DocumentUpdateNotify() != nullptr && IsNeedUpgradePageData(); }

void TFeskDocument::DocumentUpdateProgress(int AStage, int ATotal, int APosition) {
  if (!TellsUpdateProgress()) return;
  IDocumentUpdateNotify* notify = DocumentUpdateNotify();
  // Zero items count as finished, 100 percent, which also avoids a division by zero. Position 1 of
  // 3 gives 33.
  const double p = ATotal == 0 ? 100.0 : std::min(100.0, RoundHalfEven(double(APosition) / ATotal * 100.0));
  // The stages share one bar: 0 covers 0 to 52, 1 covers 52 to 70, 2 covers 70 to 85 and 3 covers
  // 85 to 100. Stage 2 at 33 percent gives 4.95, rounded to 5, so 75 is reported. A changed share
  // must be matched by the offsets after it.
  switch (AStage) {
    case 0:
      notify->ProgressUpdate(TDocumentUpdateEventType::etDocumentUpgradeData, RoundHalfEvenInt(p * 0.52));
      break;
    case 1:
      notify->ProgressUpdate(TDocumentUpdateEventType::etDocumentReadData, RoundHalfEvenInt(p * 0.18) + 52);
      break;
    case 2:
      notify->ProgressUpdate(TDocumentUpdateEventType::etDocumentReadData, RoundHalfEvenInt(p * 0.15) + 70);
      break;
    case 3:
      notify->ProgressUpdate(TDocumentUpdateEventType::etDocumentReadData, RoundHalfEvenInt(p * 0.15) + 85);
      break;
    default:
      RaiseErrorText(QStringLiteral("UnKnown Error."));
  }
}

// Opening.

void TFeskDocument::Open(const QString& AFilename) {
  QByteArray stream;
  // Only reading the file is wrapped: a read error is rethrown as EIngoreInfoError with its own
  // message appended. Errors from the open itself keep their type.
  try {
    stream = ReadProjectFile(AFilename);
  } catch (const Exception& e) {
    throw EIngoreInfoError(MessageStrs()[TFeskMessageID::msgProjectReadFileError] + QStringLiteral("\r\n") +
                           e.Message());
  }
  // Opening by name is read-only, so nothing is upgraded, and the empty name keeps
  // SyncTitleWithFileName from changing the title.
  Open(stream, TDocumentOpenMode::omRead, QString());
}

void TFeskDocument::Open(QByteArray& AStream, TDocumentOpenMode AOpenMode, const QString& AWithoutExtensionFilename) {
  InContainer(AStream, AOpenMode, TDocumentStatus::dsOpening, [&] {
    IDocumentPageDataManagement* manager = GetPageDataManagement();
    const TPageDataManagementWorkerMode workerMode = manager->GetWorkerMode();
    // Page data is managed by hand for the length of the open; the earlier mode is put back below,
    // after a failure too.
    manager->SetWorkerMode(TPageDataManagementWorkerMode::wmManualManagement);
    std::exception_ptr failure;
    try {
      QStringList updatedPages;
      DoOpen(AStream, AWithoutExtensionFilename, updatedPages);
    } catch (...) {
      failure = std::current_exception();
    }
    manager->SetWorkerMode(workerMode);
    FUpgradePictures.clear();
    try {
      // The page parameters still hold the version read from the file, so this check still answers
      // yes after the upgrade.
      if (IsNeedUpgradePageData() && DocumentUpdateNotify() != nullptr) DocumentUpdateNotify()->EndUpdate();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
  });
  // Reached only when the open succeeded. It comes last because building the tree and loading
  // pages can set the flags.
  ResetAllNodeModified();
}

void TFeskDocument::DoOpen(const QByteArray& AStream, const QString& AWithoutExtensionFilename,
                           QStringList& AUpdatedPages) {
  if (!FDocumentStrategy->IsExist(kIndexEntry)) RaiseErrorText(QStringLiteral("Project Main.tvlk file not exists."));
  {
    QByteArray bytes;
    FDocumentStrategy->LoadResource(kIndexEntry, bytes);
    // A member, so that it can be reached while the index is read. It is dropped on both ways out.
    FIndexDom = std::make_unique<pugi::xml_document>();
    try {
      ParseIndex(*FIndexDom, bytes);
      ReadIndex(AWithoutExtensionFilename, AUpdatedPages);
    } catch (...) {
      FIndexDom.reset();
      // ReadIndex may already have started the sorting when it fails; its result belongs to this
      // container and must not be picked up by a later open.
      FSortedEntries.reset();
      throw;
    }
    FIndexDom.reset();
  }
  if (!FSortedEntries) StartSortingEntries();
  // The exchange empties the member before the result is taken, so no finished job is left behind
  // for the next open.
  TOpenEntries entries = std::exchange(FSortedEntries, nullptr)->Take(0);
  // The order of these steps matters: the store has to be filled before pages are checked against
  // it and the configuration is read from it, and upgraded pages must be loaded before the last
  // step writes loaded pages back.
  CopyEntriesToDataStore(entries);
  KeepUnreadEntries(AStream, entries.Unread);
  CheckEmptyPageSourceAndNewPageSource(entries.InDataStore);
  ReadConfigFiles();
  LoadUpdatedPages(AUpdatedPages);
  if (FOpenMode == TDocumentOpenMode::omReadWrite) DoOpenAfterSaveAllPageToDataStore();
}

void TFeskDocument::ReadIndex(const QString& AWithoutExtensionFilename, QStringList& AUpdatedPages) {
  pugi::xml_document& index = *FIndexDom;
  const bool readWrite = FOpenMode == TDocumentOpenMode::omReadWrite;
  QStringList pictureFiles;
  // The index is upgraded in memory before any parameter is read from it. A read-only open reads
  // it as it stands.
  if (readWrite)
    UpgradeIndexData(index, FDocumentType, FOpenMode, AWithoutExtensionFilename, FDocumentStrategy.get(),
                     &pictureFiles);
  // Pages the index ladder upgraded are not reported one by one; when it wrote
  // pictures, every page is looked at for them.
  const bool indexWrotePictures = !pictureFiles.isEmpty();

  TFeskPageParamWrapper(&PageParam(), index.document_element()).ReadParams();
  TFeskProjectParamWrapper(&ProjectParam(), index.document_element()).ReadParams();
  // This sets the application-wide type, which the checks further down read; a document of another
  // type leaves it unchanged.
  if (FDocumentType == TDocumentType::dtNormal) SetCurrentProjectType(ProjectParam().ProjectType);

  if (readWrite) {
    // The new versions go into the index XML only. PageParam and ProjectParam keep what the file
    // said, and the upgrade checks below and the progress reports depend on that.
    if (ProjectParam().Version != QLatin1String(kCurrentIndexVersion) ||
        PageParam().Version != QLatin1String(kCurrentPageVersion)) {
      pugi::xml_node params = upgrade::Child(index.document_element(), "params");
      pugi::xml_node pageParam = upgrade::Child(params, "pageParam");
      upgrade::SetAttr(pageParam, "version", QLatin1String(kCurrentPageVersion));
      upgrade::SetAttr(pageParam, "minAllowVersion", QLatin1String(kCurrentPageVersion));
      pugi::xml_node projectParam = upgrade::Child(params, "projectParam");
      upgrade::SetAttr(projectParam, "version", QLatin1String(kCurrentIndexVersion));
      upgrade::SetAttr(projectParam, "minAllowVersion", QLatin1String(kCurrentIndexVersion));
      FDocumentStrategy->AddResource(kIndexEntry, WritePageXml(index));
    }
    if (IsNeedUpgradePageData()) {
      if (IDocumentUpdateNotify* notify = DocumentUpdateNotify()) {
        // Must come before any page is changed, since the project's listener takes its backup
        // here. Page version 3.0 passes true, 3.1 passes false.
        notify->PrepareUpdate(CompareFormatVersion(PageParam().Version, QStringLiteral("3.1")) < 0);
        notify->StartUpdate();
      }
      // Index versions up to and including 1.5 go through the legacy step first, so that
      // UpgradePagesData finds its result.
      if (CompareFormatVersion(ProjectParam().Version, QStringLiteral("1.5")) <= 0)
        UpgradeLegacyPages(FDocumentStrategy.get());
      AUpdatedPages = UpgradePagesData(
          FDocumentStrategy.get(),
          [this](int AStage, int ATotal, int APosition) { DocumentUpdateProgress(AStage, ATotal, APosition); },
          &pictureFiles);
    }
  }
  // Stored as absolute paths, so that one file named in two ways is held under one form. Open
  // clears the set when it ends.
  for (const QString& file : pictureFiles) FUpgradePictures.insert(QFileInfo(file).absoluteFilePath());

  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject)
    TFeskEnterpriseInfoWrapper(&EnterpriseParams(), index.document_element()).ReadParams();

  // The cached pictures are looked at, and the entries sorted out, while the
  // page tree is read.
  StartSortingEntries();
  // Must precede the tree, because the callback below looks up each page's pictures in FImageList.
  const std::unique_ptr<TImageCacheCheck> pictures = ReadImagesIndex();
  const TImageReadCallback imageProc = [this](const QString& AKey, TFeskAbstractPage* APage) {
    if (APage == nullptr) return;
    // The page gets a pointer to the shared entry, not a picture of its own. An unknown key, or
    // one the page already has, is skipped.
    TImageCacheEntity* entity = FImageList->GetItems(AKey);
    if (entity == nullptr || APage->ImageList().Contain(AKey)) return;
    APage->ImageList().Add(AKey, entity);
  };
  TFeskMainDataWrapper(this, index.document_element()).ReadParams(imageProc);
  FMainModule->SetTitle(ProjectParam().Title);
  TFeskMainRecoveryDataWrapper(this, index.document_element()).ReadParams(imageProc);
  TFeskMasterDataWrapper(this, index.document_element()).ReadParams(imageProc);
  // Filling the masters is not a change by the user.
  FMasterModule->SetIsModified(false);
  if (IsTeamProject()) TFeskDeletedDataWrapper(this, index.document_element()).ReadParams();
  if (pictures) FinishImagesIndex(*pictures);

  if (GetCurrentProjectType() == TFeskProjectType::ptPersonalProject) SyncTitleWithFileName(AWithoutExtensionFilename);

  if (indexWrotePictures) {
    // Cleared first, so that a page already reported by UpgradePagesData is not listed and loaded
    // twice.
    AUpdatedPages.clear();
    for (TFeskAbstractPage* page : AllPagesAndMasters(*this)) AUpdatedPages.append(page->ID());
  }
}

// The three modules themselves are not in the list; a caller that has to treat them too must add
// them, as ResetAllNodeModified does.
QList<TFeskAbstractNode*> TFeskDocument::AllTreeNodes() const {
  QList<TFeskAbstractNode*> nodes;
  CollectNodes(FMainModule.get(), nodes);
  CollectNodes(FMasterModule.get(), nodes);
  CollectNodes(FTrashModule.get(), nodes);
  return nodes;
}

void TFeskDocument::StartSortingEntries() {
  auto* zip = dynamic_cast<TProjectDefaultDocumentStrategy*>(FDocumentStrategy.get());
  // Entries can stay compressed only if the container can list their stored form and the data
  // store can take it, so both must be the default kinds.
  const bool keepStored =
      zip != nullptr && dynamic_cast<TProjectDefaultDocumentDataStore*>(FDocumentDataStore.get()) != nullptr;
  std::function<QList<TProjectDefaultDocumentStrategy::TListedEntry>()> list;
  if (zip != nullptr) {
    list = zip->EntryLister();
  } else {
    // Another container is asked for its names here, before the job starts, and the job gets a
    // copy. With no stored form given, every entry the store needs will be inflated.
    QList<TProjectDefaultDocumentStrategy::TListedEntry> names;
    for (const QString& name : FDocumentStrategy->GetFileNames()) names.append({name, std::nullopt});
    list = [names] { return names; };
  }
  // The job captures values only, not the document, so the tree can be built meanwhile. DoOpen
  // collects the result with Take(0).
  FSortedEntries = std::make_unique<TSideWork<TOpenEntries>>(
      1, [list, keepStored](qsizetype) { return SortOpenEntries(list(), keepStored); }, 1);
}

// Moves the compressed set out of AEntries, so Stored must not be used afterwards; DoOpen needs
// only Unread and InDataStore from then on. If the store is not the default one,
// StartSortingEntries has kept nothing compressed and the set is empty.
void TFeskDocument::CopyEntriesToDataStore(TOpenEntries& AEntries) {
  if (auto* store = dynamic_cast<TProjectDefaultDocumentDataStore*>(FDocumentDataStore.get()))
    store->AddStoredResources(std::move(AEntries.Stored));
  for (const QString& name : std::as_const(AEntries.Inflated)) {
    QByteArray bytes;
    FDocumentStrategy->LoadResource(name, bytes);
    FDocumentDataStore->AddResource(name, bytes);
  }
}

void TFeskDocument::KeepUnreadEntries(const QByteArray& AStream, const QStringList& ANames) {
  // Entries an upgrade just added are ours; the rest stand as the file had them.
  FUnreadEntries = CopyEntriesRaw(AStream, ANames);
}

void TFeskDocument::WriteUnreadEntries() {
  if (FUnreadEntries.isEmpty()) return;
  // Only the ZIP container can take entries in their stored form.
  if (auto* zip = dynamic_cast<TProjectDefaultDocumentStrategy*>(FDocumentStrategy.get()))
    zip->AddEntriesRaw(FUnreadEntries);
}

void TFeskDocument::CheckEmptyPageSourceAndNewPageSource(const TStoredPageIds& AStored) {
  FPagesWithoutData.clear();
  for (TFeskAbstractPage* page : AllPagesAndMasters(*this)) {
    // Pages loaded already have their content in memory and need no entry.
    if (page->IsLoaded()) continue;
    const bool master = dynamic_cast<const TFeskMasterPage*>(page) != nullptr;
    // Masters and pages have separate ID sets, so an ID found among the pages does not vouch for a
    // master. The data store is asked only when the set has no match.
    if ((master ? AStored.Masters : AStored.Pages).contains(page->ID())) continue;
    if (FDocumentDataStore->IsExist(page->GetPath())) continue;
    // The project stays usable, but the user must learn that this content is
    // gone rather than find an empty page.
    TLogger::GetInstance().Warn(QStringLiteral("page id = ") + page->ID() +
                                QStringLiteral(" has no data in the project file; it is opened empty."));
    FPagesWithoutData.append(page->ID());
    page->CreateNew();
  }
}

void TFeskDocument::ReadConfigFiles() {
  // The open has just copied them into the data store; inflating them from the
  // container again would only repeat that.
  const auto readEntry = [this](const QString& AName, QByteArray& ABytes) {
    if (!FDocumentDataStore->IsExist(AName)) return false;
    FDocumentDataStore->LoadResource(AName, ABytes);
    return true;
  };
  QByteArray bytes;
  // Without its entry a parameter block keeps the values it has.
  if (readEntry(QLatin1String(kPreviewConfigEntry), bytes)) TFeskPreviewParamWrapper(&PreviewParam()).ReadParams(&bytes);
  bytes.clear();
  if (readEntry(QLatin1String(kColorsConfigEntry), bytes)) TFeskColorParamWrapper(&ColorParams()).ReadParams(&bytes);
  // The link sources are read for normal documents only, and not on mobile.
  if (FDocumentType != TDocumentType::dtNormal || FOpenPlatform == TDocumentOpenPlatform::opMobile) return;
  bytes.clear();
  const bool present = readEntry(QLatin1String(kComLinkSourceConfigEntry), bytes);
  // Null tells the wrapper that the entry is missing, which differs from an empty one.
  TFeskComLinkSourceWrapper(this).ReadParams(present ? &bytes : nullptr);
}

void TFeskDocument::LoadUpdatedPages(const QStringList& APageIDs) {
  const int total = static_cast<int>(APageIDs.size());
  int position = 0;
  for (const QString& id : APageIDs) {
    TFeskAbstractNode* node = FindAnyNode(id);
    if (node == nullptr || !node->IsPageKind()) {
      // An ID that is unknown or is no page costs a log line, not the open, and still counts
      // towards the progress.
      TLogger::GetInstance().Warn(QStringLiteral("page id = ") + id + QStringLiteral(" does not exist."));
    } else {
      static_cast<TFeskAbstractPage*>(node)->LoadPage();
    }
    DocumentUpdateProgress(2, total, ++position);
  }
  // With an empty list this passes 0 of 0, which counts as 100 percent, so the bar still reaches
  // 85.
  DocumentUpdateProgress(2, total, total);
}

void TFeskDocument::DoOpenAfterSaveAllPageToDataStore() {
  // Counting the pages walks the tree.
  const int total = TellsUpdateProgress() ? std::max(1, GetAllPageCount()) : 1;
  int position = 0;
  for (TFeskAbstractPage* page : AllPagesAndMasters(*this)) {
    if (page->IsLoaded()) {
      // Save before recycling: SavePageToDataStore does nothing for a page that is no longer
      // loaded, and its content would be lost.
      SavePageToDataStore(page);
      page->RecyclePage();
    }
    // Masters are stored as well but do not move the bar.
    if (page->NodeDataType() == TNodeDataType::ndtPageData) DocumentUpdateProgress(3, total, ++position);
  }
  DocumentUpdateProgress(3, total, total);
}

void TFeskDocument::SavePageToDataStore(TFeskAbstractPage* APage) {
  // A page that is not loaded has nothing newer than what the store holds.
  if (!APage->IsLoaded()) return;
  // Pictures are stored before the XML is written, and the paths are resolved again afterwards
  // because the page stays in use.
  SaveImageToZipForLoadXml(APage);
  QByteArray bytes;
  APage->SaveToStream(bytes);
  FDocumentDataStore->AddResource(APage->GetPath(), bytes);
  ResolvePageImagePaths(APage);
}

void TFeskDocument::CleanPageData(TFeskAbstractPage* APage) {
  if (APage == nullptr || !APage->IsLoaded()) return;
  SavePageToDataStore(APage);
  APage->RecyclePage();
}

// Searches the pages, then the masters, then the trash, and returns the first match. A module's
// own ID matches too, so a caller that wants a page must check IsPageKind.
TFeskAbstractNode* TFeskDocument::FindAnyNode(const QString& AID) const {
  for (const TFeskAbstractNode* root :
       {static_cast<const TFeskAbstractNode*>(FMainModule.get()), static_cast<const TFeskAbstractNode*>(FMasterModule.get()),
        static_cast<const TFeskAbstractNode*>(FTrashModule.get())}) {
    if (root->ID() == AID) return const_cast<TFeskAbstractNode*>(root);
    if (TFeskAbstractNode* node = root->FindNodeByID(AID)) return node;
  }
  return nullptr;
}

void TFeskDocument::ResetAllNodeModified() {
  QList<TFeskAbstractNode*> nodes = AllTreeNodes();
  nodes << FMainModule.get() << FMasterModule.get() << FTrashModule.get();
  // The titles and the tree just read are no changes either: undo back to
  // the opened state clears a page.
  for (TFeskAbstractNode* node : nodes) {
    node->SetIsModified(false);
    node->SetIsSpecialModified(false);
  }
}

// Writing.

QList<TFeskAbstractNode*> TFeskDocument::InternalExtractSaveNodes(bool IsAlwaySave) const {
  QList<TFeskAbstractNode*> nodes = AllTreeNodes();
  // The list can hold nodes that are not pages; InternalWrite stores content for pages only but
  // clears the flags of all of them.
  if (!IsAlwaySave) nodes.removeIf([](TFeskAbstractNode* node) { return !node->IsModified(); });
  return nodes;
}

void TFeskDocument::Write(QByteArray& AStream, bool IsAlwaySave, bool IsUpdateModified) {
  InternalWrite(AStream, InternalExtractSaveNodes(IsAlwaySave), IsAlwaySave, IsUpdateModified);
}

// The default ZIP container writes the file itself when it closes, through the save target. For
// another container the bytes are built first and then written to the file as a whole. In both
// cases AStream has its old content after a failure.
void TFeskDocument::WriteFile(QByteArray& AStream, const QString& AFilename, bool IsAlwaySave, bool IsUpdateModified) {
  if (dynamic_cast<TProjectDefaultDocumentStrategy*>(FDocumentStrategy.get()) != nullptr) {
    // Closing the container after a failure still hands out what it holds.
    const QByteArray before = AStream;
    try {
      InternalWrite(AStream, InternalExtractSaveNodes(IsAlwaySave), IsAlwaySave, IsUpdateModified, AFilename);
    } catch (...) {
      AStream = before;
      throw;
    }
    return;
  }
  // Works on a copy, so the caller's stream changes only once the file has been written.
  QByteArray written = AStream;
  Write(written, IsAlwaySave, IsUpdateModified);
  try {
    WriteWholeFile(AFilename, written);
  } catch (...) {
    // A failure inside Write has restored the flags already; this covers the case where the
    // container was built but the file could not be written.
    RestoreBeforeSaveNodeModified();
    throw;
  }
  AStream = written;
}

// A non-empty AFilename requires the default ZIP strategy, which the cast near the end takes for
// granted; WriteFile checks it first.
void TFeskDocument::InternalWrite(QByteArray& AStream, const QList<TFeskAbstractNode*>& ASaveList, bool IsAlwaySave,
                                  bool IsUpdateModified, const QString& AFilename) {
  const auto write = [&] {
    for (TFeskAbstractNode* node : ASaveList)
      if (node->IsPageKind()) SavePageToContainer(static_cast<TFeskAbstractPage*>(node), IsAlwaySave);
    // Without this flag the bytes are written but the document still counts as unsaved: modified
    // flags, removed items and unused pictures stay as they are.
    if (IsUpdateModified) {
      FPreviousModified.clear();
      for (TFeskAbstractNode* node : ASaveList) {
        // With IsAlwaySave the list also holds unchanged nodes. They are left out of
        // FPreviousModified, so a failed save does not mark them as changed.
        if (!node->IsModified()) continue;
        FPreviousModified.append(node->ID());
        node->SetIsModified(false);
        node->SetIsSpecialModified(false);
      }
      // The modules are not in the save list and have to be cleared separately.
      FMainModule->SetIsModified(false);
      FMasterModule->SetIsModified(false);
      FTrashModule->SetIsModified(false);
      // Pages removed since the last save leave both the container and the data store.
      for (const QString& id : std::as_const(RemoveItems())) RemovePageEntries(id, true);
      RemoveItems().clear();
      CleanupUnusedImages();
    }
    ProjectParam().Title = FMainModule->Title();
    // Built after the cleanup, so the pictures it lists are those left in FImageList.
    QByteArray index = BuildIndex();
    if (FIsExtracting && IsTeamProject()) PutDeletedNodesBack(index);
    FDocumentStrategy->AddResource(kIndexEntry, index);
    // An extract gets neither the configuration entries nor those kept unread.
    if (!FIsExtracting) {
      WriteConfigFiles();
      WriteUnreadEntries();
    }
    // Last: closing the container after a failure above must not replace the file.
    if (!AFilename.isEmpty())
      static_cast<TProjectDefaultDocumentStrategy*>(FDocumentStrategy.get())->SetSaveTarget(AFilename);
  };
  InContainer(AStream, TDocumentOpenMode::omReadWrite, TDocumentStatus::dsSaving, write,
              [this] { RestoreBeforeSaveNodeModified(); });
}

void TFeskDocument::RestoreBeforeSaveNodeModified() {
  // IDs rather than pointers are kept, so a node no longer in the tree is simply skipped.
  for (const QString& id : std::as_const(FPreviousModified)) {
    if (TFeskAbstractNode* node = FindAnyNode(id)) {
      node->SetIsModified(true);
      node->SetIsSpecialModified(true);
    }
  }
  // Both modules are marked whatever the list holds, so the project as a whole counts as unsaved
  // again.
  FMainModule->SetIsModified(true);
  FMasterModule->SetIsModified(true);
  FPreviousModified.clear();
}

void TFeskDocument::SavePageToContainer(TFeskAbstractPage* APage, bool IsAlwaySave) {
  SaveThumbToContainer(APage);
  try {
    // Only a page that is not loaded and is written because everything is written takes the first
    // way; a loaded page, or one in the list because it changed, takes the second.
    if (!APage->IsLoaded() && IsAlwaySave)
      SaveImageToZipForNotLoadXml(APage);
    else
      SaveImageToZipForLoadXml(APage);
    QByteArray bytes;
    APage->SaveToStream(bytes);
    FDocumentStrategy->AddResource(APage->GetPath(), bytes);
  } catch (...) {
    // The page on screen keeps showing its pictures after a failed save.
    if (APage->IsLoaded()) ResolvePageImagePaths(APage);
    throw;
  }
  if (APage->IsLoaded()) ResolvePageImagePaths(APage);
}

void TFeskDocument::SaveThumbToContainer(TFeskAbstractPage* APage) {
  const QString entry = APage->GetThumbPath();
  // A thumbnail that was never loaded is copied over from the data store as it is; if there is
  // none, the container is left alone.
  if (!APage->IsLoadedThumb()) {
    if (!FDocumentDataStore->IsExist(entry)) return;
    QByteArray bytes;
    FDocumentDataStore->LoadResource(entry, bytes);
    FDocumentStrategy->AddResource(entry, bytes);
    return;
  }
  const QImage* thumb = APage->GetThumb();
  // An empty picture does not replace the entry the container may already have.
  if (thumb == nullptr || thumb->width() <= 0 || thumb->height() <= 0) return;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!thumb->save(&buffer, "PNG")) throw EOlvarError(QStringLiteral("Cannot store the thumbnail of ") + APage->ID());
  // The old entry goes only after the PNG has been encoded in memory, so a failed encoding leaves
  // it in place.
  FDocumentStrategy->RemoveResource(entry);
  FDocumentStrategy->AddResource(entry, bytes);
}

void TFeskDocument::RemovePageEntries(const QString& AID, bool AWithDataStore) {
  QString entry = PageEntryName(AID);
  // The ID does not tell a page from a master: the page entry is tried first, and if the container
  // has none the name of a master is used.
  if (!FDocumentStrategy->IsExist(entry)) entry = MasterEntryName(AID);
  const QString thumb = ThumbEntryName(AID);
  for (const QString& name : {entry, thumb}) {
    if (FDocumentStrategy->IsExist(name)) FDocumentStrategy->RemoveResource(name);
    if (AWithDataStore && FDocumentDataStore->IsExist(name)) FDocumentDataStore->RemoveResource(name);
  }
}

QByteArray TFeskDocument::BuildIndex() {
  pugi::xml_document index;
  // The empty sections are laid down first, which fixes their order; the wrappers below then fill
  // them.
  pugi::xml_node root = index.append_child("project");
  root.append_attribute("version").set_value(kCurrentIndexVersion);
  // pugixml takes UTF-8 and copies the value, so the temporary byte array may go at the end of the
  // line.
  root.append_attribute("name").set_value(ProjectParam().Title.toUtf8().constData());
  root.append_attribute("ID").set_value(ProjectParam().ID.toUtf8().constData());
  pugi::xml_node params = root.append_child("params");
  params.append_child("pageParam");
  params.append_child("projectParam");
  // For preview and colours the index carries just a version here; their contents are written by
  // WriteConfigFiles as entries of their own.
  params.append_child("previewParam").append_attribute("version").set_value(PreviewParam().Version().toUtf8().constData());
  params.append_child("colorParam").append_attribute("version").set_value(ColorParams().Version().toUtf8().constData());
  root.append_child("pages");
  root.append_child("trash");
  root.append_child("deletes");
  root.append_child("masters");
  root.append_child("images");
  if (IsTeamProject()) root.append_child("enterprise");

  TFeskPageParamWrapper(&PageParam(), root).WriteParams();
  TFeskProjectParamWrapper(&ProjectParam(), root).WriteParams();
  TFeskMainDataWrapper(this, root).WriteParams();
  TFeskMainRecoveryDataWrapper(this, root).WriteParams();
  TFeskMasterDataWrapper(this, root).WriteParams();
  // Written for each project type, although ReadIndex reads this section back for team projects
  // only.
  TFeskDeletedDataWrapper(this, root).WriteParams();
  TFeskImagesWrapper(FImageList.get(), root).WriteParams();
  if (IsTeamProject()) TFeskEnterpriseInfoWrapper(&EnterpriseParams(), root).WriteParams();
  return WritePageXml(index);
}

void TFeskDocument::WriteConfigFiles() {
  QByteArray bytes;
  TFeskPreviewParamWrapper(&PreviewParam()).WriteParams(bytes);
  StoreChangedEntry(QLatin1String(kPreviewConfigEntry), bytes);
  bytes.clear();
  TFeskColorParamWrapper(&ColorParams()).WriteParams(bytes);
  StoreChangedEntry(QLatin1String(kColorsConfigEntry), bytes);
  bytes.clear();
  // Only EIngoreInfoError is taken as leave to go without this entry. Other errors pass on and
  // fail the save.
  try {
    TFeskComLinkSourceWrapper(this).WriteParams(bytes);
    StoreChangedEntry(QLatin1String(kComLinkSourceConfigEntry), bytes);
  } catch (const EIngoreInfoError&) {
    // Too many to be worth storing: the next open rebuilds them from the pages.
    if (FDocumentStrategy->IsExist(QLatin1String(kComLinkSourceConfigEntry)))
      FDocumentStrategy->RemoveResource(QLatin1String(kComLinkSourceConfigEntry));
  }
}

void TFeskDocument::StoreChangedEntry(const QString& AName, const QByteArray& ABytes) {
  // An unchanged entry keeps its stored bytes: inflating a small file costs
  // less than deflating it again, and the file's bytes stay as they were.
  if (FDocumentStrategy->IsExist(AName)) {
    QByteArray stored;
    FDocumentStrategy->LoadResource(AName, stored);
    if (stored == ABytes) return;
  }
  // Reached for a new name or changed bytes.
  FDocumentStrategy->AddResource(AName, ABytes);
}

}  // namespace tavlo
