/*
 * Packs a project into a viewer package and, when such a viewer starts, finds or unpacks the
 * project again. Packing has two steps: PreparePack saves the project and gathers what is needed
 * from its manager, then the job's Run builds the package in a temporary folder and puts the
 * result in the target folder. The Linux job and the Windows variant's ResotreSource share one
 * order of parts, so they must change together. The Mac variant works with a template ZIP and a
 * plain project file instead.
 */
#include "export/export_app_resource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include "document/fesk_document.h"
#include "document/project_displays.h"
#include "document/project_fragment.h"
#include "document/project_manager.h"
#include "export/appended_data.h"
#include "export/export_names.h"
#include "export/package_zip.h"
#include "foundation/app_folders.h"
#include "foundation/assertions.h"
#include "foundation/conversions.h"
#include "foundation/random_text.h"
#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "foundation/logger.h"
#include "foundation/message_strs.h"

namespace tavlo {

namespace {

using M = TFeskMessageID;

// The preview folder's name: 10 characters of these.
constexpr char kPreviewFolderChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz123456789";
// Draws 0 to 99 are tried and the next one throws. Without the bound, a root where mkdir keeps
// failing, such as one without write access, would loop forever.
constexpr int kPreviewFolderDraws = 100;
// Longer names or extensions than these come from a damaged program file.
constexpr quint64 kMaxCarriedName = 4096;
// Both limits count UTF-8 bytes, not characters; the extensions written by PrepareSource take 4.
constexpr quint64 kMaxCarriedExt = 16;
constexpr qint64 kChunk = 1 << 20;
// The icon folder carried by a viewer: three sub-folders with a few library
// packages each; far more than any icon folder holds.
constexpr qsizetype kMaxIconFolderEntries = 1000;

void Debug(const QString& AText) { TLogger::GetInstance().Debug(AText); }

// Being noreturn, it lets a caller use a value right after the check that guards it, as
// ResotreSource does with layout.
[[noreturn]] void Damaged(const QString& AFile) {
  throw EOlvarError(QStringLiteral("The program's appended project is damaged: ") + AFile);
}

// Copies exactly ACount bytes between the current positions of the two devices, which lets callers
// write several parts one after another. A count of 0 reads nothing. A short read is fine, as the
// count falls by what really arrived.
void CopyBytes(QIODevice& AFrom, QIODevice& ATo, qint64 ACount, const QString& AWhat) {
  QByteArray buffer;
  while (ACount > 0) {
    buffer = AFrom.read(std::min(ACount, kChunk));
    // An empty read with bytes still due is an early end or an error; without this test the loop
    // would not finish.
    if (buffer.isEmpty()) throw EOlvarError(QStringLiteral("Cannot read ") + AWhat);
    if (ATo.write(buffer) != buffer.size()) throw EOlvarError(QStringLiteral("Cannot write ") + AWhat);
    ACount -= buffer.size();
  }
}

// ASize receives the size found at opening and exactly that many bytes are copied, so the length
// noted in the trailer matches the data even if the file grows meanwhile. A file that shrinks ends
// in an error.
void AppendFile(const QString& ASource, QIODevice& ATo, qint64& ASize) {
  QFile file(ASource);
  if (!file.open(QIODevice::ReadOnly)) throw EOlvarError(QStringLiteral("Cannot read ") + ASource);
  ASize = file.size();
  CopyBytes(file, ATo, ASize, ASource);
}

// What both variants take on the main thread.
struct TPackSource {
  // Deletes the folder with its contents when the job goes away, so Run has to finish while the
  // job lives. The pointer lets the source move into the job without losing the folder.
  std::unique_ptr<QTemporaryDir> Temp;
  // Either a fragment inside Temp or the project's own file, which is read where it lies and must
  // not be changed.
  QString ProjectFile;
  QString Name;  // the safe project name
  QString Ext;
  QString SavePath;
  QString SaveFileError;
};

// Checks and saves the project, then collects names and paths. It must run before a job is made,
// since the jobs have no access to the manager.
TPackSource PrepareSource(TProjectManager* AManager, const TExportAppParams& AParams) {
  AssertTrue(AManager != nullptr && AManager->GetDocument() != nullptr, QStringLiteral("no project"));
  AssertTrue(!AParams.SavePath.isEmpty(), QStringLiteral("no target folder"));
  if (AManager->CanSaveAs()) throw EIngoreInfoError(Msg(M::msgExportAppBeforeSave));
  // The whole-project branch packs the file on disk, so unsaved edits would be absent from the
  // package without this save. A failed save stops the export.
  if (AManager->CanSave() && !AManager->Save()) throw EIngoreInfoError(Msg(M::msgExportAppBeforeSave));
  TPackSource source;
  source.Name = SafePathComponent(ExportProjectTitle(AManager));
  // The extension travels with the project. ResotreSource accepts just these two, so a further
  // kind has to be added there too.
  source.Ext = AManager->GetIsTeamProject() ? QStringLiteral("tvlt") : QStringLiteral("tvlp");
  // An absolute, clean path no longer depends on the current directory: "/home/a/../b" becomes
  // "/home/b".
  source.SavePath = QDir::cleanPath(QFileInfo(AParams.SavePath).absoluteFilePath());
  source.SaveFileError = Msg(M::msgExportAppSaveFileError);
  // QTemporaryDir does not create missing parent folders, so its root has to exist first.
  ForceDirectory(GetTempPath());
  source.Temp = std::make_unique<QTemporaryDir>(GetTempPath() + QStringLiteral("/app-XXXXXX"));
  if (!source.Temp->isValid()) throw EOlvarError(QStringLiteral("Cannot create a folder in ") + GetTempPath());
  if (AParams.IsExportSelected) {
    // Refreshed before the fragment is written, so that the export can follow the current
    // selection. Without a display there is nothing to refresh.
    if (IProjectDisplay* display = AManager->Display()) display->RefreshSelectedPages();
    source.ProjectFile = source.Temp->filePath(source.Name + u'.' + source.Ext);
    AManager->Fragment()->ExportFragmentThrowError(source.ProjectFile);
  } else {
    source.ProjectFile = AManager->FileName();
  }
  return source;
}

[[noreturn]] void SaveFailed(const TPackSource& ASource, const QString& APath) {
  throw EIngoreInfoError(ASource.SaveFileError + QStringLiteral("\n\n") + APath);
}

// Notes each part's length while writing, because the trailer comes last. With a program of 1000
// bytes, icons of 200, name "Demo", extension "tvlp" and a project of 300, the project starts at
// 1208, the trailer at 1508, and the file has 1556 bytes.
class TLinuxPackJob final : public TAppPackJob {
 public:
  TLinuxPackJob(TPackSource ASource, QString AProgram, QString AIconFolder)
      : FSource(std::move(ASource)), FProgram(std::move(AProgram)), FIconFolder(std::move(AIconFolder)) {}

