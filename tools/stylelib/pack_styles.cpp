// Builds the default style library package from a description:
//   tavlo_stylelib_pack <description.json> <comStyleLibrarys.zip>
// Each described component is made on an offscreen page with the given
// property values; its style and thumbnail are taken as the program takes
// them, and the libraries are packed as a new account receives them.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

#include "app/startup.h"
#include "components/base/fesk_component.h"
#include "components/base/fesk_root_group.h"
#include "platform/data_paths.h"
#include "core/editor_records.h"
#include "core/published_props.h"
#include "document/page_tree.h"
#include "editor/page_work_container.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/language_manager.h"
#include "libraries/common/lib_archive.h"
#include "libraries/stylelib/style_library_data.h"
#include "libraries/stylelib/style_library_utils.h"

namespace {

using namespace tavlo;

// Returns 1 so that main can report and leave in one statement; the catch block stores the same
// value as the exit code.
int Fail(const QString& AText) {
  std::fputs(qPrintable(AText + QLatin1Char('\n')), stderr);
  return 1;
}

// Colours are described as "0xAARRGGBB"; other values as the panel takes them.
QVariant DescribedValue(const QString& AText) {
  // The prefix is cut off before parsing, so "0xFF336699" becomes the quint32 4281558681, with
  // alpha FF in the top byte. Text without the prefix stays a string.
  if (AText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    return QVariant::fromValue<quint32>(AText.mid(2).toUInt(nullptr, 16));
  }
  return AText;
}

// Throws a message naming what is wrong with the description.
void PackLibrary(const QJsonObject& ADescription, TFeskGroup* ARoot, const QString& AFolder,
                 QList<TLibArchiveFile>& AFiles, TStyleLibraryIndex& AIndex) {
  // A missing key reads as an empty string, which then goes through the same check. The identifier
  // has to pass because it becomes both a folder name under AFolder and the leading path in the
  // archive.
  const QString id = ADescription.value(QStringLiteral("id")).toString();
  if (!IsSafeStyleLibraryID(id)) throw std::runtime_error("library identifier " + id.toStdString());
  TStyleLibrary library;
  library.SetID(id);
  library.SetName(ADescription.value(QStringLiteral("name")).toString());
  library.SetDescription(ADescription.value(QStringLiteral("description")).toString());
  library.SetLibraryPath(AFolder + id);
  // Both folders must exist before the loop, which saves a thumbnail and a style file for each
  // entry.
  QDir().mkpath(library.StylesPath());
  QDir().mkpath(library.ThumbsPath());
  QStringList styleFiles;
  for (const QJsonValue& value : ADescription.value(QStringLiteral("styles")).toArray()) {
    const QJsonObject style = value.toObject();
    const QString styleID = style.value(QStringLiteral("id")).toString();
    const QString type = style.value(QStringLiteral("type")).toString();
    if (!IsSafeStyleLibraryID(styleID)) throw std::runtime_error("style identifier " + styleID.toStdString());
    // Each component is made at the same spot, which works because the previous one is deleted
    // before the next is created.
    TFeskComponent* com = ARoot->CreateNewCom(type, QPointF(20, 20), false, QString());
    if (com == nullptr) throw std::runtime_error("no component of type " + type.toStdString());
    const QJsonObject props = style.value(QStringLiteral("props")).toObject();
    // QJsonObject keeps its keys sorted, so properties are applied in key order, not in the order
    // written in the description.
    for (auto it = props.begin(); it != props.end(); ++it) {
      if (!HasPublishedProperty(*com->metaObject(), it.key())) {
        throw std::runtime_error(type.toStdString() + " has no property " + it.key().toStdString());
      }
      // Values must be JSON strings, since toString gives an empty string for a JSON number or
      // boolean: write "12", not 12.
      com->SetComponentPropValue(it.key(), DescribedValue(it.value().toString()));
    }
    auto entry = std::make_unique<TComStyleEntry>(&library);
    BuilderComStyleEntry(com, *entry);
    // Set before the thumbnail and the style are saved, because the archive list below looks for
    // both files under this identifier.
    entry->SetStyleID(styleID);
    // A new account's copy gets its own owner and time.
    entry->SetCreateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    const QImage thumb = MakeComshot(com, *entry);
    // The picture is already held in thumb, so the component can go before the result is checked.
    ARoot->DeleteCom2(com, false, false, false);
    if (thumb.isNull() || !thumb.save(entry->ThumbFile(), "PNG")) {
      throw std::runtime_error("no thumbnail for " + styleID.toStdString());
    }
    entry->SaveToFile();
    styleFiles << styleID;
    // Ownership passes to the library here, so entry must not be used afterwards; styleFiles keeps
    // the identifier for the archive list.
    library.AppendComStyle(std::move(entry));
  }
  library.Save();
  // Each item pairs the path inside the archive with the file on disk. For a library "basic" with
  // a style "s1" the archive paths are basic/index.xml, basic/styles/s1.xml and
  // basic/thumbs/s1.png.
  AFiles.append({id + QStringLiteral("/index.xml"), library.IndexFile(), {}});
  for (const QString& styleID : std::as_const(styleFiles)) {
    AFiles.append({id + QStringLiteral("/styles/") + styleID + QStringLiteral(".xml"),
                   library.StylesPath() + styleID + QStringLiteral(".xml"), {}});
    AFiles.append({id + QStringLiteral("/thumbs/") + styleID + QStringLiteral(".png"),
                   library.ThumbsPath() + styleID + QStringLiteral(".png"), {}});
  }
  // The shared index gets its record only after the library's own files are written, so a failure
  // above leaves no record for it.
  TLibraryRec rec;
  rec.ID = id;
  rec.Name = library.Name();
  rec.Description = library.Description();
  AIndex.AppendLibrary(rec);
}

}  // namespace

