#pragma once

// The viewer program: a copy of this program with the project and the icon
// libraries appended behind its last byte, delivered as "<name>-Linux.zip"; or
// the Mac viewer bundle with the project placed inside it, "<name>-Mac.zip".
// At start-up the same code tells whether the running program carries a
// project and unpacks it into a fresh preview folder.

#include <QString>
#include <memory>

#include "core/export_app_resource.h"

namespace tavlo {

class TFeskExportAppResource;

// The file work of one package on values taken on the main thread; any thread
// may run it, once. Its temporary files go when it is destroyed.
class TAppPackJob {
 public:
  virtual ~TAppPackJob() = default;
  // Writes the package and returns its path.
  virtual QString Run() = 0;
};

// What the dialog asks (in its order).
struct TExportAppOptions {
  QString FilePath;
  bool IsExportWin = false;
  bool IsExportMac = false;
  bool IsAfterOpenFloder = false;
  bool IsShowControllerPanel = false;
  bool IsShowPreviewTools = false;
  bool IsOnlyExportSelected = false;
};

// Both variants share the main-thread half: the checks, the save and the
// source project (the file, or a fragment of the selected pages).
class TFeskExportAppVariant : public IExportAppResource {
 public:
  explicit TFeskExportAppVariant(TFeskExportAppResource* AAppResource) : FAppResource(AAppResource) {}
  QString PackSource(TProjectManager* AManager, const TExportAppParams& AParams) override;
  // The main thread's half of PackSource.
  virtual std::unique_ptr<TAppPackJob> PreparePack(TProjectManager* AManager, const TExportAppParams& AParams) = 0;

 protected:
  TFeskExportAppResource* FAppResource;  // not owned
};

// Makes a program for the system it runs on (the class keeps its Windows-era name).
class TFeskExportWinAppResource final : public TFeskExportAppVariant {
 public:
  using TFeskExportAppVariant::TFeskExportAppVariant;
  std::unique_ptr<TAppPackJob> PreparePack(TProjectManager* AManager, const TExportAppParams& AParams) override;
  // Restores into a new folder under GetPreviewPath(); on a failure the folder
  // is removed, the record emptied and the error raised again.
  void ResotreSource(TAppRestoreParams& AParams) override;
  // A viewer only when the trailer's marker is last and its lengths add up to
  // the file's size.
  bool GetIsPreview() override;
};

class TFeskExportMacAppResource final : public TFeskExportAppVariant {
 public:
  using TFeskExportAppVariant::TFeskExportAppVariant;
  std::unique_ptr<TAppPackJob> PreparePack(TProjectManager* AManager, const TExportAppParams& AParams) override;
  // Points at "preview/demo.tvlp" beside the program; no folder is made.
  void ResotreSource(TAppRestoreParams& AParams) override;
  bool GetIsPreview() override;
};

class TFeskExportAppResource {
 public:
  // AProgramFile: the program copied into viewers and read at start-up; empty
  // for DefaultProgramFile().
  explicit TFeskExportAppResource(const QString& AProgramFile = QString());
  // The running program's own file unless tests set another; empty restores it.
  static QString DefaultProgramFile();
  // test seam: another program file stands in for the running one
  static void SetDefaultProgramFile(const QString& AFile);
  TFeskExportAppResource(const TFeskExportAppResource&) = delete;
  TFeskExportAppResource& operator=(const TFeskExportAppResource&) = delete;

  // The program a viewer is made of.
  QString GetWindowsTemplatePath() const { return FProgramFile; }
  // "dat/MacApp.zip" in the program's folder.
  QString GetMacTemplatePath() const;
  // The folder the Mac variant looks into beside the program.
  QString GetProgramFolder() const;

  std::shared_ptr<TFeskExportAppVariant> FWindows;
  std::shared_ptr<TFeskExportAppVariant> FMac;
  std::shared_ptr<TFeskExportAppVariant> FDefault;

 private:
  QString FProgramFile;
};

// The package names a folder would get for a project title.
QString AppPackageName(const QString& AProjectTitle);  // the safe name
QString LinuxPackagePath(const QString& AFolder, const QString& AProjectTitle);
QString MacPackagePath(const QString& AFolder, const QString& AProjectTitle);
// The name the exports give the project: a team project's title, else its file's name.
QString ExportProjectTitle(TProjectManager* AManager);

// The Mac viewer's project inside its bundle.
inline constexpr char kMacProjectEntry[] = "Tavlo.app/Contents/preview/demo.tvlp";

// Registers the Windows variant of a TFeskExportAppResource over the running
// program as the start-up's reader.
void RegisterExportAppResource();

}  // namespace tavlo
