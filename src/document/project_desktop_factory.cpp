/*
 * Answers the project layer's prompts with the toolkit's message box and information panel. The
 * factory hands out a new alert object per call, owned by the caller; the alert keeps no state of
 * its own.
 */
#include "document/project_desktop_factory.h"

#include <QFileInfo>

#include "foundation/assertions.h"
#include "toolkit/alert.h"
#include "toolkit/main_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

bool TProjectDesktopManagerAlert::IsOpenProjectShowPrompt(const QString& filename) {
  const QFileInfo info(filename);
  // isFile() also turns down folders. The limit is inclusive: 204800 bytes shows the panel, 204799
  // does not.
  return info.isFile() && info.size() >= kShowPromptFileSize;
}

void TProjectDesktopManagerAlert::ShowOpenPropInfo(const QString& content) {
  TPopInfo::ShowPopInfo(MainForm(), content);
}

void TProjectDesktopManagerAlert::ShowOpenProgressPropInfo(const QString&, int) {
  RaiseUnknownError();
}

void TProjectDesktopManagerAlert::HideOpenPropInfo() { TPopInfo::ReleaseSelf(); }

void TProjectDesktopManagerAlert::ShowProjectConvertAlert(const QString&) {}

void TProjectDesktopManagerAlert::Alert(const QString& content) { TAlert::Ok(content); }

std::unique_ptr<IProjectAlert> TProjectDesktopManagerFactory::CreateProjectAlert() {
  return std::make_unique<TProjectDesktopManagerAlert>();
}

}  // namespace tavlo
