/*
 * Stacks titled items in a group where opening one closes the others. A title click travels
 * through the item's handler to the group, which flips the open flags and lays out again. With
 * nothing open the titles stack at the top at once; otherwise each item slides to its stop while
 * the open one stretches to its neighbour. running_ counts the slides, and the last one to end
 * triggers the final placement. From then on aligned_ lets a resize place the items directly.
 */
#include "toolkit/drawer.h"

#include <QAbstractScrollArea>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

#include "platform/control_bitmap.h"

namespace tavlo {

namespace {

constexpr int kArrowLeft = 10;
constexpr qreal kArrowSize = 5;
constexpr int kDrawerTextLeft = kArrowLeft + 15;

// Hiding stores both policies as properties on the area and showing reads them back, so a hide
// must come first. Null, or content that is not a scroll area, is left alone.
void ShowScrollBars(QWidget* content, bool show) {
  auto* area = qobject_cast<QAbstractScrollArea*>(content);
  if (!area) return;
  if (show) {
    area->setVerticalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(area->property("tavloVBar").toInt()));
    area->setHorizontalScrollBarPolicy(static_cast<Qt::ScrollBarPolicy>(area->property("tavloHBar").toInt()));
  } else {
    area->setProperty("tavloVBar", static_cast<int>(area->verticalScrollBarPolicy()));
    area->setProperty("tavloHBar", static_cast<int>(area->horizontalScrollBarPolicy()));
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
}

}  // namespace

// ---------------------------------------------------------------- TFeskDrawerTitle

TFeskDrawerTitle::TFeskDrawerTitle(QWidget* parent) : QWidget(parent) {}

void TFeskDrawerTitle::SetIsOpen(bool value) {
  if (value == isOpen_) return;
  isOpen_ = value;
  update();
}

// Both shapes fit a box of 5 x 5: open is a triangle filling the lower right corner, closed is one
// pointing right. paintEvent moves the box into place.
QPolygonF TFeskDrawerTitle::ArrowPath() const {
  if (isOpen_) return QPolygonF({QPointF(0, 5), QPointF(5, 5), QPointF(5, 0)});
  return QPolygonF({QPointF(0, 0), QPointF(0, 5), QPointF(2.5, 2.5)});
}

void TFeskDrawerTitle::SetTitleText(const QString& value) { text_ = value; update(); }
void TFeskDrawerTitle::SetTitleTextSize(qreal value) { textSize_ = value; update(); }
void TFeskDrawerTitle::SetTitleTextColor(TAlphaColor value) { textColor_ = value; update(); }
void TFeskDrawerTitle::SetArrowColor(TAlphaColor value) { arrowColor_ = value; update(); }
void TFeskDrawerTitle::SetFillColor(TAlphaColor value) { fillColor_ = value; update(); }
void TFeskDrawerTitle::SetStrokeColor(TAlphaColor value) { strokeColor_ = value; update(); }
void TFeskDrawerTitle::SetSides(TSides value) { sides_ = value; update(); }

// Acts on release inside the title, so a press can be called off by dragging away. The open flag
// is left to the receiver of OnClick.
void TFeskDrawerTitle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick) {
    OnClick(this);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TFeskDrawerTitle::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(fillColor_));
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(ToQColor(strokeColor_), 1));
  DrawSideLines(p, r, sides_);

  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(ToQColor(arrowColor_));
  p.drawPolygon(ArrowPath().translated(kArrowLeft, (height() - kArrowSize) / 2));

  QFont f = font();
  f.setBold(true);
  // QFont needs a pixel size above 0, so the rounded value is held at 1 or more.
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(textSize_))));
  p.setFont(f);
  p.setPen(ToQColor(textColor_));
  p.drawText(QRectF(kDrawerTextLeft, 0, std::max(0, width() - kDrawerTextLeft), height()),
             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

// ---------------------------------------------------------------- TFeskDrawerItem

TFeskDrawerItem::TFeskDrawerItem(QWidget* parent) : QWidget(parent) {
  drawerTitle_ = new TFeskDrawerTitle(this);
  drawerTitle_->setGeometry(0, 0, width(), 20);
  // The handler is looked up at click time, so it can be set later. It receives the title, not the
  // item, and TitleClicked compares against that.
  drawerTitle_->OnClick = [this](QObject* sender) {
    if (titleClickEvent_) titleClickEvent_(sender);
  };
  contentContainer_ = new QWidget(this);
  auto* layout = new QVBoxLayout(contentContainer_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  resize(width(), drawerTitle_->height());
}

// The previous content is only detached, not deleted, and is left without a parent, so its owner
// must keep track of it. Null leaves the item empty.
void TFeskDrawerItem::SetContentTargetCtrl(QWidget* value) {
  if (contentTargetCtrl_) contentTargetCtrl_->setParent(nullptr);
  contentTargetCtrl_ = value;
  if (value) {
    contentContainer_->layout()->addWidget(value);
    value->show();
  }
}

void TFeskDrawerItem::SetTitleText(const QString& value) {
  if (value != drawerTitle_->TitleText()) drawerTitle_->SetTitleText(value);
}

// Also shrinks the item to its title, which leaves no room for content until the group lays it out
// again. 29.6 becomes 30.
void TFeskDrawerItem::SetTitleHeight(qreal value) {
  const int h = static_cast<int>(std::lround(value));
  drawerTitle_->resize(width(), h);
  resize(width(), h);
}

void TFeskDrawerItem::SetIsOpen(bool value) {
  if (value != drawerTitle_->IsOpen()) drawerTitle_->SetIsOpen(value);
}

void TFeskDrawerItem::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int th = drawerTitle_->height();
  drawerTitle_->setGeometry(0, 0, width(), th);
  contentContainer_->setGeometry(0, th, width(), std::max(0, height() - th));
}

QImage TFeskDrawerItem::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }
QImage TFeskDrawerItem::MakeScreenshotScaleSize(QSizeF scale) { return MakeControlBitmapScaled(this, scale); }

