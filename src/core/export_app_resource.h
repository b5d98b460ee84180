#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace tavlo {

// Where a project appended to the program file was restored to.
struct TAppRestoreParams {
  QString ProjectPath;
  QString PreviewDir;
  QString IconLibPath;
  QString ProjectName;
  QString ProjectExt;
};

// The project and icon libraries an exported viewer program carries at its end.
// The export subsystem registers the real reader; until then the default finds
// none, so the program never starts as a viewer.
class TFeskExportAppResource {
 public:
  virtual ~TFeskExportAppResource() = default;
  // True when the program file carries an appended project.
  virtual bool GetIsPreview() { return false; }
  // Writes the appended content into a preview folder and says where it went.
  virtual void ResotreSource(TAppRestoreParams& Params) {}
};

using TExportAppResourceFactory = std::function<std::unique_ptr<TFeskExportAppResource>()>;
// An empty factory restores the default.
void SetExportAppResourceFactory(TExportAppResourceFactory factory);
std::unique_ptr<TFeskExportAppResource> CreateExportAppResource();

}  // namespace tavlo
