/*
 * Builds a row of tab widgets from a list of texts, keeps one selected, and paints and scrolls
 * them. SetText and SetDataProvider both end in RebuildTabs, which replaces the tabs and selects
 * the first. A tab reports its click to the bar, which settles selection and layout before it
 * calls the handlers. Two styles spread the tabs evenly; the classic one uses OldLayout, which
 * starts at startIndex_ and shows scroll and menu buttons when the tabs do not fit.
 */
#include "toolkit/tab_button_bar.h"

#include <QAction>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

#include "foundation/ui_services.h"
#include "platform/canvas.h"
#include "toolkit/sides.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

// In milliseconds: the wait before a held scroll button repeats, then the gap between repeats. The
// long first wait lets a short click move by a single tab.
constexpr int kAutoScrollFirstDelay = 1000;
constexpr int kAutoScrollRepeat = 150;
constexpr qreal kLabelPadding = 4;

// An open outline along the chosen sides of a rectangle; a rounded corner is drawn
// whenever one of its two sides is.
QPainterPath SidesPath(const QRectF& r, qreal radius, TCorners corners, TSides sides) {
  // A corner may take at most half the shorter side, or the arcs would overlap: a 100 by 30
  // rectangle limits a radius of 20 to 15.
  radius = std::min(radius, std::min(r.width(), r.height()) / 2);
  auto rad = [&](TCorner c) { return corners.testFlag(c) ? std::max<qreal>(radius, 0) : 0.0; };
  const qreal tl = rad(TCorner::TopLeft), tr = rad(TCorner::TopRight);
  const qreal br = rad(TCorner::BottomRight), bl = rad(TCorner::BottomLeft);
  struct Segment {
    bool drawn;
    QPointF from;
    std::function<void(QPainterPath&)> draw;
  };
  const bool top = sides.Contains(TSide::Top), right = sides.Contains(TSide::Right),
             bottom = sides.Contains(TSide::Bottom), left = sides.Contains(TSide::Left);
  auto line = [](QPointF to) { return [to](QPainterPath& p) { p.lineTo(to); }; };
  // Qt counts angles counter-clockwise from three o'clock, so a sweep of -90 runs clockwise: the
  // top right arc goes from 90 to 0. A square corner has an empty box and gets a line of no
  // length.
  auto arc = [](QRectF box, qreal start, QPointF to) {
    return [box, start, to](QPainterPath& p) {
      if (box.width() > 0) p.arcTo(box, start, -90); else p.lineTo(to);
    };
  };
  // Clockwise from the top left, each side followed by the corner at its end. Every segment starts
  // where the one before it stops, which lets neighbours join into one stroke.
  const Segment segments[] = {
      {top, {r.left() + tl, r.top()}, line({r.right() - tr, r.top()})},
      {top || right, {r.right() - tr, r.top()},
       arc({r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr}, 90, {r.right(), r.top() + tr})},
      {right, {r.right(), r.top() + tr}, line({r.right(), r.bottom() - br})},
      {right || bottom, {r.right(), r.bottom() - br},
       arc({r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br}, 0, {r.right() - br, r.bottom()})},
      {bottom, {r.right() - br, r.bottom()}, line({r.left() + bl, r.bottom()})},
      {bottom || left, {r.left() + bl, r.bottom()},
       arc({r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl}, 270, {r.left(), r.bottom() - bl})},
      {left, {r.left(), r.bottom() - bl}, line({r.left(), r.top() + tl})},
      {left || top, {r.left(), r.top() + tl}, arc({r.left(), r.top(), 2 * tl, 2 * tl}, 180, {r.left() + tl, r.top()})},
  };
  QPainterPath path;
  bool penDown = false;
  for (const Segment& s : segments) {
    if (!s.drawn) {
      penDown = false;
      continue;
    }
    // The pen moves only after a gap. With all sides but the bottom chosen, the path breaks after
    // the bottom right corner and resumes at the bottom left one.
    if (!penDown) path.moveTo(s.from);
    s.draw(path);
    penDown = true;
  }
  return path;
}

}  // namespace

