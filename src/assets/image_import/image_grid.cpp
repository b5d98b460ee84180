/*
 * Downloads up to six pictures and shows them as selectable cells. AddURL rebuilds the cells and
 * gives each one an address; the cell then runs its own download, decodes the bytes and repaints
 * according to its status. Clicks travel from a cell through its callbacks to the grid, which
 * keeps the selection and answers for the selected cell's address and picture. The size limit and
 * decoder here also serve pictures that come from elsewhere than the grid.
 */
#include "assets/image_import/image_grid.h"

#include <QBuffer>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "foundation/http_downloader.h"
#include "foundation/message_strs.h"
#include "foundation/platform_services.h"
#include "foundation/rounding.h"

namespace tavlo {

namespace {

constexpr quint32 kGridBorderSelected = 0xFFF95555u;
constexpr quint32 kGridBorder = 0xFFA0A0A0u;
constexpr quint32 kGridBackground = 0xFFEFEFEFu;
constexpr int kGridCellCorner = 5;

}  // namespace

QImage DecodeImportImage(const QByteArray& ABytes) {
  // The limit is tested on the encoded bytes, before any decoding work is done.
  if (ABytes.isEmpty() || ABytes.size() > kMaxImportImageBytes) return QImage();
  QBuffer buffer;
  buffer.setData(ABytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  // Applies the orientation stored in the picture, so a photo taken sideways comes out upright and
  // its size is the turned one.
  reader.setAutoTransform(true);
  QImage picture;
  if (!reader.read(&picture)) return QImage();
  return picture;
}

QString ImportImageUserAgent() {
  return QStringLiteral("Tavlo/") + GetWinPlatform().GetAppVersionStr();
}

// ---- TFeskImageGridItem -----------------------------------------------------------

TFeskImageGridItem::TFeskImageGridItem(QWidget* AOwner) : QWidget(AOwner) {
  setCursor(Qt::PointingHandCursor);
}

TFeskImageGridItem::~TFeskImageGridItem() {
  if (FImageDownloader) FImageDownloader->Cancel();
}

void TFeskImageGridItem::SetSelected(bool AValue) {
  if (FIsSelected == AValue) return;
  FIsSelected = AValue;
  update();
}

void TFeskImageGridItem::SetURL(const QString& AValue) {
  FURL = AValue;
  LoadImage();
}

void TFeskImageGridItem::LoadImage() {
  if (FURL.isEmpty()) return;
  // One download per cell: a new address cancels the old one, whose late result would otherwise
  // overwrite the new picture.
  if (FImageDownloader) FImageDownloader->Cancel();
  auto* download = new TMemoryDownload(FURL);
  download->AddParameter(QStringLiteral("clientversion"), GetWinPlatform().GetAppVersionStr());
  download->AddHeader(QStringLiteral("Accept"),
                      QStringLiteral("text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8"));
  download->AddHeader(QStringLiteral("User-Agent"), ImportImageUserAgent());
  download->SetMaxSize(kMaxImportImageBytes);
  download->AddFreeNotifySelf(this);
  download->OnProgressProc = [this](int APercent) {
    FDownloadStatus = TLoadingStatus::LsLoading;
    FHintText = Msg(TFeskMessageID::msgDownload) + QString::number(APercent) + QLatin1Char('%');
    update();
  };
  download->OnComplete = [this](TDownloader* ASender) {
    FContentBmp = DecodeImportImage(static_cast<TMemoryDownload*>(ASender)->MemoryStream());
    // A finished download can still hold something that is no picture. It ends as a failure, and
    // the refresh callback is not called.
    if (FContentBmp.isNull()) {
      Failed();
      return;
    }
    if (FRefreshEvent) FRefreshEvent();
    FDownloadStatus = TLoadingStatus::LsSuccess;
    update();
  };
  download->OnFailedProc = [this] { Failed(); };
  // Stored before Start, so the destructor and a later SetURL can reach the download and cancel
  // it.
  FImageDownloader = download;
  FDownloadStatus = TLoadingStatus::LsLoading;
  FHintText = Msg(TFeskMessageID::msgDownload) + QStringLiteral("0%");
  download->Start();
}

void TFeskImageGridItem::Failed() {
  FDownloadStatus = TLoadingStatus::LsFailed;
  FHintText = Msg(TFeskMessageID::msgImportDesignDownloadImageError);
  update();
}

QRectF TFeskImageGridItem::PictureRect(const QRectF& AArea, QSize ASize) {
  // Keeps the divisions below from dividing by zero.
  if (ASize.width() <= 0 || ASize.height() <= 0) return QRectF();
  double w = 0;
  double h = 0;
  double x = 0;
  double y = 0;
  // The longer side of the picture fills the area and the other follows. In an area of 100 by 60,
  // a picture of 50 by 100 becomes 30 by 60 at x 35. In one of 200 by 100, a picture of 400 by 100
  // becomes 200 by 50 at y 25.
  if (ASize.width() <= ASize.height()) {
    h = AArea.height();
    w = RoundHalfEvenInt(AArea.height() * ASize.width() / ASize.height());
    x = (AArea.width() - w) / 2;
  } else {
    w = AArea.width();
    h = RoundHalfEvenInt(AArea.width() * ASize.height() / ASize.width());
    y = (AArea.height() - h) / 2;
  }
  x = std::max(0.0, x);
  y = std::max(0.0, y);
  w = std::min(w, AArea.width());
  h = std::min(h, AArea.height());
  return QRectF(AArea.left() + x, AArea.top() + y, w, h);
}

void TFeskImageGridItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF cell = rect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(kGridBackground));
  painter.drawRoundedRect(cell.adjusted(2, 2, -2, -2), kGridCellCorner, kGridCellCorner);
  // A stroke of 2 on the cell's own rectangle stays inside it.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor::fromRgba(FIsSelected ? kGridBorderSelected : kGridBorder), 2));
  painter.drawRoundedRect(cell.adjusted(1, 1, -1, -1), kGridCellCorner, kGridCellCorner);

