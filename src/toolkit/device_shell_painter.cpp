/*
 * Draws a phone or tablet body around a screen area, from fixed upright measurements per device
 * kind that are scaled to the box. Each painting derives the scale factors from the current size,
 * then the screen rectangle, then draws the body, screen, decorations and side buttons in that
 * order, and last calls the content handler. The screen rectangle is stored in the box as a result
 * of painting, so it is current only after a paint and loses its top strip when a status bar is
 * drawn. Separate functions compute a device size from a content size and draw the status bars on
 * any canvas.
 */
#include "toolkit/device_shell_painter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "foundation/rounding.h"
#include "platform/canvas.h"
#include "toolkit/graphics_utils.h"

namespace tavlo {

// --- default geometry ----------------------------------------------------------

QSizeF GetShellDefaultSize(TShellType type) {
  switch (type) {
    case TShellType::stAndroid: return {344, 702};
    case TShellType::stIOS: return {340, 702};
    case TShellType::stTablet: return {521, 702};
    case TShellType::stIPad: return {491, 702};
  }
  // An empty size marks a value outside the enum; ComputeFactors tests for it before dividing.
  return {};
}

float GetShellDefaultBorderRadius(TShellType type) {
  switch (type) {
    case TShellType::stAndroid: return 40;
    case TShellType::stIOS: return 45;
    case TShellType::stTablet: return 25;
    case TShellType::stIPad: return 25;
  }
  return 0;
}

QMarginsF GetDefaultBorderMargin(TShellType type) {
  // The order is left, top, right, bottom. Left and right are equal in each row, and
  // ComputeScreenRect relies on that by using the left margin for both sides. Taken off the
  // default size they give the default screen: for stAndroid 344 - 36 = 308 by 702 - 153 = 549.
  switch (type) {
    case TShellType::stAndroid: return {18, 63, 18, 90};
    case TShellType::stIOS: return {20, 83, 20, 83};
    case TShellType::stTablet: return {35, 58, 35, 68};
    case TShellType::stIPad: return {32, 67, 32, 67};
  }
  return {};
}

// --- glyphs ---------------------------------------------------------------------

namespace {

// Scales and moves the path so that its bounds are exactly (0, 0, size).
QPainterPath Normalised(const QPainterPath& path, QSizeF size) {
  // QTransform applies the last added step first, so points are moved to the origin and then
  // scaled. The bounds need a width and height above zero, because both are divisors.
  const QRectF b = path.boundingRect();
  QTransform t;
  t.scale(size.width() / b.width(), size.height() / b.height());
  t.translate(-b.left(), -b.top());
  return t.map(path);
}

QPainterPath Stroked(const QPainterPath& line, qreal width, Qt::PenCapStyle cap = Qt::RoundCap) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // Turns the line into a closed area that can be filled; simplified() merges the overlaps that
  // stroking leaves at joins and crossings.
  return stroker.createStroke(line).simplified();
}

QPainterPath BatteryLines(bool lying) {
  QPainterPath p;
  // The extents are 23.3 by 9.5 lying (21.8 + 1.5 wide) and 7.2 by 9.8 standing (1.5 + 8.3 high).
  // The status bars use these numbers to place and scale the battery, so a change here has to be
  // carried over there.
  if (lying) {
    p.addRoundedRect(QRectF(0, 0, 21.3, 9.5), 2, 2);
    p.addRoundedRect(QRectF(21.8, 3, 1.5, 3.5), 0.5, 0.5);
  } else {
    p.addRoundedRect(QRectF(0, 1.5, 7.2, 8.3), 1.2, 1.2);
    p.addRoundedRect(QRectF(2.2, 0, 2.8, 1.2), 0.4, 0.4);
  }
  return p;
}

}  // namespace

QPainterPath ShellBatteryOutline(TShellGlyph glyph) {
  return BatteryLines(glyph != TShellGlyph::BatteryStanding);
}

