/*
 * Turns a project into an HTML package: the files of a template archive, the project's entries
 * under "app/" and pictures of its pages. PrepareExport checks and saves the project, chooses its
 * file or writes a fragment of the selected pages, and fills a job. The job's Run reads those
 * files, has BuildHtmlPackage assemble the archive in memory, and writes it as one file or unpacks
 * it into a folder. Pictures are drawn during preparation or left to the job's holder, who must
 * pass them to AddPicture before Run.
 */
#include "export/export_html.h"

#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <limits>
#include <optional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "document/container_limits.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_fragment.h"
#include "document/project_manager.h"
#include "export/export_app_resource.h"
#include "export/export_job.h"
#include "export/export_names.h"
#include "export/package_zip.h"
#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/message_strs.h"
#include "foundation/zip_reader.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

const QString kConfigEntry = QStringLiteral("js/config.js");
const QString kIndexEntry = QStringLiteral("index.html");
const QString kLogoEntry = QStringLiteral("assets/logo.png");
// Both markers must be present in the template, or BuildHtmlPackage refuses it.
const QByteArray kConfigMarker = QByteArrayLiteral("<!-- CONFIG -->");
const QByteArray kDataMarker = QByteArrayLiteral("<!-- DATA -->");
const QString kPicturesFolder = QStringLiteral("app/pictures/");

struct TZipItem {
  QString Name;
  QByteArray Bytes;
};

// The program's HTML template: its pages, scripts, styles and pictures; far
// more files than it holds.
constexpr qsizetype kMaxHtmlTemplateEntries = 10000;

// A package holds the template, the project's entries and a picture per page.
qsizetype MaxHtmlPackageEntries() { return kMaxHtmlTemplateEntries + 2 * ContainerLimits().MaxEntries; }

// Entry names that could lead out of the folder the package is unpacked in.
bool IsUnsafeEntryName(const QString& AName) {
  // A leading slash or backslash makes a path absolute, and the colon covers drive prefixes such
  // as "C:".
  if (AName.isEmpty() || AName.startsWith(u'/') || AName.startsWith(u'\\') || AName.contains(u':')) return true;
  // Backslashes count as separators too: "a\..\b" splits into "a", ".." and "b" and is refused,
  // while "a..b" stays one part and passes.
  const QStringList parts = QString(AName).replace(u'\\', u'/').split(u'/');
  return parts.contains(QStringLiteral(".."));
}

// Every file entry of a ZIP held in memory, in directory order. Folders are
// skipped; more than kMaxUnpackedBytes of content refuses the archive.
QList<TZipItem> ReadEntries(const QByteArray& AZip, const QString& AWhat, qsizetype AMaxEntries) {
  const auto unpacked = static_cast<std::uint64_t>(kMaxUnpackedBytes);
  std::optional<TZipReader> reader;
  try {
    reader = TZipReader::FromBytes(AZip, {unpacked, unpacked, AMaxEntries});
  } catch (const EZipError& e) {
    // Only the entry count gets a message of its own here; other failures to open are reported as
    // not being a ZIP file.
    if (e.Kind() == EZipError::TKind::TooManyEntries) throw EOlvarError(QStringLiteral("Too many entries in ") + AWhat);
    throw EOlvarError(QStringLiteral("Not a ZIP file: ") + AWhat);
  }
  QList<TZipItem> items;
  for (qsizetype i = 0; i < reader->Count(); ++i) {
    const TZipEntry& entry = reader->Entry(i);
    // Tested before the folder check, so even a folder entry without a name or a known size
    // refuses the whole archive.
    if (entry.Name.isEmpty() || !entry.SizeKnown) throw EOlvarError(QStringLiteral("A damaged entry in ") + AWhat);
    if (entry.IsFolder) continue;
    try {
      items.append({entry.Name, reader->Read(i)});
    } catch (const EZipError& e) {
      if (e.Kind() == EZipError::TKind::TooLarge) throw EOlvarError(QStringLiteral("Too much content in ") + AWhat);
      throw EOlvarError(QStringLiteral("Cannot read ") + entry.Name + QStringLiteral(" in ") + AWhat);
    }
  }
  return items;
}

