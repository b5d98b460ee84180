#pragma once

// Titles from project files of any origin become parts of written paths (each
// through SafePathComponent), and nothing is written outside the folder the
// user chose.

#include <QHash>
#include <QSet>
#include <QString>

namespace tavlo {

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