QPainterPath ShellGlyphPath(TShellGlyph glyph) {
  QPainterPath p;
  switch (glyph) {
    case TShellGlyph::Menu:
      // The last bar starts at 9.8 and is 2 high, so the glyph is 20 by 11.8, the height navKeys
      // centres it by.
      for (int i = 0; i < 3; ++i) p.addRoundedRect(QRectF(0, i * 4.9, 20, 2), 1, 1);
      return p;
    case TShellGlyph::Home: {
      QPainterPath line;
      line.moveTo(1, 8);
      line.lineTo(12.85, 1);
      line.lineTo(24.7, 8);
      line.addRoundedRect(QRectF(5.5, 7, 14.7, 8.5), 1.5, 1.5);
      // Stroking widens the bounds by about half the pen on each side, so the result is fitted
      // back to the nominal size that callers calculate with.
      return Normalised(Stroked(line, 1.8), {25.7, 16.5});
    }
    case TShellGlyph::Back: {
      QPainterPath line;
      line.moveTo(5, 4);
      line.lineTo(13, 4);
      line.cubicTo(20.5, 4, 20.5, 14.3, 13, 14.3);
      line.lineTo(4, 14.3);
      QPainterPath head;
      head.moveTo(0, 4);
      head.lineTo(6.5, 0);
      head.lineTo(6.5, 8);
      head.closeSubpath();
      return Normalised(Stroked(line, 2, Qt::FlatCap).united(head), {20.5, 15.3});
    }
    case TShellGlyph::Wifi: {
      const QPointF c(6.25, 9);
      QPainterPath wedge(c);
      // Qt measures angles counter-clockwise from three o'clock, so 45 plus a sweep of 90 opens
      // the fan upwards around the centre.
      wedge.arcTo(QRectF(c.x() - 3, c.y() - 3, 6, 6), 45, 90);
      wedge.closeSubpath();
      QPainterPath arcs = wedge;
      for (qreal r : {5.5, 8.5}) {
        QPainterPath arc;
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        arc.arcMoveTo(box, 45);
        arc.arcTo(box, 45, 90);
        arcs = arcs.united(Stroked(arc, 1.6, Qt::FlatCap));
      }
      // The outer arc sets the width: 12.5 across 9 high.
      return Normalised(arcs, {12.5, 9.0});
    }
    case TShellGlyph::BatteryLying:
      return BatteryLines(true);
    case TShellGlyph::BatteryStanding:
      return BatteryLines(false);
  }
  return p;
}

// --- status bars ------------------------------------------------------------------

namespace {

void PlaceGlyph(TCanvas& canvas, const QPainterPath& glyph, QPointF topLeft, qreal scale,
                TAlphaColor color, float opacity) {
  // The scale reaches the points first and the move second, so topLeft is in canvas units and is
  // not itself scaled.
  QTransform t;
  t.translate(topLeft.x(), topLeft.y());
  t.scale(scale, scale);
  canvas.FillPath(t.map(glyph), opacity, TBrush(TBrushKind::Solid, color));
}

void StatusFont(TCanvas& canvas, qreal s) {
  // The font grows with s from 10 pixels at full scale. The lower bound of 1 matters for tiny
  // devices, as QFont does not accept a pixel size of zero.
  canvas.Font().setPixelSize(std::max(1, RoundHalfEvenInt(10 * s)));
  canvas.Font().setWeight(QFont::Normal);
}

}  // namespace