  QString Run() override {
    const QString demo = FSource.Temp->filePath(QStringLiteral("demo.tmp"));
    const QString icons = FSource.Temp->filePath(QStringLiteral("__icon_lib_.zip"));
    QFile program(FProgram);
    if (!program.open(QIODevice::ReadOnly)) throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
    // A viewer exported again gives only its program part.
    const std::optional<TAppendedLayout> carried = ReadAppendedLayout(program, program.size());
    TAppendedLayout layout;
    layout.E = carried ? carried->E : static_cast<quint64>(program.size());
    QFile out(demo);
    if (!out.open(QIODevice::WriteOnly)) throw EOlvarError(QStringLiteral("Cannot write ") + demo);
    // Looking for a trailer moved the position towards the end, so the copy has to go back to the
    // start.
    if (!program.seek(0)) throw EOlvarError(QStringLiteral("Cannot read ") + FProgram);
    CopyBytes(program, out, static_cast<qint64>(layout.E), FProgram);
    ZipFolder(FIconFolder, icons);
    // The ZIP's presence is the test for success. The temporary folder is new for this source, so
    // no ZIP from an earlier export can be mistaken for it.
    if (!QFileInfo::exists(icons)) throw EOlvarError(QStringLiteral("zip icon lib error."));
    qint64 size = 0;
    AppendFile(icons, out, size);
    layout.I = static_cast<quint64>(size);
    // The lengths count encoded bytes, not characters: a name "Ä1" has 2 characters but gives N =
    // 3.
    const QByteArray name = FSource.Name.toUtf8();
    const QByteArray ext = FSource.Ext.toUtf8();
    layout.N = static_cast<quint64>(name.size());
    layout.X = static_cast<quint64>(ext.size());
    if (out.write(name) != name.size() || out.write(ext) != ext.size()) {
      throw EOlvarError(QStringLiteral("Cannot write ") + demo);
    }
    AppendFile(FSource.ProjectFile, out, size);
    layout.P = static_cast<quint64>(size);
    const QByteArray trailer = AppendedTrailer(layout);
    // The flush brings write errors of buffered data to light before the file is packed by its
    // name below.
    if (out.write(trailer) != trailer.size() || !out.flush()) throw EOlvarError(QStringLiteral("Cannot write ") + demo);
    out.close();
    Debug(QStringLiteral("Write ExeSource: ") + QString::number(layout.E));
    Debug(QStringLiteral("Write IconLibSource: ") + QString::number(layout.I));
    Debug(QStringLiteral("Write ProjectSource: ") + QString::number(layout.P));
    Debug(QStringLiteral("Write ProjectFilename: ") + QString::number(layout.N));
    Debug(QStringLiteral("Write ProjectExtension: ") + QString::number(layout.X));
    Debug(QStringLiteral("Write Key: ") + QString::number(kAppendedMarker));
    const QString target = LinuxPackagePath(FSource.SavePath, FSource.Name);
    // The target folder is touched only after the viewer is complete, so a failure further up
    // leaves it as it was.
    try {
      ForceDirectory(FSource.SavePath);
    } catch (const Exception&) {
      SaveFailed(FSource, target);
    }
    // The file name derives from the project title, so the path is checked against the folder
    // before the package is written.
    EnsurePathUnder(FSource.SavePath, target);
    // Mode 0755 marks the entry as executable, so an unpacker that keeps Unix modes gives a
    // program that can be started at once.
    if (!ZipSingleFile(demo, FSource.Name, 0755, target)) SaveFailed(FSource, target);
    return target;
  }

