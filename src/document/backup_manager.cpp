/*
 * Keeps a folder of project backups: makes them on a timer or on request, lists them and restores
 * them. A new backup is built in memory, given a property entry describing the project, checked,
 * written, and put at the front of FBackupList. Listing runs on a worker thread, whose result
 * comes back through a queued call to FinishLoading. FBackupList owns the entries; the groups hold
 * plain pointers into it and must be rebuilt or trimmed whenever it changes. With a project
 * manager the list covers one project, without one the whole folder.
 */
#include "document/backup_manager.h"
#include "document/team_services.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>

#include "core/enum_names.h"
#include "document/container_limits.h"
#include "document/fesk_document.h"
#include "document/file_failures.h"
#include "document/project_default_strategy.h"
#include "document/project_file.h"
#include "document/project_manager.h"
#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/error_report.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"
#include "foundation/sys_utils.h"
#include "foundation/zip_reader.h"
#include "platform/application.h"
#include "toolkit/alert.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

namespace {

const QString kBackupExtension = QStringLiteral(".tvlbbak");
const QString kPropertyEntry = QStringLiteral("Fesk.property");
const QString& kBackupIndexEntry = TFeskDocument::kIndexEntry;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kStampFormat = QStringLiteral("yyyyMMddhhmmss");
// Longest project name kept in a file name: with the identifier, the time
// stamp and the extension it stays inside the 255 bytes of a file name.
constexpr int kMaxNameLength = 60;
// "Fesk.property" is a few lines; anything far larger is not ours.
constexpr std::uint64_t kMaxPropertySize = 1024 * 1024;
constexpr int kThumbSide = 160;

// An empty function means the system clock. The source is shared by the whole process and is also
// read on the scan thread without a lock, so change it only while no scan runs.
std::function<QDateTime()>& ClockSource() {
  static std::function<QDateTime()> source;
  return source;
}

QDateTime Now() {
  const auto& source = ClockSource();
  return source ? source() : QDateTime::currentDateTime();
}

TTeamProjectExportProc& TeamExportProc() {
  static TTeamProjectExportProc proc;
  return proc;
}

// With no export procedure installed the bytes come back unchanged. An empty optional means the
// conversion failed; restoring and exporting turn it into an error before anything is written.
std::optional<QByteArray> TeamProjectExportPersonalProject(const QByteArray& stream, bool newID) {
  const auto& proc = TeamExportProc();
  if (!proc) return stream;
  return proc(stream, newID);
}

QString BackupMsg(TFeskMessageID id) { return MessageStrs()[id]; }

// Characters a file name may not hold, and control characters, become "_";
// the result is capped so the backup's file name stays short.
QString SafeFileNamePart(const QString& text, int maxLength) {
  static const QRegularExpression forbidden(doCreateVerifyFileNameRegStr(false));
  QString result = text;
  result.replace(forbidden, QStringLiteral("_"));
  for (QChar& c : result) {
    if (c.category() == QChar::Other_Control) c = u'_';
  }
  if (result.size() > maxLength) {
    int cut = maxLength;
    // Some characters take two QChars. If the one at index 59 is the first half of such a pair,
    // the cut moves from 60 to 59, so the name does not end in half a character.
    if (result[cut - 1].isHighSurrogate()) --cut;
    result.truncate(cut);
  }
  return result;
}

bool HasBackupExtension(const QString& fileName) {
  return fileName.endsWith(kBackupExtension, Qt::CaseInsensitive);
}

QString BackupTimeText(const QDateTime& time) {
  QString text = time.toString(kTimeFormat);
  // ParseBackupTime trims the text, so this trailing space does not reach the date formats.
  if (time.time() != QTime(0, 0)) text += u' ';
  return text;
}

// Tries the written format first, then looser ones without leading zeros or seconds, then a bare
// date, which means the start of that day. Text that fits none gives the current time, so such an
// entry sorts among the newest.
QDateTime ParseBackupTime(const QString& text) {
  const QString trimmed = text.trimmed();
  for (const QString& format : {kTimeFormat, QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-d H:m")}) {
    const QDateTime value = QDateTime::fromString(trimmed, format);
    if (value.isValid()) return value;
  }
  const QDate date = QDate::fromString(trimmed, QStringLiteral("yyyy-M-d"));
  if (date.isValid()) return date.startOfDay();
  return Now();
}

QString PropertyText(const TBackupEntry& entry) {
  // The worked-out type is used, not the stored field, so a project under the team folder is
  // recorded as a team project and its path is left out.
  const TFeskProjectType type = entry.GetProjectType();
  const QList<std::pair<QString, QString>> lines = {
      {QStringLiteral("ProjectName"), entry.ProjectName()},
      {QStringLiteral("ProjectID"), entry.ProjectID()},
      {QStringLiteral("BackupMode"), EnumToName(entry.BackupMode())},
      {QStringLiteral("BackupTime"), BackupTimeText(entry.BackupTime())},
      {QStringLiteral("ProjectPath"),
       type == TFeskProjectType::ptTeamProject ? QString() : entry.ProjectPath()},
      {QStringLiteral("ProjectType"), EnumToName(type)},
  };
  QString text;
  for (const auto& [name, value] : lines) {
    // Leaving out an empty value loses nothing: Property returns an empty string for a missing
    // key.
    if (value.isEmpty()) continue;
    text += name + u'=' + value + QStringLiteral("\r\n");
  }
  return text;
}

// Bytes that are not valid UTF-8 are read again as Latin-1, which accepts any byte. Only the first
// "=" splits a line, so "ProjectName=a=b" gives the value "a=b". A line without a key is skipped,
// and for a repeated key the first value stays, because emplace does not overwrite.
std::map<QString, QString> ParseProperties(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) text = QString::fromLatin1(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  std::map<QString, QString> values;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    const int eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    values.emplace(line.left(eq), line.mid(eq + 1));
  }
  return values;
}

QString Property(const std::map<QString, QString>& values, const char* name) {
  const auto it = values.find(QString::fromLatin1(name));
  return it == values.end() ? QString() : it->second;
}

// The project index and the property text of a backup file, read without
// loading the whole archive; nothing when either is missing or unreadable.
std::optional<QByteArray> ReadBackupProperty(const QString& path) {
  // Only a ZIP error means "not a backup" here. Other exceptions leave this function and are
  // caught by the scan, which then skips that one file.
  try {
    TZipReader archive = TZipReader::FromFile(
        path, {kMaxPropertySize, kMaxPropertySize, ContainerLimits().MaxEntries});
    // The index is looked up but not read; its presence is enough to tell a project archive from
    // some other ZIP file.
    const qsizetype indexAt = archive.Find(kBackupIndexEntry, Qt::CaseInsensitive);
    const qsizetype propertyAt = archive.Find(kPropertyEntry, Qt::CaseInsensitive);
    if (indexAt < 0 || propertyAt < 0) return std::nullopt;
    return archive.Read(propertyAt);
  } catch (const EZipError&) {
    return std::nullopt;
  }
}

// A backup must be a ZIP archive holding "Main.tvlk". It is checked before it
// is written: the atomic write then puts exactly these bytes on disk, and a
// broken archive never replaces a backup of the same name.
void CheckBackupBytes(const QByteArray& bytes, const QString& path) {
  if (!TProjectManager::ValidateFileFormat(bytes))
    throw Exception(QStringLiteral("Check the backup file is abnormal. Filename: ") + path);
}

QString ErrorMessage(const std::exception& e) {
  // The program's own exceptions carry a QString; the text of others is bytes in the local
  // encoding and has to be decoded.
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return own->Message();
  return QString::fromLocal8Bit(e.what());
}

// Opens the archive, so it costs more than LoadBackupSimple, but it yields the exact time, the
// mode, the path and the type, which the file name does not give.
std::unique_ptr<TBackupEntry> LoadBackupNormal(TBackupManager* owner, const QString& path) {
  const std::optional<QByteArray> bytes = ReadBackupProperty(path);
  if (!bytes) return nullptr;
  const auto values = ParseProperties(*bytes);
  auto entry = std::make_unique<TBackupEntry>(owner, path);
  entry->SetProjectName(Property(values, "ProjectName"));
  entry->SetProjectID(Property(values, "ProjectID"));
  entry->SetBackupMode(NameToEnum<TBackupMode>(Property(values, "BackupMode")));
  entry->SetBackupTime(ParseBackupTime(Property(values, "BackupTime")));
  entry->SetProjectPath(Property(values, "ProjectPath"));
  entry->SetProjectType(NameToEnum<TFeskProjectType>(Property(values, "ProjectType")));
  return entry;
}

// Works from the file name alone. For "{AB}-My-Shop-" followed by a stamp, the ID is AB, and
// because the last dash is the one that splits, the name keeps its own dash as My-Shop. A name
// without the braces gives null.
std::unique_ptr<TBackupEntry> LoadBackupSimple(TBackupManager* owner, const QString& path) {
  QString name = QFileInfo(path).fileName();
  // The scan has already matched the extension, so a fixed number of characters can be cut
  // whatever their case.
  name.chop(kBackupExtension.size());
  if (!name.startsWith(u'{') || !name.contains(QStringLiteral("}-"))) return nullptr;
  name.remove(u'{');
  const int idEnd = name.indexOf(QStringLiteral("}-"));
  const QString rest = name.mid(idEnd + 2);
  const int dash = rest.lastIndexOf(u'-');
  QDate date;
  if (dash >= 0) {
    // Only the eight date digits of the stamp are used, so all backups of one day get the same
    // time. SortBackups relies on the scan order to tell them apart.
    const QString stamp = rest.mid(dash + 1, 8);
    date = QDate::fromString(stamp.left(4) + u'-' + stamp.mid(4, 2) + u'-' + stamp.mid(6, 2),
                             QStringLiteral("yyyy-MM-dd"));
  }
  auto entry = std::make_unique<TBackupEntry>(owner, path);
  entry->SetProjectID(name.left(idEnd));
  entry->SetProjectName(dash >= 0 ? rest.left(dash) : rest);
  entry->SetBackupTime(date.isValid() ? date.startOfDay() : Now());
  return entry;
}

// Newest first; then each project's backups pulled together behind its newest.
void SortBackups(TBackupEntryList& list) {
  // The sort is stable, so equal times keep the order in which the scan found the files, which is
  // descending by name. Within one project of unchanged name that puts the later stamp first even
  // when only the date is known.
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a->BackupTime() > b->BackupTime(); });
  TBackupEntryList sorted;
  sorted.reserve(list.size());
  for (auto& head : list) {
    if (!head) continue;
    // Copied because the inner loop moves head itself out of the list. Moved entries are left null
    // and skipped later. Newest first, A3 B2 A1 becomes A3 A1 B2.
    const QString id = head->ProjectID();
    for (auto& other : list) {
      if (other && other->ProjectID() == id) sorted.push_back(std::move(other));
    }
  }
  list = std::move(sorted);
}

}  // namespace