void DrawIOSStatusBar(TCanvas& canvas, const QRectF& rect, TAlphaColor background, float opacity,
                      float scale) {
  // The contents shrink with the device but never grow past their natural size, even when the band
  // is wider.
  const qreal s = std::min<qreal>(scale, 1);
  canvas.FillRect(rect, 0, 0, {}, opacity, TBrush(TBrushKind::Solid, background));
  const TAlphaColor fg = IsLightColor(background) ? kAlphaColorBlack : kAlphaColorWhite;
  const TBrush fill(TBrushKind::Solid, fg);
  const qreal cy = rect.center().y();
  StatusFont(canvas, s);
  // The FillText calls below take no brush, so the text colour is set on the canvas itself.
  // Neither it nor the font is restored here, so the caller's canvas keeps both.
  canvas.Fill().Color = fg;

  qreal x = rect.left() + 5 * s;
  const qreal d = 6 * s;
  // Three filled dots, then three rings, share the running x. At s = 1, counted from the left
  // edge, the dots start at 5, 13 and 21 and the rings at 29, 36.5 and 44.
  for (int i = 0; i < 3; ++i, x += d + 2) canvas.FillEllipse(QRectF(x, cy - d / 2, d, d), opacity, fill);
  // The stroke straddles the ring's edge, so at s = 1 a diameter of 5 plus a pen of 1 looks as
  // wide as the 6-unit dots.
  const qreal ring = 6 * s - 1;
  qreal end = x;
  for (int i = 0; i < 3; ++i, x += ring + 2.5) {
    canvas.DrawEllipse(QRectF(x, cy - ring / 2, ring, ring), opacity,
                       TStrokeBrush(TBrushKind::Solid, fg, float(s)));
    // Keeps the right edge of the last ring, without the gap that x has already added: 49 at s =
    // 1, which puts the carrier text at 54.
    end = x + ring;
  }
  const QString carrier = QStringLiteral("Tavlo");
  const qreal textLeft = end + 5 * s;
  const qreal textWidth = canvas.TextWidth(carrier);
  canvas.FillText(QRectF(textLeft, rect.top(), textWidth + 1, rect.height()), carrier, false,
                  opacity, {}, TTextAlign::Leading, TTextAlign::Center);

  const QPainterPath wifi = ShellGlyphPath(TShellGlyph::Wifi);
  // The height is the tighter limit (9 / 9 against 13 / 12.5), so the scale works out as s.
  const qreal wifiScale = std::min(13 * s / 12.5, 9 * s / 9.0);
  PlaceGlyph(canvas, wifi, QPointF(textLeft + textWidth + 5 * s, cy - 9.0 * wifiScale / 2),
             wifiScale, fg, opacity);

  canvas.FillText(rect, QStringLiteral("12:00AM"), false, opacity, {}, TTextAlign::Center,
                  TTextAlign::Center);
  // Ending the text 35 * s from the right leaves room for the battery, whose left edge lies about
  // 27.1 * s from the right.
  canvas.FillText(QRectF(rect.left(), rect.top(), rect.width() - 35 * s, rect.height()),
                  QStringLiteral("100%"), false, opacity, {}, TTextAlign::Trailing,
                  TTextAlign::Center);

  const qreal bs = std::min(25 * s / 23.3, 9 * s / 9.5);
  const QPointF at(rect.right() - 5 * s - 23.3 * bs, cy - 9.5 * bs / 2);
  QTransform t;
  t.translate(at.x(), at.y());
  t.scale(bs, bs);
  canvas.DrawPath(t.map(ShellBatteryOutline(TShellGlyph::BatteryLying)), opacity,
                  TStrokeBrush(TBrushKind::Solid, fg, float(s)));
  // The level is taken from the battery body alone, without the terminal, and drawn inside the
  // outline with extra space at its right end.
  QRectF bar = t.mapRect(QRectF(0, 0, 21.3, 9.5));
  ShrinkRectF(bar, 1);
  bar.setRight(bar.right() - 1);
  canvas.FillRect(bar, 0, 0, {}, opacity, fill);
}

void DrawAndroidStatusBar(TCanvas& canvas, const QRectF& rect, TAlphaColor background,
                          float opacity, float scale) {
  const qreal s = std::min<qreal>(scale, 1);
  canvas.FillRect(rect, 0, 0, {}, opacity, TBrush(TBrushKind::Solid, background));
  const TAlphaColor fg = IsLightColor(background) ? kAlphaColorBlack : kAlphaColorWhite;
  const TBrush fill(TBrushKind::Solid, fg);
  const qreal cy = rect.center().y();
  StatusFont(canvas, s);
  canvas.Fill().Color = fg;

  const QString time = QStringLiteral("12:00AM");
  const qreal timeWidth = canvas.TextWidth(time);
  // This bar is laid out from the right edge leftwards: time, battery, signal bars, wifi. Each
  // position depends on the one before it, so the order of these steps matters.
  const qreal timeLeft = rect.right() - 5 * s - timeWidth;
  canvas.FillText(QRectF(timeLeft, rect.top(), timeWidth + 1, rect.height()), time, false, opacity,
                  {}, TTextAlign::Leading, TTextAlign::Center);

  // Snaps the battery to whole units, and the bars and wifi follow from the snapped value. With s
  // = 1, timeLeft = 100 and cy = 10, the corner moves from (87.8, 5.1) to (88, 5).
  const QPointF batteryAt(RoundHalfEven(timeLeft - 5 * s - 7.2 * s), RoundHalfEven(cy - 9.8 * s / 2));
  QTransform t;
  t.translate(batteryAt.x(), batteryAt.y());
  t.scale(s, s);
  canvas.DrawPath(t.map(ShellBatteryOutline(TShellGlyph::BatteryStanding)), opacity,
                  TStrokeBrush(TBrushKind::Solid, fg, 1));
  QRectF level = t.mapRect(QRectF(0, 1.5, 7.2, 8.3));
  ShrinkRectF(level, 1);
  // Moving the rectangle down by 1 and then pulling its bottom back up by 1 lowers only the top
  // edge, so the level stops a little short of the cap.
  level.translate(0, 1);
  level.setBottom(level.bottom() - 1);
  canvas.FillRect(level, 0, 0, {}, opacity, fill);

  const qreal barsRight = batteryAt.x() - 5 * s;
  // The tallest bar comes first because drawing runs from right to left; all four stand on the
  // same bottom line.
  const qreal heights[4] = {7.6 * s, 5.7 * s, 3.8 * s, 1.9 * s};
  const qreal bottom = cy + heights[0] / 2;
  qreal left = barsRight - 1.4 * s;
  for (int i = 0; i < 4; ++i) {
    canvas.FillRect(QRectF(left, bottom - heights[i], 1.4 * s, heights[i]), 0, 0, {}, opacity, fill);
    // No step follows the last bar, so left stays at its edge and the wifi glyph is spaced from
    // there.
    if (i < 3) left -= 2.8 * s;
  }
  PlaceGlyph(canvas, ShellGlyphPath(TShellGlyph::Wifi), QPointF(left - 5 * s - 12.5 * s, cy - 4.5 * s),
             s, fg, opacity);
}

