#pragma once

// The HTML package: the viewer template with the project's files under "app/",
// every page document embedded in the start page, the viewer's configuration,
// the launcher icon and a picture of every page drawn by the page editor.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QList>
#include <QString>
#include <memory>

#include "export/html_options.h"

namespace tavlo {

class TExportJobProgress;
class TFeskDocument;
class TFeskExportHtmlResource;
class TFeskPageWorker;
class TProjectManager;

struct TExportHtmlOptions {
  QString TargetFloder;
  bool IsOnlyExportSelected = false;
  bool IsCompressZip = true;  // false: the package unpacked into <target>/<name>
  bool IsOpenFloder = false;
  bool IsAddRuningExe = false;  // carried, not used here
  THtmlOptions RunCfg;
};

struct TExportHtmlParams {
  TExportHtmlOptions HtmlOptions;
  // Draws the page pictures; without one the package holds none. Not owned.
  TFeskPageWorker* PageWorker = nullptr;
};

// One page's picture as the editor draws it, and where its components with
// page links lie, in page units.
struct THtmlPageLink {
  QRectF Rect;
  QString Target;  // a page ID, or "command:back"
};
// The pictures are kept encoded: a project's worth of raw pictures would not
// fit in memory.
struct THtmlPagePicture {
  QString PageID;
  QByteArray Png1x;
  QByteArray Png2x;
  // As drawn, until EncodeHtmlPagePicture turns them into the PNG bytes.
  QImage Image1x;
  QImage Image2x;
  QSize Size;      // of the 1x picture, in page units
  QPointF Origin;  // where the picture's top left lies on the page
  // The page's box in the viewer goes down to this height (a web page's
  // picture ends at its lowest component), filled with Background.
  int BoxHeight = 0;
  QRgb Background = 0xFFFFFFFF;
  QList<THtmlPageLink> Links;
};

// A picture as PNG bytes; raises EOlvarError when it cannot be encoded.
QByteArray HtmlPicturePng(const QImage& AImage);

// One page to picture: its ID in the open project and in the package (a
// fragment of the selected pages gives its pages new IDs).
struct THtmlPageRef {
  QString LiveID;
  QString PackageID;
};

// The file work of one export on values taken on the main thread; any thread
// may run it, once. The temporary fragment goes when it is destroyed.
class THtmlExportJob {
 public:
  virtual ~THtmlExportJob() = default;
  // Writes the package and returns the path written (ZIP file or folder).
  virtual QString Run(TExportJobProgress* AProgress) = 0;
  // The pages still to picture on the main thread (none when pictured already).
  virtual QList<THtmlPageRef> PagesToPicture() const = 0;
  virtual void AddPicture(THtmlPagePicture APicture) = 0;
};

class IExportHtmlResource {
 public:
  virtual ~IExportHtmlResource() = default;
  // Exports the project as the parameters say; raises on a failure.
  virtual void ExportSource(TProjectManager* AManager, const TExportHtmlParams& AParams) = 0;
};

class TFeskExportHtml : public IExportHtmlResource {
 public:
  explicit TFeskExportHtml(TFeskExportHtmlResource* AHtmlResource) : FHtmlResource(AHtmlResource) {}
  void ExportSource(TProjectManager* AManager, const TExportHtmlParams& AParams) override;
  // The main thread's half: the checks, the save, the source project and,
  // with ADrawPictures, the page pictures (else the job lists the pages to
  // picture). Raises EIngoreInfoError for a never-saved project.
  std::unique_ptr<THtmlExportJob> PrepareExport(TProjectManager* AManager, const TExportHtmlParams& AParams,
                                                bool ADrawPictures = true);

 private:
  TFeskExportHtmlResource* FHtmlResource;  // not owned
};

class TFeskExportHtmlResource {
 public:
  TFeskExportHtmlResource();
  TFeskExportHtmlResource(const TFeskExportHtmlResource&) = delete;
  TFeskExportHtmlResource& operator=(const TFeskExportHtmlResource&) = delete;

  // "Html.zip" in the program's resource data folder, unless tests set another.
  QString GetTemplatePath() const;
  // test seam: a template file of the test's own
  static void SetTemplatePathOverride(const QString& APath);

  std::shared_ptr<TFeskExportHtml> FResouce;
};

// Where a package for the project title lands: "<folder>/<safe name>.zip", or
// the folder "<folder>/<safe name>".
QString HtmlPackagePath(const QString& AFolder, const QString& AProjectTitle, bool ACompressZip);

// The element that carries one document: its UTF-8 bytes as base64, so no text
// of the project can end the element early.
QByteArray HtmlDocumentScript(const QString& AID, const QByteArray& AXml);

// Builds the package in memory from the template's and the project's ZIP bytes.
// Raises EOlvarError for a template without its markers, a damaged ZIP or an
// entry name that is absolute or holds "..".
QByteArray BuildHtmlPackage(const QByteArray& ATemplate, const QByteArray& AProject, const THtmlOptions& AConfig,
                            const QList<THtmlPagePicture>& APictures, TExportJobProgress* AProgress);

// Writes the package over AFile through a temporary file; the old file stays
// on any failure, which raises EIngoreInfoError with the permission, busy or
// general export text.
void WriteHtmlPackageFile(const QString& AFile, const QByteArray& APackage);


// The pages of the document with interactions other than page links, which
// the HTML viewer does not run.
int PagesWithInteractions(TFeskDocument* ADocument);

// The page pictures drawn by the page editor on the main thread; the page that
// was open comes back afterwards.
QList<THtmlPagePicture> DrawHtmlPagePictures(TFeskPageWorker* AWorker, TProjectManager* AManager,
                                             const QList<THtmlPageRef>& APages);
// The drawn images as PNG bytes, the images dropped; any thread may run it.
// Raises EOlvarError when an image cannot be encoded.
void EncodeHtmlPagePicture(THtmlPagePicture& APicture);
// One page opened in the page editor and drawn, not yet encoded; false when the page cannot
// be found or opened (the viewer then shows its title).
bool DrawHtmlPagePicture(TFeskPageWorker* AWorker, TProjectManager* AManager, const THtmlPageRef& APage,
                         THtmlPagePicture& APicture);

}  // namespace tavlo