// The scroll and menu buttons of the classic style: a black triangle pointing left,
// turned by the button's angle.
class TTabScrollButton : public TLSSpeedButton {
 public:
  // The angle turns the triangle clockwise: 0 points left, 180 right, 270 down. A step of -1 or +1
  // scrolls; 0 marks the menu button.
  TTabScrollButton(TLsTabButtonBar* bar, int angle, int step) : TLSSpeedButton(bar), bar_(bar), angle_(angle), step_(step) {}

 protected:
  void paintEvent(QPaintEvent* event) override {
    TLSSpeedButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(angle_);
    painter.translate(-width() / 2.0, -height() / 2.0);
    // Truncating keeps the box on whole pixels: a 30 pixel button gives 11.5, hence 11.
    const QRectF box(std::trunc((width() - 7) / 2.0), std::trunc((height() - 7) / 2.0), 7, 7);
    QPainterPath path;
    path.moveTo(box.left() + box.width() / 3, box.top() + box.height() / 2);
    path.lineTo(box.right() - box.width() / 3, box.top() + box.height() / 4);
    path.lineTo(box.right() - box.width() / 3, box.bottom() - box.height() / 4);
    path.closeSubpath();
    painter.fillPath(path, QColor(0, 0, 0));
  }
  void mousePressEvent(QMouseEvent* event) override {
    TLSSpeedButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // The menu opens at the press. A scroll button only starts its timer here; the step of a plain
    // click follows at the release, and only inside the button.
    if (step_ == 0) bar_->ShowMenu(); else bar_->ScrollPress(step_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    TLSSpeedButton::mouseReleaseEvent(event);
    if (step_ == 0 || event->button() != Qt::LeftButton) return;
    bar_->ScrollRelease();
    if (rect().contains(event->position().toPoint())) bar_->ScrollClick(step_);
  }

 private:
  TLsTabButtonBar* bar_;
  int angle_;
  int step_;
};

// ---------------------------------------------------------------- TLsTabButton

TLsTabButton::TLsTabButton(TLsTabButtonBar* bar) : QWidget(bar), bar_(bar) {
  setAttribute(Qt::WA_Hover);
}

// Serves both measuring and painting, so textWidth_ matches what is drawn. The pixel size is
// rounded and kept at 1 or more: 12.5 gives 13, 0.2 gives 1.
QFont TLsTabButton::TextFont() const {
  QFont f = font();
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(textSize_))));
  return f;
}

// Must run after a change of text or size, since ValdateNow relies on the stored width.
void TLsTabButton::MeasureText() { textWidth_ = QFontMetricsF(TextFont()).horizontalAdvance(text_); }

void TLsTabButton::SetText(const QString& value) {
  text_ = value;
  MeasureText();
  update();
}

void TLsTabButton::SetTextSize(qreal value) {
  textSize_ = value;
  MeasureText();
  update();
}

void TLsTabButton::SetTextColor(TAlphaColor value) {
  textColor_ = value;
  update();
}

void TLsTabButton::SetIcon(const QPixmap& value) {
  icon_ = value;
  update();
}

// A tab without an icon falls back to its text, so it is not blank, and leaves isIconOnly_ as it
// was. Set the icon first: SetIcon alone does not switch a text tab over.
void TLsTabButton::SetIsIconOnly(bool value) {
  if (icon_.isNull()) {
    textVisible_ = true;
    imageVisible_ = false;
    update();
    return;
  }
  isIconOnly_ = value;
  imageVisible_ = value;
  textVisible_ = !value;
  update();
}

// Rounds up to whole pixels: a text 41.3 wide gives a tab of 62.
void TLsTabButton::ValdateNow() { resize(static_cast<int>(std::ceil(textWidth_ + 20)), height()); }

void TLsTabButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (selected_) {
    textColor_ = bar_->TextColor();
    mouseState_ = TMouseState::MsNone;
  } else {
    textColor_ = bar_->HoverColor();
    mouseState_ = TMouseState::MsOver;
  }
  update();
}

void TLsTabButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  textColor_ = bar_->TextColor();
  mouseState_ = TMouseState::MsOut;
  update();
}

void TLsTabButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) event->accept(); else QWidget::mousePressEvent(event);
}

void TLsTabButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    // The handlers behind this call may replace all tabs, this one included. It lives on until the
    // event loop deletes it, but nothing more should be done with it here.
    bar_->TabClicked(this);
    return;
  }
  QWidget::mouseReleaseEvent(event);
}

void TLsTabButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const TLsTabButtonBar& bar = *bar_;
  QRectF r = QRectF(rect());
  const int count = bar.items_.size();
  const int index = bar.items_.indexOf(this);
  const QPen stroke(ToQColor(bar.borderColor_), 1);
  switch (bar.style_) {
    case TLsTabButtonBarStyle::tsButton: {
      // Half a pixel inwards centres the 1 pixel pen on the edge pixels, which keeps straight
      // lines sharp.
      r.adjust(0.5, 0.5, -0.5, -0.5);
      TSides sides{TSide::Top, TSide::Bottom};
      TCorners corners;
      qreal radius = bar.radius_;
      const bool first = index == 0, last = index == count - 1;
      if (count == 1) {
        sides.Include(TSide::Right);
        corners = AllCorners();
      } else if (first) {
        sides.Include(TSide::Left);
        corners = TCorners(TCorner::TopLeft) | TCorner::BottomLeft;
      } else if (last && count == 2) {
        sides = AllSides();
        corners = AllCorners();
      } else if (last) {
        sides.Include(TSide::Right);
        corners = TCorners(TCorner::TopRight) | TCorner::BottomRight;
      } else {
        radius = 0;
      }
      const TAlphaColor fill = selected_ ? bar.selColor_ : bar.itemColor_;
      p.fillPath(MakeRectPath(r, radius, radius, corners), ToQColor(fill));
      p.setPen(stroke);
      p.setBrush(Qt::NoBrush);
      p.drawPath(SidesPath(r, radius, corners, sides));
      // Middle tabs draw the dividers, the last of them on both edges. With 4 tabs, tab 1 draws
      // the joint 0-1, and tab 2 the joints 1-2 and 2-3.
      if (!first && !last) {
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left(), r.bottom()));
        if (index == count - 2) p.drawLine(QPointF(r.right(), r.top()), QPointF(r.right(), r.bottom()));
      }
      break;
    }
    case TLsTabButtonBarStyle::tsFlat:
      if (bar.bottomLineVisible_) p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), ToQColor(bar.selColor_));
      if (selected_) p.fillRect(QRectF(r.left(), r.bottom() - 4, r.width(), 4), ToQColor(bar.selColor_));
      break;
    case TLsTabButtonBarStyle::tsOld: {
      // The layout gives every tab the extra pixel towards the base line; only the
      // selected one paints it.
      r.adjust(0.5, 0.5, -0.5, -0.5);
      const bool down = bar.direction_ == TTabBarDirection::DrBottom;
      if (!selected_) {
        // Leaves one row free, so the base line that the bar paints beneath its children shows
        // along an unselected tab.
        if (down) r.setTop(r.top() + 1); else r.setBottom(r.bottom() - 1);
      }
      const TCorners corners = down ? TCorners(TCorner::BottomLeft) | TCorner::BottomRight
                                    : TCorners(TCorner::TopLeft) | TCorner::TopRight;
      // The side facing the base line stays open, so the selected tab has no border there.
      const TSides sides{TSide::Left, TSide::Right, down ? TSide::Bottom : TSide::Top};
      TAlphaColor fill = bar.itemColor_;
      if (selected_) fill = bar.selColor_;
      else if (mouseState_ == TMouseState::MsOver) fill = bar.itemOverColor_;
      p.fillPath(MakeRectPath(r, bar.radius_, bar.radius_, corners), ToQColor(fill));
      p.setPen(stroke);
      p.setBrush(Qt::NoBrush);
      p.drawPath(SidesPath(r, bar.radius_, corners, sides));
      break;
    }
  }
  if (imageVisible_ && !icon_.isNull()) {
    // The logical size centres high-density pixmaps correctly: 64 pixels at a ratio of 2 count as
    // 32, which puts the icon at x 44 in a tab 120 wide.
    const QSizeF s = icon_.deviceIndependentSize();
    p.drawPixmap(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), icon_);
  }
  if (textVisible_) {
    p.setFont(TextFont());
    p.setPen(ToQColor(textColor_));
    const QRectF box = QRectF(rect()).adjusted(kLabelPadding, 0, -kLabelPadding, 0);
    const QString shown = QFontMetricsF(p.font()).elidedText(text_, Qt::ElideRight, box.width());
    p.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
}