// --- size from content -----------------------------------------------------------

QSizeF CalculateSizeByContentSize(QSizeF content, QRectF& screenRect, TShellType type,
                                  TDirection direction, bool showStatusBar,
                                  TScreenBorderStretchMode mode) {
  const bool hori = direction == TDirection::SmHori;
  // u runs across the upright device and w along it, so a device on its side goes through the same
  // margin arithmetic. Dividing by the default screen gives the scale of the margins: stAndroid
  // content of 154 by 549 upright gives fx = 0.5 and fy = 1, and with bmDifferent a 172 by 702
  // device with the content at (9, 63).
  const qreal u = hori ? content.height() : content.width();
  const qreal w = hori ? content.width() : content.height();
  const QSizeF d = GetShellDefaultSize(type);
  const QMarginsF m = GetDefaultBorderMargin(type);
  const qreal sw = d.width() - m.left() - m.right();
  const qreal sh = d.height() - m.top() - m.bottom();
  qreal fx = u / sw, fy = w / sh;
  switch (mode) {
    case TScreenBorderStretchMode::bmDifferent:
      fx = std::min<qreal>(fx, 1);
      fy = std::min<qreal>(fy, 1);
      break;
    case TScreenBorderStretchMode::bmFiexd:
      fx = fy = 1;
      break;
    // This is the one mode here that can enlarge the margins past their defaults, since its factor
    // has no upper limit.
    case TScreenBorderStretchMode::bmEqualityMin:
      fx = fy = std::min(fx, fy);
      break;
    case TScreenBorderStretchMode::bmEquality:
      fx = fy = std::min<qreal>(std::min(fx, fy), 1);
      break;
  }
  qreal left = RoundHalfEven(m.left() * fx), top = RoundHalfEven(m.top() * fy);
  qreal width = (m.left() + m.right()) * fx + u;
  qreal height = (m.top() + m.bottom()) * fy + w;
  // Back to the lying device: its top is at the left, so the upright top margin becomes the left
  // one. Default stAndroid content of 549 by 308 ends up at (63, 18) in a 702 by 344 device.
  if (hori) {
    std::swap(width, height);
    std::swap(left, top);
  }
  // Added after the swap because the status bar runs along the top of the screen in either
  // direction.
  if (showStatusBar) {
    height += 20;
    top += 20;
  }
  screenRect = QRectF(left, top, content.width(), content.height());
  return QSizeF(RoundHalfEven(width), RoundHalfEven(height));
}

// --- the shell box -------------------------------------------------------------------

TShellBox::TShellBox(QGraphicsItem* parent) : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::NoButton);
  setAcceptHoverEvents(false);
}

void TShellBox::SetSize(QSizeF size) {
  // Has to come before size_ changes: boundingRect is derived from size_, and the scene must learn
  // of the change while the old bounds still hold.
  prepareGeometryChange();
  size_ = size;
  update();
}

// A repaint is enough for the property setters, as the bounds depend on the size alone.
// ScreenRect() still returns the old rectangle until that repaint has run.
void TShellBox::Changed() { update(); }