// Writes the entries, in order and deflated, into ZIP bytes.
QByteArray WriteEntries(const QList<TZipItem>& AItems) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_error_fini(&error);
  if (target == nullptr) throw EOlvarError(QStringLiteral("Cannot make the package in memory"));
  // The archive takes over one reference to the buffer and zip_close releases it. This second
  // reference keeps the finished bytes readable afterwards, and the unique_ptr drops it on return
  // or throw.
  zip_source_keep(target);
  std::unique_ptr<zip_source_t, void (*)(zip_source_t*)> keep(target, zip_source_free);
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  zip_error_fini(&error);
  if (archive == nullptr) throw EOlvarError(QStringLiteral("Cannot make the package in memory"));
  for (const TZipItem& item : AItems) {
    // libzip does not copy these bytes; it reads them during zip_close, so AItems must stay
    // unchanged until then.
    zip_source_t* source =
        zip_source_buffer(archive, item.Bytes.constData(), static_cast<zip_uint64_t>(item.Bytes.size()), 0);
    const zip_int64_t index =
        source != nullptr ? zip_file_add(archive, item.Name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes ownership of the source only when it succeeds, so after a failure it is
      // released here.
      if (source != nullptr) zip_source_free(source);
      zip_discard(archive);
      throw EOlvarError(QStringLiteral("Cannot add ") + item.Name + QStringLiteral(" to the package"));
    }
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0);
  }
  // Compression and writing happen in this call. When it fails the archive stays open and has to
  // be discarded.
  if (zip_close(archive) != 0) {
    zip_discard(archive);
    throw EOlvarError(QStringLiteral("Cannot complete the package"));
  }
  if (zip_source_open(target) != 0) throw EOlvarError(QStringLiteral("Cannot read the package back"));
  // The size is found by seeking to the end and asking for the position; the second seek goes back
  // for the read.
  zip_source_seek(target, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(target);
  zip_source_seek(target, 0, SEEK_SET);
  QByteArray result(static_cast<qsizetype>(size), Qt::Uninitialized);
  const zip_int64_t got = size > 0 ? zip_source_read(target, result.data(), static_cast<zip_uint64_t>(size)) : 0;
  zip_source_close(target);
  if (got != size) throw EOlvarError(QStringLiteral("Cannot read the package back"));
  return result;
}

// The package name of a project entry and whether it is a document to embed.
QString PackageName(const QString& AEntry, bool& AIsDocument) {
  AIsDocument = false;
  QString name = AEntry;
  // "x/a.tvlb" becomes "app/x/a.xml" and "Main.tvlk" becomes "app/Main.xml", both flagged for
  // embedding. Other entries keep their name under "app/" and are not embedded.
  if (AEntry.endsWith(QStringLiteral(".tvlb"))) {
    name.replace(QStringLiteral(".tvlb"), QStringLiteral(".xml"));
    AIsDocument = true;
  } else if (AEntry == QStringLiteral("Main.tvlk")) {
    name.replace(QStringLiteral(".tvlk"), QStringLiteral(".xml"));
    AIsDocument = true;
  }
  return QStringLiteral("app/") + name;
}

