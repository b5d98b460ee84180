/*
 * Lays its child controls out in a row and moves those that do not fit into a popup menu behind a
 * speed button. Loaded records the designed order; RefreshControlList then picks and sorts the
 * controls and switches the layout on, so resizing does nothing before its first call. Each layout
 * pass hides the overflowing controls and rebuilds one menu row for each of them. Choosing a row
 * acts on the hidden control itself.
 */
#include "toolkit/overflow_panel.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "foundation/rounding.h"
#include "platform/align_layout.h"
#include "toolkit/screen_placement.h"
#include "toolkit/speed_button.h"

namespace tavlo {

using platform::ControlMargins;
using platform::SetControlMargins;

namespace {
constexpr qreal kImageMargin = 2;
constexpr qreal kTextMargin = 4;
constexpr TAlphaColor kMenuFill = 0xFFF3F3F1;
constexpr TAlphaColor kSelectedFill = 0xFF41C7D6;

QPixmap PictureOf(QWidget* control) {
  if (auto* button = qobject_cast<TLSSpeedButton*>(control)) return button->Bitmap();
  // A control without this property returns an invalid variant, which cannot convert and so yields
  // an empty picture.
  const QVariant value = control->property("Bitmap");
  return value.canConvert<QPixmap>() ? value.value<QPixmap>() : QPixmap();
}
}  // namespace

TPanelListViewItem::TPanelListViewItem(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
}

void TPanelListViewItem::SetText(const QString& text) {
  text_ = text;
  update();
}

void TPanelListViewItem::SetBitmap(const QPixmap& bitmap) {
  bitmap_ = bitmap;
  update();
}

qreal TPanelListViewItem::MeasureWidth() const {
  const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text_);
  const qreal imageWidth = bitmap_.isNull() ? 0 : bitmap_.deviceIndependentSize().width();
  // Has to agree with the offsets in paintEvent. A 16 wide picture and a 60 wide text need 60 + 4
  // + 16 + 4 = 84; painting starts the text at 2 + 16 + 2 + 4 = 24, which also ends at 84.
  return textWidth + kTextMargin + imageWidth + 2 * kImageMargin;
}

void TPanelListViewItem::SelNone() {
  selected_ = false;
  update();
}

void TPanelListViewItem::SelSelect() {
  selected_ = true;
  update();
}

void TPanelListViewItem::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  SelSelect();
}

void TPanelListViewItem::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  SelNone();
}

void TPanelListViewItem::mouseReleaseEvent(QMouseEvent* event) {
  // The pressed row gets the release even when the pointer has left it, so letting go outside
  // cancels the choice.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
      OnChoose) {
    OnChoose(this);
  }
}

void TPanelListViewItem::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (selected_) painter.fillRect(rect(), QColor::fromRgba(kSelectedFill));
  qreal x = kImageMargin;
  if (!bitmap_.isNull()) {
    const QSizeF size = bitmap_.deviceIndependentSize();
    const QRectF target(x, (height() - size.height()) / 2, size.width(), size.height());
    painter.drawPixmap(target, bitmap_, QRectF(bitmap_.rect()));
    x += size.width() + kImageMargin;
  }
  painter.setPen(Qt::black);
  painter.drawText(QRectF(x + kTextMargin, 0, width() - x - kTextMargin, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
}

TPanelListView::TPanelListView(QWidget* parent) : QWidget(parent) {}

TPanelListViewItem* TPanelListView::CreateItem() {
  auto* item = new TPanelListViewItem(this);
  // The row count is read before the new row is appended: with 24 high rows, the third one starts
  // 48 below the padding.
  const qreal top = kPadding + itemHeight_ * items_.size();
  item->setGeometry(kPadding, RoundHalfEvenInt(top), std::max(0, width() - 2 * kPadding),
                    RoundHalfEvenInt(itemHeight_));
  item->show();
  items_.append(item);
  return item;
}

void TPanelListView::Clear() {
  setUpdatesEnabled(false);
  // A row's own mouse handler can lead here through the control it triggers, so rows are deleted
  // later, from the event loop. They are hidden at once because they would otherwise stay visible
  // until then.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) (*it)->deleteLater();
  for (TPanelListViewItem* item : items_) item->hide();
  items_.clear();
  setUpdatesEnabled(true);
}

void TPanelListView::ClearSelection() {
  for (TPanelListViewItem* item : items_) item->SelNone();
}

void TPanelListView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor::fromRgba(kMenuFill));
}