void TShellBox::SetShellBorderColor(TAlphaColor v) { FShellBorderColor = v; Changed(); }
void TShellBox::SetShellBackground(TAlphaColor v) {
  FShellBackground = v;
  // The button colour has its own initial value, which stays in use until the background is set
  // for the first time.
  FButtonColor = IsLightColor(v) ? 0xFF808080 : 0xFF999999;
  Changed();
}
void TShellBox::SetScreenColor(TAlphaColor v) { FScreenColor = v; Changed(); }
void TShellBox::SetScreenBorderColor(TAlphaColor v) { FScreenBorderColor = v; Changed(); }
void TShellBox::SetScreenBorderVisible(bool v) { FScreenBorderVisible = v; Changed(); }
void TShellBox::SetDirection(TDirection v) { FDirection = v; Changed(); }
void TShellBox::SetShowStatusBar(bool v) { FShowStatusBar = v; Changed(); }
void TShellBox::SetShellType(TShellType v) { FShellType = v; Changed(); }
void TShellBox::SetShellStyle(TShellStyle v) { FShellStyle = v; Changed(); }
void TShellBox::SetShowVolumnButtons(bool v) { FShowVolumnButtons = v; Changed(); }
void TShellBox::SetScreenBorderStretchMode(TScreenBorderStretchMode v) {
  FScreenBorderStretchMode = v;
  Changed();
}

QRectF TShellBox::boundingRect() const {
  return QRectF(QPointF(0, 0), size_).adjusted(-5, -5, 5, 5);
}

QPainterPath TShellBox::shape() const { return {}; }  // never hit

void TShellBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  TCanvas canvas(painter);
  painter->setRenderHint(QPainter::Antialiasing);
  Paint(canvas, 1);
}

TShellBox::Factors TShellBox::ComputeFactors() const {
  const QSizeF d = GetShellDefaultSize(FShellType);
  Factors f{};
  if (d.isEmpty()) return {1, 1, 1, 1, 1};
  // sx always belongs to the upright width and sy to the upright height, whichever way the device
  // lies. An upright stAndroid box of 172 by 702 gives sx = 0.5 and sy = 1, and with bmDifferent k
  // = 0.5, cx = 0.5 and cy = 1.
  const bool upright = FDirection == TDirection::SmVert;
  f.sx = (upright ? Width() : Height()) / d.width();
  f.sy = (upright ? Height() : Width()) / d.height();
  switch (FScreenBorderStretchMode) {
    case TScreenBorderStretchMode::bmDifferent: break;
    case TScreenBorderStretchMode::bmEquality: f.sx = f.sy = std::max(f.sx, f.sy); break;
    case TScreenBorderStretchMode::bmFiexd: f.sx = f.sy = 1; break;
    case TScreenBorderStretchMode::bmEqualityMin:
      f.sx = f.sy = std::min<qreal>(std::min(f.sx, f.sy), 1.5);
      break;
  }
  // k sizes the parts that must stay round, such as corners and the home button. It takes the
  // smaller factor and stops at 1, except with bmEquality, where it follows the common factor: sx
  // = 2 and sy = 1 give k = 2 there and 1 with bmDifferent.
  f.k = FScreenBorderStretchMode == TScreenBorderStretchMode::bmEquality
            ? f.sx
            : std::min<qreal>({f.sx, f.sy, 1});
  f.cx = std::min<qreal>(f.sx, 1);
  f.cy = std::min<qreal>(f.sy, 1);
  return f;
}

QRectF TShellBox::ComputeScreenRect(const Factors& f) const {
  const QMarginsF m = GetDefaultBorderMargin(FShellType);
  // With bmDifferent the margins shrink with a small box but stop at their defaults on a large
  // one, so extra space goes to the screen. The other modes have already settled their factors in
  // ComputeFactors.
  const bool different = FScreenBorderStretchMode == TScreenBorderStretchMode::bmDifferent;
  const qreal gx = different ? std::min<qreal>(f.sx, 1) : f.sx;
  const qreal gy = different ? std::min<qreal>(f.sy, 1) : f.sy;
  qreal l, t, r, b;
  if (FDirection == TDirection::SmVert) {
    l = m.left() * gx;
    t = m.top() * gy;
    r = Width() - l;
    b = Height() - m.bottom() * gy;
  } else {
    // On its side the upright top margin lies at the left and the bottom margin at the right: a
    // 702 by 344 stAndroid box with factors of 1 has its screen from (63, 18) to (612, 326).
    l = m.top() * gy;
    t = m.left() * gx;
    r = Width() - m.bottom() * gy;
    b = Height() - t;
  }
  QRectF rect = RectFCoords(l, t, r, b);
  RoundRectF(rect);
  return rect;
}