// The script id of a document: its file name without folders and last extension.
QString DocumentID(const QString& AEntry) {
  if (AEntry == QStringLiteral("Main.tvlk")) return QStringLiteral("main");
  // Without a separator both searches give -1, so the name is taken from position 0. "x/a.b.tvlb"
  // gives "a.b", as only the last extension goes.
  QString name = AEntry.mid(std::max(AEntry.lastIndexOf(u'/'), AEntry.lastIndexOf(u'\\')) + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 ? name.left(dot) : name;
}

// Both kinds of quote are replaced, since HtmlDocumentScript puts the result between single
// quotes. Working character by character keeps the "&" of an inserted entity from being escaped
// again.
QString AttributeEscaped(const QString& AText) {
  QString result;
  result.reserve(AText.size());
  for (const QChar c : AText) {
    switch (c.unicode()) {
      case '&': result += QStringLiteral("&amp;"); break;
      case '\'': result += QStringLiteral("&#39;"); break;
      case '"': result += QStringLiteral("&quot;"); break;
      case '<': result += QStringLiteral("&lt;"); break;
      case '>': result += QStringLiteral("&gt;"); break;
      default: result += c;
    }
  }
  return result;
}

// "#RRGGBB", or "#RRGGBBAA" when not opaque.
QString CssColour(QRgb AColour) {
  // QRgb holds alpha in its top byte while CSS wants it last. 0x800A0B0C is masked and padded to
  // "#0A0B0C", then alpha 128 is added as "80", giving "#0A0B0C80".
  const QString rgb = QStringLiteral("#%1").arg(AColour & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
  return qAlpha(AColour) == 255 ? rgb : rgb + QStringLiteral("%1").arg(qAlpha(AColour), 2, 16, QLatin1Char('0')).toUpper();
}

nlohmann::ordered_json PictureIndex(const THtmlPagePicture& APicture, const QString& AFileBase) {
  nlohmann::ordered_json json;
  json["picture"] = (kPicturesFolder + AFileBase + QStringLiteral(".png")).toStdString();
  json["picture2x"] = (kPicturesFolder + AFileBase + QStringLiteral("@2x.png")).toStdString();
  json["left"] = APicture.Origin.x();
  json["top"] = APicture.Origin.y();
  json["width"] = APicture.Size.width();
  json["height"] = APicture.Size.height();
  // The box is at least as high as the picture: a box height of 600 with a picture 800 high is
  // written as 800.
  json["boxHeight"] = std::max(APicture.BoxHeight, APicture.Size.height());
  json["background"] = CssColour(APicture.Background).toStdString();
  nlohmann::ordered_json links = nlohmann::ordered_json::array();
  for (const THtmlPageLink& link : APicture.Links) {
    nlohmann::ordered_json item;
    item["left"] = link.Rect.left();
    item["top"] = link.Rect.top();
    item["width"] = link.Rect.width();
    item["height"] = link.Rect.height();
    item["target"] = link.Target.toStdString();
    links.push_back(std::move(item));
  }
  json["links"] = std::move(links);
  return json;
}

QByteArray ReadWholeFile(const QString& APath) {
  QFile file(APath);
  if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("Cannot read ") + APath);
  return file.readAll();
}

// The bytes of one entry of a ZIP file; empty when it is missing or refused.
QByteArray ZipFileEntry(const QString& AFile, const char* AEntry) {
  const auto unpacked = static_cast<std::uint64_t>(kMaxUnpackedBytes);
  // A missing entry and an unreadable archive give the same empty result, which IndexPages turns
  // into an empty page list, so the export goes on without pictures.
  try {
    TZipReader archive = TZipReader::FromFile(AFile, {unpacked, unpacked, ContainerLimits().MaxEntries});
    const qsizetype at = archive.Find(QString::fromUtf8(AEntry));
    return at < 0 ? QByteArray() : archive.Read(at);
  } catch (const EZipError&) {
    return {};
  }
}

// The pages of a project index in tree order: (ID, title).
QList<QPair<QString, QString>> IndexPages(const QByteArray& AIndex) {
  QList<QPair<QString, QString>> pages;
  pugi::xml_document xml;
  if (!xml.load_buffer(AIndex.constData(), static_cast<size_t>(AIndex.size()))) return pages;
  std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node AParent) {
    for (pugi::xml_node e : AParent.children("page")) {
      // A folder is left out of the list, yet its children are still walked. An absent "isfolder"
      // attribute counts as a page.
      if (QString::fromUtf8(e.attribute("isfolder").value()).compare(QStringLiteral("True"), Qt::CaseInsensitive) != 0) {
        pages.append({QString::fromUtf8(e.attribute("ID").value()), QString::fromUtf8(e.attribute("name").value())});
      }
      walk(e);
    }
  };
  walk(xml.child("project").child("pages"));
  return pages;
}

// Lists a page before its children, the same order as IndexPages; PagesToPicture pairs the two
// lists by position and depends on that.
void LivePages(TFeskAbstractNode* ANode, QList<TFeskPage*>& APages) {
  if (auto* page = dynamic_cast<TFeskPage*>(ANode)) APages.append(page);
  for (TFeskAbstractNode* child : ANode->GetNodeItems()) LivePages(child, APages);
}

