/*
 * Joins the service access in FSync with the local index in FFile behind one template manager.
 * Requests go out through FSync; a good answer is merged into FFile, and callers then read the
 * lists from there, so a failed request leaves the stored lists as they were. Page templates come
 * in pages and are gathered in FPageList, with FIndex as the page to ask for, before one merge.
 * RegisterTemplateManager creates the shared instance and UnRegisterTemplateManager destroys it.
 */
#include "assets/templates/template_manager.h"

#include <QPointer>

#include "assets/templates/template_file_manager.h"
#include "assets/templates/template_sync_manager.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

// GetPageListFromServer divides the total by this to get the number of pages, so it must equal the
// number of templates the service puts on a page.
constexpr int kTemplatePageSize = 100;

std::unique_ptr<TTemplateManager>& TemplateManagerInstance() {
  static std::unique_ptr<TTemplateManager> instance;
  return instance;
}

}  // namespace

TTemplateManager::TTemplateManager()
    : FSync(std::make_unique<TTemplateSyncManager>()), FFile(std::make_unique<TTemplateFileManager>()) {}

TTemplateManager::~TTemplateManager() = default;

// Sends three independent requests: one that fails leaves its own categories unchanged and does
// not hold back the others. The answers go to memory only and are saved with the next index write.
void TTemplateManager::GetTemplateCategory(QObject* AOwner) {
  FSync->GetProjectCategory(AOwner, [this](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& AInfo) {
    if (AList != nullptr && AInfo.Code == 0) FFile->SetTemplateCategory(*AList);
  });
  FSync->GetSampleCategory(AOwner, [this](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& AInfo) {
    if (AList != nullptr && AInfo.Code == 0) FFile->SetSampleCategory(*AList);
  });
  FSync->GetPageCategory(AOwner, [this](const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& AInfo) {
    if (AList != nullptr && AInfo.Code == 0) FFile->SetPageCategory(*AList);
  });
}

// ACallback runs after a failure too and gets no result, so it means that the request is over, not
// that the list is new.
void TTemplateManager::GetListFromServer(QObject* AOwner, TTemplateType AKind, TNotifyProc ACallback) {
  FSync->GetTemplateList(AOwner, AKind, [this, AKind, ACallback](const TTemplateList* AList, const TTemplateResult& AInfo) {
    if (AList != nullptr && AInfo.Code == 0) FFile->SetTemplateList(AKind, *AList);
    if (ACallback) ACallback();
  });
}

void TTemplateManager::GetTemplateListFromServer(QObject* AOwner, TNotifyProc ACallback) {
  GetListFromServer(AOwner, TTemplateType::ttProjectTemplate, std::move(ACallback));
}

void TTemplateManager::GetSampleListFromServer(QObject* AOwner, TNotifyProc ACallback) {
  GetListFromServer(AOwner, TTemplateType::ttSampleTemplate, std::move(ACallback));
}

// Each answer requests the next page until the last has come. Only then is the whole list merged,
// because SetTemplateList drops stored templates that its list lacks. After an error FIndex and
// FPageList stay, so the next call goes on at the page that failed.
void TTemplateManager::GetPageListFromServer(QObject* AOwner, TNotifyProc ACallback) {
  QPointer<QObject> owner(AOwner);
  // Remembers whether there was an owner at all, since a null QPointer alone could mean none given
  // or one destroyed meanwhile.
  const bool owned = AOwner != nullptr;
  FSync->GetPageList(AOwner, FIndex,
                     [this, owner, owned, ACallback](TTemplateList* AList, int APage, int ATotal,
                                                     const TTemplateResult& AInfo) {
                       if (AList == nullptr || AInfo.Code != 0) {
                         if (ACallback) ACallback();
                         return;
                       }
                       for (std::unique_ptr<TAbstractTemplate>& item : *AList) FPageList.push_back(std::move(item));
                       // Rounds up: 250 templates give (250 + 99) / 100 = 3 pages, so pages 1 and
                       // 2 lead to another request and page 3 to the merge.
                       const int pages = (ATotal + kTemplatePageSize - 1) / kTemplatePageSize;
                       if (FIndex < pages) {
                         FIndex = APage + 1;
                         if (owned && owner == nullptr) return;
                         GetPageListFromServer(owner, ACallback);
                         return;
                       }
                       FFile->SetTemplateList(TTemplateType::ttPageTemplate, FPageList);
                       if (ACallback) ACallback();
                     });
}

// Starts a new round. Without it, a call after a finished round would ask for the last page again
// and add it to the old ones.
void TTemplateManager::CleanPageTemplateInfo() {
  FIndex = 1;
  FPageList.clear();
}

const TTemplateList& TTemplateManager::GetTemplateList() const { return FFile->TemplateList(); }
const QList<TTemplateTypeIDItem>& TTemplateManager::GetProjectCategoryList() const {
  return FFile->ProjectCategoryList();
}
const QList<TTemplateTypeIDItem>& TTemplateManager::GetSampleCategoryList() const {
  return FFile->SampleCategoryList();
}
const QList<TTemplateTypeIDItem>& TTemplateManager::GetPageFunctionList() const { return FFile->PageFuncList(); }

int TTemplateManager::GetTemplateTypeIDByTitle(TTemplateCategoryKind AKind, const QString& ATitle) const {
  return FFile->GetTemplateTypeIDByTitle(AKind, ATitle);
}

QString TTemplateManager::GetTemplateTypeTileByID(TTemplateCategoryKind AKind, int AID) const {
  return FFile->GetTemplateTypeTileByID(AKind, AID);
}

