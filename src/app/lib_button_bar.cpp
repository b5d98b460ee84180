/*
 * Draws the tab strip above the library area and turns clicks on it into library type and expand
 * state changes. TLibBarRect is the painted, clickable surface used for the title, tabs and layout
 * button; its OnClick leads to TabClick or Btn_LayoutClick, which set the state, restyle the bar
 * and call the owner's callbacks. SetLibType and SetLibsExpandState do the same from code. Tabs
 * sit in tabs_ by type but are placed in kVisualOrder, so the two orders must not be mixed up. No
 * tab looks selected until SetLibType or a click has run.
 */
#include "app/lib_button_bar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

#include "foundation/message_strs.h"
#include "toolkit/hint_manager.h"

namespace tavlo {

namespace {

constexpr int kTitleHeight = 24;
constexpr int kTabWidth = 35;
constexpr int kTabLeft = 6;
constexpr int kButtonSize = 15;
constexpr int kButtonRightMargin = 4;
constexpr TAlphaColor kTitleFill = 0xFFD9D9D9;
constexpr TAlphaColor kSelectedFill = 0xFFFAFAFA;
constexpr TAlphaColor kButtonFill = 0xFFF0F0F0;
constexpr TAlphaColor kButtonHoverFill = 0xFFDDDDDD;

// Visual order from the left; the tags are the types they select.
constexpr TLibType kVisualOrder[] = {TLibType::LtCom, TLibType::LtIcon, TLibType::LtUserLibs,
                                     TLibType::LtMaster};

// fromRgba keeps the alpha byte; the plain QColor(QRgb) constructor would drop it and paint the
// unselected tabs' zero fill as opaque black.
QColor ToColor(TAlphaColor c) { return QColor::fromRgba(c); }

QLabel* MakePicture(QWidget* parent, const QPixmap& picture, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  label->setPixmap(picture);
  label->setFixedSize(picture.size());
  // The picture lets the mouse through, so the press and release reach the TLibBarRect below it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

TFeskMessageID TabMessage(TLibType type) {
  switch (type) {
    case TLibType::LtCom: return TFeskMessageID::msgComs;
    case TLibType::LtIcon: return TFeskMessageID::msgIcon;
    case TLibType::LtUserLibs: return TFeskMessageID::msgUserLib;
    case TLibType::LtMaster: return TFeskMessageID::msgMaster;
  }
  // Reached only by a value outside the four types, which falls back to the components caption.
  return TFeskMessageID::msgComs;
}

}  // namespace

// ---- pictures ----

QPixmap LibTabPicture(TLibType type, bool checked) {
  QPixmap picture(16, 16);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = checked ? QColor(0x1E, 0x88, 0xE5) : QColor(0x66, 0x66, 0x66);
  p.setPen(QPen(ink, 1.2));
  p.setBrush(Qt::NoBrush);
  switch (type) {
    case TLibType::LtCom:  // four blocks
      // The remainder picks the column and the quotient the row: i = 3 starts at 8.5, 8.5, one
      // unit clear of its neighbours.
      for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(2.5 + (i % 2) * 6, 2.5 + (i / 2) * 6, 5, 5), 1, 1);
      break;
    case TLibType::LtIcon: {  // a star
      QPainterPath star;
      for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the outer and inner radius; starting at
        // -90 degrees puts the first tip straight up, at 8, 2.
        const double r = i % 2 == 0 ? 6.5 : 2.8;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8.5 + r * std::sin(a));
        if (i == 0) star.moveTo(pt); else star.lineTo(pt);
      }
      star.closeSubpath();
      p.drawPath(star);
      break;
    }
    case TLibType::LtUserLibs:  // a stack of books
      p.drawRect(QRectF(2.5, 3.5, 3, 10));
      p.drawRect(QRectF(6.5, 3.5, 3, 10));
      p.save();
      p.translate(12, 4);
      p.rotate(15);
      p.drawRect(QRectF(-1.5, 0, 3, 9.5));
      p.restore();
      break;
    case TLibType::LtMaster:  // two layered sheets
      p.drawRect(QRectF(5.5, 2.5, 8, 8));
      // The front sheet is filled to cover the edges of the sheet behind it.
      p.setBrush(checked ? QColor(0xE3, 0xF0, 0xFC) : QColor(0xF5, 0xF5, 0xF5));
      p.drawRect(QRectF(2.5, 5.5, 8, 8));
      break;
  }
  return picture;
}