// The pages to picture. The whole project keeps its IDs; a fragment's pages
// were cloned in tree order under new IDs, so they pair with the selected
// pages by position and title.
QList<THtmlPageRef> PagesToPicture(TProjectManager* AManager, const QString& AProjectFile, bool ASelected) {
  QList<THtmlPageRef> refs;
  const QList<QPair<QString, QString>> packaged = IndexPages(ZipFileEntry(AProjectFile, "Main.tvlk"));
  if (!ASelected) {
    // Here the packaged file is the project itself, so both IDs of a reference are the same.
    for (const auto& [id, title] : packaged) refs.append({id, id});
    return refs;
  }
  IProjectDisplay* display = AManager->Display();
  if (display == nullptr) return refs;
  TFeskNodeList selected = display->GetSelectedPages();
  TFeskAbstractNode* root = AManager->GetDocument()->GetMainModule();
  // A selection of just the main module is replaced by its children, so the module itself is not
  // tried as a page.
  if (selected.size() == 1 && selected.constFirst() == root) selected = root->GetNodeItems();
  QList<TFeskPage*> live;
  for (TFeskAbstractNode* node : selected) LivePages(node, live);
  // With different counts a position says nothing about which page is meant, so no page is
  // pictured at all.
  if (live.size() != packaged.size()) return refs;
  for (qsizetype i = 0; i < live.size(); ++i) {
    // A pair whose titles differ is skipped by itself, and the pairs after it are still compared.
    // Spaces around a title do not matter.
    if (live.at(i)->Title().trimmed() == packaged.at(i).second.trimmed()) refs.append({live.at(i)->ID(), packaged.at(i).first});
  }
  return refs;
}

// A picture's links name pages by their IDs in the open project; the package
// may know them under new ones.
void MapLinkTargets(THtmlPagePicture& APicture, const QList<THtmlPageRef>& APages) {
  for (THtmlPageLink& link : APicture.Links) {
    for (const THtmlPageRef& ref : APages) {
      if (ref.LiveID == link.Target) {
        link.Target = ref.PackageID;
        // Stopping at the first match also keeps the new ID from being compared with later
        // references and replaced again. A target that is not in the list stays as it was.
        break;
      }
    }
  }
}

// Carries what Run needs as values, so Run works from files and these fields without asking the
// project manager.
class THtmlJob final : public THtmlExportJob {
 public:
  QString TemplatePath;
  QString ProjectFile;
  // Must live until Run has read ProjectFile, which lies in this folder for a partial export. Run
  // removes it at its end; after an error it goes with the job.
  std::unique_ptr<QTemporaryDir> Temp;  // holds the fragment of the selected pages
  QString TargetFolder;
  QString Name;
  bool CompressZip = true;
  THtmlOptions Config;
  QList<THtmlPagePicture> Pictures;
  QList<THtmlPageRef> Pages;  // still to picture
  // The full list, kept even when Pages is empty because the pictures were already drawn.
  // AddPicture translates link targets with it, so it must be filled before the first picture
  // arrives.
  QList<THtmlPageRef> AllPages;

  QList<THtmlPageRef> PagesToPicture() const override { return Pages; }
  void AddPicture(THtmlPagePicture APicture) override {
    MapLinkTargets(APicture, AllPages);
    Pictures.append(std::move(APicture));
  }

  QString Run(TExportJobProgress* AProgress) override {
    if (!QFileInfo(TemplatePath).isFile()) throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
    const QByteArray package =
        BuildHtmlPackage(ReadWholeFile(TemplatePath), ReadWholeFile(ProjectFile), Config, Pictures, AProgress);
    const QString target = HtmlPackagePath(TargetFolder, Name, CompressZip);
    EnsurePathUnder(TargetFolder, target);
    if (CompressZip) {
      WriteHtmlPackageFile(target, package);
    } else {
      ForceDirectory(target);
      // The limit is wider than a project's own, because template files and page pictures share
      // the archive with the project's entries.
      UnzipBytesInto(package, target, MaxHtmlPackageEntries());
    }
    Temp.reset();
    return target;
  }
};

