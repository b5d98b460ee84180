#pragma once

// The desktop front end of the project layer: the default container and data
// store, with prompts shown as the application's message boxes and
// information panel.

#include <QtGlobal>

#include "document/project_manager_factory.h"

namespace tavlo {

class TProjectDesktopManagerAlert final : public IProjectAlert {
 public:
  // Files from this size on show the loading panel while they open.
  static constexpr qint64 kShowPromptFileSize = 204800;

  // True for an existing file of at least kShowPromptFileSize bytes.
  bool IsOpenProjectShowPrompt(const QString& filename) override;
  // The information panel over the main form.
  void ShowOpenPropInfo(const QString& content) override;
  // No progress panel on the desktop: raises "UnKnown Error.".
  void ShowOpenProgressPropInfo(const QString& content, int progress) override;
  void HideOpenPropInfo() override;
  // Nothing to show on the desktop.
  void ShowProjectConvertAlert(const QString& filename) override;
  // A modal message box with an OK button.
  void Alert(const QString& content) override;
};

class TProjectDesktopManagerFactory final : public TProjectDefaultFactory {
 public:
  std::unique_ptr<IProjectAlert> CreateProjectAlert() override;
};

}  // namespace tavlo