QString TeamCopiesFolder() { return GetTavloPath() + QStringLiteral("/enterprise"); }

// ---- TBackupEntry ----

TBackupEntry::TBackupEntry(TBackupManager* ProjectBackup, const QString& HistoryFilename)
    : FProjectBackup(ProjectBackup), FBackupFilename(HistoryFilename) {}

TBackupEntry::~TBackupEntry() = default;

std::unique_ptr<TBackupEntry> TBackupEntry::Clone() const {
  try {
    auto copy = std::make_unique<TBackupEntry>(FProjectBackup, FBackupFilename);
    copy->FProjectID = FProjectID;
    copy->FProjectName = FProjectName;
    copy->FBackupTime = FBackupTime;
    copy->FProjectPath = FProjectPath;
    // Stores the type GetProjectType works out, which may differ from the raw field.
    copy->FProjectType = GetProjectType();
    return copy;
  } catch (...) {
    return nullptr;
  }
}

// A personal type gives way to the team type when the project path contains the team copies
// folder. Both paths are cleaned first, so different spellings of the same path compare equal.
// Without a path the stored type stands.
TFeskProjectType TBackupEntry::GetProjectType() const {
  if (FProjectType == TFeskProjectType::ptPersonalProject && !FProjectPath.isEmpty() &&
      QDir::cleanPath(FProjectPath).contains(QDir::cleanPath(TeamCopiesFolder())))
    return TFeskProjectType::ptTeamProject;
  return FProjectType;
}

