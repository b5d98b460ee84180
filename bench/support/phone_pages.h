#pragma once

// The pages of the export benchmarks' phone projects.

#include <QByteArray>
#include <QLatin1String>
#include <QSize>
#include <QString>

namespace tavlo::bench {

constexpr QSize kPhone(375, 667);

// Ten basic components (Shape, Label, Button, TextInput, Circle twice) in two
// columns, as the stored "controls" element of page AIndex.
inline QByteArray TenComponents(int AIndex) {
  static constexpr const char* kKinds[] = {"Shape", "Label", "Button", "TextInput", "Circle"};
  QString xml = QStringLiteral("<controls>");
  for (int k = 0; k < 10; ++k) {
    xml += QStringLiteral(R"(<control controlID="c%1_%2" controlTypeID="%3" x="%4" y="%5" w="160" h="40" zOrder="%2"/>)")
               .arg(AIndex)
               .arg(k)
               .arg(QLatin1String(kKinds[k % 5]))
               .arg(20 + k % 2 * 180)
               .arg(20 + k / 2 * 60);
  }
  return (xml + QStringLiteral("</controls>")).toUtf8();
}

}  // namespace tavlo::bench
