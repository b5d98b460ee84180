/*
 * Packs the open project into a ZIP and hands it to the template manager for upload.
 * UploadTemplate has pending changes saved, asks for the options and calls BuildTemplateArchive,
 * which gathers page fragments, thumbnails, a page index and the project file. The archive lives
 * in the temporary folder until the upload answers or the build fails. Exceptions end in
 * UploadTemplate as a message to the user.
 */
#include "document/template_upload.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>
#include <sstream>

#include "core/template_service.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/project_default_strategy.h"
#include "document/project_fragment.h"
#include "document/project_manager.h"
#include "document/project_manager_dialogs.h"
#include "foundation/app_folders.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"

namespace tavlo {

namespace {


// A function-local static exists from its first use, whatever the order of static initialisation.
// It stays empty until SetPageThumbnailProc fills it, and the archive then gets no PNG files.
TPageThumbnailProc& ThumbnailProc() {
  static TPageThumbnailProc proc;
  return proc;
}

QByteArray PngOf(const QImage& AImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // One page that cannot be encoded ends the whole build.
  if (!AImage.save(&buffer, "PNG")) throw EOlvarError(QStringLiteral("Thumbnail could not be written."));
  return bytes;
}

}  // namespace

void SetPageThumbnailProc(TPageThumbnailProc AProc) { ThumbnailProc() = std::move(AProc); }

QByteArray BuildTemplatePageIndex(const TFeskAbstractNode* ARoot) {
  pugi::xml_document xml;
  pugi::xml_node pages = xml.append_child("pages");
  for (TFeskPage* page : TProjectFragment::PagesChildrenFirst(ARoot)) {
    TFeskPageDocument* data = page->GetPageDocument();
    const QSize size = data->GetPageSize();
    pugi::xml_node item = pages.append_child("pageitem");
    // pugixml copies the text during the call, so the temporary UTF-8 array may end with the
    // statement.
    item.append_attribute("title").set_value(page->Title().toUtf8().constData());
    item.append_attribute("width").set_value(size.width());
    item.append_attribute("height").set_value(size.height());
    // File names carry no folder: a page with ID a1 is listed with a1.png, while the archive holds
    // that picture as pages/a1.png.
    item.append_attribute("filename").set_value((page->ID() + QStringLiteral(".tvlx")).toUtf8().constData());
    item.append_attribute("thumbfile").set_value((page->ID() + QStringLiteral(".png")).toUtf8().constData());
    item.append_attribute("islandscape")
        .set_value(data->GetScreenOrientation() == TFeskScreenOrientation::MoLandscape ? "True" : "False");
  }
  std::ostringstream out;
  xml.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

void TProjectManager::BuildTemplateArchive(const QString& AArchive) {
  TFeskDocument* document = GetDocument();
  if (document == nullptr) throw EOlvarError(Msg(TFeskMessageID::msgExportAppError));
  // The project is taken from disk, not from memory, which is why UploadTemplate saves pending
  // changes first.
  QFile project(FileName());
  if (!project.open(QIODevice::ReadOnly)) throw EInOutError(project.errorString() + QStringLiteral(": ") + FileName());
  const QByteArray projectBytes = project.readAll();
  project.close();

  // Declared before zip so that it outlives the strategy working on it; its bytes are ready to
  // write only after AfterSave.
  QByteArray archive;
  TProjectDefaultDocumentStrategy zip;
  zip.BeforeSave(archive, TDocumentOpenMode::omReadWrite);
  FFragment->ExportEveryPageFragment(zip);
  if (ThumbnailProc()) {
    for (TFeskPage* page : TProjectFragment::PagesChildrenFirst(document->GetMainModule()))
      zip.AddResource(QStringLiteral("pages/") + page->ID() + QStringLiteral(".png"), PngOf(ThumbnailProc()(page)));
  }
  zip.AddResource(QStringLiteral("pages/pages.xml"), BuildTemplatePageIndex(document->GetMainModule()));
  zip.AddResource(QStringLiteral("data.tvlp"), projectBytes);
  zip.AfterSave();
  ForceFileDirectory(AArchive);
  QFile file(AArchive);
  // A short write counts as a failure too, and UploadTemplate then removes the partial file.
  if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
    throw EInOutError(file.errorString() + QStringLiteral(": ") + AArchive);
}

void TProjectManager::UploadTemplate(TTemplateType ATemplateType) {
  try {
    if (CanSaveAs()) throw EIngoreInfoError(Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert));
    // A failed save stops here, as the archive would otherwise hold an outdated project file.
    if (CanSave() && !Save()) throw EIngoreInfoError(Msg(TFeskMessageID::msgCloudSyncIsNewProjectAlert));
    TTemplateUploadOptions options;
    // Declining ends the call without a message, before a temporary file exists.
    if (!Dialogs().AskTemplateUpload(ATemplateType, options)) return;
    TFeskDocument* document = GetDocument();
    const TFeskProjectParams& params = document->ProjectParam().Params;
    // Filled in after the dialog, so these values replace whatever it left in the same fields.
    options.TemplateType = ATemplateType;
    options.TemplatePlatform = params.FeskPlatform;
    options.TemplateWidth = params.FDefaultPageSize.width();
    options.TemplateHeight = params.FDefaultPageSize.height();
    options.TemplatePageCount = document->GetAllPageCount();
    options.IsLandscape = params.ScreenOrientation == TFeskScreenOrientation::MoLandscape;

    // A fresh GUID gives each upload its own file, so two running at once do not overwrite each
    // other.
    const QString archive = GetTempPath() + QLatin1Char('/') + GetGUID() + QStringLiteral(".zip");
    try {
      BuildTemplateArchive(archive);
    } catch (const std::exception& e) {
      // The callback that normally deletes the archive has not been handed over yet, so a failed
      // build cleans up here. The detail goes to the log, and the general message thrown below
      // reaches the user through the outer handler.
      QFile::remove(archive);
      TFeskLogger::Submit(QStringLiteral("UploadTemplate"), QString::fromUtf8(e.what()));
      throw EOlvarError(Msg(TFeskMessageID::msgExportAppError));
    }
    GetTemplateManager().Upload(
        this, archive,
        [this](const QString& AArchive, const QString& AResultText, const TTemplateResult& AResult) {
          // The answer is opened only as a web address; anything else is shown as text.
          if (AResult.Code != 0) {
            Dialogs().ShowMessage(AResult.Message);
          } else if (!OpenTemplateAddress(AResultText)) {
            Dialogs().ShowMessage(AResultText);
          }
          // Reached after success and failure alike, since the archive has no use once the answer
          // is in.
          QFile::remove(AArchive);
        },
        options);
  } catch (const EIngoreInfoError& e) {
    // Shown but not logged, unlike the errors handled below.
    Dialogs().ShowMessage(e.Message());
  } catch (const EOlvarError& e) {
    TFeskLogger::Submit(QStringLiteral("UploadTemplate"), e.Message());
    Dialogs().ShowMessage(e.Message());
  } catch (const std::exception& e) {
    // The raw text goes only to the log; the user sees the general export message.
    TFeskLogger::Submit(QStringLiteral("UploadTemplate"), QString::fromUtf8(e.what()));
    Dialogs().ShowMessage(Msg(TFeskMessageID::msgExportAppError));
  }
}

}  // namespace tavlo