// Asks only whether the file is still there, not whether its content is good.
bool TBackupEntry::Validate() const { return QFileInfo(FBackupFilename).isFile(); }

// Fills two lists in step: the picture at an index belongs to the page path at the same index. If
// anything throws, both are emptied, so false never comes with half a list.
bool TBackupEntry::LoadProject() {
  Clear();
  if (!Validate()) return false;
  try {
    TFeskDocument document;
    document.SetDocumentType(TDocumentType::dtBackup);
    document.SuspendNotification();
    document.Open(FBackupFilename);
    document.RestartNotification();
    const bool plainPlatform = [&] {
      const TFeskPlatform platform = document.ProjectParam().Params.FeskPlatform;
      return platform == TFeskPlatform::MtWeb || platform == TFeskPlatform::MtBlank;
    }();
    for (TFeskPage* page : document.GetAllPages()) {
      const QImage* thumb = page->GetThumb();
      QImage bitmap(kThumbSide, kThumbSide, QImage::Format_ARGB32_Premultiplied);
      if (thumb != nullptr && !plainPlatform) {
        // A deep copy, since the page and its thumbnail go away with the local document.
        bitmap = thumb->copy();
      } else {
        bitmap.fill(Qt::white);
        QPainter painter(&bitmap);
        // Drawn at its own size from the top left corner; a larger thumbnail is clipped at 160
        // pixels, not scaled.
        if (thumb != nullptr) painter.drawImage(QPoint(0, 0), *thumb);
        QPen pen(QColor::fromRgba(0xFFE0E0E0));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the line, so a rectangle from 1 to 159 paints pixels 0
        // to 2 and 158 to 160. The frame thus touches the edge without being cut.
        painter.drawRect(QRectF(1, 1, kThumbSide - 2, kThumbSide - 2));
      }
      FThumbList.append(bitmap);
      FNameList.append(page->GetTreePath(QStringLiteral("/")));
    }
    return true;
  } catch (...) {
    Clear();
    return false;
  }
}

void TBackupEntry::Clear() {
  FThumbList.clear();
  FNameList.clear();
}

// ---- TBackupManager ----

struct TBackupManager::TScanResult {
  int Generation = 0;
  TBackupEntryList Entries;
};