// The error of a failed write of the package, by its cause.
[[noreturn]] void RaiseHtmlWriteError(int AErrno, QFileDevice::FileError AError) {
  // Either source is enough to name a permission problem: errno from the failed call or Qt's own
  // error code. An occupied file is recognised by errno alone.
  if (AErrno == EACCES || AErrno == EPERM || AError == QFileDevice::PermissionsError) {
    throw EIngoreInfoError(Msg(M::msgExportHtmlFailByByPermission));
  }
  if (AErrno == EBUSY || AErrno == ETXTBSY) throw EIngoreInfoError(Msg(M::msgExportHtmlFailByByFileIsOccupied));
  throw EIngoreInfoError(Msg(M::msgExportFail));
}

// An empty path means that no override is set and GetTemplatePath falls back to the resource
// folder.
QString& TemplateOverride() {
  static QString path;
  return path;
}

}  // namespace

int PagesWithInteractions(TFeskDocument* ADocument) {
  if (ADocument == nullptr) return 0;
  int pages = 0;
  for (TFeskPage* page : ADocument->GetAllPages()) {
    // A page that cannot be read is named by the export itself.
    TFeskPageDocument* doc = TryReadPage(page);
    if (doc == nullptr) continue;
    bool found = false;
    // The walk visits the remaining controls even after a hit; the flag spares them the search and
    // makes a page count once however many commands it holds.
    ForEachControl(doc->GetControlsData(), [&found](pugi::xml_node AControl) {
      const pugi::xml_node data = AControl.child("interactiveData");
      // find_node searches the whole subtree, so a "command" element counts at any depth below
      // "interactiveData".
      if (!found && data && data.find_node([](pugi::xml_node ANode) {
            return QByteArray(ANode.name()) == QByteArrayLiteral("command");
          })) {
        found = true;
      }
    });
    if (found) ++pages;
  }
  return pages;
}

QByteArray HtmlPicturePng(const QImage& AImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (AImage.isNull() || !AImage.save(&buffer, "PNG")) throw EOlvarError(QStringLiteral("Cannot encode a page picture"));
  return bytes;
}

QByteArray HtmlDocumentScript(const QString& AID, const QByteArray& AXml) {
  // Base64 text contains no "<", so a "</script>" inside the document cannot end the element
  // early.
  return QByteArrayLiteral("<script id='") + AttributeEscaped(AID).toUtf8() +
         QByteArrayLiteral("' type='application/xml' data-encoding='base64'>") + AXml.toBase64() +
         QByteArrayLiteral("</script>\n");
}

