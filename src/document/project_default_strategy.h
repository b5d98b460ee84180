#pragma once

// The project container: a ZIP archive held in memory. Entry names are found
// without regard to ASCII case through one folded-name index, so two entries
// whose names differ only in case, and names that would leave their folder,
// make the open fail. Replacing an entry deletes it and adds the new bytes at
// the end; entries left alone are copied into the result without
// recompression. The container keeps what it last opened or wrote: handed the
// very bytes it produced again, it goes on from its own list of entries
// instead of reading the archive's directory once more.

#include <QHash>
#include <QList>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "core/document_interfaces.h"

struct zip;
struct zip_stat;

namespace tavlo {

struct TProjectArchive;

// An entry as the container stores it: the compressed bytes and what
// inflating and checking them needs.
struct TStoredEntry {
  QByteArray Data;
  std::uint64_t Size = 0;  // declared uncompressed size
  std::uint32_t Crc = 0;
  bool Deflated = false;   // else stored as is
  // Without Data: the entry Index of this archive, read when inflated.
  std::shared_ptr<TProjectArchive> Archive;
  std::uint64_t Index = 0;
};

// The entry's bytes; raises EOlvarError "Invalid project file: ..." naming
// APath when they inflate past the declared size or fail their CRC.
QByteArray InflateStoredEntry(const TStoredEntry& AEntry, const QString& APath);
// ABytes deflated as the container stores the entries it writes.
TStoredEntry PackStoredEntry(const QByteArray& ABytes);

class TProjectDefaultDocumentStrategy : public IDocumentStrategy {
 public:
  TProjectDefaultDocumentStrategy();
  ~TProjectDefaultDocumentStrategy() override;
  TProjectDefaultDocumentStrategy(const TProjectDefaultDocumentStrategy&) = delete;
  TProjectDefaultDocumentStrategy& operator=(const TProjectDefaultDocumentStrategy&) = delete;

  void BeforeSave(QByteArray& stream, TDocumentOpenMode openMode) override;
  void AfterSave() override;
  void LoadResource(const QString& path, QByteArray& stream) override;
  void AddResource(const QString& path, const QByteArray& stream) override;
  void RemoveResource(const QString& path) override;
  // AddResource that deflates the bytes at once, for entries added one after
  // another from outside: the container then holds them packed only.
  void AddPackedResource(const QString& path, const QByteArray& stream);
  bool IsExist(const QString& path) override;
  QStringList GetFileNames() override;

  // Adds the entries of the container AContainer that this one lacks (all of
  // them, or those named in ANames) with their stored bytes unchanged: the
  // compressed data, CRC and sizes as they are. An entry that cannot be copied
  // so (an encrypted one) is left out and logged.
  void AddEntriesRaw(const QByteArray& AContainer, const QStringList& ANames = {});

  // An entry as the container holds it: its name and its stored form, without
  // its bytes (they are read from the archive, which the form keeps alive,
  // when inflated), where it can be handed out so: not for an entry added
  // while open, an encrypted one or one of another method.
  struct TListedEntry {
    QString Name;
    std::optional<TStoredEntry> Stored;
  };
  // Lists the live entries in order. The call holds a copy of the entry list
  // (made in no time: both share it until either changes), so it may run on
  // any thread, and later, while the container goes on.
  std::function<QList<TListedEntry>()> EntryLister() const;
  // Whether the container holds an entry, answered the same way from a copy of
  // the name index, so on any thread.
  std::function<bool(const QString&)> EntryFinder() const;

  // The next AfterSave of a writable container also replaces AFilename with
  // the result, atomically and synced, from the one buffer the archive is
  // written into; a failure there raises EInOutError and leaves the file and
  // the stream as they were. AfterSave and Discard forget the target.
  void SetSaveTarget(const QString& AFilename) { FSaveTarget = AFilename; }

  bool IsOpen() const { return FOpen; }
  // Uncompressed bytes read from the archive since it was opened, counted as
  // they are inflated (also those of an entry that was then refused).
  std::uint64_t InflatedBytes() const { return FInflated; }

