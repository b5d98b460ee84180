#pragma once

// What the page converters need from the rest of the program: the icon
// libraries, the interface language, the editor settings and the temporary
// folder. Higher layers register their parts at start-up; tests replace them.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/alpha_color.h"

namespace tavlo {

class IIconAssetData;
class ISvgAssetData;

// Looks up icons by their identifiers in the icon libraries: PNG pictures and
// icon-font glyphs.
class IPngIconSource {
 public:
  virtual ~IPngIconSource() = default;
  // A null image when no library holds a PNG icon of that identifier.
  virtual QImage FindPngIcon(const QString& id) = 0;
  // The SVG text of a glyph (see SvgGlyphId), its size attributes stripped;
  // empty when no icon-font library holds it.
  virtual QByteArray FindSvgGlyph(const QString& id) { return {}; }
  // Puts an icon applied by the editor first in its library's recent list;
  // nothing while no library owns it.
  virtual void AddRecent(const IIconAssetData& asset) {}
  virtual void AddRecent(const ISvgAssetData& asset) {}
};

// A glyph's identifier: font name, "_", the code as four upper-case
// hexadecimal digits, ".svg".
inline QString SvgGlyphId(const QString& fontName, int code) {
  return fontName + u'_' + QString::number(code, 16).toUpper().rightJustified(4, u'0') +
         QStringLiteral(".svg");
}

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
void ResetPageUpgradeEnvironment();  // test seam: kept for the tests.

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
