#pragma once

#include <QImage>
#include <QMutex>
#include <QString>
#include <QVariant>

#include "core/undo_object.h"

namespace tavlo {

// A PNG icon of an icon library.
class IIconAssetData {
 public:
  virtual ~IIconAssetData() = default;
  virtual QString GetURL() const = 0;
  virtual QString GetID() const = 0;
  virtual QImage GetBitmap() = 0;
};

// A glyph of an icon font, drawn as SVG.
class ISvgAssetData {
 public:
  virtual ~ISvgAssetData() = default;
  virtual QString GetURL() const = 0;
  virtual QString GetFontName() const = 0;
  virtual qint32 GetFontCode() const = 0;
};

// A reference to a PNG icon: its identifier in its library and an image file,
// with the decoded picture cached. Text form: ID + "#" + URL.
class TIconAssetData : public IIconAssetData, public IUndoObject {
 public:
  TIconAssetData() = default;

  // The picture cached, or loaded from the URL's file on first use (on any
  // thread); a null image when there is none. A file that cannot be read
  // clears the URL so it is not tried again.
  QImage GetBitmap() override;
  QString GetID() const override { return FID; }
  QString GetURL() const override { return FURL; }
  void SetID(const QString& id) { FID = id; }
  void SetURL(const QString& url) { FURL = url; }
  // A null image drops the cached picture; another becomes the cached one.
  void SetBitmap(const QImage& bitmap);
  bool HasCachedBitmap() const;  // test seam: kept for the tests.

  void Assign(IIconAssetData& asset);
  void Clear();
  bool IsEmpty() const { return GetID().isEmpty(); }

  QVariant ToValue() const override;
  // Splits at the first "#" (no "#": empty ID, the whole text as URL) and drops
  // the cached picture; a null variant changes nothing.
  void ParseValue(const QVariant& value) override;
  [[noreturn]] QString ToString() const;

 private:
  QString FID;
  QString FURL;
  QImage FBitmap;
  mutable QMutex FBitmapLock;
};

// A reference to an icon-font glyph. Text form: font name + "#" + code + "#" + URL.
// A new value has code 0; owners call Clear right after creating one.
class TSvgAssetData : public ISvgAssetData, public IUndoObject {
 public:
  TSvgAssetData() = default;

  QString GetURL() const override { return FURL; }
  QString GetFontName() const override { return FFontName; }
  qint32 GetFontCode() const override { return FFontCode; }
  void SetURL(const QString& url) { FURL = url; }
  void SetFontName(const QString& name) { FFontName = name; }
  void SetFontCode(qint32 code) { FFontCode = code; }

  void Assign(const ISvgAssetData& asset);
  // Empty URL and font name, code -1.
  void Clear();
  bool IsEmpty() const { return GetFontName().isEmpty() || GetFontCode() == -1; }

  QVariant ToValue() const override;
  // Only the first two "#" split, so the URL may hold "#"; a code text that is
  // not an integer gives -1; a null variant changes nothing.
  void ParseValue(const QVariant& value) override;
  [[noreturn]] QString ToString() const;

 private:
  QString FURL;
  QString FFontName;
  qint32 FFontCode = 0;
};

// Icon values that read through to a library item (not owned), so that an item
// can be handed to anything that takes an asset value.
class TIconAssetAdapter : public TIconAssetData {
 public:
  explicit TIconAssetAdapter(IIconAssetData* libraryIcon) : FLibraryIcon(libraryIcon) {}
  QImage GetBitmap() override { return FLibraryIcon->GetBitmap(); }
  QString GetID() const override { return FLibraryIcon->GetID(); }
  QString GetURL() const override { return FLibraryIcon->GetURL(); }

 private:
  IIconAssetData* FLibraryIcon;
};

class TSvgAssetAdapter : public TSvgAssetData {
 public:
  explicit TSvgAssetAdapter(const ISvgAssetData* libraryGlyph) : FLibraryGlyph(libraryGlyph) {}
  QString GetURL() const override { return FLibraryGlyph->GetURL(); }
  QString GetFontName() const override { return FLibraryGlyph->GetFontName(); }
  qint32 GetFontCode() const override { return FLibraryGlyph->GetFontCode(); }

 private:
  const ISvgAssetData* FLibraryGlyph;
};

}  // namespace tavlo