// ---------------------------------------------------------------- TLsTabButtonBar

TLsTabButtonBar::TLsTabButtonBar(QWidget* parent) : QWidget(parent) {
  resize(100, 30);
  textSize_ = GetSysDefaultFontSize();
}

TLsTabButtonBar::~TLsTabButtonBar() {
  if (autoScrollTimer_) autoScrollTimer_->stop();
}

void TLsTabButtonBar::SetText(const QString& value) {
  if (value == text_) return;
  text_ = value;
  // Reset before the rebuild, because RebuildMenu takes its entries from the items while this flag
  // is set.
  hasDataProvider_ = false;
  dataProvider_.clear();
  // Strict split at commas; a double-quoted part may hold a comma.
  QStringList parts;
  // An empty text gives no tabs, whereas a lone comma gives two blank ones.
  if (!value.isEmpty()) {
    QString part;
    bool quoted = false;
    for (int i = 0; i < value.size(); ++i) {
      const QChar c = value[i];
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: "x""y" gives x"y. Other quotes only switch
        // the mode and are dropped. Without a closing quote, the rest, commas included, belongs to
        // the last part.
        if (quoted && i + 1 < value.size() && value[i + 1] == '"') {
          part += c;
          ++i;
        } else {
          quoted = !quoted;
        }
      } else if (c == ',' && !quoted) {
        parts << part;
        part.clear();
      } else {
        part += c;
      }
    }
    parts << part;
  }
  RebuildTabs(parts);
}

// Unlike SetText, this rebuilds even when the texts are unchanged, since the data objects may
// differ. The items are stored first because RebuildMenu reads them.
void TLsTabButtonBar::SetDataProvider(std::vector<TItemData> items) {
  dataProvider_ = std::move(items);
  hasDataProvider_ = true;
  QStringList texts;
  for (const TItemData& item : dataProvider_) texts << item.Text;
  text_ = texts.join(',');
  // One tab per item: the joined text is not split again, so a comma or a quote
  // inside an item's text cannot change the number of tabs.
  RebuildTabs(texts);
  for (int i = 0; i < items_.size(); ++i) items_[i]->SetTagObject(dataProvider_[i].Data);
  if (style_ == TLsTabButtonBarStyle::tsOld) RebuildMenu();
}

// Replaces all tabs with painting switched off, so no half-built row appears. Selecting the first
// new tab runs OnSelected with 0, then OnChange; with no texts nothing is selected and neither
// runs.
void TLsTabButtonBar::RebuildTabs(const QStringList& texts) {
  startIndex_ = 0;
  setUpdatesEnabled(false);
  // A selection or click handler may replace the tabs while the clicked tab is
  // still handling its mouse release: the old tabs leave the bar now and are
  // freed once control is back in the event loop.
  for (TLsTabButton* tab : items_) {
    tab->hide();
    tab->SetTagObject(nullptr);
    tab->deleteLater();
  }
  items_.clear();
  selItem_ = nullptr;
  for (int i = 0; i < texts.size(); ++i) items_ << CreateButton(texts[i], i, texts.size());
  OldLayout();
  // Icons must come before the icon-only loop below, which a tab without an icon does not follow.
  UpdateIcons();
  RebuildMenu();
  for (TLsTabButton* tab : items_) tab->SetIsIconOnly(isIconOnly_);
  if (!items_.isEmpty()) SetSelectedItem(items_.first());
  setUpdatesEnabled(true);
  update();
}

