#pragma once

// The bytes of entries the document holds while their pages are not loaded.
// Paths are matched like the container matches entry names (ASCII case
// ignored), so an entry stored under a differently-cased name is still found.

#include <QHash>

#include "core/document_interfaces.h"

namespace tavlo {

class TProjectDefaultDocumentDataStore : public IDocumentDataStore {
 public:
  bool IsExist(const QString& path) override;
  void LoadResource(const QString& path, QByteArray& stream) override;
  void AddResource(const QString& path, const QByteArray& stream) override;
  void RemoveResource(const QString& path) override;

  int Count() const { return static_cast<int>(FCacheStream.size()); }

 private:
  static QString Key(const QString& path);
  // Implicitly shared copies: a caller changing its array never changes ours.
  QHash<QString, QByteArray> FCacheStream;
};

}  // namespace tavlo