// Without a manager there is no timer and SetBackupEnable does nothing. With one, only the
// interval is set; ticking begins when SetBackupEnable(true) is called. FContext receives both the
// timer signal and the scan result, so neither is delivered once it is destroyed.
TBackupManager::TBackupManager(TProjectManager* Manager)
    : FManager(Manager), FContext(std::make_unique<QObject>()), FScanCancel(std::make_shared<std::atomic_bool>(false)) {
  if (FManager != nullptr) {
    FBackupTimer = std::make_unique<QTimer>();
    QObject::connect(FBackupTimer.get(), &QTimer::timeout, FContext.get(),
                     [this] { platform::Guarded([this] { DoBackupTimer(); }); });
    SetBackupInterval(GetAppOption().Project().AutoBackupInternal);
  }
}

TBackupManager::~TBackupManager() {
  if (FBackupTimer) FBackupTimer->stop();
  // The scan thread holds this pointer and the context, so it must end before the members are
  // destroyed.
  WaitForScan();
}

void TBackupManager::SetBackupCallback(TBackupStreamCallback Proc) { FBackupCallback = std::move(Proc); }
void TBackupManager::SetBackupAfterCallback(TBackupStreamCallback Proc) {
  FBackupSuccessCallback = std::move(Proc);
}
void TBackupManager::SetLoadCompleteCallback(TBackupLoadCompleteCallback Proc) {
  FLoadCompleteCallback = std::move(Proc);
}

void TBackupManager::SetBackupEnable(bool Value) {
  if (!FBackupTimer) return;
  // The timer starts only if the manager also has backups switched on, so passing true is a
  // request rather than a guarantee.
  if (Value && FManager->IsUseBackup())
    FBackupTimer->start(FBackupInterval);
  else
    FBackupTimer->stop();
}

bool TBackupManager::GetBackupEnable() const { return FBackupTimer && FBackupTimer->isActive(); }

void TBackupManager::SetBackupInterval(int Minutes) {
  // Accepts 5 to 60 minutes: 10 gives 600000 ms, while 4 or 61 falls back to the default instead
  // of the nearest limit.
  FBackupInterval = (Minutes > 60 || Minutes < 5) ? kDefaultBackupIntervalMs : Minutes * 60000;
  if (FBackupTimer) FBackupTimer->setInterval(FBackupInterval);
}

int TBackupManager::GetBackupInterval() const { return FBackupInterval; }

void TBackupManager::SetClock(std::function<QDateTime()> Source) { ClockSource() = std::move(Source); }

std::optional<QByteArray> TBackupManager::TeamProjectExportPersonal(const QByteArray& AStream, bool ANewID) {
  return TeamProjectExportPersonalProject(AStream, ANewID);
}

void TBackupManager::SetTeamProjectExportProc(TTeamProjectExportProc Proc) { TeamExportProc() = std::move(Proc); }

QString TBackupManager::BackupFolder() { return GetBackupPath(); }

// The scan filters names with the same SafeFileNamePart result for the ID, so both places must
// change together. The stamp has whole seconds: a second backup of the project within one second
// gets the same name and overwrites the first.
QString TBackupManager::MakeBackupFileName(const QString& ProjectID, const QString& ProjectName,
                                           const QDateTime& Time) {
  return u'{' + SafeFileNamePart(ProjectID, kMaxNameLength) + QStringLiteral("}-") +
         SafeFileNamePart(ProjectName, kMaxNameLength) + u'-' + Time.toString(kStampFormat) + kBackupExtension;
}

// Keeps the timer from starting another backup while this one runs. The result is computed before
// restart is destroyed, so the timer comes back on after the work, and also when the work throws.
template <typename TWork>
auto TBackupManager::WithTimerStopped(TWork&& AWork) -> decltype(AWork()) {
  SetBackupEnable(false);
  // A failure's message box runs the event loop, in which the project (and
  // with it this manager) may be released.
  const QPointer<QObject> alive = FContext.get();
  struct TRestart {
    TBackupManager* manager;
    const QPointer<QObject>& alive;
    ~TRestart() {
      // The QPointer turns null when FContext is destroyed, which happens along with the manager.
      // Only then is the manager pointer left alone.
      if (alive) manager->SetBackupEnable(true);
    }
  } restart{this, alive};
  return AWork();
}

void TBackupManager::DoBackupTimer() {
  // A tick that finds the project busy is dropped, and the next one tries again.
  if (FManager->GetWorkerStatus() != TWorkerStatus::psNormal) return;
  WithTimerStopped([this] { DoCreateBackupEntry(false, TBackupMode::bmNormal); });
}

// Runs even when the worker is busy or nothing has changed since the last backup, two cases in
// which a timer tick does nothing.
TBackupEntry* TBackupManager::ForceBackup(TBackupMode ABackupMode) {
  return WithTimerStopped([&] { return DoCreateBackupEntry(true, ABackupMode); });
}

// Makes a backup out of an existing file instead of asking the backup callback. Only the bytes in
// memory receive the property entry; the source file stays as it is. Failures are thrown to the
// caller, whereas the overload above reports them and returns null.
TBackupEntry* TBackupManager::ForceBackup(const QString& AFileName) {
  return WithTimerStopped([&] {
    QByteArray bytes = ReadWholeFile(AFileName);
    const QString folder = BackupFolder();
    ForceDirectory(folder);
    auto entry = CreateBackupEntry(QString(), TBackupMode::bmProjectCovert);
    WriteBackupProperty(bytes, *entry);
    const QString path = entry->BackupFilename();
    CheckBackupBytes(bytes, path);
    try {
      WriteWholeFile(path, bytes);
    } catch (const std::exception& e) {
      throw EOlvarError(ErrorMessage(e) + u' ' + path);
    }
    return AddBackupEntry(std::move(entry));
  });
}

