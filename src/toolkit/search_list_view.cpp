/*
 * Paints and drives the result rows, the list that holds them and the page buttons. The list
 * creates its rows as child widgets and hooks each row's click, so a left release inside a row
 * first moves the selection and then reaches the list's own callback. Rows paint no background,
 * which lets the selection bar, painted by the list underneath them, show through. The setters of
 * visible state schedule a repaint rather than painting at once.
 */
#include "toolkit/search_list_view.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace tavlo {

namespace {
constexpr TAlphaColor kSelectionColor = 0xFF41C7D6;
constexpr int kImageMargin = 4;
constexpr int kGlyphFontSize = 20;
}  // namespace

// ---------------------------------------------------------------- TSearchListViewItem

TSearchListViewItem::TSearchListViewItem(QWidget* parent) : QWidget(parent) {}

void TSearchListViewItem::SetText(const QString& value) { text_ = value; update(); }
void TSearchListViewItem::SetBitmap(const QPixmap& value) { bitmap_ = value; update(); }
void TSearchListViewItem::SetFontIconCode(const QString& value) { fontIconCode_ = value; update(); }
void TSearchListViewItem::SetFontIconFamily(const QString& value) { fontIconFamily_ = value; update(); }
void TSearchListViewItem::SetItemOpacity(qreal value) { opacity_ = value; update(); }
void TSearchListViewItem::SetSearchMode(TSearchMode value) { searchMode_ = value; update(); }

void TSearchListViewItem::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the row does not count, so a press can be cancelled by dragging away.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) {
    OnClick(this);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TSearchListViewItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The opacity covers the picture or glyph and the text alike.
  p.setOpacity(opacity_);
  // The picture or glyph takes a square at the left; the text fills the rest.
  const int side = std::max(0, height() - 2 * kImageMargin);
  // At a row height of 22 the side is 22 - 2 * 4 = 14, so the square runs from 4 to 18 both ways.
  const QRectF square(kImageMargin, kImageMargin, side, side);
  qreal textLeft = 2;
  if (searchMode_ == TSearchMode::siBitmap) {
    if (!bitmap_.isNull()) {
      // The size is scaled to fit with its aspect ratio kept: a 32 x 16 picture in a 14-pixel
      // square becomes 14 x 7, starts at y = 4 + 3.5, and the text begins at 18 + 4 + 2 = 24. A
      // null bitmap reserves no room, so the text stays at 2.
      QSizeF s = bitmap_.deviceIndependentSize();
      s.scale(square.size(), Qt::KeepAspectRatio);
      const QRectF target(square.left(), square.top() + (square.height() - s.height()) / 2, s.width(), s.height());
      p.drawPixmap(target, bitmap_, QRectF(bitmap_.rect()));
      textLeft = target.right() + kImageMargin + 2;
    }
  } else if (searchMode_ == TSearchMode::siFontIcon) {
    QFont glyphFont = font();
    if (!fontIconFamily_.isEmpty()) glyphFont.setFamily(fontIconFamily_);
    glyphFont.setPixelSize(kGlyphFontSize);
    p.setFont(glyphFont);
    p.setPen(palette().color(QPalette::WindowText));
    // The box is at least as wide as the glyph's pixel size, so low rows don't squeeze it
    // sideways: with a side of 14 it is 20 wide and the text starts at 30.
    const QRectF box(kImageMargin, kImageMargin, std::max<qreal>(side, kGlyphFontSize), side);
    p.drawText(box, Qt::AlignCenter, fontIconCode_);
    textLeft = box.right() + kImageMargin + 2;
  }
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  const QRectF textBox(textLeft, 4, width() - textLeft, height() - 8);
  const QString shown = QFontMetricsF(font()).elidedText(text_, Qt::ElideRight, textBox.width());
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// ---------------------------------------------------------------- TSearchListView

TSearchListView::TSearchListView(QWidget* parent) : QWidget(parent) {}

void TSearchListView::SetCreateItemCount(int count) {
  // The old rows are deleted at once, so pointers taken from GetItem earlier are dead after this
  // call.
  qDeleteAll(items_);
  items_.clear();
  for (int i = 0; i < count; ++i) {
    auto* item = new TSearchListViewItem(this);
    item->OnClick = [this](TSearchListViewItem* row) { ItemClicked(row); };
    // A child added to a parent that is already visible stays hidden until it is shown.
    item->show();
    items_ << item;
  }
  // The old index would otherwise select a new, unrelated row.
  itemIndex_ = -1;
  LayoutItems();
}

void TSearchListView::SetItemHeight(int value) {
  if (value == itemHeight_) return;
  itemHeight_ = value;
  LayoutItems();
}

void TSearchListView::SetItemIndex(int value) {
  if (value == itemIndex_) return;
  // An index outside the rows clears the selection instead of being clamped to the nearest row.
  itemIndex_ = (value >= 0 && value < items_.size()) ? value : -1;
  update();
}

QRect TSearchListView::SelectionRect() const {
  if (itemIndex_ < 0 || itemIndex_ >= items_.size()) return {};
  return QRect(0, itemHeight_ * itemIndex_, width(), items_[itemIndex_]->height());
}

void TSearchListView::LayoutItems() {
  for (int i = 0; i < items_.size(); ++i) items_[i]->setGeometry(0, i * itemHeight_, width(), itemHeight_);
  update();
}

void TSearchListView::ItemClicked(TSearchListViewItem* item) {
  // The selection moves first, so the handler already reads the clicked row from ItemIndex().
  SetItemIndex(items_.indexOf(item));
  if (OnItemClick) OnItemClick(this, item);
}

void TSearchListView::paintEvent(QPaintEvent*) {
  const QRect bar = SelectionRect();
  if (bar.isEmpty()) return;
  QPainter p(this);
  p.fillRect(bar, ToQColor(kSelectionColor));
}

// ---------------------------------------------------------------- TSearchButton

TSearchButton::TSearchButton(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_Hover); }

void TSearchButton::SetBitmap(const QPixmap& value) { bitmap_ = value; update(); }
void TSearchButton::SetFill(TAlphaColor value) { fill_ = value; update(); }

void TSearchButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // The base handler has no part in the colour; hover, press and release each just replace the
  // current fill.
  SetFill(MouseOverColor);
}

void TSearchButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SetFill(0xFFFFFFFF);
}

void TSearchButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  SetFill(CheckedColor);
}

void TSearchButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  SetFill(MouseOverColor);
  // The enabled state is tested again here because the button may have been disabled since the
  // press.
  if (isEnabled() && rect().contains(event->position().toPoint()) && OnClick) OnClick(this);
}

void TSearchButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(fill_));
  // Set after the background fill, so only the picture of a disabled button is dimmed.
  if (!isEnabled()) p.setOpacity(0.4);
  if (bitmap_.isNull()) return;
  const int side = height();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The picture is stretched to a square as high as the button: at 50 x 30 it is 30 x 30 and
  // starts at x = 10.
  p.drawPixmap(QRect((width() - side) / 2, 0, side, side), bitmap_);
}

}  // namespace tavlo
