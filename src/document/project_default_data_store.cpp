/*
 * Holds entry bytes in two maps under one folded key: plain bytes as added, and container entries
 * kept as stored. Adding to either map leaves a key in one of them at most, so no path is counted
 * twice. Loading a stored entry inflates and checks it again on each call, since the result is not
 * kept.
 */
#include "document/project_default_data_store.h"

#include "foundation/errors.h"

namespace tavlo {

QString TProjectDefaultDocumentDataStore::Key(const QString& path) {
  QString key = path;
  for (QChar& c : key) {
    // Only ASCII letters fold: "Pages/Ä.XML" becomes "pages/Ä.xml".
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return key;
}

bool TProjectDefaultDocumentDataStore::IsExist(const QString& path) {
  const QString key = Key(path);
  return FCacheStream.contains(key) || FStored.contains(key);
}

void TProjectDefaultDocumentDataStore::LoadResource(const QString& path, QByteArray& stream) {
  const QString key = Key(path);
  const auto it = FCacheStream.constFind(key);
  if (it != FCacheStream.constEnd()) {
    stream = it.value();
    return;
  }
  const auto stored = FStored.constFind(key);
  // Raised only when neither map holds the key.
  if (stored == FStored.constEnd()) throw Exception(QStringLiteral("ID not exist."));
  stream = InflateStoredEntry(stored.value(), path);
}

void TProjectDefaultDocumentDataStore::AddResource(const QString& path, const QByteArray& stream) {
  if (path.isEmpty()) throw EAssertionFailed(QStringLiteral("Empty path for the document data store"));
  const QString key = Key(path);
  FStored.remove(key);
  FCacheStream.insert(key, stream);
}

void TProjectDefaultDocumentDataStore::AddStoredResource(const QString& path, TStoredEntry entry) {
  TStoredSet set;
  set.Add(path, std::move(entry));
  AddStoredResources(std::move(set));
}

void TProjectDefaultDocumentDataStore::TStoredSet::Add(const QString& path, TStoredEntry entry) {
  if (path.isEmpty()) throw EAssertionFailed(QStringLiteral("Empty path for the document data store"));
  // Within a set, a later path that differs only in ASCII case replaces the earlier entry.
  FEntries.insert(Key(path), std::move(entry));
}

void TProjectDefaultDocumentDataStore::AddStoredResources(TStoredSet set) {
  // An open fills an empty store: the set becomes it as it is.
  if (FStored.isEmpty() && FCacheStream.isEmpty()) {
    FStored = std::move(set.FEntries);
    return;
  }
  for (auto it = set.FEntries.begin(); it != set.FEntries.end(); ++it) {
    // LoadResource looks in the cache first, so plain bytes left there would hide the newer stored
    // entry.
    FCacheStream.remove(it.key());
    FStored.insert(it.key(), std::move(it.value()));
  }
}

void TProjectDefaultDocumentDataStore::RemoveResource(const QString& path) {
  const QString key = Key(path);
  FCacheStream.remove(key);
  FStored.remove(key);
}

}  // namespace tavlo