void TShellBox::Paint(TCanvas& canvas, float opacity) {
  const Factors f = ComputeFactors();
  // Computed afresh for each painting, so the strip that PaintDecorations cuts off for the status
  // bar does not add up from one paint to the next.
  FScreenRect = ComputeScreenRect(f);
  const QRectF local(QPointF(0, 0), size_);

  QPainterPath body = MakeRectPath(local, GetShellDefaultBorderRadius(FShellType) * f.k,
                                   GetShellDefaultBorderRadius(FShellType) * f.k, AllCorners());
  body.addRect(FScreenRect);
  // Counting the overlap as outside leaves a hole where the screen goes. Without it the body
  // colour would show through the screen when opacity is below 1.
  body.setFillRule(Qt::OddEvenFill);
  canvas.FillPath(body, opacity, TBrush(TBrushKind::Solid, FShellBackground));

  // Margins that use up the whole box leave no screen to draw. This can happen with bmFiexd, where
  // they do not shrink with the box.
  if (FScreenRect.width() > 0 && FScreenRect.height() > 0) {
    canvas.FillRect(FScreenRect, 0, 0, {}, opacity, TBrush(TBrushKind::Solid, FScreenColor));
    if (FScreenBorderVisible)
      canvas.DrawRect(FScreenRect.adjusted(-0.5, -0.5, 0.5, 0.5), 0, 0, {}, opacity,
                      TStrokeBrush(TBrushKind::Solid, FScreenBorderColor, 1));
  }

  PaintDecorations(canvas, f, FScreenRect, opacity);
  if (FShowVolumnButtons &&
      (FShellType == TShellType::stIOS || FShellType == TShellType::stAndroid))
    PaintSideButtons(canvas, f, opacity);
  // Runs last so that the handler paints over the finished device and finds ScreenRect() already
  // reduced by the status bar.
  if (FOnContentPainting) FOnContentPainting(this, canvas);
}