// ---------------------------------------------------------------- TFeskDrawerGroup

TFeskDrawerGroup::TFeskDrawerGroup(QWidget* parent) : QWidget(parent) {}

// Running animations call back into the group, so they are stopped while its members still exist.
TFeskDrawerGroup::~TFeskDrawerGroup() {
  for (auto& a : running_anims_)
    if (a) a->stop();
}

TFeskDrawerItem* TFeskDrawerGroup::AddItem(const QString& title, QWidget* content) {
  auto* item = new TFeskDrawerItem(this);
  item->SetTitleText(title);
  item->SetContentTargetCtrl(content);
  // Set before the item joins the list, because the layout started there stacks items by title
  // height.
  item->SetTitleHeight(30);
  AddItem(item);
  return item;
}

void TFeskDrawerGroup::AddItem(TFeskDrawerItem* item) {
  item->setParent(this);
  item->SetTitleClick([this](QObject* sender) { TitleClicked(sender); });
  item->resize(width(), item->height());
  item->show();
  drawerList_ << item;
  Relayout();
  update();
}

void TFeskDrawerGroup::TitleClicked(QObject* sender) {
  for (TFeskDrawerItem* item : drawerList_)
    if (item->Title() == sender) {
      OpenItem(item);
      return;
    }
}

// Clicking the open item closes it and leaves none open. OnItemOpened is called in that case too,
// and does not wait for the slides to finish.
void TFeskDrawerGroup::OpenItem(TFeskDrawerItem* item) {
  const bool open = !item->IsOpen();
  for (TFeskDrawerItem* other : drawerList_) other->SetIsOpen(other == item && open);
  Relayout();
  if (OnItemOpened) OnItemOpened(item);
}

int TFeskDrawerGroup::OpenItemIndex() const {
  for (int i = 0; i < drawerList_.size(); ++i)
    if (drawerList_[i]->IsOpen()) return i;
  return -1;
}

// An index outside the list, such as -1, closes everything. OnItemOpened is not called.
void TFeskDrawerGroup::SetOpenItemIndex(int value) {
  for (int i = 0; i < drawerList_.size(); ++i) drawerList_[i]->SetIsOpen(i == value);
  Relayout();
}

// Titles up to and including the open item stop at the top, later ones at the bottom. With height
// 400, four titles of 30 and item 1 open, the stops are 0, 30, 340 and 370, which leaves item 1
// the 310 pixels from 30 to 340.
void TFeskDrawerGroup::Relayout() {
  // A new layout takes over from animations still running.
  for (auto& a : running_anims_)
    if (a) a->stop();
  running_anims_.clear();
  // An animation stopped early does not emit finished, so AnimationEnd will not count it down.
  running_ = 0;
  const int n = drawerList_.size();
  const int p = OpenItemIndex();
  aligned_ = false;
  if (p < 0) {
    int y = 0;
    aligns_.clear();
    for (TFeskDrawerItem* item : drawerList_) {
      const int th = static_cast<int>(item->TitleHeight());
      item->setGeometry(0, y, width(), th);
      y += th;
      aligns_ << TAlign::Top;
    }
    aligned_ = true;
    update();
    return;
  }
  int y = 0;
  for (int k = 0; k <= p; ++k) {
    Animate(drawerList_[k], y);
    y += static_cast<int>(drawerList_[k]->TitleHeight());
  }
  int stop = height() - static_cast<int>(drawerList_[n - 1]->TitleHeight());
  for (int k = n - 1; k > p; --k) {
    Animate(drawerList_[k], stop);
    if (k - 1 > p) stop -= static_cast<int>(drawerList_[k - 1]->TitleHeight());
  }
  update();
}

