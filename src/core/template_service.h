#pragma once

// What the project layer and the dialogs need of the template service: the local
// template index, downloads and uploads. The assets layer registers the real
// service at start-up; until then nothing is listed and nothing can be sent.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "foundation/named_enum.h"
#include "foundation/option_types.h"

namespace tavlo {

TAVLO_ENUM(TTemplateType, ttSampleTemplate, ttProjectTemplate, ttPageTemplate)
TAVLO_ENUM(TTemplateCategoryKind, tcSample, tcTemplate, tcPage)

struct TTemplateCategory {
  int ID = 0;
  QString Title;
};

// One entry of the local template index.
struct TTemplateInfo {
  QString ID;
  QString Title;
  QString Author;
  TTemplateType TemplateType = TTemplateType::ttProjectTemplate;
  TFeskPlatform Platform = TFeskPlatform::MtMobile;
  bool IsLandscape = false;
  int CategoryID = 0;
  QString ProjectVersion;
  QString PageVersion;
  QString PreviewURL;
  // The page size the template was made for.
  int Width = 0;
  int Height = 0;
  // Set once the template was downloaded.
  QString LocalFile;

  bool IsEmpty() const { return ID.isEmpty(); }
  bool IsDownloaded() const { return !LocalFile.isEmpty(); }
};

struct TTemplateUploadOptions {
  TTemplateType TemplateType = TTemplateType::ttProjectTemplate;
  QString Title;
  int ProjectCategory = 0;
  QString Description;
  TFeskPlatform TemplatePlatform = TFeskPlatform::MtMobile;
  int TemplateWidth = 0;
  int TemplateHeight = 0;
  int TemplatePageCount = 0;
  bool IsLandscape = false;
};

// A service answer: code 0 is success, otherwise Message is the server's text.
struct TTemplateResult {
  int Code = 0;
  QString Message;
};

class ITemplateManager {
 public:
  using TListProc = std::function<void()>;
  using TProgressProc = std::function<void(qint64 done, qint64 total)>;
  using TDownloadProc = std::function<void(const TTemplateResult& result, const QString& localFile)>;
  using TUploadProc =
      std::function<void(const QString& archive, const QString& resultText, const TTemplateResult& result)>;

  virtual ~ITemplateManager() = default;
  // False while no template service is present.
  virtual bool IsAvailable() const = 0;
  virtual QList<TTemplateCategory> Categories(TTemplateCategoryKind kind) const = 0;
  // The templates of the local index, of every kind.
  virtual QList<TTemplateInfo> Templates() const = 0;
  // Asks the service for the project templates; onList runs on the main thread
  // when the index changed, not at all once owner is gone.
  virtual void RequestProjectTemplates(QObject* owner, TListProc onList) = 0;
  // Asks for the next page of page templates, which join the local index;
  // onList as above.
  virtual void RequestPageTemplates(QObject* owner, TListProc onList) = 0;
  // Asks for the sample projects; onList as above.
  virtual void RequestSamples(QObject* owner, TListProc onList) = 0;
  // Drops the page templates loaded so far; the next request starts again at
  // the first page.
  virtual void CleanPageTemplateInfo() = 0;
  virtual void Download(QObject* owner, const TTemplateInfo& info, TProgressProc onProgress,
                        TDownloadProc onDone) = 0;
  virtual void Upload(QObject* owner, const QString& archive, TUploadProc onDone,
                      const TTemplateUploadOptions& options) = 0;
  // Asks the service for the categories of every kind; each that arrives
  // replaces the local one. Nobody is told.
  virtual void GetTemplateCategory(QObject* /*owner*/) {}
};

// Not owned; nullptr removes it.
void SetTemplateManager(ITemplateManager* manager);
// The registered service; until one is registered, a service that lists nothing
// and refuses downloads and uploads.
ITemplateManager& GetTemplateManager();

// The identifier of a category title within a kind; -1 when the index has none.
int FindTemplateCategoryID(TTemplateCategoryKind kind, const QString& title);
QString FindTemplateCategoryTitle(TTemplateCategoryKind kind, int id);
// The category kind that holds templates of a type.
TTemplateCategoryKind CategoryKindOf(TTemplateType type);

// Whether a template of these format versions can be opened by this program:
// versions compare by their numbers, and one that is not a plain number is too new.
bool IsTemplateVersionSupported(const QString& projectVersion, const QString& pageVersion);

// Opens an address the template service gave (a preview or an upload's answer)
// in the browser, but only a valid http or https one. Returns whether it did.
bool OpenTemplateAddress(const QString& address);

}  // namespace tavlo
