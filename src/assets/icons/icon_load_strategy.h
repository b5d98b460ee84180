#pragma once

// Access to one icon package: the whole file in memory, a ZIP reader over it
// and the parsed index until the library has built its assets.

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>

#include "assets/icons/icon_lib_document.h"
#include "foundation/zip_reader.h"

namespace tavlo {

class IIconLoadStrategy {
 public:
  virtual ~IIconLoadStrategy() = default;
  // Opens the package; raises EOlvarError and keeps nothing open on failure.
  virtual void SetFilename(const QString& path) = 0;
  // Null once released or before a package is open.
  virtual TIconLibDocument* GetLibDocument() = 0;
  // Replaces target with the entry's bytes; raises EOlvarError when the
  // package does not hold it. Any thread.
  virtual void ExtractAssetStream(const QString& name, QByteArray& target) = 0;
  virtual void Release() = 0;
  virtual void ReleaseDocument() = 0;
};

class TIconLoadStrategy : public IIconLoadStrategy {
 public:
  TIconLoadStrategy() = default;
  ~TIconLoadStrategy() override;
  TIconLoadStrategy(const TIconLoadStrategy&) = delete;
  TIconLoadStrategy& operator=(const TIconLoadStrategy&) = delete;

  void SetFilename(const QString& path) override;
  TIconLibDocument* GetLibDocument() override { return FLibDocument.get(); }
  void ExtractAssetStream(const QString& name, QByteArray& target) override;
  void Release() override;
  void ReleaseDocument() override { FLibDocument.reset(); }

 private:
  QByteArray ReadEntry(const QString& name);

  std::unique_ptr<TZipReader> FReader;
  std::unique_ptr<TIconLibDocument> FLibDocument;
  QMutex FLoadCritical;
};

}  // namespace tavlo
