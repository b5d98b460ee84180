#pragma once

// Titles from project files of any origin become parts of written paths: each
// becomes one harmless path component, and nothing is written outside the
// folder the user chose.

#include <QHash>
#include <QSet>
#include <QString>

namespace tavlo {

// Separators, NUL and control characters become "_", blanks at the ends go, a
// leading dot becomes "_" (no ".", ".." or hidden names), "_" stands for an
// empty name, and the result is at most 200 bytes of UTF-8 (whole characters).
QString PageTitleComponent(const QString& ATitle);

// True when APath lies inside AFolder (both cleaned; no ".." left over).
bool IsPathInside(const QString& AFolder, const QString& APath);

// The export's unique names: a path handed out before gets "(c)" before its
// extension (files) or at its end (folders), and never a name handed out
// already.
class TExportNameCounter {
 public:
  QString GetUniqueName(const QString& APath, const QString& AExtension);

 private:
  QHash<QString, int> FCounts;
  QSet<QString> FHandedOut;
};

}  // namespace tavlo