QByteArray BuildHtmlPackage(const QByteArray& ATemplate, const QByteArray& AProject, const THtmlOptions& AConfig,
                            const QList<THtmlPagePicture>& APictures, TExportJobProgress* AProgress) {
  QList<TZipItem> items = ReadEntries(ATemplate, QStringLiteral("Html.zip"), kMaxHtmlTemplateEntries);
  const QList<TZipItem> project = ReadEntries(AProject, QStringLiteral("the project file"), ContainerLimits().MaxEntries);
  const auto find = [&items](const QString& AName) -> TZipItem* {
    for (TZipItem& item : items) {
      if (item.Name == AName) return &item;
    }
    return nullptr;
  };
  TZipItem* config = find(kConfigEntry);
  TZipItem* index = find(kIndexEntry);
  if (config == nullptr || index == nullptr || !config->Bytes.contains(kConfigMarker) ||
      !index->Bytes.contains(kDataMarker)) {
    throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
  }
  // ToJSONString supplies the value of a script assignment, which takes the marker's place in the
  // configuration script.
  config->Bytes.replace(kConfigMarker, QByteArrayLiteral("window.config=") + AConfig.ToJSONString().toUtf8());

  // The page is cut at the first marker, which is dropped. Document scripts and then the picture
  // index are appended to the front part before the tail closes it.
  const qsizetype cut = index->Bytes.indexOf(kDataMarker);
  QByteArray page = index->Bytes.left(cut);
  const QByteArray tail = index->Bytes.mid(cut + kDataMarker.size());
  const int total = static_cast<int>(project.size());
  int done = 0;
  // New entries are gathered apart because config and index point into items, and appending there
  // could move the elements under them.
  QList<TZipItem> added;
  for (const TZipItem& entry : project) {
    // Cancellation is looked at between project entries and ends the build with an exception,
    // before anything has been written to the target.
    if (AProgress != nullptr && AProgress->IsCancelled()) throw EOlvarError(Msg(M::msgExportFail));
    // These names become paths when the package is unpacked, so one bad name refuses the whole
    // project.
    if (IsUnsafeEntryName(entry.Name)) throw EOlvarError(QStringLiteral("An unsafe entry name in the project: ") + entry.Name);
    bool document = false;
    added.append({PackageName(entry.Name, document), entry.Bytes});
    if (document) page += HtmlDocumentScript(DocumentID(entry.Name), entry.Bytes);
    // With three entries the reports are 1 of 3, 2 of 3 and 3 of 3; pictures and the final
    // compression are not counted.
    if (AProgress != nullptr) AProgress->Report(++done, total);
  }
  nlohmann::ordered_json pictures = nlohmann::ordered_json::object();
  for (const THtmlPagePicture& picture : APictures) {
    // Without the normal-size image a page gets no files and no place in the index.
    if (picture.Png1x.isEmpty()) continue;
    const QString base = SafePathComponent(picture.PageID);
    const nlohmann::ordered_json json = PictureIndex(picture, base);
    added.append({kPicturesFolder + base + QStringLiteral(".png"), picture.Png1x});
    if (!picture.Png2x.isEmpty()) {
      added.append({kPicturesFolder + base + QStringLiteral("@2x.png"), picture.Png2x});
    }
    added.append({kPicturesFolder + base + QStringLiteral(".json"), QByteArray::fromStdString(json.dump())});
    // The key is the page ID as it stands, while the file names use its path-friendly form. A
    // reader finds the page by ID and takes the paths from the value.
    pictures[picture.PageID.toStdString()] = json;
  }
  // The viewer reads the indexes from the page itself: a browser refuses to
  // load files beside a page opened from the disk.
  page += QByteArrayLiteral("<script id='pictures' type='application/json' data-encoding='base64'>") +
          QByteArray::fromStdString(pictures.dump()).toBase64() + QByteArrayLiteral("</script>\n");
  page += tail;
  index->Bytes = page;
  if (!AConfig.BrowserIcon.isEmpty()) {
    const QByteArray icon = ReadWholeFile(AConfig.BrowserIcon);
    // The template's logo is overwritten in place, because an added entry of the same name would
    // be dropped by the loop below.
    if (TZipItem* logo = find(kLogoEntry)) {
      logo->Bytes = icon;
    } else {
      added.append({kLogoEntry, icon});
    }
  }
  // A project entry never replaces a template entry of the same name.
  for (TZipItem& item : added) {
    // The search also sees entries appended in earlier rounds, so of two added entries with one
    // name the first stays. Project entries come before pictures and win over them.
    if (find(item.Name) == nullptr) items.append(std::move(item));
  }
  return WriteEntries(items);
}

void WriteHtmlPackageFile(const QString& AFile, const QByteArray& APackage) {
  // errno is cleared before each step because a call may fail without setting it, and a leftover
  // value would then name the wrong cause.
  errno = 0;
  if (!QDir().mkpath(QFileInfo(AFile).absolutePath())) RaiseHtmlWriteError(errno, QFileDevice::NoError);
  // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write leaves
  // an earlier package at this path as it was.
  QSaveFile file(AFile);
  errno = 0;
  bool done = file.open(QIODevice::WriteOnly);
  // Copied at once, since later calls may change errno before the error is raised.
  int code = errno;
  if (done) {
    done = file.write(APackage) == APackage.size();
    if (!done) code = errno;
  }
  if (done) {
    errno = 0;
    done = file.commit();
    if (!done) code = errno;
  } else {
    file.cancelWriting();
  }
  if (!done) RaiseHtmlWriteError(code, file.error());
}

