/*
 * Brings one style library into line with the service: it uploads a new one, exchanges changes
 * with a known one, downloads one as a whole or deletes it on both sides. RequestSync picks the
 * route by FSyncType, and a route is a chain of asynchronous calls whose callbacks start the next
 * step. The steps share FLibraryRec, a clone of the index record, and FLibrary, the opened
 * library. A route ends in DoComplete or DoFail, whichever comes first. From Sync onward a failure
 * also marks the index record as modified, so that a later run repeats the exchange.
 */
#include "libraries/stylelib/library_sync_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/errors.h"
#include "foundation/http_call.h"
#include "foundation/http_request.h"
#include "foundation/logger.h"
#include "foundation/save_file.h"
#include "foundation/service_reply.h"
#include "foundation/sys_utils.h"
#include "foundation/transfer_components.h"
#include "foundation/url_helper.h"
#include "libraries/common/lib_archive.h"

namespace tavlo {

namespace {

using json = nlohmann::ordered_json;

const QString kCrLf = QStringLiteral("\r\n");

TURLHelper::TComStyleLibraryURL& StyleURLs() { return TURLHelper::ComStyleLibraryURL(); }

// Takes identifiers sent as text or as integers, so 42 and "42" read the same. A missing key,
// another type or a reply that is no object gives an empty text. The key is tested first because
// operator[] on a const object must not be used with a missing one.
QString JsonText(const json& AReply, const char* AKey) {
  if (!AReply.is_object() || !AReply.contains(AKey)) return {};
  const json& value = AReply[AKey];
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  if (value.is_number_integer()) return QString::number(value.get<qint64>());
  return {};
}

// Accepts an integer or a text that holds one, such as "7". A fraction, a text that is no int or a
// number CheckedJsonInteger refuses gives the default.
int JsonInt(const json& AReply, const char* AKey, int ADefault) {
  if (!AReply.is_object() || !AReply.contains(AKey)) return ADefault;
  const json& value = AReply[AKey];
  if (value.is_number_integer()) return CheckedJsonInteger<int>(value).value_or(ADefault);
  if (value.is_string()) {
    bool ok = false;
    const int number = QString::fromStdString(value.get<std::string>()).toInt(&ok);
    if (ok) return number;
  }
  return ADefault;
}

// A missing list and an empty one look the same to the caller, and entries that are not text are
// dropped.
QStringList JsonTextList(const json& AReply, const char* AKey) {
  QStringList list;
  if (!AReply.is_object() || !AReply.contains(AKey) || !AReply[AKey].is_array()) return list;
  for (const json& item : AReply[AKey]) {
    if (item.is_string()) list << QString::fromStdString(item.get<std::string>());
  }
  return list;
}

bool ParseXmlBytes(pugi::xml_document& ADoc, const QByteArray& AData) {
  // load_buffer parses a copy of the bytes, so the document stays usable after AData is gone.
  return static_cast<bool>(ADoc.load_buffer(AData.constData(), static_cast<size_t>(AData.size())));
}

QByteArray XmlBytes(const pugi::xml_document& ADoc) {
  std::ostringstream out;
  // No XML declaration is written; a reader then assumes UTF-8, which is the encoding used here.
  ADoc.save(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
  return QByteArray::fromStdString(out.str());
}

// Turns the error result into an exception, so a series of writes can share the caller's catch
// block.
void WriteOrRaise(const QString& APath, const QByteArray& AData) {
  QString error;
  if (!SaveFileAtomically(APath, AData, &error)) RaiseOlvarError(error);
}

// A root entry naming a style file, or a thumbnail below "thumbs/".
const QRegularExpression& StyleEntryPattern() {
  // The name part allows no dot and no slash: "a1.xml" matches, "sub/a1.xml" and "../a1.xml" do
  // not. ExtractLibrary relies on this when it appends the whole name to a folder.
  static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9_-]+)\\.xml$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}
const QRegularExpression& ThumbEntryPattern() {
  // Group 1 is the bare ID, from which the file name is built anew.
  static const QRegularExpression pattern(QStringLiteral("^thumbs/([A-Za-z0-9_-]+)\\.png$"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

}  // namespace

// Checks the form only, 8-4-4-4-12 hex digits with optional braces. Such a text has no path
// separator and can name a folder.
bool IsGuidShaped(const QString& AText) {
  static const QRegularExpression pattern(
      QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
  return pattern.match(AText).hasMatch();
}

TLibrarySyncManager::TLibrarySyncManager(QObject* AOwner) : QObject(AOwner) {}

TLibrarySyncManager::~TLibrarySyncManager() { DropPackage(); }

void TLibrarySyncManager::SetLibraryIndex(TStyleLibraryIndex* AValue) {
  FLibraryIndex = AValue;
  LookUpRecord();
}

void TLibrarySyncManager::SetCloudID(const QString& AValue) {
  FCloudID = AValue;
  LookUpRecord();
}

// Both setters call this, since the index and the cloud ID can arrive in either order. Once a
// record is held, further calls change nothing. A local ID takes precedence, and when it is not
// found the cloud ID is not tried.
void TLibrarySyncManager::LookUpRecord() {
  if (FLibraryRec || FLibraryIndex == nullptr) return;
  TLibraryRec* found = nullptr;
  if (!FLocalID.isEmpty()) {
    found = FLibraryIndex->ItemByID(FLocalID);
  } else if (!FCloudID.isEmpty()) {
    FLibraryIndex->LibraryList().TryGetValue(FCloudID, found);
  }
  // Cloned so that a version taken from a reply does not show in the index while a later step can
  // still fail.
  if (found != nullptr) FLibraryRec = found->Clone();
}

// The record and the sync type are replaced, but the IDs only fill gaps: if FCloudID is already
// "A", a record with "B" leaves it at "A". Null drops the record and leaves the IDs and the sync
// type alone.
void TLibrarySyncManager::SetLibRec(const TLibraryRec* AValue) {
  FLibraryRec.reset();
  if (AValue == nullptr) return;
  FLibraryRec = AValue->Clone();
  if (FLocalID.isEmpty()) FLocalID = AValue->ID;
  if (FCloudID.isEmpty()) FCloudID = AValue->LibID;
  FSyncType = AValue->SyncType;
}

// Gives the live record in the index, not the clone. It is looked up on each call, so no pointer
// into the index has to stay valid from one callback to the next.
TLibraryRec* TLibrarySyncManager::IndexRecord() const {
  if (FLibraryIndex == nullptr) return nullptr;
  if (!FLocalID.isEmpty()) return FLibraryIndex->ItemByID(FLocalID);
  TLibraryRec* found = nullptr;
  FLibraryIndex->LibraryList().TryGetValue(FCloudID, found);
  return found;
}

void TLibrarySyncManager::DoComplete() {
  if (FReported) return;
  // Set before anything is called, so a second report from within the callback, or a late DoFail,
  // returns at once.
  FReported = true;
  DropPackage();
  if (TLibraryRec* rec = IndexRecord(); rec != nullptr && FLibraryRec) {
    // Only here do the version and name of the clone reach the index, together with the cleared
    // modified mark. If the index holds no such record, success is reported all the same.
    rec->SetIsModify(false);
    rec->Version = FLibraryRec->Version;
    rec->Name = FLibraryRec->Name;
    try {
      FLibraryIndex->Save();
    } catch (const std::exception& error) {
      // The exchange itself has succeeded by now, so an index that cannot be saved is logged and
      // not reported as a failure.
      TLogger::GetInstance().Error(QStringLiteral("TLibrarySyncManager.Complete : ") + QString::fromUtf8(error.what()));
    }
  }
  // Called last, so nothing here touches the object after the receiver has had it.
  if (OnComplete) OnComplete(this);
}

void TLibrarySyncManager::DoFail() {
  if (FReported) return;
  FReported = true;
  DropPackage();
  if (OnFail) OnFail(this, LibName() + QStringLiteral(" : ") + FCloudErrorInfo);
}

void TLibrarySyncManager::AddError(const QString& AText) {
  // Appended, not assigned: after an exception in Sync the report holds that message and, on the
  // next line, the one given here.
  FCloudErrorInfo += AText + kCrLf;
  DoFail();
}

// The mark makes the next CheckNeedSync go straight to Sync without asking the service. It applies
// only to a record with a LibID. Callers run this before AddError, so the index is already marked
// when OnFail is heard.
void TLibrarySyncManager::KeepModified() {
  TLibraryRec* rec = IndexRecord();
  if (rec == nullptr || rec->LibID.isEmpty()) return;
  rec->SetIsModify(true);
  try {
    FLibraryIndex->Save();
  } catch (const std::exception&) {
    // Logged by the index; the record in memory is marked all the same.
  }
}

// Does nothing when there is no package, so the exits can call it without asking first.
void TLibrarySyncManager::DropPackage() {
  if (!FPackage) return;
  FPackage->remove();
  FPackage.reset();
}

void TLibrarySyncManager::RequestSync() {
  // The upload, sync and download routes use FLibraryRec without testing it again, so a missing
  // record has to stop here.
  if (!FLibraryRec) {
    DoFail();
    return;
  }
  if (OnProgress) OnProgress(this);
  switch (FSyncType) {
    case TLibSyncType::lsNew:
      UploadNew();
      break;
    case TLibSyncType::lsDel:
      DeleteLibrary();
      break;
    case TLibSyncType::lsSync:
      CheckNeedSync();
      break;
    // lsNone fetches the whole library and adds it to the index.
    case TLibSyncType::lsNone:
      RequestDownloadLibraryURL();
      break;
    default:
      RaiseOlvarError(QStringLiteral("Error Message"));
  }
}

void TLibrarySyncManager::RequestDelete() { DeleteLibrary(); }

void TLibrarySyncManager::CheckNeedSync() {
  // Local changes have to be sent in any case, so the question to the service is saved.
  if (FLibraryRec->IsModify()) {
    Sync();
    return;
  }
  auto* call = new THTTP(this, StyleURLs().FCheckSyncURL,
                         {MakeHeaderParam(QStringLiteral("id"), FCloudID),
                          MakeHeaderParam(QStringLiteral("version"), QString::number(FLibraryRec->Version))});
  call->ShowIndicator = false;
  call->OnSuccess = [this](const json& AReply) {
    // A needSync that is missing or no boolean counts as no, and the run completes without an
    // exchange. The type is tested first because get<bool> throws on other types.
    const bool need = AReply.is_object() && AReply.contains("needSync") && AReply["needSync"].is_boolean() &&
                      AReply["needSync"].get<bool>();
    if (need) {
      Sync();
    } else {
      DoComplete();
    }
  };
  call->OnFail = [this](const QString& AText) { AddError(AText); };
  call->Get();
}

void TLibrarySyncManager::Sync() {
  try {
    FLibrary = FLibraryIndex != nullptr ? FLibraryIndex->GetStyleLibrary(FLocalID) : nullptr;
  } catch (const std::exception& error) {
    FLibrary.reset();
    FCloudErrorInfo += QString::fromUtf8(error.what()) + kCrLf;
  }
  if (!FLibrary || FLocalID.isEmpty()) {
    KeepModified();
    AddError(QStringLiteral("The library folder cannot be read."));
    return;
  }
  // Only the index goes up at first. The reply says what differs: patchPath for styles to fetch,
  // toUpload for styles to send, toDelete for styles to remove. The following steps handle them in
  // this order and pass the reply along.
  auto* upload = new TFileUpload(this);
  const THeaderParams params{MakeHeaderParam(QStringLiteral("id"), FCloudID),
                             MakeHeaderParam(QStringLiteral("version"), QString::number(FLibraryRec->Version)),
                             MakeHeaderParam(QStringLiteral("file"), FLibrary->IndexFile(), 1)};
  upload->Upload(
      StyleURLs().FSyncURL, params,
      [this](const json& AReply) {
        // Changes the clone only; the index keeps its old version until DoComplete. A reply
        // without a version leaves the number as it is.
        FLibraryRec->Version = JsonInt(AReply, "version", FLibraryRec->Version);
        DownloadPatch(AReply);
      },
      [this](const QString& AText) {
        KeepModified();
        AddError(AText);
      },
      {});
}

void TLibrarySyncManager::DownloadPatch(const json& AReply) {
  const QString path = JsonText(AReply, "patchPath");
  // Nothing to fetch, so the chain goes on with what the service wants from here.
  if (path.isEmpty()) {
    UploadPatch(AReply);
    return;
  }
  auto* download = new TMemoryDownloader(this);
  // The reply's lists are still needed after the download, so the callback holds a copy; the
  // reference would be gone by then.
  download->Download(
      path,
      [this, AReply](const QByteArray& AData) {
        QString error;
        if (!MergePatch(AData, error)) {
          KeepModified();
          AddError(error);
          return;
        }
        UploadPatch(AReply);
      },
      [this](const QString& AText) {
        // Nothing of the exchange is confirmed: the record stays modified
        // with its old version and no style is marked synchronised.
        KeepModified();
        AddError(AText);
      },
      {});
}

// Adds the patch's styles that the local library lacks and leaves existing ones untouched, so a
// local version wins over the service's. On false, OError holds the reason and the caller reports
// it.
bool TLibrarySyncManager::MergePatch(const QByteArray& APackage, QString& OError) {
  if (APackage.size() > kMaxPackageSize) {
    OError = QStringLiteral("The package is too large.");
    return false;
  }
  // Everything is read and checked before the first file is written.
  struct TNewFile {
    QString Path;
    QByteArray Data;
  };
  QList<TNewFile> files;
  std::vector<std::unique_ptr<TComStyleEntry>> added;
  try {
    const TLibArchive archive = TLibArchive::OpenBytes(APackage);
    archive.Check();
    pugi::xml_document doc;
    if (!ParseXmlBytes(doc, archive.Read(QStringLiteral("index.xml")))) {
      RaiseOlvarError(QStringLiteral("The patch index does not read."));
    }
    TStyleLibrary patch;
    patch.ParseFromXML(doc);
    // Guards against an ID that occurs twice in the patch, even in different lists; the first one
    // counts, since both would be written to the same file.
    QSet<QString> taken;
    for (const auto& list : patch.ComLibraryList()) {
      TComStyleList* local = FLibrary->FilterByComTypeID(list->ComTypeID());
      for (const auto& style : list->ComStyleEntryList()) {
        if (style->IsDeleted()) continue;
        int index = -1;
        // local is null when the library has no list for this component type, and the style then
        // counts as new.
        if (local != nullptr && local->ContainerStyleID(style->StyleID(), index)) continue;
        if (taken.contains(style->StyleID())) continue;
        taken.insert(style->StyleID());
        // The patch's entries end with the patch at the close of this block, so each one is
        // carried over through its XML into an entry made for FLibrary.
        auto copy = std::make_unique<TComStyleEntry>(FLibrary.get());
        pugi::xml_document one;
        style->SaveToXML(one.append_child("style"));
        copy->ParseFromXML(one.first_child());
        copy->SetIsSync(true);
        const QString id = style->StyleID();
        const QString styleName = id + QStringLiteral(".xml");
        if (archive.Contains(styleName)) {
          files.append({FLibrary->StylesPath() + styleName, archive.Read(styleName)});
          const QString thumbName = QStringLiteral("thumbs/") + id + QStringLiteral(".png");
          if (archive.Contains(thumbName)) files.append({FLibrary->ThumbsPath() + id + QStringLiteral(".png"), archive.Read(thumbName)});
        }
        added.push_back(std::move(copy));
      }
    }
  } catch (const std::exception& error) {
    OError = QString::fromUtf8(error.what());
    return false;
  }
  try {
    QDir().mkpath(FLibrary->StylesPath());
    QDir().mkpath(FLibrary->ThumbsPath());
    // Files first, entries next, the library's own save last: if a write fails, no entry has been
    // added for a style whose file is missing.
    for (const TNewFile& file : files) WriteOrRaise(file.Path, file.Data);
    for (auto& style : added) FLibrary->AppendComStyle(std::move(style));
    FLibrary->Save();
  } catch (const std::exception& error) {
    OError = QString::fromUtf8(error.what());
    return false;
  }
  return true;
}

void TLibrarySyncManager::UploadPatch(const json& AReply) {
  const QStringList toUpload = JsonTextList(AReply, "toUpload");
  if (toUpload.isEmpty()) {
    ApplyDeletions(AReply);
    return;
  }
  // The index is sent again because MergePatch may have added styles since Sync uploaded it.
  QList<TLibArchiveFile> files{{QStringLiteral("index.xml"), FLibrary->IndexFile(), {}}};
  for (const QString& id : toUpload) {
    // The IDs come from the reply and become file paths here, so one that IsSafeStyleLibraryID
    // refuses is skipped. A style without a file is left out too, and a missing thumbnail does not
    // hold back its style.
    if (!IsSafeStyleLibraryID(id)) continue;
    const QString styleFile = FLibrary->StylesPath() + id + QStringLiteral(".xml");
    if (!QFileInfo(styleFile).isFile()) continue;
    files.append({id + QStringLiteral(".xml"), styleFile, {}});
    const QString thumb = FLibrary->ThumbsPath() + id + QStringLiteral(".png");
    if (QFileInfo(thumb).isFile()) files.append({QStringLiteral("thumbs/") + id + QStringLiteral(".png"), thumb, {}});
  }
  QString error;
  QDir().mkpath(GetTempPath());
  FPackage = std::make_unique<QTemporaryFile>(GetTempPath() + QStringLiteral("/stylepatch_XXXXXX.zip"));
  try {
    if (!FPackage->open()) RaiseOlvarError(FPackage->errorString());
    const QByteArray data = BuildLibArchive(files);
    // A short write, as on a full disk, counts as a failure; the flush makes errors of buffered
    // data show here and not after the upload has begun.
    if (FPackage->write(data) != data.size() || !FPackage->flush()) RaiseOlvarError(FPackage->errorString());
    // Closing keeps the temporary file on disk, where the upload finds it by name; DropPackage
    // removes it later.
    FPackage->close();
  } catch (const std::exception& e) {
    DropPackage();
    KeepModified();
    AddError(QString::fromUtf8(e.what()));
    return;
  }
  auto* upload = new TFileUpload(this);
  upload->Upload(
      StyleURLs().FPatchURL,
      {MakeHeaderParam(QStringLiteral("id"), FCloudID), MakeHeaderParam(QStringLiteral("file"), FPackage->fileName(), 1)},
      [this, AReply](const json& APatchReply) {
        DropPackage();
        // Without a version in this reply, the one taken over in Sync stands.
        FLibraryRec->Version = JsonInt(APatchReply, "version", FLibraryRec->Version);
        ApplyDeletions(AReply);
      },
      [this](const QString& AText) {
        KeepModified();
        AddError(AText);
      },
      {});
}

// Last step of an exchange: removes the styles the service has dropped, marks the others as
// synchronised and reports. An ID that is not found here is passed over.
void TLibrarySyncManager::ApplyDeletions(const json& AReply) {
  QString failure;
  try {
    for (const QString& id : JsonTextList(AReply, "toDelete")) {
      for (const auto& list : FLibrary->ComLibraryList()) {
        int index = -1;
        if (!list->ContainerStyleID(id, index)) continue;
        list->GetItemByIndex(index)->SetIsSync(false);
        // Takes over the entry, so its file paths can still be read after it has left the list.
        std::unique_ptr<TComStyleEntry> removed;
        list->RemoveStyle(id, &removed);
        if (removed) {
          for (const QString& file : {removed->FileName(), removed->ThumbFile()}) {
            // A file that is already gone is no error. One that cannot be deleted does not stop
            // the loop, and the last such file is the one named in the report.
            if (QFileInfo::exists(file) && !QFile::remove(file)) failure = QStringLiteral("Cannot delete ") + file;
          }
        }
        break;
      }
    }
    if (failure.isEmpty()) {
      MarkAllSync();
    } else {
      // The removals are saved even then, but the remaining styles are not marked as synchronised.
      FLibrary->Save();
    }
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  }
  if (!failure.isEmpty()) {
    KeepModified();
    AddError(failure);
    return;
  }
  DoComplete();
}

void TLibrarySyncManager::MarkAllSync() {
  for (const auto& list : FLibrary->ComLibraryList()) {
    for (const auto& entry : list->ComStyleEntryList()) {
      // Entries marked as deleted keep the flag they have.
      if (!entry->IsDeleted()) entry->SetIsSync(true);
    }
  }
  FLibrary->Save();
}

// Sends the whole library in one package: the index, and for each entry its style file and
// thumbnail. The reply brings the identifier under which the service knows the library from then
// on.
void TLibrarySyncManager::UploadNew() {
  QList<TLibArchiveFile> files;
  try {
    FLibrary = FLibraryIndex != nullptr ? FLibraryIndex->GetStyleLibrary(FLocalID) : nullptr;
    if (!FLibrary || FLocalID.isEmpty()) RaiseOlvarError(QStringLiteral("The library folder cannot be read."));
    files.append({QStringLiteral("index.xml"), FLibrary->IndexFile(), {}});
    for (const auto& list : FLibrary->ComLibraryList()) {
      for (const auto& entry : list->ComStyleEntryList()) {
        files.append({QStringLiteral("thumbs/") + entry->StyleID() + QStringLiteral(".png"), entry->ThumbFile(), {}});
        files.append({entry->StyleID() + QStringLiteral(".xml"), entry->FileName(), {}});
      }
    }
    QDir().mkpath(GetTempPath());
    FPackage = std::make_unique<QTemporaryFile>(GetTempPath() + QStringLiteral("/stylelib_XXXXXX.zip"));
    if (!FPackage->open()) RaiseOlvarError(FPackage->errorString());
    const QByteArray data = BuildLibArchive(files);
    if (FPackage->write(data) != data.size() || !FPackage->flush()) RaiseOlvarError(FPackage->errorString());
    FPackage->close();
  } catch (const std::exception& error) {
    FCloudErrorInfo = QString::fromUtf8(error.what());
    DoFail();
    return;
  }
  auto* upload = new TFileUpload(this);
  upload->Upload(
      StyleURLs().FUploadURL, {MakeHeaderParam(QStringLiteral("file"), FPackage->fileName(), 1)},
      [this](const json& AReply) {
        DropPackage();
        const QString id = JsonText(AReply, "id");
        // Without an identifier the local library cannot be tied to the uploaded one, so the
        // upload counts as failed.
        if (id.isEmpty()) {
          FCloudErrorInfo = QStringLiteral("The reply has no identifier.");
          DoFail();
          return;
        }
        FCloudID = id;
        FLibraryRec->LibID = id;
        FLibraryRec->Version = JsonInt(AReply, "version", 0);
        try {
          // The record is addressed by its local ID, as the cloud ID is only now being given to
          // it.
          FLibraryIndex->UpdateCloudInfo(FLocalID, FCloudID, FLibraryRec->Version);
          FLibrary->IsSync();
          FLibrary->Save();
          FLibraryIndex->Save();
        } catch (const std::exception& error) {
          // The service already has the library, so a local failure is logged only; DoComplete
          // then saves the index once more.
          TLogger::GetInstance().Error(QStringLiteral("TLibrarySyncManager.UploadNew : ") +
                                       QString::fromUtf8(error.what()));
        }
        DoComplete();
      },
      [this](const QString& AText) {
        FCloudErrorInfo = AText;
        DoFail();
      },
      {});
}

// Works in two steps: the service is asked for the package's address, and DownloadLibrary then
// fetches the package from there.
void TLibrarySyncManager::RequestDownloadLibraryURL() {
  auto* call = new THTTP(this, StyleURLs().FDownloadURL, {MakeHeaderParam(QStringLiteral("id"), FCloudID)});
  call->ShowIndicator = false;
  call->OnSuccess = [this](const json& AReply) {
    const QString url = JsonText(AReply, "URL");
    if (url.isEmpty()) {
      AddError(QStringLiteral("The reply has no address."));
      return;
    }
    DownloadLibrary(url);
  };
  call->OnFail = [this](const QString& AText) { AddError(AText); };
  call->Get();
}

void TLibrarySyncManager::DownloadLibrary(const QString& AURL) {
  auto* download = new TMemoryDownloader(this);
  download->Download(
      AURL,
      [this](const QByteArray& AData) {
        QString error;
        if (!ExtractLibrary(AData, error)) {
          AddError(error);
          return;
        }
        try {
          // The folder exists at this point and FLibraryRec carries its ID, so the index gets no
          // entry for a library that failed to unpack. ExtractLibrary has also ruled out a null
          // index.
          FLibraryIndex->AppendLibrary(*FLibraryRec);
          FLibraryIndex->Save();
        } catch (const std::exception& e) {
          AddError(QString::fromUtf8(e.what()));
          return;
        }
        DoComplete();
      },
      [this](const QString& AText) { AddError(AText); }, {});
}

// Unpacks into a staging folder and renames it as the final step, so a library that is only half
// written does not appear under its ID. On success FLocalID and the record's ID name the new
// folder.
bool TLibrarySyncManager::ExtractLibrary(const QByteArray& APackage, QString& OError) {
  if (FLibraryIndex == nullptr) {
    OError = QStringLiteral("No account.");
    return false;
  }
  if (APackage.size() > kMaxPackageSize) {
    OError = QStringLiteral("The package is too large.");
    return false;
  }
  const QString account = FLibraryIndex->LibraryPath();
  try {
    const TLibArchive archive = TLibArchive::OpenBytes(APackage);
    archive.Check();
    pugi::xml_document doc;
    if (!ParseXmlBytes(doc, archive.Read(QStringLiteral("index.xml"))) || !doc.document_element()) {
      RaiseOlvarError(QStringLiteral("The library index does not read."));
    }
    pugi::xml_node root = doc.document_element();
    // The service's identifier names a folder here only when it has the form
    // of a GUID and no other library uses it.
    QString id = QString::fromUtf8(root.attribute("id").value());
    if (!IsGuidShaped(id) || FLibraryIndex->ItemByID(id) != nullptr || QFileInfo::exists(account + id)) {
      id = GetGUID();
      // The new ID goes into the XML as well, since folder, index.xml and record have to agree on
      // it.
      pugi::xml_attribute attr = root.attribute("id");
      if (!attr) attr = root.append_attribute("id");
      attr.set_value(id.toUtf8().constData());
    }
    // The content has just come from the service, so each element directly below the root is
    // marked as synchronised, whatever the package said.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
      if (child.type() != pugi::node_element) continue;
      pugi::xml_attribute sync = child.attribute("isSync");
      if (!sync) sync = child.append_attribute("isSync");
      sync.set_value("True");
    }
    QDir().mkpath(account);
    // Lies inside the account folder, so the rename below stays within one file system. When an
    // exception leaves this block, the destructor removes the folder with all that was written.
    QTemporaryDir staging(account + QStringLiteral(".staging-XXXXXX"));
    if (!staging.isValid()) RaiseOlvarError(staging.errorString());
    const QString folder = staging.path() + QLatin1Char('/');
    QDir().mkpath(folder + QStringLiteral("styles"));
    QDir().mkpath(folder + QStringLiteral("thumbs"));
    for (const QString& name : archive.Names()) {
      // Folder entries need no file, and index.xml is written below from the changed document, not
      // copied from the package.
      if (name.endsWith(QLatin1Char('/')) || name.compare(QStringLiteral("index.xml"), Qt::CaseInsensitive) == 0) continue;
      if (const auto style = StyleEntryPattern().match(name); style.hasMatch()) {
        WriteOrRaise(folder + QStringLiteral("styles/") + name, archive.Read(name));
      } else if (const auto thumb = ThumbEntryPattern().match(name); thumb.hasMatch()) {
        // The pattern also accepts ".PNG"; writing ".png" keeps the name in line with the paths
        // built elsewhere from ID and extension, which matters where file names are
        // case-sensitive.
        WriteOrRaise(folder + QStringLiteral("thumbs/") + thumb.captured(1) + QStringLiteral(".png"), archive.Read(name));
      } else {
        TLogger::GetInstance().Warn(QStringLiteral("Style package entry skipped: ") + name);
      }
    }
    WriteOrRaise(folder + QStringLiteral("index.xml"), XmlBytes(doc));
    if (!QDir().rename(staging.path(), account + id)) RaiseOlvarError(QStringLiteral("The library folder cannot be made."));
    // The folder now lives under its final name, so the clean-up must no longer act on the staging
    // path.
    staging.setAutoRemove(false);
    // Set only after the rename, so a failed attempt leaves both IDs as they were.
    FLocalID = id;
    FLibraryRec->ID = id;
  } catch (const std::exception& error) {
    OError = QString::fromUtf8(error.what());
    return false;
  }
  return true;
}

void TLibrarySyncManager::DeleteLibrary() {
  // Without a cloud ID there is nothing to ask the service for, and removing the local copy
  // completes the run.
  if (FCloudID.isEmpty()) {
    DeleteLocal();
    DoComplete();
    return;
  }
  auto* call = new THTTP(this, StyleURLs().FRemoveURL, {MakeHeaderParam(QStringLiteral("id"), FCloudID)});
  // The local copy goes only after the service has agreed; if the call fails, the library stays
  // here and the deletion can be tried again.
  call->OnSuccess = [this](const json&) {
    DeleteLocal();
    DoComplete();
  };
  call->OnFail = [this](const QString& AText) { AddError(AText); };
  call->Post();
}

void TLibrarySyncManager::DeleteLocal() {
  if (FLibraryIndex == nullptr) return;
  TLibraryRec* rec = nullptr;
  // The cloud ID decides when there is one, whereas IndexRecord prefers the local ID.
  if (FCloudID.isEmpty()) {
    rec = FLibraryIndex->ItemByID(FLocalID);
  } else {
    FLibraryIndex->LibraryList().TryGetValue(FCloudID, rec);
  }
  // A library the index does not know leaves nothing to delete, and the callers still report
  // completion.
  if (rec == nullptr) return;
  FLibraryIndex->DeleteLibSource(rec);
  try {
    FLibraryIndex->Save();
  } catch (const std::exception&) {
    // Logged by the index.
  }
}

}  // namespace tavlo