void TFeskDrawerGroup::Animate(TFeskDrawerItem* item, int stopY) {
  // Keeps scroll bars from coming and going while the content's height changes at each step.
  ShowScrollBars(item->ContentTargetCtrl(), false);
  auto* ani = new QVariantAnimation(item);
  ani->setStartValue(item->y());
  ani->setEndValue(stopY);
  // The duration is in seconds, so 0.2 gives 200 ms. The minimum of 1 ms keeps an animation from
  // ending inside start(), which would bring running_ to 0 before the remaining items are counted.
  ani->setDuration(std::max(1, static_cast<int>(std::lround(aniDuration_ * 1000))));
  connect(ani, &QVariantAnimation::valueChanged, this, [this, item](const QVariant& v) {
    item->move(0, v.toInt());
    AnimationStep(item);
  });
  connect(ani, &QVariantAnimation::finished, this, [this, item] { AnimationEnd(item); });
  running_anims_ << ani;
  ++running_;
  ani->start(QAbstractAnimation::DeleteWhenStopped);
}

int TFeskDrawerGroup::NextY(int index) const {
  return index + 1 < drawerList_.size() ? drawerList_[index + 1]->y() : height();
}

// Stretches the open item, and any other still taller than its title, down to the next item's
// current position: at y 30 with the next at 200 it becomes 170 high. Closed items just move.
void TFeskDrawerGroup::AnimationStep(TFeskDrawerItem* item) {
  const int k = drawerList_.indexOf(item);
  if (k < 0) return;
  if (item->height() > item->TitleHeight() || k == OpenItemIndex())
    item->setGeometry(0, item->y(), width(), std::max(static_cast<int>(item->TitleHeight()), NextY(k) - item->y()));
}

void TFeskDrawerGroup::AnimationEnd(TFeskDrawerItem* item) {
  ShowScrollBars(item->ContentTargetCtrl(), true);
  // Placement waits for the last running animation, so no later step moves an item
  // after it.
  if (--running_ <= 0) {
    running_ = 0;
    running_anims_.clear();
    FinalPlacement();
  }
}

void TFeskDrawerGroup::FinalPlacement() {
  const int p = OpenItemIndex();
  aligns_.clear();
  for (int k = 0; k < drawerList_.size(); ++k) {
    if (p < 0) aligns_ << TAlign::Bottom;
    else aligns_ << (k < p ? TAlign::Top : k == p ? TAlign::Client : TAlign::Bottom);
    // ApplyAlignment stacks items by their actual heights, so each is first cut back to its title;
    // the open one is stretched there.
    if (p >= 0) drawerList_[k]->resize(width(), static_cast<int>(drawerList_[k]->TitleHeight()));
  }
  aligned_ = true;
  ApplyAlignment();
}

// Stacks from both ends first, because the open item takes whatever is left between top and
// bottom. That space is held at 0 when the titles need more than the height.
void TFeskDrawerGroup::ApplyAlignment() {
  const int n = drawerList_.size();
  int top = 0, bottom = height();
  for (int k = 0; k < n; ++k)
    if (aligns_.value(k) == TAlign::Top) {
      drawerList_[k]->setGeometry(0, top, width(), drawerList_[k]->height());
      top += drawerList_[k]->height();
    }
  for (int k = n - 1; k >= 0; --k)
    if (aligns_.value(k) == TAlign::Bottom) {
      bottom -= drawerList_[k]->height();
      drawerList_[k]->setGeometry(0, bottom, width(), drawerList_[k]->height());
    }
  for (int k = 0; k < n; ++k)
    if (aligns_.value(k) == TAlign::Client) drawerList_[k]->setGeometry(0, top, width(), std::max(0, bottom - top));
  update();
}

void TFeskDrawerGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // During a slide only the widths follow. The stops still belong to the old height, and the
  // placement after the last slide uses the new one.
  if (aligned_ && running_ == 0) {
    ApplyAlignment();
  } else {
    for (TFeskDrawerItem* item : drawerList_) item->resize(width(), item->height());
  }
}

QImage TFeskDrawerGroup::MakeScreenshotWithNotScenceScale() { return MakeControlBitmap(this); }
QImage TFeskDrawerGroup::MakeScreenshotScaleSize(QSizeF scale) { return MakeControlBitmapScaled(this, scale); }

}  // namespace tavlo
