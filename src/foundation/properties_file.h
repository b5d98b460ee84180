#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "foundation/text_encoding.h"

class QIODevice;

namespace tavlo {

// An ordered name=value text file. Names are case-sensitive; an item keeps the
// position where its name was first set. There is no escaping: values cannot
// begin or end with blanks or hold line breaks, names cannot hold "=".
class TProperties {
 public:
  struct TPropertyItem {
    QString Name;
    QString Value;
  };

  TProperties();
  virtual ~TProperties();
  TProperties(const TProperties&) = delete;
  TProperties& operator=(const TProperties&) = delete;

  QString GetProperty(const QString& AName, const QString& ADefaultValue = QString()) const;
  // Updates in place, or appends a new item.
  void SetProperty(const QString& AName, const QString& AValue);
  void RemoveProperty(const QString& AName);  // test seam: kept for the tests.
  void Clear();
  int Count() const { return static_cast<int>(FList.size()); }
  // The item at Index in list order.
  const TPropertyItem& Items(int Index) const { return *FList.at(static_cast<size_t>(Index)); }

  TTextEncoding DefaultEncoding() const { return FDefaultEncoding; }
  void SetDefaultEncoding(TTextEncoding Value) { FDefaultEncoding = Value; }

  // Writes every item as Name=Value CR LF, without byte-order mark, from position 0.
  void SaveToStream(QIODevice& AStream) const;
  // Atomic: a failed save keeps the old file. Raises EOlvarError on failure.
  void SaveToFile(const QString& AFilename) const;
  // Adds the loaded items; a byte-order mark decides the encoding, else DefaultEncoding.
  void LoadFromStream(QIODevice& AStream);
  // Raises EFileNotFoundError / EOlvarError when the file cannot be read.
  void LoadFromFile(const QString& AFilename);
  // Parses lines: blank lines and lines whose first character is ";" are skipped.
  void ParseLines(const QStringList& Lines);

 private:
  QHash<QString, TPropertyItem*> FHashMap;
  std::vector<std::unique_ptr<TPropertyItem>> FList;
  TTextEncoding FDefaultEncoding = TTextEncoding::Utf8;
};

}  // namespace tavlo