// Only describes a backup; nothing is written here. One reading of the clock serves both the file
// name and the entry, so the two cannot disagree. A given path must lie directly in the backup
// folder.
std::unique_ptr<TBackupEntry> TBackupManager::CreateBackupEntry(const QString& AFileName, TBackupMode ABackupMode) {
  const QDateTime now = Now();
  const QString id = FManager != nullptr ? FManager->GetID() : QString();
  const QString name = FManager != nullptr ? FManager->GetName() : QString();
  QString path = AFileName;
  if (path.isEmpty()) path = BackupFolder() + u'/' + MakeBackupFileName(id, name, now);
  // The name is made safe above; this only guards against a folder that is
  // itself a link or a name that still resolves elsewhere.
  if (QFileInfo(path).absolutePath() != QFileInfo(BackupFolder()).absoluteFilePath())
    throw EOlvarError(QStringLiteral("Invalid backup file name: ") + path);
  auto entry = std::make_unique<TBackupEntry>(this, path);
  entry->SetProjectID(id);
  entry->SetProjectName(name);
  entry->SetBackupTime(now);
  entry->SetBackupMode(ABackupMode);
  if (FManager != nullptr) {
    entry->SetProjectPath(FManager->FileName());
    if (TFeskDocument* document = FManager->GetDocument())
      entry->SetProjectType(document->ProjectParam().ProjectType);
  }
  return entry;
}

// Changes AStream in place. AfterSave runs on both ways out, so BeforeSave is always matched.
void TBackupManager::WriteBackupProperty(QByteArray& AStream, const TBackupEntry& AEntry) const {
  TProjectDefaultDocumentStrategy zip;
  zip.BeforeSave(AStream, TDocumentOpenMode::omReadWrite);
  try {
    // The bytes may already be a backup with its own property entry, which is replaced so that one
    // description remains.
    if (zip.IsExist(kPropertyEntry)) zip.RemoveResource(kPropertyEntry);
    zip.AddResource(kPropertyEntry, PropertyText(AEntry).toUtf8());
  } catch (...) {
    zip.AfterSave();
    throw;
  }
  zip.AfterSave();
}

// Shared by timer ticks, forced backups and the backup made before a restore. Returns an entry
// owned by FBackupList, or null when there was nothing to do or a standard exception was reported
// here.
TBackupEntry* TBackupManager::DoCreateBackupEntry(bool IsForce, TBackupMode ABackupMode) {
  AssertTrue(static_cast<bool>(FBackupCallback), QStringLiteral("The backup writer is not set"));
  if (!IsForce) {
    if (FManager == nullptr || FManager->GetWorkerStatus() != TWorkerStatus::psNormal) return nullptr;
    // The code was remembered at the last successful backup. The same value now means the main
    // module is unchanged, so no second copy is made.
    if (MainModuleRandomCode() == FLastBackupMainModuleRandomCode) return nullptr;
  }
  bool statusSet = false;
  std::unique_ptr<TBackupEntry> entry;
  QString path;
  try {
    ForceDirectory(BackupFolder());
    if (!IsForce) {
      // Marks the manager busy, which also holds off other unforced backups. statusSet records
      // this, so that a forced run never resets a status it did not set.
      FManager->SetWorkerStatus(TWorkerStatus::psBackuping);
      statusSet = true;
    }
    QByteArray stream;
    FBackupCallback(stream);
    entry = CreateBackupEntry(QString(), ABackupMode);
    path = entry->BackupFilename();
    WriteBackupProperty(stream, *entry);
    // Runs before the check and the write, so whatever this callback leaves in stream is what gets
    // checked and stored.
    if (FBackupSuccessCallback) FBackupSuccessCallback(stream);
    CheckBackupBytes(stream, path);
    WriteWholeFile(path, stream);
    // Taken now because the entry is moved into the list on the next line.
    const QString projectName = entry->ProjectName();
    TBackupEntry* result = AddBackupEntry(std::move(entry));
    // Set only after the file is written, so a failed backup is tried again on the next tick.
    // Forced backups update it too.
    FLastBackupMainModuleRandomCode = MainModuleRandomCode();
    if (statusSet) FManager->SetWorkerStatus(TWorkerStatus::psNormal);
    TLogger::GetInstance().Info(QStringLiteral("project name: ") + projectName +
                                QStringLiteral(" backup success. BackupMode=") + EnumToName(ABackupMode));
    return result;
  } catch (const std::exception& e) {
    // Restored before anything is shown, so the project is not held busy while a message box is
    // open.
    if (statusSet) FManager->SetWorkerStatus(TWorkerStatus::psNormal);
    const TLastErrorType kind = FailureTypeOf(e);
    // Stays empty for failures other than lack of disk space or memory; those are only logged,
    // without a message box.
    QString message;
    if (kind == TLastErrorType::ertNotEnoughDiskSpace)
      message = BackupMsg(TFeskMessageID::msgBackupErrorByNotEnoughDiskSpace);
    else if (kind == TLastErrorType::ertOutOfMemory)
      message = BackupMsg(TFeskMessageID::msgBackupErrorByOutOfMemory);
    // The atomic write leaves no half-written backup, and a refused archive
    // was never written.
    entry.reset();
    const QString text = ErrorMessage(e);
    TFeskLogger::Submit(QStringLiteral("TBackupManager.DoCreateBackupEntry"), (message + u' ' + text).trimmed());
    TLogger::GetInstance().Error(QStringLiteral("project backup error. info: ") + text);
    // Comes last on purpose: the box runs the event loop, where this manager may be released, so
    // no member is used after it.
    if (!message.isEmpty()) TAlert::Ok(message);
    return nullptr;
  } catch (...) {
    if (statusSet) FManager->SetWorkerStatus(TWorkerStatus::psNormal);
    throw;
  }
}

