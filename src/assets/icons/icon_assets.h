#pragma once

// The icons of the libraries: PNG pictures (TFeskIconAsset) and icon-font
// glyphs (TFeskSvgAsset). Their bytes are extracted from the package on first
// use, on the calling thread; each asset serialises its own lazy state.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>

#include "core/asset_data.h"

namespace tavlo {

class TFeskBaseIconAsset;

// The owning library as its assets see it.
class IIconAssetLib {
 public:
  virtual ~IIconAssetLib() = default;
  virtual QString GetLibName() const = 0;
  virtual void AddRecent(TFeskBaseIconAsset* asset) = 0;
  // Extracts the asset's entry and hands it to the asset's Load.
  virtual void CallLoadResource(TFeskBaseIconAsset* asset) = 0;
};

class TFeskBaseIconAsset {
 public:
  explicit TFeskBaseIconAsset(IIconAssetLib* iconAssetLib) : FIconAssetLib(iconAssetLib) {}
  virtual ~TFeskBaseIconAsset() = default;
  TFeskBaseIconAsset(const TFeskBaseIconAsset&) = delete;
  TFeskBaseIconAsset& operator=(const TFeskBaseIconAsset&) = delete;

  virtual void Clear();
  virtual void SetID(const QString& entryName);
  virtual void Assign(TFeskBaseIconAsset& source);
  // Null: nothing to load.
  virtual void Load(const QByteArray* stream) = 0;
  virtual void AddRecent() = 0;

  const QString& ID() const { return FID; }
  const QString& InternalCode() const { return FInternalCode; }
  QString LibName() const { return FIconAssetLib ? FIconAssetLib->GetLibName() : QString(); }
  int Priority() const { return FPriority; }
  void SetPriority(int priority) { FPriority = priority; }
  const QString& ShowTags() const { return FShowTags; }
  void SetShowTags(const QString& tags) { FShowTags = tags; }
  const QString& SearchKey() const { return FSearchKeys; }
  void SetSearchKey(const QString& keys) { FSearchKeys = keys; }
  const QString& DisplaySearchKey() const { return FDisplaySearchKey; }
  void SetDisplaySearchKey(const QString& keys) { FDisplaySearchKey = keys; }

 protected:
  IIconAssetLib* IconAssetLib() const { return FIconAssetLib; }
  void SetIdentifiers(const QString& id, const QString& internalCode) {
    FID = id;
    FInternalCode = internalCode;
  }

 private:
  QString FID;
  IIconAssetLib* FIconAssetLib;
  QString FShowTags;
  int FPriority = 0;
  QString FSearchKeys;
  QString FDisplaySearchKey;
  QString FInternalCode;
};

// A PNG icon.
class TFeskIconAsset : public TFeskBaseIconAsset, public IIconAssetData {
 public:
  using TFeskBaseIconAsset::TFeskBaseIconAsset;

  void Clear() override;
  void Assign(TFeskBaseIconAsset& source) override;
  void Load(const QByteArray* stream) override;
  void AddRecent() override;

  // Decoded on first use; null when the entry is no PNG. A missing entry
  // raises the package's error.
  QImage GetBitmap() override;
  // A temporary PNG file, written once and reused while it exists; empty
  // when it cannot be written.
  QString GetURL() const override;
  QString GetID() const override { return ID(); }

 private:
  mutable QRecursiveMutex FLock;
  QImage FBitmap;
  mutable QString FTempPath;
};

// A glyph of an icon font.
class TFeskSvgAsset : public TFeskBaseIconAsset, public ISvgAssetData {
 public:
  using TFeskBaseIconAsset::TFeskBaseIconAsset;

  void Clear() override;
  // With a library: the code from the entry name, the identifier
  // "<library>_<entry>" (the entry alone for a nameless library).
  void SetID(const QString& entryName) override;
  void Assign(TFeskBaseIconAsset& source) override;
  void Load(const QByteArray* stream) override;
  void AddRecent() override;

  // The entry's bytes as stored; empty when there are none.
  QByteArray GetContents() const;
  // The SVG without its root's size attributes; empty when it does not parse.
  QByteArray GetSvg() const;
  // A temporary file of the stored bytes; empty when there are none.
  QString GetURL() const override;
  QString GetFontName() const override { return LibName(); }
  qint32 GetFontCode() const override { return FCode; }

 private:
  mutable QRecursiveMutex FLock;
  mutable QByteArray FContents;
  mutable QByteArray FSvg;
  mutable bool FHasContents = false;
  mutable bool FSvgBuilt = false;
  qint32 FCode = -1;
  mutable QString FTempPath;
};

// One tag of the icon picker; the assets are not owned.
class TIconTagSource {
 public:
  explicit TIconTagSource(QString title = QString(), int priority = 0)
      : FTitle(std::move(title)), FPriority(priority) {}
  const QString& Title() const { return FTitle; }
  void SetTitle(const QString& title) { FTitle = title; }
  int Priority() const { return FPriority; }
  void SetPriority(int priority) { FPriority = priority; }
  QList<TFeskBaseIconAsset*>& List() { return FList; }
  const QList<TFeskBaseIconAsset*>& List() const { return FList; }
  void Clear() { FList.clear(); }

 private:
  QString FTitle;
  int FPriority;
  QList<TFeskBaseIconAsset*> FList;
};

}  // namespace tavlo