 private:
  TPackSource FSource;
  QString FProgram;
  QString FIconFolder;
};

// Adds the project as an entry to a copy of the template ZIP, so this package needs no trailer.
class TMacPackJob final : public TAppPackJob {
 public:
  TMacPackJob(TPackSource ASource, QString ATemplate) : FSource(std::move(ASource)), FTemplate(std::move(ATemplate)) {}

  QString Run() override {
    const QString target = MacPackagePath(FSource.SavePath, FSource.Name);
    EnsurePathUnder(FSource.SavePath, target);
    // Built in the temporary folder, so a failure leaves no half package.
    const QString work = FSource.Temp->filePath(QStringLiteral("mac.zip"));
    // QFile::copy refuses to overwrite, so a job can get past this line just once.
    if (!QFile::copy(FTemplate, work)) throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
    // The copy takes over the template's permissions, which may be read-only, and AddFileToZip has
    // to change it.
    QFile::setPermissions(work, QFile::ReadOwner | QFile::WriteOwner);
    AddFileToZip(work, FSource.ProjectFile, QString::fromLatin1(kMacProjectEntry));
    try {
      ForceDirectory(FSource.SavePath);
      ForceCopyFile(work, target);
    } catch (const Exception&) {
      SaveFailed(FSource, target);
    }
    return target;
  }

 private:
  TPackSource FSource;
  QString FTemplate;
};

// The start-up's reader: the default variant of a resource it owns.
class TDefaultAppResource final : public IExportAppResource {
 public:
  QString PackSource(TProjectManager* AManager, const TExportAppParams& AParams) override {
    return FResource.FDefault->PackSource(AManager, AParams);
  }
  void ResotreSource(TAppRestoreParams& AParams) override { FResource.FDefault->ResotreSource(AParams); }
  bool GetIsPreview() override { return FResource.FDefault->GetIsPreview(); }