TLsPanel::TLsPanel(QWidget* parent) : QWidget(parent) {
  speedButton_ = new TLSSpeedButton(this);
  speedButton_->resize(16, 24);
  SetControlMargins(speedButton_, QMargins(2, 0, 2, 0));
  speedButton_->hide();
  speedButton_->OnClick = [this](QObject*) { OpenMenu(); };
  popup_ = new QFrame(this, Qt::Popup);
  listView_ = new TPanelListView(popup_);
}

TLsPanel::~TLsPanel() = default;

// The button and the popup are children of the panel too and must not be laid out as its content.
// The list view is a child of the popup, so it never turns up among the panel's children.
bool TLsPanel::IsOwnPart(const QObject* child) const {
  return child == speedButton_ || child == popup_;
}

void TLsPanel::Loaded() {
  // Call this once the designed children exist; children added afterwards are sorted behind them.
  originalList_.clear();
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control != nullptr && !IsOwnPart(control)) originalList_.append(control);
  }
}

void TLsPanel::RefreshControlList(const TCanAddPanelCallback& callback) {
  isRefresh_ = true;
  controlList_.clear();
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr || IsOwnPart(control)) continue;
    if (!callback || callback(control)) {
      controlList_.append(control);
    } else {
      // A rejected control is not in controlList_, so later layout passes do not show it again.
      control->hide();
    }
  }
  // The designed order wins; controls added later follow in their own order.
  QList<QPointer<QWidget>> sorted;
  for (const auto& original : originalList_) {
    // With A, B, C designed and C, A, D accepted, the result is A, C, D. Controls deleted since
    // Loaded are skipped.
    if (!original.isNull() && controlList_.contains(original)) sorted.append(original);
  }
  for (const auto& control : controlList_) {
    if (!sorted.contains(control)) sorted.append(control);
  }
  controlList_ = sorted;
  LayOut(true);
}

void TLsPanel::SetBitmap(const QPixmap& bitmap) {
  speedButton_->SetBitmap(bitmap);
  speedButton_->SetBitmapSize(RoundHalfEvenInt(bitmap.deviceIndependentSize().width()));
}

qreal TLsPanel::GetControlPlaceWidth(const QWidget* control) {
  const QMargins m = ControlMargins(control);
  return control->width() + m.left() + m.right();
}

QList<QWidget*> TLsPanel::Live(const QList<QPointer<QWidget>>& list) {
  QList<QWidget*> result;
  for (const auto& control : list) {
    if (!control.isNull()) result.append(control.data());
  }
  return result;
}

void TLsPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOut(false);
}

void TLsPanel::LayOut(bool forced) {
  if (!isRefresh_) return;
  // A change of height alone cannot alter what fits, so it costs no new layout. A refresh forces
  // one because the controls themselves may have changed.
  if (!forced && RoundHalfEvenInt(width()) == RoundHalfEvenInt(lastWidth_)) return;
  lastWidth_ = width();
  setUpdatesEnabled(false);
  popupList_.clear();
  qreal x = 0;
  qreal menuX = 0;
  bool overflow = false;
  // A control stays in the bar only while the menu button still fits after it.
  for (QWidget* control : Live(controlList_)) {
    const QMargins m = ControlMargins(control);
    control->move(RoundHalfEvenInt(x + m.left()), control->y());
    // Shows every control, including those that overflowed last time; UpdateMenu hides the ones
    // that do not fit now. Updates are off meanwhile, so the change does not flicker.
    control->show();
    // Stops moving at the first control that does not fit, so the button takes that control's
    // place. In a width of 100 with a button place of 20 and three controls of 40, the second
    // needs 20 + 40 + 40 = 100 and stays, the third needs 140, and the button goes to 80.
    if (!overflow) menuX = x;
    if (!overflow && GetControlPlaceWidth(speedButton_) + x + GetControlPlaceWidth(control) >
                         width()) {
      overflow = true;
    }
    x += GetControlPlaceWidth(control);
    // Once one control overflows, all after it follow, even narrower ones, so bar and menu
    // together keep the order.
    if (overflow) popupList_.append(control);
  }
  UpdateMenu(QPoint(RoundHalfEvenInt(menuX), speedButton_->y()));
  setUpdatesEnabled(true);
  update();
}