QString TBackupManager::MainModuleRandomCode() const {
  if (FManager == nullptr) return QString();
  TFeskDocument* document = FManager->GetDocument();
  if (document == nullptr || document->GetMainModule() == nullptr) return QString();
  return document->GetMainModule()->RandomCode();
}

// Puts the entry in front, drops entries whose file is gone and enforces the limit. The returned
// pointer belongs to FBackupList and lasts only until a later change removes that entry.
TBackupEntry* TBackupManager::AddBackupEntry(std::unique_ptr<TBackupEntry> AEntry) {
  const QString added = AEntry->BackupFilename();
  // The scan may have listed the folder before this file existed. FinishLoading uses the name to
  // keep the entry.
  if (FIsProjectLoading) FAddedDuringScan.append(added);
  FBackupList.insert(FBackupList.begin(), std::move(AEntry));
  // A backup written over an older one of the same second replaces its entry.
  std::erase_if(FBackupList, [&](const std::unique_ptr<TBackupEntry>& e) {
    return e != FBackupList.front() && (e->BackupFilename() == added || !e->Validate());
  });
  // Going over the limit deletes the file from disk as well as the entry, starting from the end of
  // the list.
  while (static_cast<int>(FBackupList.size()) > kMaxBackupCount) {
    QFile::remove(FBackupList.back()->BackupFilename());
    FBackupList.pop_back();
  }
  GroupBackups();
  return FBackupList.front().get();
}

// ---- listing ----

void TBackupManager::WaitForScan() {
  // The flag is checked between files, so the join waits at most for the file being read and the
  // closing sort.
  FScanCancel->store(true);
  if (FScanThread.joinable()) FScanThread.join();
}

// Starts a new scan after ending the previous one. The old list stays in place until FinishLoading
// swaps in the result, and the completion callback tells when that has happened.
void TBackupManager::LoadBackups() {
  WaitForScan();
  // A finished scan may already have queued its result, which joining the thread cannot take back.
  // The new number lets FinishLoading recognise and drop it.
  ++FScanGeneration;
  FScanCancel = std::make_shared<std::atomic_bool>(false);
  FIsProjectLoading = true;
  FAddedDuringScan.clear();
  const QString folder = BackupFolder();
  if (!QFileInfo(folder).isDir()) {
    FIsProjectLoading = false;
    // With no folder there is no thread, and the callback runs before LoadBackups returns.
    if (FLoadCompleteCallback) FLoadCompleteCallback();
    return;
  }
  const QString projectID = FManager != nullptr ? FManager->GetID() : QString();
  const bool forProject = FManager != nullptr;
  // The worker gets its own copies of these values, so it does not read members that this thread
  // may change meanwhile.
  const TBackupLoadMode mode = FLoadMode;
  const int generation = FScanGeneration;
  auto cancel = FScanCancel;
  QObject* context = FContext.get();
  FScanThread = std::thread([this, folder, projectID, forProject, mode, generation, cancel, context] {
    auto result = std::make_shared<TScanResult>();
    result->Generation = generation;
    try {
      const QString idInName = SafeFileNamePart(projectID, kMaxNameLength);
      const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
      // Descending by name. For one project with an unchanged name this is newest first, and
      // SortBackups keeps that order for equal times.
      for (auto it = files.crbegin(); it != files.crend(); ++it) {
        if (cancel->load()) return;
        if (!HasBackupExtension(*it)) continue;
        // A cheap test on the name that avoids opening other projects' archives. It can let too
        // much through, for example when the ID text occurs in a project name, so the ID itself is
        // compared below.
        if (forProject && !it->contains(idInName, Qt::CaseInsensitive)) continue;
        const QString path = folder + u'/' + *it;
        std::unique_ptr<TBackupEntry> entry;
        try {
          entry = mode == TBackupLoadMode::BlSimple ? LoadBackupSimple(this, path) : LoadBackupNormal(this, path);
        } catch (...) {
          // One unreadable file costs only its own entry; the scan goes on.
          entry.reset();
        }
        if (!entry) continue;
        if (forProject && entry->ProjectID() != projectID) continue;
        result->Entries.push_back(std::move(entry));
      }
      SortBackups(result->Entries);
    } catch (...) {
      result->Entries.clear();
    }
    // Queued, so the list is changed on the context's thread and not on the worker. A cancelled
    // scan returns earlier and posts nothing.
    QMetaObject::invokeMethod(context, [this, result] { FinishLoading(result); }, Qt::QueuedConnection);
  });
}

