/*
 * Offers helpers without shared state for geometry, colours, drawing and text on top of Qt and the
 * program's canvas. Functions that take a non-const reference, such as ShrinkRectF or
 * DrawLinearGradient, change the caller's value in place, while the mapping functions return a new
 * rectangle narrowed to float by MakeRectF. The drawing helpers build on the geometry ones:
 * DrawRect insets its border with ShrinkRectF, and DrawLine snaps its ends with RoundPointF. Two
 * rounding rules live side by side, Round taking halves up and the RoundHalfEven family taking
 * them to even, so they must not be swapped.
 */
#include "toolkit/graphics_utils.h"

#include <QGraphicsItem>
#include <QPainterPath>
#include <QTransform>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "foundation/errors.h"
#include "foundation/rounding.h"
#include "platform/control_bitmap.h"
#include "toolkit/fill_gradient.h"

namespace tavlo {

QRect MakeRect(int left, int top, int width, int height) {
  // QRect's corner constructor counts the bottom right pixel as inside, hence the minus one:
  // MakeRect(10, 20, 5, 4) has corners (10, 20) and (14, 23) and still reports width 5 and height
  // 4.
  return QRect(QPoint(left, top), QPoint(left + width - 1, top + height - 1));
}

QRectF RectFCoords(qreal left, qreal top, qreal right, qreal bottom) {
  QRectF rect;
  rect.setCoords(left, top, right, bottom);
  return rect;
}

QRectF MakeRectF(float left, float top, float width, float height) {
  return QRectF(left, top, width, height);
}

// The position is scaled along with the size, so the rectangle also moves away from or towards the
// origin.
QRectF RectZoom(const QRectF& r, float s) {
  return MakeRectF(float(r.left()) * s, float(r.top()) * s, float(r.width()) * s,
                   float(r.height()) * s);
}

void ShrinkRectF(QRectF& r, float a) { r.adjust(a, a, -a, -a); }

void ResizeRect(QRectF& r, float dw, float dh) {
  r.setRight(r.left() + r.width() + dw);
  r.setBottom(r.top() + r.height() + dh);
}

int Round(float x) {
  const float f = std::floor(x);
  // The distance to the floor is never negative, so one test serves both signs: -2.6 has floor -3
  // and distance 0.4, which gives -3.
  return static_cast<int>(x - f < 0.5f ? f : std::ceil(x));
}

void RoundPointF(QPointF& p) { p = QPointF(Round(float(p.x())), Round(float(p.y()))); }

void RoundRectF(QRectF& r) {
  // The size is rounded on its own and not derived from rounded edges, so the right edge may not
  // be the nearest integer: left 0.4 with width 1.2 ends at 1.6, but the result is left 0, width
  // 1, right 1.
  const double w = RoundHalfEven(r.width()), h = RoundHalfEven(r.height());
  const double l = RoundHalfEven(r.left()), t = RoundHalfEven(r.top());
  r = QRectF(l, t, w, h);
}

namespace {
float OnPixelCentre(float v) {
  const float t = std::trunc(v);
  // Fractions up to one half stay in their pixel and larger ones go to the next: 3.2 and 3.5 give
  // 3.5, 3.75 gives 4.5.
  return (v - t > 0.5f ? float(RoundHalfEven(v)) : t) + 0.5f;
}
}  // namespace

QRectF GetSingleThinknessRect(const QRectF& rect) {
  QRectF r = rect;
  // setLeft and setTop leave the right and bottom edges where they are, so the size changes along
  // with the position.
  r.setLeft(OnPixelCentre(float(rect.left())));
  r.setTop(OnPixelCentre(float(rect.top())));
  return r;
}

QRectF GetClearDrawRect(const QRectF& r) {
  // Top and bottom are rounded before the half-pixel inset, left and right are inset as they come.
  // Top 10.3 and bottom 20.6 become 10.5 and 20.5, which puts a one-pixel stroke exactly on a
  // pixel row.
  QRectF out;
  out.setCoords(r.left() + 0.5, RoundHalfEven(r.top()) + 0.5, r.right() - 0.5,
                RoundHalfEven(r.bottom()) - 0.5);
  return out;
}

int GetMaxRadius(const QWidget* c) {
  // Half the shorter side, rounded down: a 25 by 40 widget gives 12.
  return static_cast<int>(std::floor(std::min(c->width(), c->height()) / 2.0));
}

int GetMaxRadius(const QGraphicsItem* c) {
  const QRectF r = ControlLocalRect(c);
  return static_cast<int>(std::floor(std::min(r.width(), r.height()) / 2));
}

// --- control geometry --------------------------------------------------------

void SetCtrlRect(QWidget* c, const QRectF& r) {
  // Each value is set on its own and the other is read back from the widget. The second resize
  // therefore starts from the width the widget really took, which its minimum or maximum size may
  // have changed.
  c->move(RoundHalfEvenInt(r.left()), c->y());
  c->move(c->x(), RoundHalfEvenInt(r.top()));
  c->resize(RoundHalfEvenInt(r.width()), c->height());
  c->resize(c->width(), RoundHalfEvenInt(r.height()));
}

QRectF GetCtrlRect(const QWidget* c) { return QRectF(c->pos(), QSizeF(c->size())); }

QRectF GetCtrlRect(const QGraphicsItem* c) {
  return QRectF(c->pos(), ControlLocalRect(c).size());
}

QRectF RectAbsoluteToLocal(const QWidget* c, const QRectF& r) {
  // Just the top left corner is mapped and the size is carried over. Between a widget and its
  // window the mapping is a pure shift, so nothing is lost.
  const QPointF p = c->mapFrom(c->window(), r.topLeft());
  return MakeRectF(p.x(), p.y(), r.width(), r.height());
}

QRectF RectAbsoluteToLocal(const QGraphicsItem* c, const QRectF& r) {
  // The size is not mapped, so for a scaled or rotated item it stays in scene units.
  const QPointF p = c->mapFromScene(r.topLeft());
  return MakeRectF(p.x(), p.y(), r.width(), r.height());
}

QRectF RectLocalToAbsolute(const QWidget* c, const QRectF& r) {
  const QPointF p = c->mapTo(c->window(), r.topLeft());
  return MakeRectF(p.x(), p.y(), r.width(), r.height());
}

QRectF RectLocalToAbsolute(const QGraphicsItem* c, const QRectF& r) {
  const QPointF p = c->mapToScene(r.topLeft());
  return MakeRectF(p.x(), p.y(), r.width(), r.height());
}

QRectF AbsoluteRect2(const QWidget* c) {
  const QPointF a = c->mapTo(c->window(), QPointF(0, 0));
  // Both corners are mapped, so the size comes from the mapping too.
  const QPointF b = c->mapTo(c->window(), QPointF(c->width(), c->height()));
  QRectF r;
  r.setCoords(a.x(), a.y(), b.x(), b.y());
  return r;
}

QRectF AbsoluteRect2(const QGraphicsItem* c) {
  const QRectF local = ControlLocalRect(c);
  const QPointF a = c->mapToScene(QPointF(0, 0));
  // Unlike RectLocalToAbsolute, this takes the item's scale into account: a 100 by 20 item scaled
  // by 2 gives 200 by 40. An item turned by 180 degrees gives a negative width and height, as the
  // corners are not reordered.
  const QPointF b = c->mapToScene(QPointF(local.width(), local.height()));
  QRectF r;
  r.setCoords(a.x(), a.y(), b.x(), b.y());
  return r;
}

namespace {
// Returns its argument so that it can be used inside an expression; null fails just like a widget
// that is not a window.
const QWidget* CheckForm(const QWidget* form) {
  if (!form || !form->isWindow()) throw EConvertError(QStringLiteral("Invalid class typecast"));
  return form;
}
}  // namespace

QPointF TransLocalToScreen(const QWidget* form, const QWidget* control, const QPointF& p) {
  CheckForm(form);
  // Adds the position inside the control's own window to the screen origin of form. The two are
  // not compared, so form has to be the control's window for the sum to be a true screen position.
  return control->mapTo(control->window(), p) + form->mapToGlobal(QPointF(0, 0));
}

QPointF TransScreenToLocal(const QWidget* form, const QWidget* control, const QPointF& p) {
  CheckForm(form);
  // Reverses TransLocalToScreen: the form's screen origin is taken off before mapping down,
  // because mapFrom expects window coordinates.
  return control->mapFrom(control->window(), p - form->mapToGlobal(QPointF(0, 0)));
}

void SetHeightFromChildren(QWidget* control) {
  const QObjectList& children = control->children();
  // Without any child objects the height is kept. With children of which none qualifies, h stays 0
  // and the control is resized to height 0.
  if (children.isEmpty()) return;
  int h = 0;
  for (QObject* o : children) {
    auto* w = qobject_cast<QWidget*>(o);
    // Layouts and other objects that are not widgets are passed over, as are child windows, whose
    // position is not relative to this control. isHidden, unlike isVisible, still lets children
    // count while a parent is not on screen.
    if (!w || w->isHidden() || w->isWindow()) continue;
    h = std::max(h, w->y() + w->height());
  }
  control->resize(control->width(), h);
}

void RotatePathData(QPainterPath& path, int angle) {
  const QRectF bounds = path.boundingRect();
  path.translate(-bounds.topLeft());
  // The turned path is not moved back to the origin: a 10 by 4 box turned by 90 degrees covers x
  // from -4 to 0 and y from 0 to 10.
  path = QTransform().rotate(angle).map(path);
}

namespace {

// Reads one number at pos (after separators); false when there is none.
bool ReadPathNumber(const QString& data, qsizetype& pos, qreal& value) {
  const qsizetype n = data.size();
  while (pos < n && (data[pos].isSpace() || data[pos] == u',')) ++pos;
  qsizetype end = pos;
  if (end < n && (data[end] == u'+' || data[end] == u'-')) ++end;
  const qsizetype digitsStart = end;
  while (end < n && data[end].isDigit()) ++end;
  // One fraction at most belongs to a number and a sign is accepted only at its start, so "1.5.5"
  // reads as 1.5 and .5, and "10-5" as 10 and -5.
  if (end < n && data[end] == u'.') {
    ++end;
    while (end < n && data[end].isDigit()) ++end;
  }
  // Refuses an empty number, a bare sign and a lone dot.
  if (end == digitsStart || (end == digitsStart + 1 && data[digitsStart] == u'.')) return false;
  if (end < n && (data[end] == u'e' || data[end] == u'E')) {
    qsizetype exp = end + 1;
    if (exp < n && (data[exp] == u'+' || data[exp] == u'-')) ++exp;
    const qsizetype expDigits = exp;
    while (exp < n && data[exp].isDigit()) ++exp;
    // The exponent is taken only when digits follow it. In "2e" the number ends at 2 and the
    // letter is left for the command loop, which rejects it.
    if (exp > expDigits) end = exp;
  }
  bool ok = false;
  value = QStringView(data).mid(pos, end - pos).toDouble(&ok);
  // A number too large for a double, such as 1e999, counts as malformed.
  if (!ok || !std::isfinite(value)) return false;
  pos = end;
  return true;
}

// Whether another number follows (after separators).
bool PathNumberAhead(const QString& data, qsizetype pos) {
  while (pos < data.size() && (data[pos].isSpace() || data[pos] == u',')) ++pos;
  if (pos >= data.size()) return false;
  const QChar c = data[pos];
  // pos is a copy, so looking ahead consumes nothing. A lone sign also answers true; the read that
  // follows then fails and the whole path is dropped.
  return c.isDigit() || c == u'.' || c == u'+' || c == u'-';
}

}  // namespace

// Each round skips separators, takes one command letter and reads its numbers through read, which
// moves pos forward. current follows the pen, because H and V give one coordinate and need the
// other. Every failure returns a new empty path, so a half-built one never gets out; empty input
// also gives an empty path.
QPainterPath ParseSvgPathData(const QString& data) {
  QPainterPath path;
  qsizetype pos = 0;
  const qsizetype n = data.size();
  bool started = false;
  QPointF current;
  while (true) {
    while (pos < n && (data[pos].isSpace() || data[pos] == u',')) ++pos;
    if (pos >= n) break;
    const QChar command = data[pos++];
    // A path has to begin with M, since the other commands need a starting point.
    if (!started && command != u'M') return {};
    auto read = [&](qreal* values, int count) {
      for (int i = 0; i < count; ++i)
        if (!ReadPathNumber(data, pos, values[i])) return false;
      return true;
    };
    qreal v[6];
    switch (command.unicode()) {
      case u'M':
        if (!read(v, 2)) return {};
        current = QPointF(v[0], v[1]);
        path.moveTo(current);
        started = true;
        while (PathNumberAhead(data, pos)) {
          if (!read(v, 2)) return {};
          current = QPointF(v[0], v[1]);
          path.lineTo(current);
        }
        break;
      case u'L':
        // The do loop demands at least one set of numbers, so a bare "L" is malformed.
        do {
          if (!read(v, 2)) return {};
          current = QPointF(v[0], v[1]);
          path.lineTo(current);
        } while (PathNumberAhead(data, pos));
        break;
      case u'H':
        do {
          if (!read(v, 1)) return {};
          // Only x changes: "M1 2H5" draws from (1, 2) to (5, 2).
          current.setX(v[0]);
          path.lineTo(current);
        } while (PathNumberAhead(data, pos));
        break;
      case u'V':
        do {
          if (!read(v, 1)) return {};
          current.setY(v[0]);
          path.lineTo(current);
        } while (PathNumberAhead(data, pos));
        break;
      case u'C':
        do {
          if (!read(v, 6)) return {};
          // The third pair is the end point and becomes the pen position for the next command; the
          // first two pairs are control points.
          current = QPointF(v[4], v[5]);
          path.cubicTo(QPointF(v[0], v[1]), QPointF(v[2], v[3]), current);
        } while (PathNumberAhead(data, pos));
        break;
      case u'Z':
        path.closeSubpath();
        // Closing returns the pen to the start of the subpath, so an H or V after Z continues from
        // there.
        current = path.currentPosition();
        break;
      default:
        // Lower-case commands end up here too, as relative coordinates are not supported.
        return {};
    }
  }
  return path;
}

// --- colours -----------------------------------------------------------------

quint32 RGB(quint8 r, quint8 g, quint8 b) { return r + g * 256u + b * 65536u; }
quint8 GetRValue(quint32 c) { return c & 0xFF; }
quint8 GetGValue(quint32 c) { return (c >> 8) & 0xFF; }
quint8 GetBValue(quint32 c) { return (c >> 16) & 0xFF; }

TAlphaColor Color2AlphaColor(quint32 ref, float opacity) {
  // Opacity is expected in 0..1: 1 gives 255, and 0.5 gives 127.5, which rounds to 128. The mask
  // keeps the low byte and does not clamp, so larger values wrap.
  const int a = RoundHalfEvenInt(255.0f * opacity) & 0xFF;
  return MakeAlphaColor(a, GetRValue(ref), GetGValue(ref), GetBValue(ref));
}

quint32 AlphaColor2Color(TAlphaColor c) { return RGB(RedOf(c), GreenOf(c), BlueOf(c)); }

TAlphaColor GetGradientColor(TAlphaColor color, bool lighten, float amount) {
  // The clamp keeps each shaded channel within 0..255. With amount 0.5, a channel of 100 goes to
  // 178 when lightened (half of 155 is 77.5, rounded to 78) and to 50 when darkened; alpha is
  // kept.
  amount = std::clamp(amount, 0.0f, 1.0f);
  auto shade = [&](int c) {
    return lighten ? c + RoundHalfEvenInt(float(255 - c) * amount)
                   : RoundHalfEvenInt(float(c) * (1.0f - amount));
  };
  return MakeAlphaColor(AlphaOf(color), shade(RedOf(color)), shade(GreenOf(color)),
                        shade(BlueOf(color)));
}

QString GetColorHexText(TAlphaColor color, quint8 digits, bool withHash) {
  if (digits != 8 && digits != 6)
    throw Exception(QStringLiteral("Digits param error. Must be 6 or 8."));
  // Padding to eight digits puts alpha in the first two places even when it is zero, so the
  // removal below takes alpha and not red: 0x00FF8000 becomes "FF8000".
  QString s = QStringLiteral("%1").arg(color, 8, 16, QChar('0')).toUpper();
  if (digits == 6) s.remove(0, 2);
  if (withHash) s.prepend(QChar('#'));
  return s;
}

void ApplyBrushByColor(TBrush& brush, TAlphaColor color) {
  brush.Color = color;
  brush.Kind = TBrushKind::Solid;
}

void DrawLinearGradient(TBrush& brush, const TFillGradient& gradient) {
  double a = gradient.Angle;
  TGradient& g = brush.Gradient;
  // Angles above 180 are handled as the opposite direction with the colours exchanged: 270 becomes
  // 90 with Color1 first. The branches below then have to cover 0..180 only.
  if (a <= 180) {
    g.SetColor(gradient.Color);
    g.SetColor1(gradient.Color1);
  } else {
    g.SetColor(gradient.Color1);
    g.SetColor1(gradient.Color);
    a -= 180;
  }
  // Positions are fractions of the filled area. An angle outside 0..360 matches no branch below
  // and leaves both points at (0, 0).
  g.StartPosition = QPointF(0, 0);
  g.StopPosition = QPointF(0, 0);
  const double rad = M_PI / 180;
  if (a >= 0 && a <= 45) {
    // From the top left corner to the right edge: 0 stops at (1, 0), 30 at about (1, 0.58).
    g.StopPosition = QPointF(1, std::tan(a * rad));
  } else if (a > 45 && a <= 90) {
    // Now the bottom edge is reached first: 60 stops at about (0.58, 1) and 90 practically at (0,
    // 1).
    g.StopPosition = QPointF(1 / std::tan(a * rad), 1);
  } else if (a > 90 && a <= 135) {
    g.StartPosition = QPointF(1, 0);
    // From the top right corner to the bottom edge: 120 stops at about (0.42, 1) and 135 at (0,
    // 1).
    g.StopPosition = QPointF(1 - std::tan((a - 90) * rad), 1);
  } else if (a > 135 && a <= 180) {
    g.StartPosition = QPointF(1, 0);
    // The stop climbs the left edge: 150 gives about (0, 0.73) and 180 gives (0, 0), which runs
    // right to left.
    g.StopPosition = QPointF(0, 1 - std::tan((a - 135) * rad));
  }
}

// --- drawing -----------------------------------------------------------------

void DrawRect(TCanvas& canvas, const QRectF& rect, TAlphaColor borderColor, float radius,
              float opacity, TAlphaColor fillColor, bool withBorder) {
  canvas.FillRect(rect, radius, radius, AllCorners(), opacity,
                  TBrush(TBrushKind::Solid, fillColor));
  if (withBorder) {
    // The border is centred on its path, so half its width is taken off each side to keep it
    // inside rect. It is drawn after the fill so that it stays on top.
    QRectF r = rect;
    ShrinkRectF(r, 0.5f);
    canvas.DrawRect(r, radius, radius, AllCorners(), opacity,
                    TStrokeBrush(TBrushKind::Solid, borderColor, 1));
  }
}

void DrawLine(TCanvas& canvas, TAlphaColor color, bool horizontal, QPointF start, QPointF end,
              float opacity) {
  RoundPointF(start);
  RoundPointF(end);
  // Half-pixel shifts put the stroke on pixel centres and pull both ends in. Horizontal (10, 20)
  // to (50, 20) runs from (10.5, 19.5) to (49.5, 19.5), the row above y; vertical (10, 20) to (10,
  // 60) runs from (10.5, 20.5) to (10.5, 59.5). This expects start to be the left or top end.
  if (horizontal) {
    start += QPointF(0.5, -0.5);
    end += QPointF(-0.5, -0.5);
  } else {
    start += QPointF(0.5, 0.5);
    end += QPointF(0.5, -0.5);
  }
  QPainterPath path(start);
  path.lineTo(end);
  canvas.DrawPath(path, opacity, TStrokeBrush(TBrushKind::Solid, color, 1));
}

// --- text --------------------------------------------------------------------

float TextWidthEx(const TCanvas& canvas, const QString& text) {
  if (text.isEmpty()) return 0;
  // Adds a third of the font size as slack, each part rounded up: at font size 12 the text gets 4
  // extra. Empty text gets none.
  return float(std::ceil(canvas.TextWidth(text)) + std::ceil(FontSize(canvas.Font()) / 3));
}

namespace {
// Line feeds end lines, carriage returns are dropped, and a last line without
// a line feed counts only when it is not empty.
QStringList SplitLines(const QString& text) {
  QStringList lines;
  QString current;
  for (QChar ch : text) {
    if (ch == QChar('\n')) {
      lines.append(current);
      current.clear();
    } else if (ch != QChar('\r')) {
      current.append(ch);
    }
  }
  // A closing carriage return also adds a last line, even an empty one: "a\n\r" gives "a" and an
  // empty line, "a\n" gives just "a".
  if (text.endsWith(QChar('\r')) || !current.isEmpty()) lines.append(current);
  return lines;
}
}  // namespace

void MeasureMultiTextHeight(const TCanvas& canvas, const QString& text, QSizeF& size, float width) {
  // Cleared first, so that blank text reports zero and a raised error leaves no old size behind.
  size = QSizeF(0, 0);
  if (width <= 0) throw Exception(QStringLiteral("Width is too small!"));
  if (text.trimmed().isEmpty()) return;
  qreal w = 0, h = 0;
  QString last;
  for (QString line : SplitLines(text)) {
    // A blank line is measured as sample text so that it still takes up a line's height.
    if (line.trimmed().isEmpty()) line = QStringLiteral("jp");
    // Each line is wrapped on its own, in 10 less than the given width; heights add up and the
    // widest line sets the width.
    const QRectF m = canvas.MeasureText(QRectF(0, 0, width - 10, 10000), line, true, {},
                                        TTextAlign::Trailing, TTextAlign::Center);
    h += m.height();
    w = std::max(w, m.width());
    last = line;
  }
  // The last line is measured again with a margin of 5, and its size is a lower limit for the
  // result.
  const QRectF m = canvas.MeasureText(QRectF(0, 0, width - 5, 10000), last, true, {},
                                      TTextAlign::Trailing, TTextAlign::Center);
  h = std::max(h, m.height());
  w = std::max(w, m.width());
  size = QSizeF(std::ceil(w), std::ceil(h));
}

void FillTextWithTrimming(TCanvas& canvas, const QRectF& rect, const QString& text, bool wordWrap,
                          float opacity, TFillTextFlags flags, TTextAlign hAlign,
                          TTextAlign vAlign, TTextTrimming trimming) {
  canvas.FillText(rect, text, wordWrap, opacity, flags, hAlign, vAlign, trimming);
}

bool IsDoubleByte(const QString& text) {
  const QString t = text.trimmed();
  for (QChar ch : t) {
    const char16_t u = ch.unicode();
    // Surrogates count as wide, so any character outside the basic plane, emoji included, gives
    // true. The gap between 0xFF60 and 0xFFE0 leaves out the half-width forms.
    if (ch.isSurrogate() || (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
        (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
        (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
        (u >= 0xFFE0 && u <= 0xFFE6))
      return true;
  }
  return false;
}

TAlphaColor GetTagCfg(const QString& name, QString& tag) {
  static constexpr TAlphaColor kBadgeColors[6] = {0xFF9ACB5B, 0xFF47BDD8, 0xFFF4BE48,
                                                  0xFF6CC64F, 0xFFF4A852, 0xFFFF7E59};
  // The tag is cleared before name is read, so the two must not be the same string. A blank name
  // keeps the empty tag and gets the last colour.
  tag.clear();
  if (name.trimmed().isEmpty()) return kBadgeColors[5];
  const int d = IsDoubleByte(name) ? 2 : 4;
  // Longer names move on through the palette, twice as fast with wide characters. With d = 4,
  // lengths 1 to 4 give index 0, 5 to 8 give 1, and 21 upwards give 5; with d = 2 the last colour
  // starts at length 11.
  int i = (name.size() - 1) / d;
  if (i >= 6) i = 5;
  tag = QString(name.at(0)).toUpper();
  return kBadgeColors[i];
}

}  // namespace tavlo
