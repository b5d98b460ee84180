#pragma once

// What the page converters need from the rest of the program: the icon
// libraries, the interface language, the editor settings and the temporary
// folder. Higher layers register their parts at start-up; tests replace them.

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/alpha_color.h"

namespace tavlo {

// Looks up the PNG picture of an icon by its identifier in the icon libraries.
class IPngIconSource {
 public:
  virtual ~IPngIconSource() = default;
  // A null image when no library holds a PNG icon of that identifier.
  virtual QImage FindPngIcon(const QString& id) = 0;
};

struct TPageUpgradeEnvironment {
  // Not owned; none until the icon libraries register themselves.
  IPngIconSource* IconSource = nullptr;
  // True while the interface language is Chinese.
  std::function<bool()> IsChineseLanguage;
  // The page background of pages written before the page colour was stored.
  std::function<TAlphaColor()> OldPageBackground;
  // The folder converted pictures are written to.
  std::function<QString()> TempPath;
  // A picture of the program's resources by name (null when missing).
  std::function<QImage(const QString&)> ResourcePicture;
};

// The process-wide environment; defaults read the settings and resources.
TPageUpgradeEnvironment& PageUpgradeEnvironment();
void ResetPageUpgradeEnvironment();

// Collects, on this thread and while it lives, the picture files the
// converters write, so that the document can import them into the project.
class TUpgradePictureCollector {
 public:
  TUpgradePictureCollector();
  ~TUpgradePictureCollector();
  TUpgradePictureCollector(const TUpgradePictureCollector&) = delete;
  TUpgradePictureCollector& operator=(const TUpgradePictureCollector&) = delete;
  const QStringList& Files() const { return files_; }

 private:
  QStringList files_;
  TUpgradePictureCollector* outer_;
  friend void RecordUpgradePictureFile(const QString& path);
};
void RecordUpgradePictureFile(const QString& path);

}  // namespace tavlo