  auto drawHint = [&](const QString& AText) {
    QFont font = painter.font();
    font.setPixelSize(15);
    font.setWeight(QFont::Thin);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(cell, Qt::AlignCenter | Qt::TextWordWrap, AText);
  };
  switch (FDownloadStatus) {
    case TLoadingStatus::LsLoading:
    case TLoadingStatus::LsFailed:
      drawHint(FHintText);
      break;
    case TLoadingStatus::LsSuccess: {
      if (FContentBmp.width() <= 0) {
        drawHint(Msg(TFeskMessageID::msgImportDesignDownloadImageError));
        break;
      }
      const QRectF dest = PictureRect(cell.adjusted(7, 7, -7, -7), FContentBmp.size());
      // Clipping to the same rectangle rounds the picture's corners like those of the frame.
      QPainterPath clip;
      clip.addRoundedRect(dest, kGridCellCorner, kGridCellCorner);
      painter.setClipPath(clip);
      painter.drawImage(dest, FContentBmp);
      break;
    }
    case TLoadingStatus::LsNone:
      break;
  }
}

void TFeskImageGridItem::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnClick) OnClick(this);
  QWidget::mousePressEvent(event);
}

void TFeskImageGridItem::mouseDoubleClickEvent(QMouseEvent* event) {
  // With a handler set, the base class is skipped: its default treats a double click as another
  // press, which would raise OnClick again. The handler may also close the dialog.
  if (event->button() == Qt::LeftButton && OnDoubleClick) {
    OnDoubleClick(this);
    return;
  }
  QWidget::mouseDoubleClickEvent(event);
}

// ---- TFeskImageGird ---------------------------------------------------------------

TFeskImageGird::TFeskImageGird(QWidget* AOwner, float ALineSpacing, float APadding)
    : QWidget(AOwner), FLineSpacing(ALineSpacing), FPadding(APadding) {}

void TFeskImageGird::AddURL(const QStringList& AURLs) {
  if (AURLs.isEmpty()) return;
  BuildItems();
  // Stops at the shorter list: with four addresses the last two cells stay without a picture and
  // paint only their frame, with eight the last two addresses are dropped.
  for (int i = 0; i < FGridItemList.size() && i < AURLs.size(); ++i) FGridItemList[i]->SetURL(AURLs[i]);
}

void TFeskImageGird::BuildItems() {
  Clear();
  // Must follow Clear, which ends by switching updates on again.
  setUpdatesEnabled(false);
  for (int i = 0; i < kCellCount; ++i) {
    auto* item = new TFeskImageGridItem(this);
    item->setObjectName(QStringLiteral("GridItem%1").arg(i));
    item->OnClick = [this](TFeskImageGridItem* ASender) { OnItemSelected(ASender); };
    item->OnDoubleClick = [this](TFeskImageGridItem* ASender) {
      OnItemSelected(ASender);
      if (OnItemDoubleClick) OnItemDoubleClick();
    };
    item->FRefreshEvent = [this] { update(); };
    item->show();
    FGridItemList << item;
  }
  PlaceItems();
  // A fresh grid always has a selected cell, so the selection can be read without a click.
  FGridItemList.first()->SetSelected(true);
  setUpdatesEnabled(true);
}

void TFeskImageGird::PlaceItems() {
  // With a width of 340, padding 10 and spacing 10, a cell is (340 - 20 - 20) / 3 = 100 wide and
  // the columns start at 10, 120 and 230.
  const double cellWidth = (width() - 2.0 * FPadding - 2.0 * FLineSpacing) / 3;
  const double cellHeight = (height() - 2.0 * FPadding - FLineSpacing) / 2;
  for (int i = 0; i < FGridItemList.size(); ++i) {
    // Cells run row by row: index 4 is column 1, row 1.
    const int column = i % 3;
    const int row = i / 3;
    const QRectF cell(FPadding + column * (cellWidth + FLineSpacing), FPadding + row * (cellHeight + FLineSpacing),
                      cellWidth, cellHeight);
    FGridItemList[i]->setGeometry(cell.toRect());
  }
}

void TFeskImageGird::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceItems();
}

void TFeskImageGird::OnItemSelected(TFeskImageGridItem* ASender) {
  // Setting every cell, not just the clicked one, keeps at most one selected.
  for (TFeskImageGridItem* item : FGridItemList) item->SetSelected(item == ASender);
  update();
}

QString TFeskImageGird::GetSelectedURL() const {
  for (TFeskImageGridItem* item : FGridItemList) {
    if (item->Selected()) return item->URL();
  }
  return QString();
}

QImage TFeskImageGird::GetSelectedBitmap() const {
  for (TFeskImageGridItem* item : FGridItemList) {
    if (item->Selected()) return item->ContentBmp();
  }
  return QImage();
}

void TFeskImageGird::Clear() {
  setUpdatesEnabled(false);
  // Deleting a cell cancels its download.
  qDeleteAll(FGridItemList);
  // The pointers are dangling now; PlaceItems and the selection getters walk this list and must
  // find it empty.
  FGridItemList.clear();
  setUpdatesEnabled(true);
}

}  // namespace tavlo