void TShellBox::PaintDecorations(TCanvas& canvas, const Factors& f, QRectF screen,
                                 float opacity) {
  const bool hori = FDirection == TDirection::SmHori;
  const bool sim = FShellStyle == TShellStyle::sSimulation;
  const qreal radius = GetShellDefaultBorderRadius(FShellType) * f.k;
  const bool ios = FShellType == TShellType::stIOS || FShellType == TShellType::stIPad;
  const qreal thickness = ios && sim ? std::max<qreal>(2 * f.k, 1) : 1;
  QRectF outline(QPointF(0, 0), size_);
  // Insetting by half the pen keeps the whole stroke inside the box: a thickness of 2 moves the
  // outline in by 1.
  ShrinkRectF(outline, float(thickness / 2));
  canvas.DrawRect(outline, radius, radius, AllCorners(), opacity,
                  TStrokeBrush(TBrushKind::Solid, FShellBorderColor, float(thickness)));

  // Elements are laid out on the upright device; on its side the device is
  // turned a quarter counter-clockwise, its top at the left.
  const qreal wu = hori ? Height() : Width();
  const qreal hu = hori ? Width() : Height();
  // Maps an upright point (x, y) to (y, wu - x). With wu = 344, the point (172, 25.5) near the top
  // edge goes to (25.5, 172) near the left one.
  const QTransform toControl = hori ? QTransform(0, -1, 1, 0, 0, wu) : QTransform();
  const QRectF us = toControl.inverted().mapRect(screen);  // screen on the upright device
  const TBrush button(TBrushKind::Solid, FButtonColor);
  const qreal sx = f.sx, k = f.k;

  canvas.Save();
  canvas.MultiplyMatrix(toControl);
  auto slot = [&](qreal left, qreal top, qreal length, qreal thick) {
    canvas.FillRect(QRectF(left, top, length, thick), thick / 2, thick / 2, AllCorners(), opacity, button);
  };
  auto disc = [&](qreal left, qreal top, qreal d) {
    canvas.FillEllipse(QRectF(left, top, d, d), opacity, button);
  };
  // Spreads the three keys over length: menu at its left end, back at its right end, home in the
  // middle of the device, each centred in height. The numbers are the glyph sizes from
  // ShellGlyphPath and must change together with them.
  auto navKeys = [&](qreal length, qreal height, qreal top, qreal is) {
    const qreal left = (wu - length) / 2;
    const QPainterPath menu = ShellGlyphPath(TShellGlyph::Menu);
    const QPainterPath home = ShellGlyphPath(TShellGlyph::Home);
    const QPainterPath back = ShellGlyphPath(TShellGlyph::Back);
    PlaceGlyph(canvas, menu, QPointF(left, top + (height - 11.8 * is) / 2), is, FButtonColor, opacity);
    PlaceGlyph(canvas, home, QPointF((wu - 25.7 * is) / 2, top + (height - 16.5 * is) / 2), is,
               FButtonColor, opacity);
    PlaceGlyph(canvas, back, QPointF(left + length - 20.5 * is, top + (height - 15.3 * is) / 2), is,
               FButtonColor, opacity);
  };
  auto homeButton = [&](bool inset) {
    const qreal d = 45 * k;
    // The centre lies midway between the screen's bottom and the device's: on a 340 by 702 stIOS
    // that is (619 + 702) / 2 = 660.5.
    QRectF circle((wu - d) / 2, (us.bottom() + hu) / 2 - d / 2, d, d);
    if (inset) ShrinkRectF(circle, 0.5f);
    canvas.DrawEllipse(circle, opacity, TStrokeBrush(TBrushKind::Solid, FShellBorderColor, 1));
    // Filling with the body colour and then a slightly smaller disc in the border colour leaves a
    // thin light ring inside the outline.
    if (sim) {
      QRectF inner = circle;
      ShrinkRectF(inner, 1);
      canvas.FillEllipse(inner, opacity, TBrush(TBrushKind::Solid, FShellBackground));
      ShrinkRectF(inner, 0.5f);
      canvas.FillEllipse(inner, opacity, TBrush(TBrushKind::Solid, FShellBorderColor));
    }
  };

  switch (FShellType) {
    case TShellType::stAndroid: {
      const qreal cy = f.cy;
      const qreal length = 64 * (hori ? f.cx : sx);
      const qreal slotLeft = (wu - length) / 2, slotTop = 25.5 * cy;
      slot(slotLeft, slotTop, length, 6 * cy);
      const qreal gap = hori ? 82 * sx : 82 * sx - 3 * cy;
      // The disc is twice as thick as the slot, and going half a slot down and a full radius up
      // puts both on one centre line. At the upright default size the slot starts at (140, 25.5)
      // and the disc at (283, 22.5).
      disc(slotLeft + length + gap, slotTop + 3 * cy - 6 * cy, 12 * cy);
      navKeys(225 * sx, 15 * cy, hu - 52.5 * cy, hori ? f.cx : f.cy);
      break;
    }
    case TShellType::stTablet: {
      const qreal p = f.cy;
      const qreal length = 50 * sx;
      const qreal slotLeft = (wu - length) / 2;
      slot(slotLeft, 26 * p, length, 6 * p);
      disc(slotLeft + length + 155 * sx - 3 * p, 23 * p, 12 * p);
      navKeys(380 * sx, 25 * p, hu - 46.5 * p, hori ? f.sx : f.sy);
      break;
    }
    case TShellType::stIOS: {
      homeButton(false);
      const qreal length = 45 * k, thick = 6 * k;
      // Centres the slot between the device's top and the screen: 83 / 2 - 3 = 38.5 at the default
      // size. The discs below are placed relative to it.
      const qreal slotLeft = (wu - length) / 2, slotTop = us.top() / 2 - thick / 2;
      slot(slotLeft, slotTop, length, thick);
      const qreal cameraTop = slotTop - 3 * k;
      disc(slotLeft - 27 * sx, cameraTop, 12 * k);
      disc((wu - 6 * sx) / 2, cameraTop - 12 * k, 6 * k);
      break;
    }
    case TShellType::stIPad: {
      homeButton(true);
      const qreal d = 12 * k;
      disc((wu - d) / 2, us.top() / 2 - d / 2, d);
      break;
    }
  }
  // Ends the quarter turn before the status bar is drawn, so the bar stays level on a device lying
  // on its side.
  canvas.Restore();

  if (FShowStatusBar) {
    const qreal scale = FShellType == TShellType::stTablet ? f.sy : f.sx;
    const QRectF band(screen.left(), screen.top(), screen.width(),
                      20 * std::min<qreal>(scale, 1));
    if (ios)
      DrawIOSStatusBar(canvas, band, kAlphaColorBlack, opacity, float(scale));
    else
      DrawAndroidStatusBar(canvas, band, kAlphaColorBlack, opacity, float(scale));
    // Takes the bar off the stored rectangle, leaving the content area below it; the screen
    // parameter is a copy and keeps the full height. At the default stAndroid size the top goes
    // from 63 to 83.
    FScreenRect.setTop(band.bottom());
  }
}