void TLsPanel::UpdateMenu(const QPoint& point) {
  speedButton_->setVisible(!popupList_.isEmpty());
  speedButton_->move(point.x() + ControlMargins(speedButton_).left(), point.y());
  popup_->hide();
  listView_->Clear();
  // Must be set before the rows are created, because CreateItem uses it for their position and
  // height.
  listView_->SetItemHeight(24);
  for (QWidget* control : Live(popupList_)) {
    control->hide();
    TPanelListViewItem* item = listView_->CreateItem();
    item->SetBitmap(PictureOf(control));
    item->SetText(control->property("TagString").toString());
    item->SetControl(control);
    item->OnChoose = [this](TPanelListViewItem* chosen) { ChooseItem(chosen); };
  }
  SizePopup();
}

void TLsPanel::SizePopup() {
  // Measures all rows first and then stretches each to the common width, so the highlight spans
  // the whole menu.
  qreal widest = 0;
  for (TPanelListViewItem* item : listView_->Items()) widest = std::max(widest, item->MeasureWidth());
  qreal height = 2 * TPanelListView::kPadding;
  for (TPanelListViewItem* item : listView_->Items()) height += item->height();
  const QSize size(RoundHalfEvenInt(widest + 20), RoundHalfEvenInt(height));
  popup_->resize(size);
  listView_->setGeometry(QRect(QPoint(0, 0), size));
  for (TPanelListViewItem* item : listView_->Items()) {
    item->resize(size.width() - 2 * TPanelListView::kPadding, item->height());
  }
}

void TLsPanel::OpenMenu() {
  listView_->ClearSelection();
  for (TPanelListViewItem* item : listView_->Items()) {
    // Captions may have changed since the last layout, so they are read again here and the popup
    // is resized to suit.
    if (item->Control() != nullptr) item->SetText(item->Control()->property("TagString").toString());
  }
  SizePopup();
  MovePopupOnScreen(popup_, speedButton_->mapToGlobal(QPoint(0, speedButton_->height())));
  popup_->show();
}

void TLsPanel::ChooseItem(TPanelListViewItem* item) {
  // The popup closes before the action runs, as a handler may open a window or rebuild this menu.
  popup_->hide();
  QWidget* control = item->Control();
  if (control == nullptr) return;
  auto* speedButton = qobject_cast<TLSSpeedButton*>(control);
  auto* child = dynamic_cast<IPanelChild*>(control);
  if (child != nullptr && child->CanToggle()) {
    // The click handler runs before the checked state flips, so it still sees the old state.
    if (speedButton != nullptr && speedButton->OnClick) speedButton->OnClick(speedButton);
    child->SetChecked(!child->GetChecked());
    return;
  }
  if (speedButton != nullptr) {
    // An action takes precedence over OnClick; only one of the two runs for a choice.
    if (speedButton->Action() != nullptr) {
      speedButton->Action()->trigger();
    } else if (speedButton->OnClick) {
      speedButton->OnClick(speedButton);
    }
    return;
  }
  // Other buttons get a normal click. For a control that is no button, the choice just closes the
  // menu.
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
}

}  // namespace tavlo