 private:
  // One entry of the container, in archive order.
  struct TEntry {
    QByteArray Name;  // as stored
    std::uint64_t Size = 0;
    // Stored in this archive at Index, or else added by the program:
    std::shared_ptr<TProjectArchive> Archive;
    std::uint64_t Index = 0;
    bool Stored = false;  // the archive keeps it as is, not deflated
    bool Encrypted = false;  // copied only record for record
    // What handing out the stored form needs, as the archive's directory said.
    bool Plainly = false;  // stored or deflated, not encrypted, CRC and sizes known
    std::uint32_t Crc = 0;
    // Stored, Plainly and Crc from the archive's directory record.
    void TakeRecord(const struct zip_stat& st);
    // Its stored form, for handing out without inflating it.
    TStoredEntry StoredForm() const;
    QByteArray Plain;     // what was added, until a close packs it
    std::shared_ptr<const TStoredEntry> Packed;
    std::int64_t Mtime = 0;
    bool Removed = false;
  };

  // A UTF-8 name under the container's rule: ASCII letters match without
  // regard to case, every other byte exactly. Hashing folds as it goes, so the
  // index holds the entries' own names, not folded copies.
  struct TFoldedName {
    QByteArray Name;
    // Eight bytes at once: ASCII capitals get the lower-case bit, every other
    // byte stays as it is.
    static quint64 Fold(quint64 x) {
      constexpr quint64 kOnes = 0x0101010101010101ull;
      const quint64 low = x & (0x7f * kOnes);
      const quint64 fromA = low + (0x80 - 'A') * kOnes;
      const quint64 pastZ = low + (0x80 - 'Z' - 1) * kOnes;
      return x | ((fromA & ~pastZ & ~x & (0x80 * kOnes)) >> 2);
    }
    // Word i of eight bytes of name, the last one filled with zeros.
    static quint64 Word(const QByteArray& name, qsizetype i) {
      quint64 w = 0;
      std::memcpy(&w, name.constData() + i, static_cast<size_t>(std::min<qsizetype>(8, name.size() - i)));
      return w;
    }
    friend bool operator==(const TFoldedName& a, const TFoldedName& b) noexcept {
      if (a.Name.size() != b.Name.size()) return false;
      for (qsizetype i = 0; i < a.Name.size(); i += 8) {
        const quint64 u = Word(a.Name, i);
        const quint64 v = Word(b.Name, i);
        if (u != v && Fold(u) != Fold(v)) return false;
      }
      return true;
    }
    friend size_t qHash(const TFoldedName& key, size_t seed) noexcept {
      size_t hash = seed ^ static_cast<size_t>(key.Name.size());
      for (qsizetype i = 0; i < key.Name.size(); i += 8) {
        hash = (hash ^ static_cast<size_t>(Fold(Word(key.Name, i)))) * size_t(0x9E3779B97F4A7C15ull);
        hash ^= hash >> 29;
      }
      return hash;
    }
  };
  using TNameIndex = QHash<TFoldedName, qsizetype>;  // name to position in the entries

  static std::int64_t Find(const TNameIndex& index, const QString& path);
  std::int64_t Locate(const QString& path) const;
  void RequireOpen() const;
  // Raises "Cannot <AWhat> "<APath>": Read-only archive" unless writable.
  void RequireWritable(const char* AWhat, const QString& APath) const;
  void Discard();
  // Reads the archive in stream into the entry list.
  void ReadArchive(const QByteArray& stream);
  // Raises EIngoreInfoError when the container would break the size caps.
  void CheckWriteLimits();
  [[noreturn]] static void RefuseWrite(const QString& reason);
  // The archive of the live entries, written by libzip into one buffer.
  QByteArray WriteEntries();
  // Drops removed entries, once there are many, and renumbers the name index.
  void Compact();

  QList<TEntry> FEntries;
  TNameIndex FIndex;
  // The container the entries make up: the bytes last opened or written.
  QByteArray FResult;
  QByteArray FComment;  // the archive's comment, as read
  bool FHasEntries = false;  // FEntries and FResult describe a container
  bool FOpen = false;
  bool FWritable = false;
  bool FChanged = false;
  QString FSaveTarget;
  QByteArray* FStream = nullptr;
  std::uint64_t FInflated = 0;
  // The entry read last, kept so that reading it again (the index, once to parse
  // it and once for the data store) does not inflate it twice.
  std::int64_t FLastReadIndex = -1;
  QByteArray FLastRead;
};

// A new container holding the named entries of AContainer as they are stored.
QByteArray CopyEntriesRaw(const QByteArray& AContainer, const QStringList& ANames);

// Adds an entry deflated at once where the container keeps entries packed (the
// project's own), as it is otherwise: entries added one after another from
// outside are then held packed only.
void AddPackedResource(IDocumentStrategy& AContainer, const QString& APath, const QByteArray& ABytes);

}  // namespace tavlo