TLsTabButton* TLsTabButtonBar::CreateButton(const QString& text, int index, int count) {
  auto* tab = new TLsTabButton(this);
  // The count is at least 1, as the caller loops over the texts. The result equals LayoutEven: 100
  // pixels for 3 tabs give 33 each, with 1 left over.
  const int w = width() / count;
  tab->setGeometry(index * w, 0, w, height());
  // Set before SetText, which measures the text with this size.
  tab->textSize_ = textSize_;
  tab->SetText(text);
  tab->tabIndex_ = index;
  tab->SetTextColor(textColor_);
  FitLabel(tab);
  tab->show();
  return tab;
}

void TLsTabButtonBar::FitLabel(TLsTabButton* tab) { tab->update(); }

void TLsTabButtonBar::LayoutEven() {
  if (items_.isEmpty()) return;
  const int w = width() / items_.size();
  for (int i = 0; i < items_.size(); ++i) {
    // The classic layout may have hidden some tabs, so each is shown again as well.
    items_[i]->setGeometry(i * w, 0, w, height());
    items_[i]->show();
  }
}

// Places the classic tabs in three steps: the width they need, the room left once any overflow
// buttons are placed, then each tab from startIndex_ on, left to right.
void TLsTabButtonBar::OldLayout() {
  if (style_ != TLsTabButtonBarStyle::tsOld) return;
  qreal x = contentsMargins().left();
  const int n = items_.size();
  qreal w = itemWidth_;
  qreal needed = 0;
  // Here needed equals the width, so nothing overflows and the tabs shrink instead: 4 tabs of 120
  // in a bar of 300 become 75 each.
  if (showAllItems_) {
    needed = width();
    if (n > 0 && width() < n * itemWidth_) w = static_cast<qreal>(width()) / n;
  } else if (monospaced_) {
    needed = n * itemWidth_;
  } else {
    for (TLsTabButton* tab : items_) {
      tab->ValdateNow();
      needed += tab->width() - 1;
    }
  }
  qreal a = 0;
  if (width() >= needed) {
    for (TLSSpeedButton* b : {leftBtn_, rightBtn_, menuButton_})
      if (b) b->hide();
    a = needed;
  } else {
    // The right limit moves inwards with each button. In a bar 300 by 30 with 30 pixel buttons,
    // the menu button starts at 270 and the right one at 240. The tabs get 30 to 240, where only
    // one of 120 fits.
    a = width();
    if (leftBtn_) {
      leftBtn_->show();
      x += leftBtn_->width();
    }
    if (menuButton_) {
      menuButton_->setGeometry(static_cast<int>(a - height()), 0, height(), height());
      menuButton_->show();
      a -= menuButton_->width();
    }
    if (rightBtn_) {
      rightBtn_->setGeometry(static_cast<int>(a - rightBtn_->width()), 0, rightBtn_->width(), height());
      rightBtn_->show();
      a -= rightBtn_->width();
    }
  }
  // Tabs reach one pixel past their extent towards the base line; see the painting.
  const bool down = direction_ == TTabBarDirection::DrBottom;
  const int top = down ? 0 : 2;
  const int bottom = down ? height() - 2 : height();
  for (int i = 0; i < n; ++i) {
    TLsTabButton* tab = items_[i];
    if (i < startIndex_) {
      tab->hide();
      continue;
    }
    const qreal right = x + (monospaced_ ? w : tab->width());
    // Rounding both edges down, rather than the width, keeps fractions from adding up to gaps.
    // With w at 33.33 the first tab covers 0 to 33 and the second 32 to 65.
    tab->setGeometry(static_cast<int>(std::floor(x)), top, static_cast<int>(std::floor(right) - std::floor(x)),
                     bottom - top);
    // A tab that would be cut off at the right is hidden whole.
    tab->setVisible(right <= a);
    // Neighbours share one pixel column, so their borders fall together as one line.
    x = right - 1;
  }
  update();
}

// Walks back from the last tab to find how far scrolling may go before the tail is in view. With
// 210 pixels free and 4 tabs of 120, tab 3 leaves 90 and tab 2 no longer fits, so the largest
// start is 3. If all fit, it is 0.
int TLsTabButtonBar::ClampStart(int value) const {
  qreal a = width();
  if (leftBtn_ && !leftBtn_->isHidden()) {
    a -= leftBtn_->width();
    if (rightBtn_) a -= rightBtn_->width();
    if (menuButton_) a -= menuButton_->width();
  }
  int largest = 0;
  for (int k = items_.size() - 1; k >= 0; --k) {
    a -= items_[k]->width();
    if (a < 0) {
      largest = k + 1;
      break;
    }
  }
  return std::min(std::max(value, 0), largest);
}

