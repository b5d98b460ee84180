/*
 * Paints the handle a link is dragged by and runs the overlay that follows the drag. The button
 * draws itself from its link, entry and hover state and passes pointer events to callbacks; the
 * bar sets the same link and entry on itself and on its button. A separate panel shows a target
 * page and reports a click through OnSkip. For the overlay, Start comes first and takes the mouse,
 * moves redraw the curve and call OnAnchorMove, and the release calls OnStop before it clears the
 * target and hides.
 */
#include "editor/overlays/link_drag_button_bar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/interaction_model.h"
#include "core/page_links.h"
#include "document/page_tree.h"
#include "editor/overlays/page_link_sniffer.h"
#include "foundation/message_strs.h"
#include "foundation/runtime_options.h"

namespace tavlo {

namespace {

constexpr QRgb kLinkBtnValid = 0xFFFF461F;
constexpr QRgb kLinkBtnInvalid = 0xFF000000;
constexpr QRgb kLinkBtnHover = 0xFF41C7D6;
// The top byte is alpha: 0x60 is 96 of 255, so the idle fill is black at about 38% and lets the
// background through.
constexpr QRgb kLinkBtnIdle = 0x60000000;

}  // namespace

// ------------------------------------------------------------------ button

TFeskLinkDragButton::TFeskLinkDragButton(QGraphicsItem* AOwner) : TControl(AOwner) {
  // Qt sends hover events only to items that ask for them, and hovering changes both the size and
  // the fill of the handle.
  setAcceptHoverEvents(true);
  SetCursor(Qt::PointingHandCursor);
}

TFeskLinkDragButton::~TFeskLinkDragButton() { MarkDestroying(); }

// The link is held in a QPointer, not owned: once it is deleted it reads as null, and PaintButton
// then draws nothing.
void TFeskLinkDragButton::SetLink(__TFeskLink* Value) {
  FLink = Value;
  Repaint();
}

void TFeskLinkDragButton::SetEntry(TInteractiveEntry* Value) {
  FEntry = Value;
  Repaint();
}

QRgb TFeskLinkDragButton::StrokeColor() const {
  return FLink != nullptr && FLink->IsValidLink() ? kLinkBtnValid : kLinkBtnInvalid;
}

// A valid entry wins over hovering, so such a handle keeps its colour under the pointer and shows
// the hover by its size alone.
QRgb TFeskLinkDragButton::FillColor() const {
  if (FEntry != nullptr && FEntry->IsValidEntry()) return kLinkBtnValid;
  return FIsHovered ? kLinkBtnHover : kLinkBtnIdle;
}

void TFeskLinkDragButton::PaintButton(QPainter* painter) const {
  if (FLink == nullptr) return;
  // Whole units keep the edges sharp: a width of 13 gives 1, and 24 gives 6.5, which goes to the
  // even 6 in the default rounding mode.
  const double left = std::nearbyint((Width() - 11) / 2.0);
  const double top = std::nearbyint((Height() - 11) / 2.0);
  QRectF r(left, top, 11, 11);
  // The handle is 11 units across while hovered and 9 otherwise, around the same centre.
  if (!FIsHovered) r.adjust(1, 1, -1, -1);
  const QColor stroke = QColor::fromRgba(StrokeColor());
  const QColor fill = QColor::fromRgba(FillColor());
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->setBrush(Qt::NoBrush);
  if (FLink->LinkType == TFeskLinkType::ltIncludePage) {
    // A pen of width 1 reaches half a unit to each side of its path, so the inset keeps the frame
    // inside r. Without hover the 9 unit square becomes a frame of 8, a white one of 7 and a fill
    // of 5.
    r.adjust(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(stroke, 1));
    painter->drawRect(r);
    r.adjust(0.5, 0.5, -0.5, -0.5);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawRect(r);
    r.adjust(1, 1, -1, -1);
    painter->fillRect(r, fill);
  } else {
    // Each later shape covers the inner part of the one before: without hover the diameters are 9,
    // 7 and 5, with it 11, 9 and 7.
    painter->setPen(QPen(stroke, 1));
    painter->drawEllipse(r);
    r.adjust(1, 1, -1, -1);
    painter->setPen(QPen(Qt::white, 1));
    painter->drawEllipse(r);
    r.adjust(1, 1, -1, -1);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(r);
  }
  painter->restore();
}

void TFeskLinkDragButton::Paint(QPainter* painter) { PaintButton(painter); }

// Every mouse button is passed on, so the receiver has to pick the ones that start a drag.
void TFeskLinkDragButton::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPointF point) {
  if (OnDragMouseDown) {
    OnDragMouseDown(this, button, shift, static_cast<float>(point.x()), static_cast<float>(point.y()));
  }
}

// The flag changes before the callback runs, so a handler that asks for FillColor or IsHovered
// gets the new state.
void TFeskLinkDragButton::MouseEnter() {
  FIsHovered = true;
  Repaint();
  if (OnDragMouseEnter) OnDragMouseEnter(this);
}

