#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

namespace tavlo::test {

// Every path below AFolder (hidden ones and links included) with its size,
// -1 for a link, sorted: equal listings mean nothing was added or changed size.
inline QStringList FolderListing(const QString& AFolder) {
  QStringList rows;
  QDirIterator it(AFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    rows << QDir(AFolder).relativeFilePath(path) + u' ' + QString::number(info.isSymLink() ? -1 : info.size());
  }
  rows.sort();
  return rows;
}

}  // namespace tavlo::test
