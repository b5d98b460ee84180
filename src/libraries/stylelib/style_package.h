#pragma once

// The ZIP packages of style libraries: a library made for an upload, and the
// default package of libraries a new account starts with.

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace tavlo {

struct TPackageFile {
  QString EntryName;
  QString SourceFile;
};

// Writes the entries in order, Deflate-compressed, replacing APath. Raises
// when a source file is missing or the package cannot be written.
void WriteStylePackage(const QString& APath, const std::vector<TPackageFile>& AFiles);

// Every entry of a package by name. Entries whose names are not plain
// relative paths are left out; a package that is no ZIP, or unpacks beyond
// the caps, raises.
std::map<QString, QByteArray> ReadStylePackage(const QByteArray& AZip);

}  // namespace tavlo
