#pragma once

// The project container: a ZIP archive held in memory. Entry names are found
// without regard to ASCII case through one folded-name index per open archive,
// so two entries whose names differ only in case, and names that would leave
// their folder, make the open fail. Replacing an entry deletes it and adds the
// new bytes; entries left alone are copied into the result without
// recompression.

#include <QHash>
#include <cstdint>

#include "core/document_interfaces.h"

struct zip;
struct zip_source;

namespace tavlo {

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
  bool IsExist(const QString& path) override;
  QStringList GetFileNames() override;

  bool IsOpen() const { return FZipFile != nullptr; }
  // Uncompressed bytes read from the archive since it was opened, counted as
  // they are inflated (also those of an entry that was then refused).
  std::uint64_t InflatedBytes() const { return FInflated; }

 private:
  std::int64_t Locate(const QString& path) const;
  void RequireOpen() const;
  void Discard();
  // Raises EIngoreInfoError when the container would break the size caps.
  void CheckWriteLimits();
  [[noreturn]] static void RefuseWrite(const QString& reason);
  // Fills FIndex from the archive's directory; refuses duplicate and unsafe names.
  void IndexEntries();

  zip* FZipFile = nullptr;
  zip_source* FSource = nullptr;
  QByteArray* FStream = nullptr;
  bool FWritable = false;
  QHash<std::int64_t, QByteArray> FAdded;  // entries added while open, by index
  QHash<QByteArray, std::int64_t> FIndex;  // ASCII-folded UTF-8 name to entry index
  std::uint64_t FInflated = 0;
};

}  // namespace tavlo
