#pragma once

// The template service as the rest of the program sees it: the local index
// joined with the service client, and the paging state of the page templates.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "assets/templates/template_objects.h"
#include "core/template_service.h"

namespace tavlo {

class TTemplateFileManager;
class TTemplateSyncManager;

class TTemplateManager final : public ITemplateManager {
 public:
  using TNotifyProc = std::function<void()>;
  using TResultProc = std::function<void(const TTemplateResult& AInfo)>;
  using TPercentProc = std::function<void(int APercent)>;

  // Reads the local index.
  TTemplateManager();
  // Writes the local index.
  ~TTemplateManager() override;

  // Each category reply that succeeds replaces the local list of its kind.
  void GetTemplateCategory(QObject* AOwner) override;
  // The callbacks run after success and failure alike; failures leave the
  // index as it was.
  void GetTemplateListFromServer(QObject* AOwner, TNotifyProc ACallback);
  void GetSampleListFromServer(QObject* AOwner, TNotifyProc ACallback);
  // Fetches every page of page templates from FIndex on, then merges them once.
  void GetPageListFromServer(QObject* AOwner, TNotifyProc ACallback);

  const TTemplateList& GetTemplateList() const;
  const QList<TTemplateTypeIDItem>& GetProjectCategoryList() const;
  const QList<TTemplateTypeIDItem>& GetSampleCategoryList() const;
  const QList<TTemplateTypeIDItem>& GetPageFunctionList() const;
  int GetTemplateTypeIDByTitle(TTemplateCategoryKind AKind, const QString& ATitle) const;
  QString GetTemplateTypeTileByID(TTemplateCategoryKind AKind, int AID) const;
  void DownloadTemplate(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                        TPercentProc AProgress);
  void DownloadThumb(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                     TPercentProc AProgress);

  int Index() const { return FIndex; }
  TTemplateFileManager& FileManager() { return *FFile; }

  // ITemplateManager
  bool IsAvailable() const override { return true; }
  QList<TTemplateCategory> Categories(TTemplateCategoryKind AKind) const override;
  QList<TTemplateInfo> Templates() const override;
  void RequestProjectTemplates(QObject* AOwner, TListProc AOnList) override;
  void RequestPageTemplates(QObject* AOwner, TListProc AOnList) override;
  void RequestSamples(QObject* AOwner, TListProc AOnList) override;
  void CleanPageTemplateInfo() override;
  void Download(QObject* AOwner, const TTemplateInfo& AInfo, TProgressProc AOnProgress,
                TDownloadProc AOnDone) override;
  void Upload(QObject* AOwner, const QString& AArchive, TUploadProc AOnDone,
              const TTemplateUploadOptions& AOptions) override;

 private:
  void GetListFromServer(QObject* AOwner, TTemplateType AKind, TNotifyProc ACallback);

  int FIndex = 1;
  TTemplateList FPageList;
  std::unique_ptr<TTemplateSyncManager> FSync;
  std::unique_ptr<TTemplateFileManager> FFile;
};

// Creates the single manager (reading the index) and registers it as the
// template service; the unregistering destroys it (writing the index).
void RegisterTemplateManager();
void UnRegisterTemplateManager();
// A copy of a template the registered service lists: cloned from the template
// manager's index when that is the service, else made from the entry's fields.
std::unique_ptr<TAbstractTemplate> ListedTemplateCopy(const TTemplateInfo& AInfo);

}  // namespace tavlo
