#pragma once

// Icon libraries answering from two tables: PNG icons by identifier and glyph
// SVG texts by their composed names.

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

#include "document/page_upgrade_environment.h"

namespace tavlo::test {

class FakeIconSource : public IPngIconSource {
 public:
  QMap<QString, QImage> pngs;
  QMap<QString, QByteArray> glyphs;
  QStringList glyphQueries;
  QImage FindPngIcon(const QString& id) override { return pngs.value(id); }
  QByteArray FindSvgGlyph(const QString& id) override {
    glyphQueries << id;
    return glyphs.value(id);
  }
};

}  // namespace tavlo::test