void TBackupManager::FinishLoading(std::shared_ptr<TScanResult> Result) {
  // A newer scan has started since; its own result will finish the loading.
  if (Result->Generation != FScanGeneration) return;
  // Posting the result was the worker's last step, so this hardly waits. Joining also frees
  // FScanThread for the next LoadBackups.
  if (FScanThread.joinable()) FScanThread.join();
  TBackupEntryList list = std::move(Result->Entries);
  // Backups made while the worker scanned: keep their entries (callers may hold
  // them) in place of what the scan read from the same files.
  bool merged = false;
  for (const QString& name : std::as_const(FAddedDuringScan)) {
    auto own = std::find_if(FBackupList.begin(), FBackupList.end(),
                            [&](const auto& e) { return e->BackupFilename() == name; });
    // The entry may have been removed, or its file deleted, since it was added.
    if (own == FBackupList.end() || !(*own)->Validate()) continue;
    std::erase_if(list, [&](const auto& e) { return e->BackupFilename() == name; });
    list.push_back(std::move(*own));
    FBackupList.erase(own);
    merged = true;
  }
  // The kept entries were appended at the end, so time order and grouping have to be restored.
  if (merged) SortBackups(list);
  FBackupList = std::move(list);
  GroupBackups();
  FAddedDuringScan.clear();
  FIsProjectLoading = false;
  if (FLoadCompleteCallback) FLoadCompleteCallback();
}

// Groups exist only without a project manager. They hold pointers into FBackupList, so this must
// run after entries are added or replaced.
void TBackupManager::GroupBackups() {
  FAllBackupList.clear();
  if (FManager != nullptr) return;
  for (const auto& entry : FBackupList) {
    // Only the previous group is compared, which relies on SortBackups having put each project's
    // entries side by side.
    if (FAllBackupList.isEmpty() || FAllBackupList.back().front()->ProjectID() != entry->ProjectID())
      FAllBackupList.append(TBackupGroup());
    FAllBackupList.back().append(entry.get());
  }
}

// Takes the entry out of the list and frees it, but leaves the file on disk. Returns false for a
// pointer that is not in the list.
bool TBackupManager::RemoveBackupEntry(TBackupEntry* Entry) {
  const auto owned = std::find_if(FBackupList.begin(), FBackupList.end(),
                                  [Entry](const std::unique_ptr<TBackupEntry>& e) { return e.get() == Entry; });
  if (owned == FBackupList.end()) return false;
  // The groups let go of the pointer before the list frees the entry, and groups left empty are
  // dropped.
  for (TBackupGroup& group : FAllBackupList) group.removeAll(Entry);
  FAllBackupList.removeIf([](const TBackupGroup& group) { return group.isEmpty(); });
  FBackupList.erase(owned);
  return true;
}

// ---- restoring ----

void TBackupManager::RestoreBackupFile(TBackupEntry* Entry) {
  // Everything needed is taken now: the backup made below may drop the entry.
  const QString backupFile = Entry->BackupFilename();
  const bool team = Entry->GetProjectType() == TFeskProjectType::ptTeamProject;
  const QString entryProjectPath = Entry->ProjectPath();
  if (!QFileInfo(backupFile).isFile()) throw EFileNotFoundError(QFileInfo(backupFile).fileName());
  // Read once: the bytes checked are the bytes written back. A file that
  // cannot be read counts as damaged.
  QByteArray bytes;
  try {
    bytes = ReadProjectFile(backupFile);
  } catch (const std::exception&) {
    bytes.clear();
  }
  if (!TProjectManager::ValidateFileFormat(bytes))
    throw EOlvarError(BackupMsg(TFeskMessageID::msgBackupFileHasBeenDamaged));

  // Saves the present state before it is overwritten. An unchanged project gets no new backup.
  // This call may also push the chosen entry, with its file, over the limit, which is why bytes
  // were read beforehand.
  DoCreateBackupEntry(false, TBackupMode::bmNormal);

  // Busy (saving, opening, another backup): nothing may be written now, and
  // reloading the untouched file would pass for a restore.
  if (FManager->GetWorkerStatus() != TWorkerStatus::psNormal)
    throw EIngoreInfoError(BackupMsg(TFeskMessageID::msgBackupRestoreFailure));
  SetBackupEnable(false);
  FManager->SetWorkerStatus(TWorkerStatus::psRestore);
  try {
    if (team) {
      // A team backup is not written over the open file. It is converted to a personal project
      // with a new ID and stored at the path the entry names.
      const std::optional<QByteArray> personal = TeamProjectExportPersonalProject(bytes, true);
      if (!personal) throw EOlvarError(BackupMsg(TFeskMessageID::msgBackupRestoreFailure));
      WriteWholeFile(entryProjectPath, *personal);
    } else {
      WriteWholeFile(FManager->FileName(), bytes);
    }
  } catch (...) {
    // The target was not replaced, so the project carries on: status and timer return to normal
    // before the caller sees the error.
    FManager->SetWorkerStatus(TWorkerStatus::psNormal);
    SetBackupEnable(true);
    throw;
  }
  FManager->SetWorkerStatus(TWorkerStatus::psNormal);
}

