#pragma once

// The bytes of entries the document holds while their pages are not loaded.
// Paths are matched like the container matches entry names (ASCII case
// ignored), so an entry stored under a differently-cased name is still found.

#include <QHash>

#include "core/document_interfaces.h"
#include "document/project_default_strategy.h"

namespace tavlo {

class TProjectDefaultDocumentDataStore : public IDocumentDataStore {
 public:
  bool IsExist(const QString& path) override;
  void LoadResource(const QString& path, QByteArray& stream) override;
  void AddResource(const QString& path, const QByteArray& stream) override;
  void RemoveResource(const QString& path) override;

  // Keeps the entry as the container stores it; it is inflated and checked
  // when loaded.
  // test seam: stores a resource the tests read back
  void AddStoredResource(const QString& path, TStoredEntry entry);

  // Entries kept as stored, gathered apart from any store (an open sorts them
  // out on another thread) and then added all at once.
  class TStoredSet {
   public:
    void Add(const QString& path, TStoredEntry entry);

   private:
    friend class TProjectDefaultDocumentDataStore;
    QHash<QString, TStoredEntry> FEntries;
  };
  void AddStoredResources(TStoredSet set);

  int Count() const { return static_cast<int>(FCacheStream.size() + FStored.size()); }

 private:
  static QString Key(const QString& path);
  // Implicitly shared copies: a caller changing its array never changes ours.
  QHash<QString, QByteArray> FCacheStream;
  QHash<QString, TStoredEntry> FStored;  // not inflated yet; never also in FCacheStream
};

}  // namespace tavlo