void TTemplateManager::DownloadTemplate(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                                        TPercentProc AProgress) {
  FSync->DownloadTemplate(AOwner, ATemplate, std::move(ACallback), std::move(AProgress));
}

void TTemplateManager::DownloadThumb(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                                     TPercentProc AProgress) {
  FSync->DownloadThumb(AOwner, ATemplate, std::move(ACallback), std::move(AProgress));
}

QList<TTemplateCategory> TTemplateManager::Categories(TTemplateCategoryKind AKind) const {
  const QList<TTemplateTypeIDItem>* list = &GetProjectCategoryList();
  if (AKind == TTemplateCategoryKind::tcSample) list = &GetSampleCategoryList();
  if (AKind == TTemplateCategoryKind::tcPage) list = &GetPageFunctionList();
  QList<TTemplateCategory> categories;
  for (const TTemplateTypeIDItem& item : *list) categories.append({item.ID, item.TypeTitle});
  return categories;
}

QList<TTemplateInfo> TTemplateManager::Templates() const {
  QList<TTemplateInfo> list;
  for (const std::unique_ptr<TAbstractTemplate>& item : FFile->TemplateList()) list.append(item->ToInfo());
  return list;
}

void TTemplateManager::RequestProjectTemplates(QObject* AOwner, TListProc AOnList) {
  GetTemplateListFromServer(AOwner, std::move(AOnList));
}

void TTemplateManager::RequestPageTemplates(QObject* AOwner, TListProc AOnList) {
  GetPageListFromServer(AOwner, std::move(AOnList));
}

void TTemplateManager::RequestSamples(QObject* AOwner, TListProc AOnList) {
  GetSampleListFromServer(AOwner, std::move(AOnList));
}

// Finds the stored template by kind and ID together. An unknown one is answered at once, before
// the method returns, with code 1 and no path.
void TTemplateManager::Download(QObject* AOwner, const TTemplateInfo& AInfo, TProgressProc AOnProgress,
                                TDownloadProc AOnDone) {
  const TAbstractTemplate* found = nullptr;
  for (const std::unique_ptr<TAbstractTemplate>& item : FFile->TemplateList())
    if (item->TemplateType() == AInfo.TemplateType && item->ID == AInfo.ID) found = item.get();
  if (found == nullptr) {
    if (AOnDone) AOnDone(TTemplateResult{1, MessageStrs()[TFeskMessageID::msgCloudProjectDownloadFailedHint]}, QString());
    return;
  }
  // Kept as a copy for the answer, because a merge in the meantime may delete the template that
  // found points to.
  const QString target = found->LocalFilePath();
  FSync->DownloadTemplate(
      AOwner, *found,
      [AOnDone, target](const TTemplateResult& AResult) {
        if (AOnDone) AOnDone(AResult, AResult.Code == 0 ? target : QString());
      },
      [AOnProgress](int APercent) {
        if (AOnProgress) AOnProgress(APercent, 100);
      });
}

void TTemplateManager::Upload(QObject* AOwner, const QString& AArchive, TUploadProc AOnDone,
                              const TTemplateUploadOptions& AOptions) {
  FSync->Upload(
      AOwner, AArchive,
      [AOnDone](const QString& APath, const QString& AURL, const TTemplateResult& AInfo) {
        if (AOnDone) AOnDone(APath, AURL, AInfo);
      },
      AOptions);
}

void RegisterTemplateManager() {
  std::unique_ptr<TTemplateManager>& instance = TemplateManagerInstance();
  if (!instance) instance = std::make_unique<TTemplateManager>();
  SetTemplateManager(instance.get());
}

void UnRegisterTemplateManager() {
  std::unique_ptr<TTemplateManager>& instance = TemplateManagerInstance();
  // Another manager set in the meantime stays current. Ours is taken out before the reset, so that
  // no destroyed instance stays registered.
  if (instance && &GetTemplateManager() == instance.get()) SetTemplateManager(nullptr);
  instance.reset();
}

// Prefers a clone of the stored template, which has all its fields. Otherwise it builds one from
// AInfo, where fields not set below, such as ThumbURL and UpdateTime, keep what CreateTemplate
// gave. The caller owns the result in both cases.
std::unique_ptr<TAbstractTemplate> ListedTemplateCopy(const TTemplateInfo& AInfo) {
  if (const auto* manager = dynamic_cast<const TTemplateManager*>(&GetTemplateManager())) {
    for (const std::unique_ptr<TAbstractTemplate>& item : manager->GetTemplateList())
      if (item->TemplateType() == AInfo.TemplateType && item->ID == AInfo.ID) return item->Clone();
  }
  std::unique_ptr<TAbstractTemplate> copy = CreateTemplate(AInfo.TemplateType);
  copy->ID = AInfo.ID;
  copy->Title = AInfo.Title;
  copy->Author = AInfo.Author;
  copy->TemplatePlatform = AInfo.Platform;
  copy->IsLandscape = AInfo.IsLandscape;
  copy->ProjectVersion = AInfo.ProjectVersion;
  copy->PageVersion = AInfo.PageVersion;
  copy->ViewURL = AInfo.PreviewURL;
  copy->TemplateWidth = AInfo.Width;
  copy->TemplateHeight = AInfo.Height;
  // AInfo has one category number for both families: it becomes CategoryID of a project-like
  // template and FuncID of a page.
  if (auto* project = dynamic_cast<TProjectLikeTemplate*>(copy.get())) project->CategoryID = AInfo.CategoryID;
  if (auto* page = dynamic_cast<TPageTemplate*>(copy.get())) page->FuncID = AInfo.CategoryID;
  return copy;
}

}  // namespace tavlo