 private:
  // Held as a member because its variants keep using it for the program's paths; it has to live as
  // long as they are called.
  TFeskExportAppResource FResource;
};

}  // namespace

// Does both steps in one call, and the temporary folder is gone when it returns. A caller that
// wants to run the slow part elsewhere can take the job from PreparePack and call Run itself.
QString TFeskExportAppVariant::PackSource(TProjectManager* AManager, const TExportAppParams& AParams) {
  return PreparePack(AManager, AParams)->Run();
}

// The program file itself is the template here. It and the icon folder are tested after
// PrepareSource, so the project may already be saved when one of them is missing; the temporary
// folder is then removed with source.
std::unique_ptr<TAppPackJob> TFeskExportWinAppResource::PreparePack(TProjectManager* AManager,
                                                                    const TExportAppParams& AParams) {
  const QString program = FAppResource->GetWindowsTemplatePath();
  TPackSource source = PrepareSource(AManager, AParams);
  if (!QFileInfo(program).isFile()) throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
  const QString icons = GetLibIconPath();
  if (!QFileInfo(icons).isDir()) throw EOlvarError(Msg(M::msgAssetIconDirectoryNotExist));
  return std::make_unique<TLinuxPackJob>(std::move(source), program, icons);
}

// A program counts as a viewer when its file ends in a valid trailer; an ordinary program gives
// false.
bool TFeskExportWinAppResource::GetIsPreview() {
  return ReadAppendedLayout(FAppResource->GetWindowsTemplatePath()).has_value();
}

// Leaves AParams at its initial state for an ordinary program. For a viewer it unpacks into a new
// folder and fills in the paths. The caller gets either complete paths or an exception with the
// parameters reset.
void TFeskExportWinAppResource::ResotreSource(TAppRestoreParams& AParams) {
  AParams.InitParams();
  if (!GetIsPreview()) return;
  const QString programFile = FAppResource->GetWindowsTemplatePath();
  QString folder;
  try {
    const QString root = GetPreviewPath();
    ForceDirectory(root);
    for (int draw = 0; folder.isEmpty(); ++draw) {
      if (draw == kPreviewFolderDraws) throw EOlvarError(QStringLiteral("Cannot create a folder in ") + root);
      const QString name = MakeRandomText(10, QLatin1StringView(kPreviewFolderChars));
      // mkdir fails for a folder that exists, so no earlier folder is reused.
      if (QDir(root).mkdir(name)) folder = root + u'/' + name;
    }
    AParams.PreviewDir = folder;
    QFile program(programFile);
    if (!program.open(QIODevice::ReadOnly)) Damaged(programFile);
    // Read again from the handle that serves the copying, so the lengths belong to the very file
    // being unpacked, even if it was replaced after GetIsPreview looked at it.
    const std::optional<TAppendedLayout> layout = ReadAppendedLayout(program, program.size());
    if (!layout || layout->N > kMaxCarriedName || layout->X > kMaxCarriedExt) Damaged(programFile);
    Debug(QStringLiteral("Extract ExeSource: ") + QString::number(layout->E));
    Debug(QStringLiteral("Extract IconLibSource: ") + QString::number(layout->I));
    Debug(QStringLiteral("Extract ProjectSource: ") + QString::number(layout->P));
    Debug(QStringLiteral("Extract ProjectFilename: ") + QString::number(layout->N));
    Debug(QStringLiteral("Extract ProjectFileExtension: ") + QString::number(layout->X));
    // One seek is enough, because the reads below follow the file's order: icons, name, extension,
    // project. Each must take its full length, or the next part would start in the wrong place.
    if (!program.seek(static_cast<qint64>(layout->E))) Damaged(programFile);
    const QByteArray icons = program.read(static_cast<qint64>(layout->I));
    if (icons.size() != static_cast<qsizetype>(layout->I)) Damaged(programFile);
    UnzipBytesInto(icons, folder + QStringLiteral("/icons"), kMaxIconFolderEntries);
    // This is the preview folder itself, one level above the icons folder just filled.
    AParams.IconLibPath = folder;
    const QByteArray name = program.read(static_cast<qint64>(layout->N));
    const QString ext = QString::fromUtf8(program.read(static_cast<qint64>(layout->X))).toLower();
    // A shortened extension needs no length test of its own, as "tvl" matches neither accepted
    // value.
    if (name.size() != static_cast<qsizetype>(layout->N) ||
        (ext != QLatin1String("tvlp") && ext != QLatin1String("tvlt"))) {
      Damaged(programFile);
    }
    // The name is data from the file, so it is made safe once more and the whole path is checked
    // before the project is written.
    AParams.ProjectPath = folder + u'/' + SafePathComponent(QString::fromUtf8(name)) + u'.' + ext;
    EnsurePathUnder(folder, AParams.ProjectPath);
    // QSaveFile gives the file its final name at commit, so a copy that breaks off leaves no
    // partial project under ProjectPath.
    QSaveFile project(AParams.ProjectPath);
    if (!project.open(QIODevice::WriteOnly)) throw EOlvarError(QStringLiteral("Cannot write ") + AParams.ProjectPath);
    CopyBytes(program, project, static_cast<qint64>(layout->P), programFile);
    if (!project.commit()) throw EOlvarError(QStringLiteral("Cannot write ") + AParams.ProjectPath);
    Debug(QStringLiteral("PreviewDir: ") + AParams.PreviewDir);
    Debug(QStringLiteral("ProjectPath: ") + AParams.ProjectPath);
    Debug(QStringLiteral("IconLibPath: ") + AParams.IconLibPath);
  } catch (...) {
    // Still empty when the failure came before a folder was made; then there is nothing to delete.
    if (!folder.isEmpty()) {
      try {
        DeleteDirectory(folder, true);
      } catch (const std::exception& e) {
        // A failed clean-up is only logged, so that the first error is the one rethrown below.
        TLogger::GetInstance().Error(QString::fromUtf8(e.what()));
      }
    }
    AParams.InitParams();
    throw;
  }
}

std::unique_ptr<TAppPackJob> TFeskExportMacAppResource::PreparePack(TProjectManager* AManager,
                                                                    const TExportAppParams& AParams) {
  TPackSource source = PrepareSource(AManager, AParams);
  const QString macTemplate = FAppResource->GetMacTemplatePath();
  // Tested before the job is handed out, so a missing template shows up without waiting for Run.
  if (!QFileInfo(macTemplate).isFile()) throw EOlvarError(Msg(M::msgExportAppTemplateFileMissing));
  return std::make_unique<TMacPackJob>(std::move(source), macTemplate);
}

bool TFeskExportMacAppResource::GetIsPreview() {
  return QFileInfo(FAppResource->GetProgramFolder() + QStringLiteral("/preview/demo.tvlp")).isFile();
}

// Nothing is unpacked here: the path points at the file beside the program, and the other fields
// stay as InitParams left them.
void TFeskExportMacAppResource::ResotreSource(TAppRestoreParams& AParams) {
  AParams.InitParams();
  if (GetIsPreview()) AParams.ProjectPath = FAppResource->GetProgramFolder() + QStringLiteral("/preview/demo.tvlp");
}

// FDefault shares the Windows variant, so FWindows has to be initialised first; C++ follows the
// order in which members are declared, not this list. The variants receive this while it is still
// being built and must not call it in their constructors.
TFeskExportAppResource::TFeskExportAppResource(const QString& AProgramFile)
    : FWindows(std::make_shared<TFeskExportWinAppResource>(this)),
      FMac(std::make_shared<TFeskExportMacAppResource>(this)),
      FDefault(FWindows),
      FProgramFile(AProgramFile.isEmpty() ? DefaultProgramFile() : AProgramFile) {}

namespace {
// A static inside a function is made at first use, so the order in which source files are
// initialised does not matter.
QString& ProgramFileOverride() {
  static QString file;
  return file;
}
}  // namespace

// The constructor copies this value, so a later override affects just the resources made after it.
QString TFeskExportAppResource::DefaultProgramFile() {
  return ProgramFileOverride().isEmpty() ? QCoreApplication::applicationFilePath() : ProgramFileOverride();
}

// An empty string brings back the running program's own path.
void TFeskExportAppResource::SetDefaultProgramFile(const QString& AFile) { ProgramFileOverride() = AFile; }

// For the program "/opt/app/viewer" this gives "/opt/app/dat/MacApp.zip".
QString TFeskExportAppResource::GetMacTemplatePath() const {
  return GetProgramFolder() + QStringLiteral("/dat/MacApp.zip");
}

QString TFeskExportAppResource::GetProgramFolder() const { return QFileInfo(FProgramFile).absolutePath(); }

QString AppPackageName(const QString& AProjectTitle) { return SafePathComponent(AProjectTitle); }

// The dialog passes the raw title, while the job passes a name already made safe. Both reach the
// same file only as long as SafePathComponent leaves its own result unchanged.
QString LinuxPackagePath(const QString& AFolder, const QString& AProjectTitle) {
  return AFolder + u'/' + AppPackageName(AProjectTitle) + QStringLiteral("-Linux.zip");
}

QString MacPackagePath(const QString& AFolder, const QString& AProjectTitle) {
  return AFolder + u'/' + AppPackageName(AProjectTitle) + QStringLiteral("-Mac.zip");
}

// A team project goes by its own name, others by their file name; without a manager the default
// project name is used.
QString ExportProjectTitle(TProjectManager* AManager) {
  if (AManager == nullptr) return TProjectManager::GetDefaultProjectName();
  return AManager->GetIsTeamProject() ? AManager->GetName() : AManager->GetFileNameWithoutExtension();
}

void RegisterExportAppResource() {
  // The factory makes a new resource per call, so it takes the default program file in force at
  // that moment.
  SetExportAppResourceFactory([] { return std::make_unique<TDefaultAppResource>(); });
}

}  // namespace tavlo
