#pragma once

// The one bounded reader of ZIP entries. Every entry is stopped at the size
// its directory record declares, the bytes inflated from one archive are
// counted together, and names are checked before they reach a path. Each
// caller says only its caps.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "foundation/errors.h"

struct zip;  // libzip's archive

namespace tavlo {

// What one archive may make us inflate.
struct TZipCaps {
  std::uint64_t MaxEntryBytes = 0;  // one entry
  std::uint64_t MaxTotalBytes = 0;  // every entry read from the archive together
  qsizetype MaxEntries = 0;         // entries in its directory
};

// An archive or entry refused; the message says which and why.
class EZipError : public EOlvarError {
 public:
  enum class TKind { NotZip, TooManyEntries, TooLarge, PastDeclared, Damaged, UnsafeName, Missing };
  EZipError(TKind AKind, const QString& AEntry, const QString& AMessage, const QString& ADetail = QString())
      : EOlvarError(AMessage), FKind(AKind), FEntry(AEntry), FDetail(ADetail) {}
  TKind Kind() const { return FKind; }
  const QString& Entry() const { return FEntry; }
  // What was wrong with a damaged entry: libzip's text, or "the data is damaged".
  const QString& Detail() const { return FDetail; }

 private:
  TKind FKind;
  QString FEntry;
  QString FDetail;
};

// True when name is a relative entry path that cannot leave its folder: no
// leading "/" or drive, no backslash, no empty, "." or ".." component.
bool IsSafeEntryName(const QString& name);
// The same for a UTF-8 name.
bool IsSafeEntryName(QByteArrayView utf8);

using TZipWrite = std::function<void(const char* AData, qsizetype ASize)>;

// Inflates entry AIndex of AArchive piece by piece into AWrite. It stops at
// ADeclared bytes: an entry that inflates past that, or ends short of it, is
// refused (PastDeclared, Damaged). ADeclared past AMaxEntry, or AInflated
// (the archive's running count, which this adds to) passing AMaxTotal, is
// refused (TooLarge) before those bytes are inflated.
void InflateZipEntry(zip* AArchive, std::uint64_t AIndex, const QString& AName, std::uint64_t ADeclared,
                     std::uint64_t AMaxEntry, std::uint64_t AMaxTotal, std::uint64_t& AInflated,
                     const TZipWrite& AWrite);

// One entry of the directory.
struct TZipEntry {
  QString Name;  // as stored (UTF-8 or guessed)
  std::uint64_t Size = 0;
  bool SizeKnown = false;
  bool IsFolder = false;  // the name ends with "/"
  bool IsLink = false;    // a Unix symbolic link
};

// A ZIP archive opened for reading under caps; reads count against them
// together for as long as the reader lives.
class TZipReader {
 public:
  // Raises EZipError (NotZip, TooManyEntries). The reader keeps its own
  // reference to ABytes.
  static TZipReader FromBytes(const QByteArray& ABytes, const TZipCaps& ACaps);
  static TZipReader FromFile(const QString& APath, const TZipCaps& ACaps);

  TZipReader(TZipReader&&) noexcept;
  TZipReader& operator=(TZipReader&&) noexcept;
  ~TZipReader();

  qsizetype Count() const;
  const TZipEntry& Entry(qsizetype AIndex) const;
  const QList<TZipEntry>& Entries() const;
  // The file entry of that name, or -1.
  qsizetype Find(const QString& AName, Qt::CaseSensitivity ACase = Qt::CaseSensitive) const;
  // Raises UnsafeName for the first entry whose name could leave its folder
  // or that is a symbolic link.
  void RequireConfinedNames() const;
  // Raises TooLarge when the directory declares an entry past the entry cap or
  // entries past the total cap together: refused before anything is inflated.
  void RequireDeclaredWithinCaps() const;
  // One entry whole; AMaxBytes narrows the entry cap for this read.
  QByteArray Read(qsizetype AIndex, std::uint64_t AMaxBytes = std::numeric_limits<std::uint64_t>::max());
  // The same in pieces.
  void ReadTo(qsizetype AIndex, const TZipWrite& AWrite,
              std::uint64_t AMaxBytes = std::numeric_limits<std::uint64_t>::max());
  // Bytes inflated so far.
  std::uint64_t Inflated() const;
  // For copying entries as they are stored.
  zip* Archive() const;

 private:
  struct TImpl;
  explicit TZipReader(std::unique_ptr<TImpl> AImpl);
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace tavlo