void TLsTabButtonBar::SetStartIndex(int value) {
  const int v = ClampStart(value);
  if (v == startIndex_) return;
  startIndex_ = v;
  OldLayout();
}

int TLsTabButtonBar::SelectedIndex() const { return items_.indexOf(selItem_); }

void TLsTabButtonBar::SetSelectedIndex(int value) {
  // An empty bar has nothing to select.
  if (items_.isEmpty()) return;
  // Values out of range pick the nearest end: with 3 tabs, -1 selects 0 and 9 selects 2.
  SetSelectedItem(items_[std::clamp(value, 0, static_cast<int>(items_.size()) - 1)]);
  update();
}

// Ignores the tab already selected and tabs of another bar, so the handlers run only on a change.
// Null clears the selection and reports index -1.
void TLsTabButtonBar::SetSelectedItem(TLsTabButton* value) {
  if (value == selItem_ || (value && !items_.contains(value))) return;
  selItem_ = value;
  for (TLsTabButton* tab : items_) {
    tab->selected_ = tab == value;
    // This also takes the hover colour off a tab just clicked.
    tab->SetTextColor(textColor_);
  }
  KeepSelectedInView();
  OldLayout();
  update();
  // Handlers run last, with selection and layout settled, because they may call back into the bar
  // and even replace the tabs.
  if (OnSelected) OnSelected(this, items_.indexOf(value));
  if (OnChange) OnChange(this);
}

void TLsTabButtonBar::KeepSelectedInView() {
  if (style_ != TLsTabButtonBarStyle::tsOld || showAllItems_ || !selItem_) return;
  for (TLsTabButton* tab : items_) tab->ValdateNow();
  OldLayout();
  // isHidden reflects what the layout decided even while the bar is not on screen, when isVisible
  // would be false.
  if (!selItem_->isHidden()) return;
  const int index = items_.indexOf(selItem_);
  if (index < startIndex_) {
    startIndex_ = index;
  } else {
    qreal a = width();
    auto margins = [](QWidget* w) { return w->contentsMargins(); };
    if (leftBtn_ && !leftBtn_->isHidden()) a -= leftBtn_->width() + margins(leftBtn_).right() + margins(leftBtn_).left();
    if (rightBtn_ && !rightBtn_->isHidden()) a -= rightBtn_->width() + margins(rightBtn_).left();
    if (menuButton_ && !menuButton_->isHidden())
      a -= menuButton_->width() + margins(menuButton_).left() + margins(menuButton_).right();
    // Walks back from the selected tab so that it becomes the last one that fits. With 310 pixels
    // free, tabs of 120 and index 3, tabs 3 and 2 leave 70 and tab 1 does not fit, so the start
    // becomes 2.
    for (int k = index; k >= 0; --k) {
      a -= items_[k]->width();
      if (a < 0) {
        startIndex_ = k + 1;
        break;
      }
    }
  }
  OldLayout();
}

// A click on the selected tab still reaches OnItemClick, although the selection handlers stay
// silent.
void TLsTabButtonBar::TabClicked(TLsTabButton* tab) {
  SetSelectedItem(tab);
  // A selection handler that replaced the tabs has made this click stale.
  if (!items_.contains(tab)) return;
  if (OnItemClick) OnItemClick(tab, tab->TagObject());
}

void TLsTabButtonBar::SetStyle(TLsTabButtonBarStyle value) {
  style_ = value;
  for (TLsTabButton* tab : items_) FitLabel(tab);
  if (value == TLsTabButtonBarStyle::tsOld) {
    // The buttons must exist before OldLayout runs, which places only those it finds.
    CreateOverflowButtons();
    RebuildMenu();
  } else {
    for (TLSSpeedButton* b : {leftBtn_, rightBtn_, menuButton_})
      if (b) b->hide();
  }
  if (value == TLsTabButtonBarStyle::tsOld) OldLayout(); else LayoutEven();
  RepaintTabs();
}

