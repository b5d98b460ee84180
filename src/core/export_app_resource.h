#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace tavlo {

class TProjectManager;

// Where a project appended to the program file was restored to.
struct TAppRestoreParams {
  QString PreviewDir;
  QString ProjectPath;
  QString IconLibPath;

  void InitParams() { *this = {}; }
};

// What a viewer-program export writes: the target folder, and whether only the
// selected pages go into it.
struct TExportAppParams {
  QString SavePath;
  bool IsExportSelected = false;
};

// Makes viewer programs and reads the project a viewer program carries. The
// export subsystem registers the real one; until then the default finds no
// appended project (so the program never starts as a viewer) and exports nothing.
class IExportAppResource {
 public:
  virtual ~IExportAppResource() = default;
  // Writes the package for the project into AParams.SavePath and returns its
  // path; raises EIngoreInfoError for what the user can mend, EOlvarError else.
  virtual QString PackSource(TProjectManager* AManager, const TExportAppParams& AParams) = 0;
  // Unpacks the carried project and icon libraries into a new preview folder;
  // AParams stays empty when the program carries none. Raises on a failure,
  // after removing what it wrote.
  virtual void ResotreSource(TAppRestoreParams& AParams) = 0;
  // True when the program carries a project.
  virtual bool GetIsPreview() = 0;
};

using TExportAppResourceFactory = std::function<std::unique_ptr<IExportAppResource>()>;
// The start-up's reader; an empty factory restores the default.
void SetExportAppResourceFactory(TExportAppResourceFactory factory);
std::unique_ptr<IExportAppResource> CreateExportAppResource();

}  // namespace tavlo
