/*
 * Paints and lays out a vertical stack of collapsible sections. The open or closed state lives in
 * each section's bar alone; the section and the accordion read it from there. A click flips it and
 * runs the bar's callback, which resizes the section, tells the section's listener and has the
 * accordion restack and raise its own event. Layout runs down from TLsAccordion::ReCalcLayout
 * through each section to its content, and the heights come back up. Adding or hiding a control
 * does not start it, so callers have to run it afterwards.
 */
#include "toolkit/accordion.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "foundation/rounding.h"
#include "foundation/ui_services.h"
#include "platform/align_layout.h"

namespace tavlo {

namespace {
constexpr TAlphaColor kBarFill = 0xFFF9F9F9;
constexpr TAlphaColor kLine = 0xFFB9B9B9;
constexpr TAlphaColor kInk = 0xFF1A1A1A;
constexpr qreal kButton = 12;
int Px(qreal v) { return RoundHalfEvenInt(v); }
}  // namespace

TLsAccordionItemBar::TLsAccordionItemBar(TLsAccordionItem* item) : QWidget(item), item_(item) {}

TLsAccordion* TLsAccordionItemBar::Accordion() const { return item_->accordion_; }

void TLsAccordionItemBar::SetTitle(const QString& title) {
  title_ = title;
  update();
}

void TLsAccordionItemBar::SetIsExpand(bool value) {
  isExpand_ = value;
  update();
}

void TLsAccordionItemBar::Toggle() {
  SetIsExpand(!isExpand_);
  if (OnExpandChange) OnExpandChange();
}

// Qt delivers a double click as release, double-click event, release. With IsDoubleClickSwitchItem
// on, a release counts only on the button and blocks the double-click event that follows, so two
// quick clicks there toggle twice, while a double click elsewhere on the bar toggles once. With it
// off, each left release toggles.
void TLsAccordionItemBar::mouseReleaseEvent(QMouseEvent* event) {
  stopDblClick_ = false;
  if (event->button() != Qt::LeftButton) return;
  if (!Accordion()->IsDoubleClickSwitchItem) {
    Toggle();
    return;
  }
  if (buttonRect_.adjusted(-5, -5, 5, 5).contains(event->position())) {
    Toggle();
    stopDblClick_ = true;
  }
}

void TLsAccordionItemBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && Accordion()->IsDoubleClickSwitchItem && !stopDblClick_) {
    Toggle();
  }
}

void TLsAccordionItemBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal w = width();
  const qreal h = height();
  if (isExpand_) painter.fillRect(rect(), ToQColor(kBarFill));
  painter.setPen(QPen(ToQColor(kLine), 1));
  painter.drawLine(QPointF(0, 0.5), QPointF(w, 0.5));
  // A closed section that is not the last needs no lower line, as the top line of the next one
  // closes it.
  if (isExpand_ || item_->IsLast()) painter.drawLine(QPointF(0, h - 0.5), QPointF(w, h - 0.5));

  const bool right = Accordion()->ButtonDirection == TButtonDirection::bdRight;
  const qreal buttonTop = Px(h - kButton) / 2.0;
  QRectF button(right ? w - kButton - 10 : 0, buttonTop, kButton, kButton);
  const QRectF titleArea(right ? 0 : 16, 0, right ? w - kButton - 10 : w - 16, h);
  button.translate(-2, 0);
  buttonRect_ = button;

  const bool arrow = Accordion()->ButtonIcon == TButtonIcon::biArrow;
  const qreal side = arrow ? 6 : 9;
  QRectF icon(Px((kButton - side) / 2 + button.left()), Px((h - side) / 2), side, side);
  // The half pixel inset puts one-pixel strokes on pixel centres, which keeps them sharp under
  // antialiasing.
  icon.adjust(0.5, 0.5, -0.5, -0.5);

  QFont font(GetSysDefaultFontFamily());
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(ToQColor(kInk));
  painter.drawText(titleArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title_);

  painter.setRenderHint(QPainter::Antialiasing);
  if (arrow) {
    QPainterPath path;
    if (isExpand_) {
      path.moveTo(icon.right(), icon.top());
      path.lineTo(icon.right(), icon.bottom());
      path.lineTo(icon.left(), icon.bottom());
    } else {
      path.moveTo(icon.left(), icon.top() - 1);
      path.lineTo(icon.right(), icon.center().y());
      path.lineTo(icon.left(), icon.bottom() + 1);
    }
    path.closeSubpath();
    painter.fillPath(path, ToQColor(kInk));
  } else {
    painter.setPen(QPen(ToQColor(kInk), 1));
    painter.setBrush(ToQColor(0xFFFFFFFF));
    painter.drawRect(icon);
    const qreal cy = icon.center().y();
    painter.drawLine(QPointF(icon.left() + 2, cy), QPointF(icon.right() - 2, cy));
    // The upright stroke turns the minus of an open section into the plus of a closed one.
    if (!isExpand_) {
      const qreal cx = icon.center().x();
      painter.drawLine(QPointF(cx, icon.top() + 2), QPointF(cx, icon.bottom() - 2));
    }
  }
}

void TLsAccordionItemContent::ReCalcLayout() {
  const QMargins padding = contentsMargins();
  qreal sum = 0;
  bool any = false;
  bool visible = false;
  // Stack order is child order, which raise() and lower() on a child also change. With no margins,
  // children 20 and 30 high go to y = 0 and 20, and the content becomes 50 high.
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control == nullptr) continue;
    any = true;
    // isVisible() would not do here: it is false for every child until the window itself is shown.
    if (control->isHidden()) continue;
    visible = true;
    const QMargins m = platform::ControlMargins(control);
    control->move(control->x(), Px(sum));
    sum += control->height() + m.top() + m.bottom() + padding.top() + padding.bottom();
  }
  // Without a visible child the content takes no whole unit of height.
  resize(width(), any && visible ? Px(padding.top() + sum + padding.bottom()) : 0);
}

