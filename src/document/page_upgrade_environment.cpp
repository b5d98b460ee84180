/*
 * Supplies the page converters with default sources for language, background, folder and pictures,
 * each read anew when called. Picture files recorded during a conversion go to the innermost
 * collector living on the same thread, or nowhere without one.
 */
#include "document/page_upgrade_environment.h"

#include "foundation/app_folders.h"
#include "foundation/app_option.h"
#include "foundation/language_manager.h"
#include "foundation/resource_utils.h"

namespace tavlo {

namespace {

TPageUpgradeEnvironment MakeDefault() {
  TPageUpgradeEnvironment env;
  env.IsChineseLanguage = [] {
    return GetLanguageManager().CurrentLocale() == TFeskLanguageLocale::mslChinese;
  };
  env.OldPageBackground = [] { return GetAppOption().Worker().OldPageWorkerBackground; };
  env.TempPath = [] { return GetTempPath(); };
  env.ResourcePicture = [](const QString& name) {
    std::unique_ptr<QImage> image = LoadBitmapFromResourceKey(name);
    return image ? *image : QImage();
  };
  return env;
}

thread_local TUpgradePictureCollector* t_collector = nullptr;

}  // namespace

TPageUpgradeEnvironment& PageUpgradeEnvironment() {
  static TPageUpgradeEnvironment env = MakeDefault();
  return env;
}

void ResetPageUpgradeEnvironment() {
  // Also drops a registered icon source, since the defaults leave it null.
  PageUpgradeEnvironment() = MakeDefault();
}

TUpgradePictureCollector::TUpgradePictureCollector() : outer_(t_collector) { t_collector = this; }

TUpgradePictureCollector::~TUpgradePictureCollector() {
  t_collector = outer_;
  // Nested collectors must end in reverse order; the outer one then lists the inner one's files
  // too.
  if (outer_) outer_->files_ += files_;
}

void RecordUpgradePictureFile(const QString& path) {
  if (t_collector) t_collector->files_.append(path);
}

}  // namespace tavlo
