#pragma once

// The client of the template service: categories, the lists of project
// templates, samples and page templates, downloads and the upload. Holds no
// state; every call starts one request owned by AOwner (destroyed first, the
// request is dropped and nothing is called back) and answers on the main thread.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "assets/templates/template_objects.h"

namespace tavlo {

// Downloads of templates, thumbnails included, stop at this size.
inline constexpr qint64 kMaxTemplateDownloadBytes = qint64(512) * 1024 * 1024;

class TTemplateSyncManager {
 public:
  // AList is nullptr when the service could not be reached.
  using TCategoryProc = std::function<void(const QList<TTemplateTypeIDItem>* AList, const TTemplateResult& AInfo)>;
  // The receiver may take the templates out of AList (nullptr on a transport failure).
  using TPageListProc =
      std::function<void(TTemplateList* AList, int APage, int ATotal, const TTemplateResult& AInfo)>;
  using TTemplateListProc = std::function<void(const TTemplateList* AList, const TTemplateResult& AInfo)>;
  using TResultProc = std::function<void(const TTemplateResult& AInfo)>;
  using TPercentProc = std::function<void(int APercent)>;
  using TUploadDoneProc =
      std::function<void(const QString& APath, const QString& AURL, const TTemplateResult& AInfo)>;

  void GetProjectCategory(QObject* AOwner, TCategoryProc ACallback);
  void GetSampleCategory(QObject* AOwner, TCategoryProc ACallback);
  void GetPageCategory(QObject* AOwner, TCategoryProc ACallback);
  void GetCategory(QObject* AOwner, TTemplateCategoryKind AKind, TCategoryProc ACallback);
  // One page (from 1) of the page templates, 100 a page.
  void GetPageList(QObject* AOwner, int APage, TPageListProc ACallback);
  // The project templates or the samples.
  void GetTemplateList(QObject* AOwner, TTemplateType AKind, TTemplateListProc ACallback);
  // Fetches the template's file to its LocalFilePath.
  void DownloadTemplate(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                        TPercentProc AProgress);
  void DownloadPage(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                    TPercentProc AProgress);
  // Fetches the ThumbURL to the LocalThumbPath.
  void DownloadThumb(QObject* AOwner, const TAbstractTemplate& ATemplate, TResultProc ACallback,
                     TPercentProc AProgress);
  void Upload(QObject* AOwner, const QString& APath, TUploadDoneProc ACallback,
              const TTemplateUploadOptions& AOptions);

 private:
  void DoDownload(QObject* AOwner, const QString& AURL, const QString& AID, const QString& ATarget,
                  const QString& AFailText, TResultProc ACallback, TPercentProc AProgress);
  // Fetches a http or https address into ATarget; anything else fails.
  static void DoDownloadURL(QObject* AOwner, const QString& AURL, const QString& ATarget, TResultProc ACallback,
                            TPercentProc AProgress);
};

// The templates of a JSON array of the service's list replies, read through the
// same gate and reader as a reply. test seam: the reader fed raw bytes
TTemplateList TemplatesFromServiceJson(TTemplateType AKind, const QByteArray& AArrayJson);

// Whether an address the service gave may be fetched: http or https with a host.
bool IsFetchableTemplateURL(const QString& AURL);

}  // namespace tavlo