bool TLsAccordionItemContent::HasVisibleControl() const {
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control != nullptr && !control->isHidden()) return true;
  }
  return false;
}

TLsAccordionItem::TLsAccordionItem(TLsAccordion* accordion)
    : QWidget(accordion), accordion_(accordion) {
  bar_ = new TLsAccordionItemBar(this);
  content_ = new TLsAccordionItemContent(this);
  // The section has its new size before its listener runs, but the sections below move only in
  // ItemToggled.
  bar_->OnExpandChange = [this] {
    UpdateExpandState();
    if (OnExpandChange) OnExpandChange(this);
    accordion_->ItemToggled(this);
  };
  SetBarHeight(barHeight_);
  content_->resize(width(), 0);
  UpdateExpandState();
}

void TLsAccordionItem::SetTitle(const QString& title) {
  title_ = title;
  bar_->SetTitle(title);
}

// The bar's setter, unlike Toggle, does not run the callback, so the sections below stay put until
// TLsAccordion::ReCalcLayout.
void TLsAccordionItem::SetIsExpand(bool value) {
  bar_->SetIsExpand(value);
  UpdateExpandState();
}

void TLsAccordionItem::SetBarHeight(qreal height) {
  barHeight_ = height;
  bar_->setGeometry(0, 0, width(), Px(height));
  content_->move(0, bar_->height());
}

void TLsAccordionItem::SetIsLast(bool value) {
  isLast_ = value;
  bar_->update();
}

void TLsAccordionItem::AddControl(QWidget* control) {
  control->setParent(content_);
  // setParent() hides the widget, and a hidden one gets no place in the layout.
  control->show();
}

TLsAccordionItem* TLsAccordionItem::GetNext() const {
  const auto& items = accordion_->Items();
  const qsizetype i = items.indexOf(const_cast<TLsAccordionItem*>(this));
  return i >= 0 && i + 1 < items.size() ? items.at(i + 1) : nullptr;
}

TLsAccordionItem* TLsAccordionItem::GetPrior() const {
  const auto& items = accordion_->Items();
  const qsizetype i = items.indexOf(const_cast<TLsAccordionItem*>(this));
  return i > 0 ? items.at(i - 1) : nullptr;
}

// The content is measured first because the height depends on it. With a bar 26 high and content
// 50 high, the section is 76 high when open, 26 when closed and 0 when no control is visible.
void TLsAccordionItem::ReCalcLayout() {
  content_->ReCalcLayout();
  if (!content_->HasVisibleControl()) {
    resize(width(), 0);  // the bar goes too: the section clips it
    return;
  }
  if (IsExpand()) {
    content_->move(0, Px(barHeight_ + contentGap_));
    resize(width(), Px(barHeight_) + content_->height());
  } else {
    // Closed content is not hidden; it lies outside the shortened section, which clips it.
    resize(width(), Px(barHeight_));
  }
}

void TLsAccordionItem::UpdateExpandState() {
  resize(width(), IsExpand() ? Px(barHeight_) + content_->height() : Px(barHeight_));
  content_->move(0, Px(barHeight_));
  update();
}

void TLsAccordionItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  bar_->resize(width(), bar_->height());
  content_->resize(width(), content_->height());
}

TLsAccordion::TLsAccordion(QWidget* parent) : QWidget(parent) { resize(200, height()); }

TLsAccordionItem* TLsAccordion::AddAccordionItem(const QString& categoryId,
                                                 bool isRefreshLayoutAtOnce) {
  int top = 0;
  // Summed before the new section is created, which would otherwise count itself.
  for (QObject* child : children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) top += w->height();
  }
  auto* item = new TLsAccordionItem(this);
  // Bar height and gap are taken over now; later changes to the accordion's values do not reach
  // existing sections.
  item->SetBarHeight(ItemBarHeight);
  item->SetContentGap(ItemContentGap);
  items_.append(item);
  item->move(0, top);
  item->SetID(categoryId);
  item->SetTitle(categoryId);
  item->resize(width(), item->height());
  item->show();
  // A section without controls comes out 0 high here and needs another ReCalcLayout once it has
  // visible ones.
  if (isRefreshLayoutAtOnce) ReCalcLayout();
  return item;
}

// With no margins, sections 76, 26 and 0 high go to y = 0, 76 and 102, and the accordion becomes
// 102 high.
void TLsAccordion::ReCalcLayout() {
  qreal total = 0;
  qreal heights = 0;
  for (qsizetype i = 0; i < items_.size(); ++i) {
    TLsAccordionItem* item = items_[i];
    item->ReCalcLayout();
    item->move(0, Px(total));
    item->SetIsLast(i == items_.size() - 1);
    item->raise();
    const QMargins m = platform::ControlMargins(item);
    const QMargins p = item->contentsMargins();
    total += item->height() + m.top() + m.bottom() + p.top() + p.bottom();
    heights += item->height();
  }
  resize(width(), Px(heights));
}

void TLsAccordion::ItemToggled(TLsAccordionItem* item) {
  ReCalcLayout();
  update();
  // Raised after the restack, so handlers see the final positions.
  if (OnExpandChange) OnExpandChange(this, item->IsExpand(), item);
}

void TLsAccordion::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(0xFFD0D0D0));
}

void TLsAccordion::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (TLsAccordionItem* item : items_) item->resize(width(), item->height());
}

}  // namespace tavlo