void TLsTabButtonBar::CreateOverflowButtons() {
  if (leftBtn_) return;
  const int h = height();
  leftBtn_ = new TTabScrollButton(this, 0, -1);
  leftBtn_->setGeometry(0, 0, h, h);
  rightBtn_ = new TTabScrollButton(this, 180, +1);
  rightBtn_->setGeometry(width() - h, 0, h, h);
  menuButton_ = new TTabScrollButton(this, 270, 0);
  menuButton_->setGeometry(width() - h, 0, h, h);
  for (TLSSpeedButton* b : {leftBtn_, rightBtn_, menuButton_}) {
    b->SetBackgroundColor(0xFF000000);
    b->hide();
  }
}

// The menu is first made for the classic style, then kept in step with the tabs in every style. An
// entry's position is the tab's index, which MenuChosen relies on.
void TLsTabButtonBar::RebuildMenu() {
  if (!popupMenu_) {
    if (style_ != TLsTabButtonBarStyle::tsOld) return;
    popupMenu_ = new QMenu(this);
  }
  popupMenu_->clear();
  const int n = hasDataProvider_ ? static_cast<int>(dataProvider_.size()) : items_.size();
  for (int i = 0; i < n; ++i) {
    const QString text = hasDataProvider_ ? dataProvider_[i].Text : items_[i]->Text();
    QAction* action = popupMenu_->addAction(text);
    action->setData(i);
    connect(action, &QAction::triggered, this, [this, i] { MenuChosen(i); });
  }
}

void TLsTabButtonBar::ShowMenu() {
  if (!popupMenu_ || !menuButton_) return;
  // bottomLeft is the last row inside the button, so one more puts the menu right below it: y 30
  // for a height of 30.
  const QPoint corner = direction_ == TTabBarDirection::DrTop ? menuButton_->rect().bottomLeft() + QPoint(0, 1)
                                                              : menuButton_->rect().topLeft();
  popupMenu_->popup(menuButton_->mapToGlobal(corner));
}

void TLsTabButtonBar::MenuChosen(int index) {
  if (index < 0 || index >= items_.size()) return;
  if (items_[index] != selItem_) SetSelectedItem(items_[index]);
  // Needed when the chosen tab was already selected but scrolled out of view: selecting it again
  // changes nothing, so the scrolling happens here.
  if (selItem_ && selItem_->isHidden()) SetStartIndex(items_.indexOf(selItem_));
}

bool TLsTabButtonBar::FirstTabVisible() const { return !items_.isEmpty() && !items_.first()->isHidden(); }
bool TLsTabButtonBar::LastTabVisible() const { return !items_.isEmpty() && !items_.last()->isHidden(); }

void TLsTabButtonBar::ScrollClick(int step) {
  if (items_.isEmpty()) return;
  if (step < 0 && FirstTabVisible()) return;
  if (step > 0 && LastTabVisible()) return;
  SetStartIndex(startIndex_ + step);
}

void TLsTabButtonBar::ScrollPress(int step) {
  autoScrollStep_ = step;
  autoScrollTimer_ = std::make_unique<QTimer>();
  autoScrollTimer_->setInterval(kAutoScrollFirstDelay);
  connect(autoScrollTimer_.get(), &QTimer::timeout, this, [this] { AutoScrollTick(); });
  autoScrollTimer_->start();
}

void TLsTabButtonBar::ScrollRelease() { autoScrollTimer_.reset(); }

// Each tick moves by one tab and restarts the timer, now with the short interval, only while there
// is more to show in that direction. At the end the timer stays stopped but exists until the
// release.
void TLsTabButtonBar::AutoScrollTick() {
  if (!autoScrollTimer_) return;
  autoScrollTimer_->stop();
  SetStartIndex(startIndex_ + autoScrollStep_);
  if ((autoScrollStep_ < 0 && startIndex_ > 0) || (autoScrollStep_ > 0 && !LastTabVisible())) {
    autoScrollTimer_->setInterval(kAutoScrollRepeat);
    autoScrollTimer_->start();
  }
}