QPixmap LibLayoutPicture(bool restore) {
  QPixmap picture(kButtonSize, kButtonSize);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.2));
  // Enlarge: arrows out to the corners; restore: arrows in from them.
  const QPointF a = restore ? QPointF(6, 6) : QPointF(3, 3);
  const QPointF b = restore ? QPointF(9, 9) : QPointF(12, 12);
  // Both pictures share these shafts; the restore flag moves just the corners of the heads.
  p.drawLine(QPointF(3, 3), QPointF(6, 6));
  p.drawLine(QPointF(9, 9), QPointF(12, 12));
  p.drawPolyline(QPolygonF{a + QPointF(0, 3), a, a + QPointF(3, 0)});
  p.drawPolyline(QPolygonF{b - QPointF(0, 3), b, b - QPointF(3, 0)});
  return picture;
}

// ---- rectangles ----

TLibBarRect::TLibBarRect(QWidget* parent, bool roundedTop) : QWidget(parent), roundedTop_(roundedTop) {}

void TLibBarRect::SetFill(TAlphaColor fill) {
  fill_ = fill;
  update();
}

void TLibBarRect::SetStroke(TAlphaColor stroke) {
  stroke_ = stroke;
  update();
}

void TLibBarRect::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The half-pixel inset centres a one-pixel line on the pixels. A rounded tab reaches 4 pixels
  // below the widget: at height 24 the path ends at 28 and its lower corners begin to curve at 25,
  // outside the clip, so the bottom looks square.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, roundedTop_ ? 4 : -0.5);
  QPainterPath path;
  path.addRoundedRect(r, roundedTop_ ? 3 : 0, roundedTop_ ? 3 : 0);
  p.setClipRect(rect());
  p.fillPath(path, ToColor(fill_));
  if (qAlpha(stroke_) != 0) {
    p.setPen(ToColor(stroke_));
    p.drawPath(path);
  }
}

void TLibBarRect::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->setAccepted(OnClick != nullptr);
}

void TLibBarRect::mouseReleaseEvent(QMouseEvent* event) {
  // A click needs the left button pressed and released within the rectangle; dragging out before
  // the release cancels it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  // Cleared before the callback, so code run from it finds no press pending.
  pressed_ = false;
  if (click && OnClick) OnClick();
}

// ---- bar ----

TFrame_LibButtonBar::TFrame_LibButtonBar(QWidget* owner) : QWidget(owner) {
  resize(544, 170);
  rectTitle_ = new TLibBarRect(this, false);
  rectTitle_->setObjectName(QStringLiteral("Rect_Title"));
  rectTitle_->SetFill(kTitleFill);

  // These names are in Ord order, masters before user libraries, while the tabs stand the other
  // way round on screen.
  static const char* const kTabNames[] = {"Rect_Components", "Rect_Icons", "Rect_Masters", "Rect_Libs"};
  static const char* const kPictureNames[] = {"Img_Components", "Img_Icons", "Img_Masters", "Img_Libs"};
  static const char* const kCheckedNames[] = {"Img_Components_Checked", "Img_Icons_Checked",
                                              "Img_Master_Checked", "Img_Libs_Checked"};
  for (const TLibType type : kVisualOrder) {
    TTab& tab = tabs_[Ord(type)];
    tab.Rect = new TLibBarRect(rectTitle_, true);
    tab.Rect->setObjectName(QLatin1String(kTabNames[Ord(type)]));
    // TabClick reads the type back from this property.
    tab.Rect->setProperty("Tag", Ord(type));
    tab.Rect->resize(kTabWidth, kTitleHeight);
    tab.Normal = MakePicture(tab.Rect, LibTabPicture(type, false), kPictureNames[Ord(type)]);
    tab.Checked = MakePicture(tab.Rect, LibTabPicture(type, true), kCheckedNames[Ord(type)]);
    tab.Checked->hide();
    // Centred below the one-pixel top padding.
    for (QLabel* picture : {tab.Normal, tab.Checked}) picture->move((kTabWidth - 16) / 2, 1 + (kTitleHeight - 1 - 16) / 2);
    TLibBarRect* rect = tab.Rect;
    rect->OnClick = [this, rect] { TabClick(rect); };
  }

  rectLayout_ = new TLibBarRect(rectTitle_, false);
  rectLayout_->setObjectName(QStringLiteral("Rect_Layout"));
  rectLayout_->resize(kButtonSize, kButtonSize);
  rectLayout_->SetFill(kButtonFill);
  rectLayout_->SetStroke(0xFFC9C9C9);
  rectLayout_->OnClick = [this] { Btn_LayoutClick(); };
  // TLibBarRect has no hover handling, so the bar watches the button's Enter and Leave itself in
  // eventFilter.
  rectLayout_->installEventFilter(this);
  imgMax_ = MakePicture(rectLayout_, LibLayoutPicture(false), "Img_Max");
  imgRestore_ = MakePicture(rectLayout_, LibLayoutPicture(true), "Img_Restore");
  imgRestore_->hide();
  layoutAnimation_ = new QVariantAnimation(this);
  layoutAnimation_->setDuration(10);
  connect(layoutAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { rectLayout_->SetFill(value.value<QColor>().rgba()); });

  rectangle2_ = new TLibBarRect(rectTitle_, false);
  rectangle2_->setObjectName(QStringLiteral("Rectangle2"));
  static_cast<TLibBarRect*>(rectangle2_)->SetStroke(0xFF999999);
  rectangle2_->hide();

  SetTabHints();
  SetLayoutHint();
  // A hidden widget gets its resize event when it is first shown, so the first placement is made
  // here.
  PlaceControls();
}

