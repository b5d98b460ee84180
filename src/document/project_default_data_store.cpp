#include "document/project_default_data_store.h"

#include "foundation/errors.h"

namespace tavlo {

QString TProjectDefaultDocumentDataStore::Key(const QString& path) {
  QString key = path;
  for (QChar& c : key) {
    if (c.unicode() >= 'A' && c.unicode() <= 'Z') c = QChar(c.unicode() + ('a' - 'A'));
  }
  return key;
}

bool TProjectDefaultDocumentDataStore::IsExist(const QString& path) {
  return FCacheStream.contains(Key(path));
}

void TProjectDefaultDocumentDataStore::LoadResource(const QString& path, QByteArray& stream) {
  const auto it = FCacheStream.constFind(Key(path));
  if (it == FCacheStream.constEnd()) throw Exception(QStringLiteral("ID not exist."));
  stream = it.value();
}

void TProjectDefaultDocumentDataStore::AddResource(const QString& path, const QByteArray& stream) {
  if (path.isEmpty()) throw EAssertionFailed(QStringLiteral("Empty path for the document data store"));
  FCacheStream.insert(Key(path), stream);
}

void TProjectDefaultDocumentDataStore::RemoveResource(const QString& path) {
  FCacheStream.remove(Key(path));
}

}  // namespace tavlo