void TFeskLinkDragButton::DoMouseLeave() {
  FIsHovered = false;
  Repaint();
  if (OnDragMouseLeave) OnDragMouseLeave(this);
}

// --------------------------------------------------------------------- bar

TFeskLinkDragButtonBar::TFeskLinkDragButtonBar(QGraphicsItem* AOwner, TFeskPage* ACurrentPage)
    : TControl(AOwner), FCurrentPage(ACurrentPage) {
  SetSize(QSizeF(kBarSize, kBarSize));
  FDragBtn = new TFeskLinkDragButton(this);
  FDragBtn->SetSize(QSizeF(kBarSize, kBarSize));
  FDragBtn->setToolTip(Msg(TFeskMessageID::msgInteractionDragHereSetTarget));
}

TFeskLinkDragButtonBar::~TFeskLinkDragButtonBar() { MarkDestroying(); }

void TFeskLinkDragButtonBar::SetLink(__TFeskLink* Value) {
  FLink = Value;
  FDragBtn->SetLink(Value);
}

void TFeskLinkDragButtonBar::SetInteractiveEntry(TInteractiveEntry* Value) {
  FInteractiveEntry = Value;
  FDragBtn->SetEntry(Value);
}

// The new transform replaces the last one, so calls do not add up. At zoom 2 a scale of 0.5 makes
// the 13 unit bar 6.5 units in its parent and 13 on the screen.
void TFeskLinkDragButtonBar::SetScale(float Sx, float Sy) {
  setTransform(QTransform::fromScale(Sx, Sy));
}

// ---------------------------------------------------------- thumbnail panel

TFeskLinkTargetPageThumbPanel::TFeskLinkTargetPageThumbPanel(QGraphicsItem* AOwner) : TControl(AOwner) {
  SetSize(QSizeF(220, 220));
  SetCursor(Qt::PointingHandCursor);
  setZValue(1e6);
}

// A null page only drops the target; visibility, title and picture stay as they were, and MouseUp
// then ignores clicks.
void TFeskLinkTargetPageThumbPanel::ShowThumb(TFeskAbstractPage* ATargetPage, QPointF Pos) {
  FTargetPage = ATargetPage;
  if (ATargetPage == nullptr) return;
  const QImage* thumb = ATargetPage->GetThumb();
  // With no usable thumbnail the image is emptied, so the picture of an earlier page cannot remain
  // and Paint draws the title alone.
  FThumb = thumb != nullptr && !thumb->isNull() ? *thumb : QImage();
  FTitle = ATargetPage->Title();
  SetPosition(Pos);
  SetVisible(true);
  Repaint();
}

void TFeskLinkTargetPageThumbPanel::HideThumb() { SetVisible(false); }

void TFeskLinkTargetPageThumbPanel::Paint(QPainter* painter) {
  painter->fillRect(LocalRect(), Qt::white);
  const QRectF inner = LocalRect().adjusted(10, 10, -10, -10);
  const QRectF label(inner.left(), inner.top(), inner.width(), 34);
  painter->setPen(Qt::black);
  painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, FTitle);
  // In the 220 unit panel the label runs from 10 to 44, which leaves the picture 200 by 156 units
  // starting at 54.
  const QRectF image(inner.left(), label.bottom() + 10, inner.width(), inner.bottom() - label.bottom() - 10);
  if (!FThumb.isNull()) {
    // A 400 x 200 thumbnail is limited by the width here: it becomes 200 x 100 and is centred,
    // with its top at 82.
    const QSizeF fit = QSizeF(FThumb.size()).scaled(image.size(), Qt::KeepAspectRatio);
    const QRectF target(image.center().x() - fit.width() / 2, image.center().y() - fit.height() / 2, fit.width(),
                        fit.height());
    painter->drawImage(target, FThumb);
  }
}

// Releasing outside the panel cancels the click. The component ID is passed empty because only a
// page is meant.
void TFeskLinkTargetPageThumbPanel::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPointF point) {
  if (button != Qt::LeftButton || !LocalRect().contains(point) || FTargetPage == nullptr) return;
  if (OnSkip) OnSkip(this, QString(), FTargetPage->ID());
}

// ------------------------------------------------------------------ sniffer
namespace {

// A colour at a percentage: the alpha byte is round(p x 255), halves to even.
QColor SnifferAlpha(QRgb AColor, int APercent) {
  QColor c = QColor::fromRgba(AColor);
  // The alpha of AColor is replaced, not scaled: 80 gives 204, 20 gives 51, and 50 gives 127.5,
  // which goes to the even 128.
  c.setAlpha(static_cast<int>(std::nearbyint(APercent * 255.0 / 100.0)));
  return c;
}

}  // namespace

TPageLinkSniffer::TPageLinkSniffer(QWidget* AForm) : QWidget(AForm) {
  setObjectName(QStringLiteral("PageLinkSniffer"));
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  if (AForm != nullptr) setGeometry(0, 0, AForm->width(), AForm->height());
  hide();
}

void TPageLinkSniffer::SetStartPos(QPointF Value) {
  FLinkStartPos = Value;
  update();
}