TFrame_LibButtonBar::~TFrame_LibButtonBar() = default;

// Tabs step by 34, giving x = 6, 40, 74 and 108; at width 544 the layout button lands at 525, 4.
// Runs on each resize, as the title and button depend on the width.
void TFrame_LibButtonBar::PlaceControls() {
  rectTitle_->setGeometry(0, 0, width(), kTitleHeight);
  int x = kTabLeft;
  for (const TLibType type : kVisualOrder) {
    tabs_[Ord(type)].Rect->move(x, 0);
    x += kTabWidth - 1;  // neighbours overlap by one pixel
  }
  rectLayout_->move(width() - kButtonRightMargin - kButtonSize, (kTitleHeight - kButtonSize) / 2);
  rectangle2_->setGeometry(0, kTitleHeight - 1, width(), 1);
}

void TFrame_LibButtonBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

bool TFrame_LibButtonBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == rectLayout_ && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
    const bool enter = event->type() == QEvent::Enter;
    layoutAnimation_->stop();
    // Starting from the fill now shown lets a pointer that leaves in mid-fade reverse without a
    // jump.
    layoutAnimation_->setStartValue(ToColor(rectLayout_->Fill()));
    layoutAnimation_->setEndValue(ToColor(enter ? kButtonHoverFill : kButtonFill));
    layoutAnimation_->start();
  }
  return QWidget::eventFilter(watched, event);
}

void TFrame_LibButtonBar::TabClick(TLibBarRect* sender) {
  FLibType = static_cast<TLibType>(sender->property("Tag").toInt());
  RefreshTabs();
}

void TFrame_LibButtonBar::SetLibType(TLibType Value) {
  FLibType = Value;
  RefreshTabs();
}

// Both a click and SetLibType end here, so choosing the current tab again also calls back. The
// callback comes last, when the bar already shows the new type.
void TFrame_LibButtonBar::RefreshTabs() {
  for (const TLibType type : kVisualOrder) {
    const TTab& tab = tabs_[Ord(type)];
    const bool selected = type == FLibType;
    tab.Rect->SetFill(selected ? kSelectedFill : 0x00000000);
    if (selected) {
      // The selected tab goes on top so that the pixel column it shares with a neighbour belongs
      // to it.
      tab.Rect->raise();
    } else {
      tab.Rect->lower();
    }
    tab.Normal->setVisible(!selected);
    tab.Checked->setVisible(selected);
  }
  if (OnLibTypeChanged) {
    OnLibTypeChanged(FLibType);
  } else if (LibTypeChangedProc) {
    LibTypeChangedProc(FLibType);
  }
}

void TFrame_LibButtonBar::SetLibsExpandState(TLibsExpandState Value) {
  if (Value != FLibsExpandState) {
    // Stored before the call, so a callback that reads LibsExpandState() gets the new value.
    FLibsExpandState = Value;
    if (OnLibsExpandStateChageProc) OnLibsExpandStateChageProc(Value);
  }
  SetLayoutHint();
  imgMax_->setVisible(Value != TLibsExpandState::esMax);
  imgRestore_->setVisible(Value == TLibsExpandState::esMax);
}

// Any state but esMax goes to esMax, and esMax goes back to esNormal, not to whatever came before
// it.
void TFrame_LibButtonBar::Btn_LayoutClick() {
  SetLibsExpandState(FLibsExpandState == TLibsExpandState::esMax ? TLibsExpandState::esNormal
                                                                  : TLibsExpandState::esMax);
}

void TFrame_LibButtonBar::SetTabHints() {
  for (const TLibType type : kVisualOrder) {
    GetHintManager().SetHint(tabs_[Ord(type)].Rect,
                             MessageStrs()[TabMessage(type)] + QStringLiteral(" (Ctrl+Tab)"));
  }
}

// The hint names what the next click will do, so it must be set after FLibsExpandState changes.
void TFrame_LibButtonBar::SetLayoutHint() {
  GetHintManager().SetHint(rectLayout_, MessageStrs()[FLibsExpandState == TLibsExpandState::esMax
                                                          ? TFeskMessageID::msgRestore
                                                          : TFeskMessageID::msgMaximize]);
}

void TFrame_LibButtonBar::ResetString() {
  SetTabHints();
  SetLayoutHint();
}

}  // namespace tavlo