QString HtmlPackagePath(const QString& AFolder, const QString& AProjectTitle, bool ACompressZip) {
  // cleanPath drops a trailing slash: for "/a/b/" and a name "T" that needs no change, the result
  // is "/a/b/T.zip", or the folder "/a/b/T" without compression.
  const QString base = QDir::cleanPath(AFolder) + u'/' + SafePathComponent(AProjectTitle);
  return ACompressZip ? base + QStringLiteral(".zip") : base;
}

TFeskExportHtmlResource::TFeskExportHtmlResource() : FResouce(std::make_shared<TFeskExportHtml>(this)) {}

QString TFeskExportHtmlResource::GetTemplatePath() const {
  // Worked out on each call, so a changed override reaches existing objects too; a job already
  // prepared keeps the path it was given.
  return TemplateOverride().isEmpty() ? GetResourceDataPath() + QStringLiteral("/Html.zip") : TemplateOverride();
}

void TFeskExportHtmlResource::SetTemplatePathOverride(const QString& APath) { TemplateOverride() = APath; }

std::unique_ptr<THtmlExportJob> TFeskExportHtml::PrepareExport(TProjectManager* AManager,
                                                               const TExportHtmlParams& AParams, bool ADrawPictures) {
  const TExportHtmlOptions& options = AParams.HtmlOptions;
  AssertTrue(AManager != nullptr && AManager->GetDocument() != nullptr, QStringLiteral("no project"));
  AssertTrue(!options.TargetFloder.trimmed().isEmpty(), QStringLiteral("no target folder"));
  if (AManager->CanSaveAs()) throw EIngoreInfoError(Msg(M::msgExportAppBeforeSave));
  // Run reads the project from disk, so pending changes must be saved first or the package would
  // lack them. A failed save stops the export.
  if (AManager->CanSave() && !AManager->Save()) throw EIngoreInfoError(Msg(M::msgExportAppBeforeSave));
  auto job = std::make_unique<THtmlJob>();
  job->TemplatePath = FHtmlResource->GetTemplatePath();
  job->Name = SafePathComponent(ExportProjectTitle(AManager));
  // Made absolute now, so a later change of the working directory does not move the target.
  job->TargetFolder = QDir::cleanPath(QFileInfo(options.TargetFloder.trimmed()).absoluteFilePath());
  job->CompressZip = options.IsCompressZip;
  job->Config = options.RunCfg;
  if (options.IsOnlyExportSelected) {
    // QTemporaryDir creates just the last folder of its path, so the parent has to exist
    // beforehand.
    ForceDirectory(GetTempPath());
    job->Temp = std::make_unique<QTemporaryDir>(GetTempPath() + QStringLiteral("/html-XXXXXX"));
    if (!job->Temp->isValid()) throw EOlvarError(QStringLiteral("Cannot create a folder in ") + GetTempPath());
    // Brought up to date before the fragment is written, since PagesToPicture later pairs this
    // selection with the fragment's pages.
    if (IProjectDisplay* display = AManager->Display()) display->RefreshSelectedPages();
    const QString ext = AManager->GetIsTeamProject() ? QStringLiteral(".tvlt") : QStringLiteral(".tvlp");
    job->ProjectFile = job->Temp->filePath(job->Name + ext);
    AManager->Fragment()->ExportFragmentThrowError(job->ProjectFile);
  } else {
    job->ProjectFile = AManager->FileName();
  }
  // Without a page editor the package is made without pictures.
  if (AParams.PageWorker != nullptr) {
    const QList<THtmlPageRef> pages = PagesToPicture(AManager, job->ProjectFile, options.IsOnlyExportSelected);
    // Set before the drawing loop, because AddPicture looks up link targets in this list.
    job->AllPages = pages;
    if (ADrawPictures) {
      for (THtmlPagePicture& picture : DrawHtmlPagePictures(AParams.PageWorker, AManager, pages)) {
        job->AddPicture(std::move(picture));
      }
    } else {
      job->Pages = pages;
    }
  }
  return job;
}

void TFeskExportHtml::ExportSource(TProjectManager* AManager, const TExportHtmlParams& AParams) {
  // Runs without progress or cancellation. The job is destroyed at the end of the statement, even
  // when Run throws, and a fragment's temporary folder goes with it.
  PrepareExport(AManager, AParams)->Run(nullptr);
}

}  // namespace tavlo