int main(int argc, char** argv) {
  tavlo::platform::EnsureRuntimeFolder();
  QApplication application(argc, argv);
  if (argc != 3) return Fail(QStringLiteral("usage: tavlo_stylelib_pack <description.json> <package.zip>"));
  QFile input(QString::fromLocal8Bit(argv[1]));
  if (!input.open(QIODevice::ReadOnly)) return Fail(QStringLiteral("cannot read ") + input.fileName());
  QJsonParseError error;
  const QJsonDocument description = QJsonDocument::fromJson(input.readAll(), &error);
  // Checked before InitialiseUnits, so this early return needs no matching FinaliseUnits.
  if (description.isNull()) return Fail(error.errorString());

  app::InitialiseUnits();
  int result = 0;
  {
    GetLanguageManager().LoadDefaultLanguage();
    TFeskPageWorkContainer container;
    container.resize(800, 600);
    TFeskPageWorker worker(container.ScrollArea(), TFeskProjectParams(TFeskPlatform::MtWeb, QSizeF(1100, 6000)),
                           container.GetViewAreaSize());
    container.SetWorker(&worker);
    TFeskPage page(nullptr, QStringLiteral("styles"));
    page.CreateNew();
    worker.SetCurrentPage(&page);
    worker.SetContentSize(QSizeF(1000, 800), false);
    // The folder is deleted with this object, so the archive has to be written inside the scope.
    QTemporaryDir work;
    const QString folder = work.path() + QLatin1Char('/');
    TStyleLibraryIndex index(folder);
    QList<TLibArchiveFile> files;
    try {
      // If "libraries" is missing the loop runs zero times and the package holds just index.xml.
      for (const QJsonValue& library : description.object().value(QStringLiteral("libraries")).toArray()) {
        PackLibrary(library.toObject(), worker.GetRootGroup(), folder, files, index);
      }
      // Saved after the loop, when every library has added its record, and then put at the front
      // of the file list.
      index.Save();
      files.prepend({QStringLiteral("index.xml"), index.IndexFileName(), {}});
      QString written;
      if (!WriteLibArchive(QString::fromLocal8Bit(argv[2]), files, &written)) throw std::runtime_error(written.toStdString());
    } catch (const std::exception& failure) {
      result = Fail(QString::fromUtf8(failure.what()));
    }
    // Reached after success and failure alike. The page is declared after the worker and so
    // destroyed first; detaching it keeps the worker from holding a pointer to a dead page.
    worker.SetCurrentPage(nullptr);
  }
  app::FinaliseUnits();
  return result;
}
