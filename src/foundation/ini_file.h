#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

#include "foundation/text_encoding.h"

class QIODevice;

namespace tavlo {

// Separator between a section's name and a sub-section's name.
inline constexpr QChar kIniSectionSeparator = u'\\';

// Ini-file model with typed readers and writers over ReadString/WriteString.
class TCusIniFile {
 public:
  virtual ~TCusIniFile() = default;

  virtual QString ReadString(const QString& Section, const QString& Ident,
                             const QString& Default) const = 0;
  virtual void WriteString(const QString& Section, const QString& Ident, const QString& Value) = 0;
  // "0x"/"0X" counts as "$"; decimal or hexadecimal text, Default otherwise.
  virtual int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
  virtual void WriteInteger(const QString& Section, const QString& Ident, int Value);  // test seam: kept for the tests.
  virtual bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
  virtual void WriteBool(const QString& Section, const QString& Ident, bool Value);  // test seam: kept for the tests.
  virtual double ReadFloat(const QString& Section, const QString& Name, double Default) const;
  virtual QTime ReadTime(const QString& Section, const QString& Name, const QTime& Default) const;  // test seam: kept for the tests.
  virtual void WriteFloat(const QString& Section, const QString& Name, double Value);
  // Key names of a section in file order.
  virtual QStringList ReadSection(const QString& Section) const = 0;
  // All section names in file order.
  virtual QStringList ReadSections() const = 0;
  // Section and every section below it (full names).
  virtual QStringList ReadSections(const QString& Section) const;
  // Names of sub-sections relative to Section; deeper ones only with Recurse.
  virtual QStringList ReadSubSections(const QString& Section, bool Recurse) const;  // test seam: kept for the tests.
  // The lines of a section, each key "=" value.
  virtual QStringList ReadSectionValues(const QString& Section) const = 0;
  virtual void EraseSection(const QString& Section) = 0;
  virtual void DeleteKey(const QString& Section, const QString& Ident) = 0;
  virtual bool ValueExists(const QString& Section, const QString& Ident) const;  // test seam: kept for the tests.

  // A section without keys counts as absent.
  bool SectionExists(const QString& Section) const;  // test seam: kept for the tests.
  // Raise EFileNotFoundError / EOlvarError when the file cannot be read or written.
  void LoadFromFile(const QString& AFilename);
  void LoadFromStream(QIODevice& AStream);
  void SaveToFile(const QString& AFilename);
  void SaveToStream(QIODevice& AStream);

 protected:
  QStringList InternalReadSections(const QString& Section, bool Recurse,
                                   bool SubSectionNamesOnly) const;
  virtual void DoSaveToStream(QIODevice& Stream) = 0;
  virtual void DoLoadFromStream(QIODevice& Stream) = 0;
};

// The ini file held in memory: sections in file order, each with its lines,
// found by name through an index. A section that appears again in a loaded
// text is merged into the first one, and a key read again replaces the earlier
// line in place, so the last value of a key wins.
class TMemoryIniFile : public TCusIniFile {
 public:
  // Without an encoding the byte-order mark decides on load (UTF-8 without one).
  TMemoryIniFile() = default;
  explicit TMemoryIniFile(TTextEncoding Encoding) : FEncoding(Encoding) {}

  using TCusIniFile::ReadSections;

  QString ReadString(const QString& Section, const QString& Ident,
                     const QString& Default) const override;
  void WriteString(const QString& Section, const QString& Ident, const QString& Value) override;
  QStringList ReadSection(const QString& Section) const override;
  QStringList ReadSections() const override;
  QStringList ReadSectionValues(const QString& Section) const override;
  void EraseSection(const QString& Section) override;
  void DeleteKey(const QString& Section, const QString& Ident) override;

  void Clear();
  // The text form: "[name]", the section's lines, an empty line; section after section.
  QStringList GetStrings() const;
  // Replaces the model by the parsed lines.
  void SetStrings(const QStringList& List);

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value);
  std::optional<TTextEncoding> Encoding() const { return FEncoding; }
  void SetEncoding(std::optional<TTextEncoding> Value) { FEncoding = Value; }

 protected:
  void DoSaveToStream(QIODevice& Stream) override;
  void DoLoadFromStream(QIODevice& Stream) override;

 private:
  struct TSection {
    QString Name;
    QStringList Lines;
    QHash<QString, qsizetype> Keys;  // folded key to its first line
  };
  // Appends an empty section without looking for an existing one; lookups
  // keep finding the first of a name.
  TSection& AddSection(const QString& Name);
  const TSection* FindSection(const QString& Name) const;
  TSection* FindSection(const QString& Name);
  qsizetype IndexOfKey(const TSection& Section, const QString& Ident) const;
  // Sets the key's line (replacing it in place) or appends it.
  void PutLine(TSection& Section, const QString& Ident, const QString& Line);
  // The form names and keys are indexed under: case-folded unless case-sensitive.
  QString Fold(const QString& Text) const;
  void IndexKeys(TSection& Section) const;
  void IndexSections();

  std::vector<TSection> FSections;
  QHash<QString, size_t> FSectionIndex;  // folded name to its first section
  std::optional<TTextEncoding> FEncoding;
  bool FCaseSensitive = false;
};

}  // namespace tavlo