void TPageLinkSniffer::SetAnchorPos(QPointF Value) {
  FLinkAnchorPos = Value;
  update();
}

void TPageLinkSniffer::SetActive(QObject* AItem, const QRectF& ARect) {
  FActiveItem = AItem;
  FActiveEnabled = AItem != nullptr;
  FActiveRect = ARect;
  update();
}

// This does not repaint; the release handler calls update itself. An index of -1 matches no panel
// row, so none is marked.
void TPageLinkSniffer::ClearActive() {
  FActiveItem = nullptr;
  FActiveEnabled = false;
  FActiveRect = QRectF();
  FPanelRects.clear();
  FPanelTitles.clear();
  StackPanelSniffIndex = -1;
}

// Both lists share one index. Titles are read only for content rows, and a missing one is painted
// as empty text.
void TPageLinkSniffer::SetPanelTargets(const QList<QRectF>& ARects, const QStringList& ATitles, bool AIsContentRows) {
  FPanelRects = ARects;
  FPanelTitles = ATitles;
  FPanelIsContentRows = AIsContentRows;
  update();
}

// The overlay must be visible before grabMouse, since Qt lets only visible widgets grab the mouse.
// The grab and the flag are both undone in mouseReleaseEvent.
void TPageLinkSniffer::Start() {
  show();
  raise();
  grabMouse();
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), true);
}

QColor TPageLinkSniffer::StrokeColor() const {
  return SnifferAlpha(FActiveItem != nullptr && FActiveEnabled ? kSnifferActive : kSnifferIdle, 80);
}

void TPageLinkSniffer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor stroke = StrokeColor();
  p.setPen(QPen(stroke, 2));
  const QPointF s = FLinkStartPos;
  const QPointF a = FLinkAnchorPos;
  QPainterPath curve(s);
  // Both control points sit at the middle x, so the curve leaves and arrives horizontally: from
  // (0, 0) to (100, 40) they are (50, 0) and (50, 40).
  curve.cubicTo(QPointF((s.x() + a.x()) / 2, s.y()), QPointF((s.x() + a.x()) / 2, a.y()), a);
  p.setBrush(Qt::NoBrush);
  p.drawPath(curve);
  const QRectF end(a.x() - 5, a.y() - 5, 10, 10);
  // The end ring stays hollow until there is an active item, then it is filled.
  if (FActiveItem != nullptr) {
    p.setBrush(stroke);
  }
  p.drawEllipse(end);
  if (FActiveItem != nullptr && !FPanelRects.isEmpty()) {
    PaintPanelTargets(&p);
  } else if (FActiveItem != nullptr && !FActiveRect.isEmpty()) {
    p.setRenderHint(QPainter::Antialiasing, false);
    // The pen is 2 wide, so an inset of 1 keeps the outline within the target's rectangle.
    const QRectF r = FActiveRect.adjusted(1, 1, -1, -1);
    p.fillRect(r, SnifferAlpha(kSnifferActive, 20));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
  }
}

void TPageLinkSniffer::PaintPanelTargets(QPainter* APainter) {
  APainter->setRenderHint(QPainter::Antialiasing, false);
  const QPen outline(SnifferAlpha(kSnifferActive, 80), 2);
  QFont font = APainter->font();
  if (FPanelIsContentRows) font.setPointSize(12);
  for (int i = 0; i < FPanelRects.size(); ++i) {
    QRectF r = FPanelRects[i];
    const bool marked = i == StackPanelSniffIndex;
    if (marked) r.adjust(-2, -2, 2, 2);
    APainter->fillRect(r, SnifferAlpha(kSnifferActive, marked ? (FPanelIsContentRows ? 50 : 40) : 20));
    APainter->setBrush(Qt::NoBrush);
    // The pen is set again for each rectangle because the text below leaves it black.
    APainter->setPen(outline);
    APainter->drawRect(r.adjusted(1, 1, -1, -1));
    APainter->setPen(Qt::black);
    APainter->setFont(font);
    if (FPanelIsContentRows) {
      const QString title = i < FPanelTitles.size() ? FPanelTitles[i] : QString();
      APainter->drawText(r.adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    } else {
      APainter->drawText(r, Qt::AlignCenter, QString::number(i + 1));
    }
  }
}

void TPageLinkSniffer::mouseMoveEvent(QMouseEvent* event) {
  SetAnchorPos(event->position());
  if (OnAnchorMove) {
    OnAnchorMove(this, event->modifiers(), static_cast<float>(event->position().x()),
                 static_cast<float>(event->position().y()));
  }
}

// Any button's release ends the drag. OnStop runs before ClearActive, so its handler can still
// read the active item and the marked row, and after releaseMouse, so it no longer runs under the
// grab.
void TPageLinkSniffer::mouseReleaseEvent(QMouseEvent*) {
  releaseMouse();
  if (OnStop) OnStop(this);
  ClearActive();
  update();
  hide();
  TAppRuntimeOptions::SetProperties(QStringLiteral("isLinkDraging"), false);
}

}  // namespace tavlo
