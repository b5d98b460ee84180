#pragma once

#include <QString>

namespace tavlo::test {

// An empty stored control element of kind AKind, as a page's source holds it.
inline QString ControlXml(const char* AKind, const char* AId, int AZ, int AX, int AY, int AW, int AH) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="%2" x="%3" y="%4" w="%5" h="%6" zOrder="%7"/>)")
      .arg(QString::fromLatin1(AId), QString::fromLatin1(AKind))
      .arg(AX)
      .arg(AY)
      .arg(AW)
      .arg(AH)
      .arg(AZ);
}

}  // namespace tavlo::test