void TShellBox::PaintSideButtons(TCanvas& canvas, const Factors& f, float opacity) {
  const bool hori = FDirection == TDirection::SmHori;
  const bool sim = FShellStyle == TShellStyle::sSimulation;
  const qreal W = Width(), H = Height(), sx = f.sx, sy = f.sy;
  auto tr = [](qreal v) { return std::trunc(v); };
  auto draw = [&](const QRectF& r, TCorners corners, bool alwaysFilled) {
    // Half the shorter side rounds the chosen corners fully, giving each button a smooth outer end
    // and a flat side against the body.
    const qreal radius = std::min(r.width(), r.height()) / 2;
    if (sim || alwaysFilled) {
      canvas.FillRect(r, radius, radius, corners, opacity,
                      TBrush(TBrushKind::Solid, FShellBorderColor));
    } else {
      canvas.DrawRect(r, radius, radius, corners, opacity,
                      TStrokeBrush(TBrushKind::Solid, FShellBorderColor, 1));
    }
  };
  const TCorners right = TCorner::TopRight | TCorner::BottomRight;
  const TCorners left = TCorner::TopLeft | TCorner::BottomLeft;
  const TCorners top = TCorner::TopLeft | TCorner::TopRight;
  const TCorners bottom = TCorner::BottomLeft | TCorner::BottomRight;

  if (FShellType == TShellType::stAndroid) {
    if (!hori) {
      const qreal t = tr(4 * sx);
      // Buttons sit outside the box, starting at its right edge. At the upright default size they
      // are 4 thick and cover 100 to 200 and 230 to 280 from the top.
      draw(QRectF(W, tr(100 * sy), t, tr(100 * sy)), right, true);
      draw(QRectF(W, tr(230 * sy), t, tr(50 * sy)), right, true);
    } else {
      const qreal t = tr(4 * sy);
      draw(QRectF(tr(100 * sx), -t, tr(100 * sx), t), bottom, true);
      draw(QRectF(tr(230 * sx), -t, tr(50 * sx), t), bottom, true);
    }
    return;
  }
  // Outlined buttons move half a unit into the body so that their stroke meets the device's
  // outline; filled ones start exactly at the edge.
  const qreal o = sim ? 0 : 0.5;
  if (!hori) {
    const qreal t = tr(4 * sx);
    draw(QRectF(W - o, tr(150 * sy - o), t, tr(50 * sy)), right, false);
    draw(QRectF(o - t, tr(90 * sy - o), t, tr(30 * sy)), left, false);
    draw(QRectF(o - t, tr(150 * sy - o), t, tr(50 * sy)), left, false);
    draw(QRectF(o - t, tr(210 * sy - o), t, tr(50 * sy)), left, false);
  } else {
    const qreal t = tr(sim ? 5 * sx : 4 * sx);
    // No matrix is active here, so the turned positions are written out: the button from the right
    // edge goes to the top edge and the three from the left edge to the bottom one.
    draw(QRectF(tr(150 * sy - o), o - t, tr(50 * sy), t), top, false);
    draw(QRectF(tr(90 * sy - o), H - o, tr(30 * sy), t), bottom, false);
    draw(QRectF(tr(150 * sy - o), H - o, tr(50 * sy), t), bottom, false);
    draw(QRectF(tr(210 * sy - o), H - o, tr(50 * sy), t), bottom, false);
  }
}

void TShellBox::PaintToBitmap(QSizeF contentSize, const QImage& content, TShellType shellType,
                              QImage& out) {
  // With this mode the factors are all 1, so the margins added below are exactly the ones Paint
  // takes off again. The mode, the type and the new size stay set on the box afterwards.
  FScreenBorderStretchMode = TScreenBorderStretchMode::bmFiexd;
  FShellType = shellType;
  const QMarginsF m = GetDefaultBorderMargin(shellType);
  // Upright stAndroid content of 308 by 549 gives a box of 344 by 702; on its side the top and
  // bottom margins add to the width instead.
  if (FDirection == TDirection::SmVert)
    SetSize(QSizeF(contentSize.width() + m.left() + m.right(),
                   contentSize.height() + m.top() + m.bottom()));
  else
    SetSize(QSizeF(contentSize.width() + m.top() + m.bottom(),
                   contentSize.height() + m.left() + m.right()));
  if (out.isNull()) {
    const int w = int(std::trunc(Width())), h = int(std::trunc(Height()));
    // A box of less than one whole unit either way cannot become an image, so out stays null.
    if (w <= 0 || h <= 0) return;
    out = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  }
  // Needed for a new image as well, whose pixels start out undefined. An image passed in keeps its
  // own size and loses its old contents.
  out.fill(Qt::transparent);
  TCanvas canvas(&out);
  if (!canvas.IsDrawing()) return;
  Paint(canvas, 1);
  // Comes after Paint, which sets FScreenRect. The whole image is stretched to that rectangle, and
  // a null one leaves just the painted device.
  if (!content.isNull())
    canvas.DrawBitmap(content, QRectF(0, 0, content.width(), content.height()), FScreenRect, 1,
                      false);
}

}  // namespace tavlo