void TLsTabButtonBar::wheelEvent(QWheelEvent* event) {
  // Without overflow the base class gets the event, so a parent can scroll instead.
  if (style_ != TLsTabButtonBarStyle::tsOld || showAllItems_ || !leftBtn_ || leftBtn_->isHidden()) {
    QWidget::wheelEvent(event);
    return;
  }
  SetStartIndex(startIndex_ + (event->angleDelta().y() > 0 ? -1 : 1));
  // Taken even when the start could not move, so the surroundings do not begin to scroll at either
  // end.
  event->accept();
}

void TLsTabButtonBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (style_ == TLsTabButtonBarStyle::tsOld) OldLayout(); else LayoutEven();
}

void TLsTabButtonBar::paintEvent(QPaintEvent*) {
  if (style_ != TLsTabButtonBarStyle::tsOld || !selItem_) return;
  QPainter p(this);
  p.fillRect(rect(), ToQColor(backgroundColor_));
  p.setPen(QPen(ToQColor(borderColor_), 1));
  if (selItem_->isHidden()) {
    p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    return;
  }
  // The line runs along the edge the tabs stand on, centred in its pixel row: 29.5 for DrTop at a
  // height of 30. Its two pieces leave out the selected tab, which so appears open to the content.
  const qreal y = direction_ == TTabBarDirection::DrTop ? height() - 0.5 : 0.5;
  p.drawLine(QPointF(0, y), QPointF(selItem_->x(), y));
  p.drawLine(QPointF(selItem_->x() + selItem_->width(), y), QPointF(width(), y));
}

// Returns the tab's data object, so null means no tab there or one without data. A tab's left and
// right edges do not count; where classic tabs overlap, the lower index wins.
QObject* TLsTabButtonBar::GetItemWithMousePoint(qreal x, qreal y) const {
  for (int i = std::max(startIndex_, 0); i < items_.size(); ++i) {
    const TLsTabButton* tab = items_[i];
    if (tab->x() < x && x < tab->x() + tab->width() && y >= 0 && y <= height()) return tab->TagObject();
  }
  return nullptr;
}

// Surplus icons are ignored, and tabs beyond the list keep the icon they have.
void TLsTabButtonBar::UpdateIcons() {
  for (int i = 0; i < std::min(items_.size(), iconItems_.size()); ++i) items_[i]->SetIcon(iconItems_[i]);
}

void TLsTabButtonBar::RepaintTabs() {
  for (TLsTabButton* tab : items_) tab->update();
}

void TLsTabButtonBar::SetDirection(TTabBarDirection value) { direction_ = value; update(); }
void TLsTabButtonBar::SetShowAllItems(bool value) { showAllItems_ = value; OldLayout(); }
void TLsTabButtonBar::SetRadius(qreal value) { radius_ = value; RepaintTabs(); }
void TLsTabButtonBar::SetIsIconOnly(bool value) {
  isIconOnly_ = value;
  for (TLsTabButton* tab : items_) tab->SetIsIconOnly(value);
}
// Hovering changes each tab's own copy of this colour, so the value is handed to every tab; a
// repaint alone would not pass it on.
void TLsTabButtonBar::SetTextColor(TAlphaColor value) {
  textColor_ = value;
  for (TLsTabButton* tab : items_) tab->SetTextColor(value);
}
// The bar repaints too, because it draws the base line in this colour.
void TLsTabButtonBar::SetBorderColor(TAlphaColor value) { borderColor_ = value; RepaintTabs(); update(); }
void TLsTabButtonBar::SetSelColor(TAlphaColor value) { selColor_ = value; RepaintTabs(); }
void TLsTabButtonBar::SetBackgroundColor(TAlphaColor value) { backgroundColor_ = value; update(); }
void TLsTabButtonBar::SetColor(TAlphaColor value) { color_ = value; RepaintTabs(); }
void TLsTabButtonBar::SetBottomLineVisible(bool value) { bottomLineVisible_ = value; RepaintTabs(); }

}  // namespace tavlo
