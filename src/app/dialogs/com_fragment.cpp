/*
 * Packs a page's selected components into a ".cx" ZIP archive and brings such an archive back into
 * the active group. On export, PackComFragment takes the group's copy sheet, stores every image a
 * "URL" element points to under a fresh GUID name and writes that name into the sheet. On import,
 * UnpackComFragment does the reverse: it writes the images to disk and puts their full paths back
 * into the sheet, which is then placed on the page. The helpers report trouble by throwing, and
 * ExportFragment and ImportFragment turn that into an alert; both need the page worker set first.
 */
#include "app/dialogs/com_fragment.h"


#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QRegularExpression>
#include <QUuid>
#include <memory>
#include <sstream>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

#include "components/base/com_sheet_fitting.h"
#include "components/base/fesk_group.h"
#include "components/base/fesk_root_group.h"
#include "document/document_globals.h"
#include "document/file_failures.h"
#include "document/format_upgrade.h"
#include "document/format_version.h"
#include "document/page_tree.h"
#include "document/project_default_strategy.h"
#include "document/project_manager_dialogs.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/error_report.h"
#include "foundation/message_strs.h"
#include "foundation/zip_reader.h"
#include "toolkit/alert.h"

namespace tavlo::app {

namespace {

// Caps on what a fragment may make us read: a crafted file beyond them is
// refused before it is inflated.
constexpr qint64 kMaxArchiveBytes = 256ll * 1024 * 1024;
// Applies to "index.xml" alone and is passed with that one read, since the limits given at opening
// are wider.
constexpr std::uint64_t kMaxSheetBytes = 10ull * 1024 * 1024;
constexpr std::uint64_t kMaxImageBytes = 50ull * 1024 * 1024;
constexpr std::uint64_t kMaxTotalBytes = 256ull * 1024 * 1024;
constexpr qsizetype kMaxEntries = 10000;

// Sheets come from a dropped fragment.
constexpr int kFragmentSheetKind = 3;


// Marked noreturn so that a function with a result, such as TFragmentReader::Read, may end on this
// call without a return statement.
[[noreturn]] void Damaged(const QString& what) {
  throw std::runtime_error(QStringLiteral("Damaged component fragment: %1").arg(what).toStdString());
}

// Every element named "URL" in the document, in document order.
std::vector<pugi::xml_node> UrlElements(const pugi::xml_document& ADoc) {
  // The nodes are light handles into ADoc, so the document must outlive the list. Collecting them
  // first lets callers rewrite the texts while they loop without disturbing the query.
  std::vector<pugi::xml_node> result;
  for (const pugi::xpath_node& found : ADoc.select_nodes("//URL")) result.push_back(found.node());
  return result;
}

QString TextOf(const pugi::xml_node& ANode) { return QString::fromUtf8(ANode.text().get()); }

// The node is passed by value, but it is only a handle, so the change lands in the document it
// came from.
void SetTextOf(pugi::xml_node ANode, const QString& AText) { ANode.text().set(AText.toUtf8().constData()); }

void ParseSheet(pugi::xml_document& ADoc, const QByteArray& AText) {
  // load_buffer makes its own copy of the text, so callers may pass a temporary, as both do.
  const pugi::xml_parse_result parsed = ADoc.load_buffer(AText.constData(), static_cast<size_t>(AText.size()));
  // Past this check the document is sure to have a root element, from which UnpackComFragment
  // reads the version.
  if (!parsed || !ADoc.document_element()) Damaged(QStringLiteral("the sheet is not XML"));
}

QString SheetText(const pugi::xml_document& ADoc, bool AIndent) {
  std::ostringstream out;
  // Indented output goes into the archive; the raw form, with no white space added between
  // elements, goes on to the upgrade step during import.
  ADoc.save(out, "  ", AIndent ? pugi::format_indent : pugi::format_raw, pugi::encoding_utf8);
  return QString::fromStdString(out.str());
}

// An image name as export makes it: a GUID and an extension of one to five
// letters or digits. Nothing else may name a file we write.
bool IsFragmentImageName(const QString& AName) {
  static const QRegularExpression pattern(
      QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\.[A-Za-z0-9]{1,5}$"));
  return pattern.match(AName).hasMatch();
}

// A ".cx" archive opened for reading from bytes in memory.
class TFragmentReader {
 public:
  explicit TFragmentReader(const QByteArray& ABytes) : FReader(Open(ABytes)) {}

  bool Has(const QString& AName) const { return FReader.Find(AName) >= 0; }

  // The entry's bytes; its real size is held to ALimit whatever it declares.
  QByteArray Read(const QString& AName, std::uint64_t ALimit) {
    const qsizetype index = FReader.Find(AName);
    if (index < 0) Damaged(QStringLiteral("no entry \"%1\"").arg(AName));
    try {
      return FReader.Read(index, ALimit);
    } catch (const EZipError& e) {
      // Only the size limit gets a message of its own; every other ZIP error counts as damage.
      // Both messages name the entry, which tells a bad image from a bad sheet.
      if (e.Kind() == EZipError::TKind::TooLarge) Damaged(QStringLiteral("entry \"%1\" is too large").arg(AName));
      Damaged(QStringLiteral("entry \"%1\" is damaged").arg(AName));
    }
  }

 private:
  static TZipReader Open(const QByteArray& ABytes) {
    try {
      // The image limit is used here because it is the larger of the two entry limits; the tighter
      // one for the sheet is enforced later, through the limit passed to Read.
      return TZipReader::FromBytes(ABytes, {kMaxImageBytes, kMaxTotalBytes, kMaxEntries});
    } catch (const EZipError& e) {
      if (e.Kind() == EZipError::TKind::TooManyEntries) Damaged(QStringLiteral("too many entries"));
      Damaged(QStringLiteral("not a ZIP archive"));
    }
  }

  TZipReader FReader;
};

class TDesktopComFragmentDialogs final : public IComFragmentDialogs {
 public:
  QString AskSaveFileName(const QString& AProposedName) override {
    return AskSaveName(Filter(), QStringLiteral("cx"), AProposedName);
  }
  QString AskOpenFileName() override {
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(Filter());
    dialog.setDefaultSuffix(QStringLiteral("cx"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }
  void Alert(const QString& AText) override { TAlert::Ok(AText); }

 private:
  // The message holds "description|pattern"; Qt wants the pattern in brackets.
  static QString Filter() {
    const QString text = Msg(TFeskMessageID::msgFragmentControlExtension);
    // Takes everything after the first bar: "Component|*.cx" gives "*.cx" and so the filter
    // "(*.cx)". A text without a bar gives an empty pattern, and the fixed filter below is used.
    const QString pattern = text.section(QLatin1Char('|'), 1);
    return pattern.isEmpty() ? QStringLiteral("(*.cx)") : QStringLiteral("(%1)").arg(pattern);
  }
};

// Shows the failure: our own errors with their text, anything else reported
// under AModule and shown as AFallback.
void ShowFailure(IComFragmentDialogs& ADialogs, const QString& AModule, const QString& AFallback) {
  // Call this only from inside a catch block: std::current_exception returns null when no
  // exception is being handled.
  ADialogs.Alert(FailureAlertText(std::current_exception(), AModule, AFallback));
}

}  // namespace

IComFragmentDialogs& DesktopComFragmentDialogs() {
  // Built on first use and kept until the program ends, so the reference a TComFragment stores
  // stays valid.
  static TDesktopComFragmentDialogs dialogs;
  return dialogs;
}

QByteArray PackComFragment(const QString& ASheet, const QImage& APicture) {
  pugi::xml_document doc;
  ParseSheet(doc, ASheet.toUtf8());
  TProjectDefaultDocumentStrategy zip;
  QByteArray archive;
  // Every AddResource has to fall between this call and AfterSave, and the archive is returned
  // only after AfterSave.
  zip.BeforeSave(archive, TDocumentOpenMode::omReadWrite);
  const QString imageFolder = QLatin1String(kFragmentImageFolder) + QLatin1Char('/');
  // Each element gets its own entry, so two elements naming the same file store it twice under
  // different names. A path such as "pics/logo.png" becomes a GUID in capitals followed by ".png".
  for (pugi::xml_node url : UrlElements(doc)) {
    const QString path = TextOf(url);
    if (path.isEmpty()) continue;
    const QString suffix = QFileInfo(path).suffix();
    const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    zip.AddResource(imageFolder + name, ReadWholeFile(path));
    SetTextOf(url, name);
  }
  // Must follow the loop, because only then do the "URL" texts hold the packed names instead of
  // paths on this machine.
  zip.AddResource(QStringLiteral("index.xml"), SheetText(doc, true).toUtf8());
  // DoExport passes a null picture when nothing is selected; the archive then simply has no
  // picture entry. UnpackComFragment does not read the picture, so import works the same without
  // it.
  if (!APicture.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!APicture.save(&buffer, "PNG")) throw std::runtime_error("The picture cannot be encoded.");
    zip.AddResource(QLatin1String(kFragmentPictureFolder) + QLatin1Char('/') +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".png"),
                    png);
  }
  zip.AfterSave();
  return archive;
}

QString UnpackComFragment(const QByteArray& AArchive, const QString& AFolder) {
  TFragmentReader reader(AArchive);
  pugi::xml_document doc;
  ParseSheet(doc, reader.Read(QStringLiteral("index.xml"), kMaxSheetBytes));
  const QString version = QString::fromUtf8(doc.document_element().attribute("version").value());
  // Checked before any image is written, so a fragment that is too new leaves nothing on disk.
  if (CompareFormatVersion(version, QLatin1String(kCurrentPageVersion)) > 0)
    throw EOlvarError(Msg(TFeskMessageID::msgProjectOpenErrorByHighVersion));

  const std::vector<pugi::xml_node> urls = UrlElements(doc);
  // Each import gets a folder of its own, so nothing it writes meets an
  // earlier import's files.
  QString folder;
  const QString imageFolder = QLatin1String(kFragmentImageFolder);
  for (pugi::xml_node url : urls) {
    const QString name = TextOf(url);
    if (name.isEmpty()) continue;
    if (!IsFragmentImageName(name)) Damaged(QStringLiteral("unexpected image name \"%1\"").arg(name));
    QString entry = imageFolder + QLatin1Char('/') + name;
    // Some archives separate folder and name with a backslash, so that spelling is tried second.
    // If neither exists, Read raises with the second spelling in its message.
    if (!reader.Has(entry)) entry = imageFolder + QLatin1Char('\\') + name;
    const QByteArray bytes = reader.Read(entry, kMaxImageBytes);
    // The folder is made once the first image has been read, so a fragment without images creates
    // none.
    if (folder.isEmpty()) {
      folder = QDir(AFolder).filePath(QStringLiteral("fragment-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
      if (!QDir().mkpath(folder)) throw std::runtime_error("The temporary folder cannot be made.");
    }
    const QString target = QDir(folder).filePath(name);
    // The name pattern keeps the file in the folder; checked again on the result.
    if (QFileInfo(target).absolutePath() != QFileInfo(folder).absoluteFilePath())
      Damaged(QStringLiteral("image \"%1\" leaves its folder").arg(name));
    WriteWholeFile(target, bytes);
    // From here on the element holds the full path of the written file, which is what the imported
    // components will refer to.
    SetTextOf(url, target);
  }
  return UpgradeComsXml(SheetText(doc, false), kFragmentSheetKind);
}

void TComFragment::ExportFragment() {
  AssertTrue(FPageWorker != nullptr, QStringLiteral("A fragment needs a page editor"));
  try {
    DoExport();
  } catch (...) {
    ShowFailure(FDialogs, QStringLiteral("TPageFragment.ExportFragment"), Msg(TFeskMessageID::msgFragmentExportFailure));
  }
}

void TComFragment::DoExport() {
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr) return;
  // A name is proposed only when exactly one component is selected; otherwise the save dialog gets
  // an empty proposal.
  const QString proposed = active->SelItems().size() == 1 ? active->SelItems().constFirst()->GetDisplayName() : QString();
  FPageWorker->SavePageComsData(false);
  // Sheet and picture are both taken before the save dialog opens, so the file shows the selection
  // as it was when the command was given.
  const QString sheet = active->GetSelComXmlDataSheets();
  const QImage picture = active->SelItems().isEmpty() ? QImage() : active->MakeScreenShotForSelComs();
  const QString fileName = FDialogs.AskSaveFileName(proposed);
  if (fileName.isEmpty()) return;
  // Packing is finished in memory before the disk is touched, so a missing image or a damaged
  // sheet leaves an existing file of that name as it was.
  const QByteArray archive = PackComFragment(sheet, picture);
  ForceFileDirectory(fileName);
  WriteWholeFile(fileName, archive);
}

void TComFragment::ImportFragment(QPoint APos) {
  AssertTrue(FPageWorker != nullptr, QStringLiteral("A fragment needs a page editor"));
  // In a team project the import goes on only if there is a current page and its IsLockedEditor is
  // true; otherwise it ends silently, before any dialog.
  if (GetCurrentProjectType() == TFeskProjectType::ptTeamProject) {
    TFeskPage* page = FPageWorker->GetCurrentPage();
    if (page == nullptr || !page->IsLockedEditor()) return;
  }
  try {
    DoImport(APos);
  } catch (...) {
    ShowFailure(FDialogs, QStringLiteral("TPageFragment.ImportFragment"), Msg(TFeskMessageID::msgFragmentImportFailure));
  }
}

void TComFragment::DoImport(QPoint APos) {
  const QString fileName = FDialogs.AskOpenFileName();
  if (fileName.isEmpty()) return;
  // The size is checked on disk, before ReadWholeFile would load the whole file into memory. A
  // file of exactly 256 MiB still passes.
  if (QFileInfo(fileName).size() > kMaxArchiveBytes) Damaged(QStringLiteral("the file is too large"));
  QString sheet = UnpackComFragment(ReadWholeFile(fileName), GetTempPath());
  TFeskGroup* active = FPageWorker->GetActiveGroup();
  if (active == nullptr) return;
  // Stays at (0, 0) when there is no view to map the point through.
  QPointF local;
  if (TFeskPageWorkScrollArea* area = FPageWorker->ScrollArea(); area != nullptr && area->View() != nullptr) {
    QGraphicsView* view = area->View();
    // Goes from screen to viewport, then to the scene, then to the active group, whose coordinates
    // ImportCom is given.
    local = active->mapFromScene(view->mapToScene(view->viewport()->mapFromGlobal(APos)));
  }
  // The components land with their corner at the point, moved in so that all
  // of them stay on the page.
  const QRectF bounds = ComsSheetBounds(sheet);
  if (!bounds.isEmpty() && FPageWorker->GetRootGroup() != nullptr) {
    const QRectF page = active->mapRectFromItem(FPageWorker->GetRootGroup(),
                                                QRectF(QPointF(0, 0), QSizeF(FPageWorker->GetLayerContentSize())));
    // With a page from 0 to 1000 and components 300 wide, a point at 900 is moved back to 700.
    // Components 1200 wide would give an upper limit of -200; the inner max raises it to 0, so
    // they start at the left edge and std::clamp never gets a lower limit above the upper one,
    // which is undefined.
    local.setX(std::clamp(local.x(), page.left(), std::max(page.left(), page.right() - bounds.width())));
    local.setY(std::clamp(local.y(), page.top(), std::max(page.top(), page.bottom() - bounds.height())));
    // The sheet's own offset is removed so that local alone decides where the components land.
    sheet = MoveComsSheetTo(sheet, QPointF(0, 0));
  }
  TFeskComList created;
  active->ImportCom(sheet, created, local);
}

}  // namespace tavlo::app
