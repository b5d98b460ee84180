#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace tavlo {

class TMemoryDownload;

enum class TLoadingStatus { LsNone, LsLoading, LsFailed, LsSuccess };

// One cell of the photo-search result grid: downloads its picture and paints it
// inside a rounded frame, red while selected.
class TFeskImageGridItem : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskImageGridItem(QWidget* AOwner);
  // Cancels a running download; it calls nothing back.
  ~TFeskImageGridItem() override;

  bool Selected() const { return FIsSelected; }
  void SetSelected(bool AValue);
  const QString& URL() const { return FURL; }
  // Takes the address and starts its download (nothing for an empty one).
  void SetURL(const QString& AValue);
  const QImage& ContentBmp() const { return FContentBmp; }
  TLoadingStatus DownloadStatus() const { return FDownloadStatus; }
  const QString& HintText() const { return FHintText; }
  bool IsDownloading() const { return !FImageDownloader.isNull(); }

  // Called after a picture arrived.
  std::function<void()> FRefreshEvent;
  std::function<void(TFeskImageGridItem*)> OnClick;
  std::function<void(TFeskImageGridItem*)> OnDoubleClick;

  // Where a picture of ASize is drawn in AArea: fitted, proportions kept, centred
  // on the shorter side.
  static QRectF PictureRect(const QRectF& AArea, QSize ASize);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void LoadImage();
  void Failed();

  bool FIsSelected = false;
  QString FHintText;
  QImage FContentBmp;
  TLoadingStatus FDownloadStatus = TLoadingStatus::LsNone;
  QPointer<TMemoryDownload> FImageDownloader;
  QString FURL;
};

// The photo-search result grid: six cells, three by two, between a padding and
// with a spacing between them.
class TFeskImageGird : public QWidget {
  Q_OBJECT
 public:
  TFeskImageGird(QWidget* AOwner, float ALineSpacing, float APadding);

  // Builds the six cells and hands the addresses to the first ones; an empty
  // list does nothing.
  void AddURL(const QStringList& AURLs);
  void Clear();
  QString GetSelectedURL() const;
  QImage GetSelectedBitmap() const;
  void OnItemSelected(TFeskImageGridItem* ASender);

  const QList<TFeskImageGridItem*>& Items() const { return FGridItemList; }
  // A double click on a cell.
  std::function<void()> OnItemDoubleClick;

  static constexpr int kCellCount = 6;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildItems();
  void PlaceItems();

  QList<TFeskImageGridItem*> FGridItemList;
  float FLineSpacing;
  float FPadding;
};

// The most bytes a picture may have, downloaded or read from a file.
constexpr qint64 kMaxImportImageBytes = 50 * 1024 * 1024;

// Decodes a picture of at most kMaxImportImageBytes; null for anything else.
QImage DecodeImportImage(const QByteArray& ABytes);
// The User-Agent of the import dialog's requests: the program's own.
QString ImportImageUserAgent();

}  // namespace tavlo