void TBackupManager::RestoreProject(TBackupEntry* Entry) {
  if (Entry == nullptr || FManager == nullptr) return;
  // The reload may destroy this object, so the manager is reached through a local from here on.
  TProjectManager* manager = FManager;
  // Unsaved work would be lost in the reload, so the user is asked to save first.
  if (manager->CanSaveAs()) {
    TAlert::Ok(BackupMsg(TFeskMessageID::msgBackupRestoreProjectBeforeSave));
    return;
  }
  const QString projectName = manager->GetName();
  const QString module = QStringLiteral("TFeskProjectTree.RestoreProject");
  // The reload replaces this backup manager: after it, only locals are used.
  try {
    RestoreBackupFile(Entry);
    manager->ReloadProjectThrowException(false);
  } catch (const EFileNotFoundError& e) {
    TFeskLogger::Submit(module, e.Message());
    TAlert::Ok(FormatArgs(BackupMsg(TFeskMessageID::msgBackupRestoreFailureByFileNotFound), {projectName, e.Message()}));
  } catch (const EIngoreInfoError& e) {
    // This kind is only shown to the user; the other failures are also submitted to the log.
    TAlert::Ok(e.Message());
  } catch (const EOlvarError& e) {
    TFeskLogger::Submit(module, e.Message());
    TAlert::Ok(e.Message());
  } catch (const std::exception& e) {
    TFeskLogger::Submit(module, ErrorMessage(e));
    TAlert::Ok(BackupMsg(TFeskMessageID::msgBackupRestoreFailure));
  }
}

// Writes the backup as a personal project to the path stored in the entry, creating the folder if
// needed. It does not use the project manager, so it also works for the list of all projects.
// Failures are thrown.
void TBackupManager::ExportBackupFile(TBackupEntry* Entry) {
  if (Entry == nullptr || !QFileInfo(Entry->BackupFilename()).isFile())
    throw Exception(QStringLiteral("file not found."));
  const QByteArray bytes = ReadWholeFile(Entry->BackupFilename());
  ForceDirectory(QFileInfo(Entry->ProjectPath()).absolutePath());
  const std::optional<QByteArray> personal = TeamProjectExportPersonalProject(bytes, true);
  // Without a result nothing would be written, which must not pass for success.
  if (!personal) throw Exception(QStringLiteral("The backup cannot be turned into a personal project."));
  WriteWholeFile(Entry->ProjectPath(), *personal);
}

// ExportBackupFile rejects a null entry by throwing, so Entry is valid once it returns. For a team
// project the user is asked before Proc gets the path; otherwise Proc is called at once. Errors
// thrown by Proc are reported here as well.
void TBackupManager::RestoreProjectByGlobal(TBackupEntry* Entry, const TBackupRestoreProc& Proc) {
  try {
    ExportBackupFile(Entry);
    const QString path = Entry->ProjectPath();
    if (Entry->GetProjectType() == TFeskProjectType::ptTeamProject) {
      TAlert::YesNo(BackupMsg(TFeskMessageID::msgBackupExportCompleteAlert));
      if ((TAlert::ModalResult == modal::mrYes || TAlert::ModalResult == modal::mrOk) && Proc) Proc(path);
    } else if (Proc) {
      Proc(path);
    }
  } catch (const std::exception& e) {
    TFeskLogger::Submit(QStringLiteral("RestoreProjectByGlobal"), ErrorMessage(e));
    TAlert::Ok(BackupMsg(TFeskMessageID::msgBackupRestoreFailure));
  }
}

// ---- disk size ----

qint64 TBackupManager::GetBackupDiskSize() {
  try {
    const QDir folder(BackupFolder());
    if (!folder.exists()) return 0;
    qint64 total = 0;
    // Counts files directly in the folder, hidden ones included. Links are left out, because their
    // size would be that of a file stored elsewhere.
    for (const QFileInfo& info : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
      if (HasBackupExtension(info.fileName())) total += info.size();
    }
    return total;
  } catch (...) {
    // The size is only informative, so a failure counts as zero instead of reaching the caller.
    return 0;
  }
}

// ---- factory ----

std::unique_ptr<TBackupManager> TBackupFactory::CreateBackupManager(TProjectManager* Manager) {
  return std::make_unique<TBackupManager>(Manager);
}

}  // namespace tavlo
