/*
 * Draws shapes, text and images through a QPainter that is either borrowed or begun here on an
 * image. Rectangles, ellipses and pies become painter paths and end in FillPath or DrawPath, which
 * turn a brush into Qt's brush or pen and draw inside a saved painter state, so that a call's
 * opacity, pen and brush do not outlast it. Overloads without a brush argument pass on the
 * canvas's own fill or stroke. LayOut breaks text into measured lines for both FillText and
 * MeasureText. Drawing needs an active painter, which IsDrawing reports.
 */
#include "platform/canvas.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tavlo {

void TGradient::SetColor(TAlphaColor c) {
  if (Points.isEmpty()) Points.append({c, 0});
  Points.first().Color = c;
}

// With fewer than two points one is added at offset 1, so that after SetColor the first point
// keeps its own colour.
void TGradient::SetColor1(TAlphaColor c) {
  if (Points.size() < 2) Points.append({c, 1});
  Points.last().Color = c;
}

qreal FontSize(const QFont& font) {
  return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
}

QPainterPath MakeRectPath(const QRectF& r, qreal xRadius, qreal yRadius, TCorners corners,
                          TCornerType cornerType) {
  QPainterPath path;
  // Radii are limited per axis and a negative one becomes 0: radii of 8 on a 10 by 4 rectangle
  // give rx 5 and ry 2, so neighbouring corners can meet but not overlap. For a rectangle of
  // negative size, abs keeps the upper bound from falling below 0, which std::clamp does not
  // allow.
  const qreal rx = std::clamp(xRadius, 0.0, std::abs(r.width()) / 2);
  const qreal ry = std::clamp(yRadius, 0.0, std::abs(r.height()) / 2);
  if (rx <= 0 || ry <= 0 || !corners) {
    path.addRect(r);
    return path;
  }
  if (cornerType == TCornerType::Round) {
    const QRectF tl(r.left(), r.top(), 2 * rx, 2 * ry);
    const QRectF tr(r.right() - 2 * rx, r.top(), 2 * rx, 2 * ry);
    const QRectF br(r.right() - 2 * rx, r.bottom() - 2 * ry, 2 * rx, 2 * ry);
    const QRectF bl(r.left(), r.bottom() - 2 * ry, 2 * rx, 2 * ry);
    if (corners.testFlag(TCorner::TopLeft)) {
      // arcMoveTo starts the outline on the arc; arcTo alone would first draw a line from the
      // path's initial point at (0, 0). Angle 180 is the left end of the ellipse, and the negative
      // sweep runs clockwise on screen up to its top.
      path.arcMoveTo(tl, 180);
      path.arcTo(tl, 180, -90);
    } else {
      path.moveTo(r.topLeft());
    }
    // arcTo joins the current point to the start of its arc with a line, which draws the straight
    // edges between corners.
    if (corners.testFlag(TCorner::TopRight)) path.arcTo(tr, 90, -90);
    else path.lineTo(r.topRight());
    if (corners.testFlag(TCorner::BottomRight)) path.arcTo(br, 0, -90);
    else path.lineTo(r.bottomRight());
    if (corners.testFlag(TCorner::BottomLeft)) path.arcTo(bl, 270, -90);
    else path.lineTo(r.bottomLeft());
    path.closeSubpath();
    return path;
  }
  // Clockwise from the top-left corner; a chosen corner is cut between the
  // point where it is entered and the point where it is left.
  struct Corner {
    TCorner flag;
    QPointF at;
    qreal dx, dy;  // towards the inside along x and y
  };
  const Corner list[4] = {
      {TCorner::TopLeft, r.topLeft(), 1, 1},
      {TCorner::TopRight, r.topRight(), -1, 1},
      {TCorner::BottomRight, r.bottomRight(), -1, -1},
      {TCorner::BottomLeft, r.bottomLeft(), 1, -1},
  };
  for (int i = 0; i < 4; ++i) {
    const Corner& c = list[i];
    auto to = [&](QPointF p) { i == 0 && path.elementCount() == 0 ? path.moveTo(p) : path.lineTo(p); };
    if (!corners.testFlag(c.flag)) {
      to(c.at);
      continue;
    }
    const bool horizontalIn = (i % 2 == 1);  // top-right and bottom-left are entered along x
    // For a rectangle from (0, 0) to (100, 50) with radii of 10, the top-left corner is entered at
    // (0, 10) and left at (10, 0), with inner at (10, 10); the top-right one is entered at (90, 0)
    // and left at (100, 10).
    const QPointF in = horizontalIn ? QPointF(c.at.x() + c.dx * rx, c.at.y())
                                    : QPointF(c.at.x(), c.at.y() + c.dy * ry);
    const QPointF out = horizontalIn ? QPointF(c.at.x(), c.at.y() + c.dy * ry)
                                     : QPointF(c.at.x() + c.dx * rx, c.at.y());
    const QPointF inner(c.at.x() + c.dx * rx, c.at.y() + c.dy * ry);
    to(in);
    switch (cornerType) {
      case TCornerType::Round:
      case TCornerType::Bevel:
        path.lineTo(out);
        break;
      case TCornerType::InnerRound:
        path.quadTo(inner, out);
        break;
      case TCornerType::InnerLine:
        // Both choices come to the inner point, since in already shares one coordinate with it, so
        // the corner becomes a square notch.
        path.lineTo(horizontalIn ? QPointF(in.x(), inner.y()) : QPointF(inner.x(), in.y()));
        path.lineTo(out);
        break;
    }
  }
  path.closeSubpath();
  return path;
}

// The borrowed painter is neither begun nor ended here and must outlive the canvas's use of it.
// Its font becomes the starting font.
TCanvas::TCanvas(QPainter* painter) : painter_(painter) {
  if (painter_) font_ = painter_->font();
}

// painter_ stays null when the image is null or cannot be painted on, and IsDrawing() is then
// false. The image must outlive the canvas, because the painter stays active on it until the
// destructor ends it.
TCanvas::TCanvas(QImage* image) {
  if (!image || image->isNull()) return;
  owned_ = std::make_unique<QPainter>();
  if (owned_->begin(image)) {
    painter_ = owned_.get();
    painter_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                             QPainter::SmoothPixmapTransform);
  }
}

TCanvas::~TCanvas() {
  if (owned_ && owned_->isActive()) owned_->end();
}

bool TCanvas::IsDrawing() const { return painter_ && painter_->isActive(); }

qreal TCanvas::Scale() const {
  return painter_ && painter_->device() ? painter_->device()->devicePixelRatioF() : 1.0;
}

// Covers the whole device whatever the transform and clip, and puts both back afterwards. Source
// mode replaces the pixels instead of blending over them.
void TCanvas::Clear(TAlphaColor color) {
  painter_->save();
  painter_->resetTransform();
  painter_->setClipping(false);
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  const QPaintDevice* d = painter_->device();
  // Device sizes are in pixels, at least as large as the logical surface.
  painter_->fillRect(QRectF(0, 0, d->width(), d->height()), ToQColor(color));
  painter_->restore();
}

void TCanvas::ClearRect(const QRectF& rect, TAlphaColor color) {
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_Source);
  painter_->fillRect(rect, ToQColor(color));
  painter_->restore();
}

void TCanvas::Save() { painter_->save(); }
void TCanvas::Restore() { painter_->restore(); }
void TCanvas::SetMatrix(const QTransform& m) { painter_->setTransform(m); }
// The new matrix is applied to coordinates before the existing one: with a translation by 10 in
// force, a scale by 2 sends x = 3 to 16.
void TCanvas::MultiplyMatrix(const QTransform& m) { painter_->setTransform(m, true); }
void TCanvas::IntersectClipRect(const QRectF& rect) {
  painter_->setClipRect(rect, Qt::IntersectClip);
}

// Changes the painter's brush and does not put the old one back; FillPath, DrawPath and DrawLine
// therefore reach it inside an OpacityScope.
void TCanvas::Apply(const TBrush& brush, const QRectF& bounds) {
  switch (brush.Kind) {
    case TBrushKind::None:
      painter_->setBrush(Qt::NoBrush);
      break;
    case TBrushKind::Solid:
      painter_->setBrush(ToQColor(brush.Color));
      break;
    case TBrushKind::Gradient: {
      const TGradient& g = brush.Gradient;
      QGradientStops stops;
      for (const TGradientPoint& p : g.Points)
        stops.append({std::clamp<qreal>(p.Offset, 0, 1), ToQColor(p.Color)});
      // QGradient expects stops in ascending order. The stable sort hands over points of equal
      // offset in the order they were listed.
      std::stable_sort(stops.begin(), stops.end(),
                       [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
      auto at = [&](QPointF f) {
        return QPointF(bounds.left() + f.x() * bounds.width(), bounds.top() + f.y() * bounds.height());
      };
      if (g.Style == TGradientStyle::Linear) {
        QLinearGradient lg(at(g.StartPosition), at(g.StopPosition));
        lg.setStops(stops);
        painter_->setBrush(lg);
      } else {
        // The radius is half the longer side, 100 for a shape of 200 by 100, and the start and
        // stop positions play no part.
        QRadialGradient rg(bounds.center(), std::max(bounds.width(), bounds.height()) / 2);
        rg.setStops(stops);
        painter_->setBrush(rg);
      }
      break;
    }
  }
}

void TCanvas::ApplyPen(const TStrokeBrush& brush, const QRectF& bounds) {
  // A QPen of width 0 still draws a one-pixel line, so a thickness of 0 or less has to select
  // NoPen.
  if (brush.Kind == TBrushKind::None || brush.Thickness <= 0) {
    painter_->setPen(Qt::NoPen);
    return;
  }
  // Apply leaves the brush, gradient included, in the painter; it is read back as the pen's brush
  // and then cleared so that the shape is not filled with it.
  Apply(brush, bounds);
  QPen pen(painter_->brush(), brush.Thickness);
  painter_->setBrush(Qt::NoBrush);
  pen.setCapStyle(brush.Cap == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap);
  switch (brush.Join) {
    case TStrokeJoin::Miter: pen.setJoinStyle(Qt::MiterJoin); break;
    case TStrokeJoin::Round: pen.setJoinStyle(Qt::RoundJoin); break;
    case TStrokeJoin::Bevel: pen.setJoinStyle(Qt::BevelJoin); break;
  }
  // Lengths count in pen widths, as QPen takes them: {3, 1} at a thickness of 2 draws 6 units and
  // skips 2.
  QVector<qreal> dashes;
  switch (brush.Dash) {
    case TStrokeDash::Solid: break;
    case TStrokeDash::Dash: dashes = {3, 1}; break;
    case TStrokeDash::Dot: dashes = {1, 1}; break;
    case TStrokeDash::DashDot: dashes = {3, 1, 1, 1}; break;
    case TStrokeDash::DashDotDot: dashes = {3, 1, 1, 1, 1, 1}; break;
    case TStrokeDash::Custom: dashes = brush.CustomDash; break;
  }
  // Qt wants an even number of positive entries.
  if (dashes.size() % 2 == 1) dashes.append(dashes.last());
  // An odd pattern such as {2, 1, 3} has become {2, 1, 3, 3} by now. Only a custom pattern can be
  // empty or hold an entry of 0 or less; the line is then drawn solid.
  if (!dashes.isEmpty() && std::all_of(dashes.begin(), dashes.end(), [](qreal v) { return v > 0; })) {
    pen.setDashPattern(dashes);
    pen.setDashOffset(brush.DashOffset);
  }
  painter_->setPen(pen);
}

namespace {

// Holds the painter's state for one drawing call: the destructor undoes what was set since the
// constructor, including pen, brush, font and render hints.
class OpacityScope {
 public:
  OpacityScope(QPainter* p, qreal opacity) : p_(p) {
    p_->save();
    p_->setOpacity(p_->opacity() * std::clamp(opacity, 0.0, 1.0));
  }
  ~OpacityScope() { p_->restore(); }

 private:
  QPainter* p_;
};

}  // namespace

void TCanvas::FillRect(const QRectF& rect, qreal xr, qreal yr, TCorners corners, qreal opacity,
                       TCornerType cornerType) {
  FillRect(rect, xr, yr, corners, opacity, fill_, cornerType);
}

void TCanvas::FillRect(const QRectF& rect, qreal xr, qreal yr, TCorners corners, qreal opacity,
                       const TBrush& brush, TCornerType cornerType) {
  FillPath(MakeRectPath(rect, xr, yr, corners, cornerType), opacity, brush);
}

void TCanvas::DrawRect(const QRectF& rect, qreal xr, qreal yr, TCorners corners, qreal opacity,
                       TCornerType cornerType) {
  DrawRect(rect, xr, yr, corners, opacity, stroke_, cornerType);
}

void TCanvas::DrawRect(const QRectF& rect, qreal xr, qreal yr, TCorners corners, qreal opacity,
                       const TStrokeBrush& brush, TCornerType cornerType) {
  DrawPath(MakeRectPath(rect, xr, yr, corners, cornerType), opacity, brush);
}

void TCanvas::FillEllipse(const QRectF& rect, qreal opacity) { FillEllipse(rect, opacity, fill_); }

void TCanvas::FillEllipse(const QRectF& rect, qreal opacity, const TBrush& brush) {
  QPainterPath path;
  path.addEllipse(rect);
  FillPath(path, opacity, brush);
}

void TCanvas::DrawEllipse(const QRectF& rect, qreal opacity) { DrawEllipse(rect, opacity, stroke_); }

void TCanvas::DrawEllipse(const QRectF& rect, qreal opacity, const TStrokeBrush& brush) {
  QPainterPath path;
  path.addEllipse(rect);
  DrawPath(path, opacity, brush);
}

namespace {
QRectF ArcBox(const QPointF& c, const QPointF& r) {
  return QRectF(c.x() - r.x(), c.y() - r.y(), 2 * r.x(), 2 * r.y());
}
}  // namespace

void TCanvas::FillArc(const QPointF& center, const QPointF& radius, qreal start, qreal sweep,
                      qreal opacity) {
  // Starting at the centre makes arcTo draw the first straight side of the pie; closeSubpath draws
  // the other. A start of 0 with a sweep of 90 covers the lower right quarter.
  QPainterPath path(center);
  // QPainterPath angles grow counter-clockwise; ours clockwise (y down).
  path.arcTo(ArcBox(center, radius), -start, -sweep);
  path.closeSubpath();
  FillPath(path, opacity, fill_);
}

void TCanvas::FillPath(const QPainterPath& path, qreal opacity) { FillPath(path, opacity, fill_); }

void TCanvas::FillPath(const QPainterPath& path, qreal opacity, const TBrush& brush) {
  if (brush.Kind == TBrushKind::None || path.isEmpty()) return;
  OpacityScope scope(painter_, opacity);
  Apply(brush, path.boundingRect());
  painter_->setPen(Qt::NoPen);
  painter_->drawPath(path);
}

void TCanvas::DrawPath(const QPainterPath& path, qreal opacity) { DrawPath(path, opacity, stroke_); }

void TCanvas::DrawPath(const QPainterPath& path, qreal opacity, const TStrokeBrush& brush) {
  if (brush.Kind == TBrushKind::None || path.isEmpty()) return;
  OpacityScope scope(painter_, opacity);
  ApplyPen(brush, path.boundingRect());
  // ApplyPen returns without clearing the brush when the thickness is 0 or less, so it is cleared
  // here; otherwise drawPath would fill the shape with the painter's current brush.
  painter_->setBrush(Qt::NoBrush);
  painter_->drawPath(path);
}

void TCanvas::DrawLine(const QPointF& p1, const QPointF& p2, qreal opacity) {
  DrawLine(p1, p2, opacity, stroke_);
}

void TCanvas::DrawLine(const QPointF& p1, const QPointF& p2, qreal opacity,
                       const TStrokeBrush& brush) {
  if (brush.Kind == TBrushKind::None) return;
  OpacityScope scope(painter_, opacity);
  // Points given right to left or bottom to top make a rectangle of negative size, so it is
  // normalized before gradient positions are scaled to it.
  ApplyPen(brush, QRectF(p1, p2).normalized());
  painter_->drawLine(p1, p2);
}

// --- text ------------------------------------------------------------------

namespace {

struct TextLine {
  QString text;
  qreal width = 0;
};

struct TextBlock {
  QVector<TextLine> lines;
  qreal lineHeight = 0;
  qreal ascent = 0;
  qreal width = 0;  // of the widest line
  bool truncated = false;  // lines past the box were left out
  qreal height() const { return lineHeight * lines.size(); }
};

QString Trim(const QFontMetricsF& fm, const QString& text, qreal width, TTextTrimming trimming) {
  if (trimming == TTextTrimming::None || fm.horizontalAdvance(text) <= width) return text;
  const QString ellipsis(QChar(0x2026));
  QString elided = fm.elidedText(text, Qt::ElideRight, width);
  // If "Hello world" was elided after "Hello wor", cut is 9 and the next character is 'l', so the
  // text goes back to the space at 5 and ends as "Hello" with the ellipsis.
  if (trimming == TTextTrimming::Word && elided.endsWith(ellipsis)) {
    QString kept = elided.left(elided.size() - 1);
    // Cut back to the last whole word when the cut fell inside one.
    const int cut = kept.size();
    if (cut < text.size() && !text.at(cut).isSpace()) {
      const int space = kept.lastIndexOf(QChar(' '));
      if (space > 0) kept = kept.left(space);
    }
    elided = kept.trimmed() + ellipsis;
  }
  return elided;
}

// The shortest prefix (growing fourfold from 256 characters) that is wider than
// width, else the whole text: what can show of a line that is cut anyway.
QString CutToWidth(const QFontMetricsF& fm, const QString& text, qreal width) {
  // A line of 5000 characters is measured at 256, 1024 and 4096 at most before it is returned
  // whole. A prefix has to come out wider than width, because Trim adds its ellipsis only to text
  // that overflows.
  for (qsizetype n = 256; n < text.size(); n *= 4) {
    const QString prefix = text.left(n);
    if (fm.horizontalAdvance(prefix) > width) return prefix;
  }
  return text;
}

// Lines of one paragraph wrapped at maxWidth, at most maxLines of them (-1:
// all). Laying out a line costs what follows it in the paragraph, so with a
// limit a growing prefix is laid out until it gives more lines than shown.
// True when lines were left out.
bool WrapParagraph(const QString& para, const QFont& font, qreal maxWidth, bool rtl, qsizetype maxLines,
                   QVector<TextLine>& out) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  qsizetype length = maxLines < 0 ? para.size() : std::min<qsizetype>(para.size(), 1024);
  for (;;) {
    const QString part = para.left(length);
    QTextLayout layout(part, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QVector<TextLine> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(maxWidth);
      lines.append({part.mid(line.textStart(), line.textLength()), 0});
      // One line past the limit is enough to prove that text was left out; it is dropped again
      // below.
      if (maxLines >= 0 && lines.size() > maxLines) break;
    }
    layout.endLayout();
    const bool more = maxLines >= 0 && lines.size() > maxLines;
    // A prefix may break its last line differently from the whole paragraph, so its lines count
    // only when a further line follows the wanted ones or the prefix is the whole paragraph.
    if (more || length == para.size()) {
      if (lines.isEmpty()) lines.append({QString(), 0});
      if (more) lines.resize(maxLines);
      out += lines;
      return more;
    }
    length = std::min<qsizetype>(para.size(), length * 4);
  }
}

// Lays out the text in the box. With a shown height (from the box's top to the
// bottom of what the painter can reach), only the lines that can show are laid
// out: those past the box or past what shows are left out (a cut text then
// starts at the top) and a very long unwrapped line is cut just past the box's
// width, so that a paint costs what shows whatever the text.
TextBlock LayOut(const QFont& font, const QString& text, qreal maxWidth, qreal maxHeight,
                 bool wordWrap, TTextTrimming trimming, bool rtl, qreal lineHeight,
                 std::optional<qreal> shownHeight = {}) {
  const bool visibleOnly = shownHeight.has_value();
  TextBlock block;
  const QFontMetricsF fm(font);
  block.lineHeight = fm.height();
  block.ascent = fm.ascent();
  if (lineHeight > 0) {
    // Each line sits in the middle of its spaced line box.
    block.ascent += (lineHeight - block.lineHeight) / 2;
    // With a font height of 16, an ascent of 12 and a lineHeight of 24, the baseline moves from 12
    // to 16.
    block.lineHeight = lineHeight;
  }
  QStringList paragraphs = text.split(QChar('\n'));
  // Text with CR LF line ends leaves a '\r' on each piece after the split, which would otherwise
  // count as text.
  for (QString& p : paragraphs)
    if (p.endsWith(QChar('\r'))) p.chop(1);
  const bool wrap = wordWrap && maxWidth > 0;
  const bool trimLines = trimming != TTextTrimming::None && maxHeight > 0 && wrap;
  // Whole lines that fit the box: a height of 50 at 20 per line gives 2. The small addend keeps an
  // exact fit from being rounded down to one line less, and the minimum of 1 keeps fit - 1 a valid
  // index below.
  const qsizetype fit =
      maxHeight > 0 && block.lineHeight > 0
          ? std::max<qsizetype>(1, static_cast<qsizetype>(std::floor(maxHeight / block.lineHeight + 1e-6)))
          : 1;
  // Trimming needs one line past those that fit to know the text goes on; a
  // box also shows a line it cuts at its bottom.
  qsizetype shown = -1;
  if (visibleOnly) {
    const qreal reach = std::min(*shownHeight, 1e9);
    const qsizetype reached =
        reach > 0 && block.lineHeight > 0 ? static_cast<qsizetype>(std::ceil(reach / block.lineHeight)) + 1 : 1;
    // A reach of 100 at 20 per line gives 6 lines; if only 2 fit the box, 3 are laid out.
    shown = maxHeight > 0 ? std::min(fit + 1, reached) : reached;
  }
  qsizetype restStart = -1;  // where the text left out by the limit starts
  qsizetype restPara = -1;
  for (int pi = 0; pi < paragraphs.size(); ++pi) {
    const QString& para = paragraphs[pi];
    // Lines still allowed, or -1 for no limit. The check for 0 means WrapParagraph is never asked
    // for zero lines.
    const qsizetype room = shown < 0 ? -1 : shown - block.lines.size();
    if (room == 0) {
      block.truncated = true;
      restPara = pi;
      restStart = 0;
      break;
    }
    if (!wrap) {
      block.lines.append({para, 0});
      continue;
    }
    const qsizetype before = block.lines.size();
    if (WrapParagraph(para, font, maxWidth, rtl, room, block.lines)) {
      block.truncated = true;
      restPara = pi;
      qsizetype used = 0;
      // The lines still carry their trailing blanks here, so their lengths add up to the offset
      // where the remaining text starts.
      for (qsizetype i = before; i < block.lines.size(); ++i) used += block.lines[i].text.size();
      restStart = used;
      break;
    }
  }
  // Trimming: lines beyond the height are dropped and the last kept one gets the
  // rest of its paragraph, cut with an ellipsis.
  // When the box's last line does not show, neither does its ellipsis.
  if (trimLines && (block.lines.size() > fit || (block.truncated && shown > fit))) {
    // Everything from the last line that fits to the end of the text becomes one string, so that
    // the ellipsis falls near the box's edge rather than at the old wrap point.
    QString rest;
    for (qsizetype i = fit - 1; i < block.lines.size(); ++i) rest += block.lines[i].text;
    if (restPara >= 0) {
      rest += paragraphs[restPara].mid(restStart);
      for (qsizetype pi = restPara + 1; pi < paragraphs.size(); ++pi) rest += paragraphs[pi];
    }
    block.lines.resize(fit);
    // The ellipsis now marks the cut and the block has its final height, so FillText can align it
    // vertically.
    block.truncated = false;
    block.lines.last().text = Trim(fm, CutToWidth(fm, rest.simplified(), maxWidth), maxWidth, trimming);
  }
  for (TextLine& line : block.lines) {
    if (wrap) {
      // A wrapped line keeps its trailing blank out of the measured width.
      while (line.text.endsWith(QChar(' '))) line.text.chop(1);
    }
    // MeasureText passes no shown height, so it measures long lines in full, while FillText works
    // on the cut text.
    if (visibleOnly && !wrap && line.text.size() > 1024) line.text = CutToWidth(fm, line.text, maxWidth);
    if (maxWidth > 0) line.text = Trim(fm, line.text, maxWidth, trimming);
    line.width = fm.horizontalAdvance(line.text);
    block.width = std::max(block.width, line.width);
  }
  return block;
}

// space is negative when a line is wider than the box: 100 minus 140 gives a centred offset of
// -20, so the text overflows on both sides.
qreal AlignOffset(TTextAlign align, qreal space, bool rtl) {
  switch (align) {
    case TTextAlign::Center: return space / 2;
    case TTextAlign::Leading: return rtl ? space : 0;
    case TTextAlign::Trailing: return rtl ? 0 : space;
  }
  return 0;
}

qreal VAlignOffset(TTextAlign align, qreal space) {
  switch (align) {
    case TTextAlign::Center: return space / 2;
    case TTextAlign::Leading: return 0;
    case TTextAlign::Trailing: return space;
  }
  return 0;
}

}  // namespace

void TCanvas::FillText(const QRectF& rect, const QString& text, bool wordWrap, qreal opacity,
                       TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign,
                       TTextTrimming trimming, qreal lineHeight) {
  if (text.isEmpty()) return;
  const bool rtl = flags.testFlag(TFillTextFlag::RightToLeft);
  // What the painter can reach: its device, within its clip, in local units.
  QRectF reach(rect.left(), rect.top(), rect.width(), 1e9);
  if (const QPaintDevice* device = painter_->device()) {
    bool invertible = false;
    const QTransform toLocal = painter_->worldTransform().inverted(&invertible);
    // On a device 800 high with the painter moved down by 100, the local bottom is 700; a rect
    // starting at 50 then has a shown height of 650.
    if (invertible) reach = toLocal.mapRect(QRectF(0, 0, device->width(), device->height()));
  }
  if (painter_->hasClipping()) reach &= painter_->clipBoundingRect();
  // An empty reach gives a height of 0, for which LayOut keeps a single line.
  const TextBlock block = LayOut(font_, text, rect.width(), rect.height(), wordWrap, trimming, rtl, lineHeight,
                                 reach.isValid() ? reach.bottom() - rect.top() : 0);
  OpacityScope scope(painter_, opacity);
  painter_->setFont(font_);
  // Text takes the fill's plain Color whatever its Kind, so a gradient fill does not show in it.
  painter_->setPen(ToQColor(fill_.Color));
  painter_->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  // A truncated block lacks its later lines, so its height cannot be used for centring or bottom
  // alignment.
  qreal y = rect.top() + (block.truncated ? 0 : VAlignOffset(vAlign, rect.height() - block.height()));
  for (const TextLine& line : block.lines) {
    const qreal x = rect.left() + AlignOffset(hAlign, rect.width() - line.width, rtl);
    // drawText takes the baseline, hence the added ascent. An empty line draws nothing but still
    // moves y on.
    if (!line.text.isEmpty()) painter_->drawText(QPointF(x, y + block.ascent), line.text);
    y += block.lineHeight;
  }
}

QRectF TCanvas::MeasureText(const QRectF& rect, const QString& text, bool wordWrap,
                            TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign,
                            TTextTrimming trimming, qreal lineHeight) const {
  const bool rtl = flags.testFlag(TFillTextFlag::RightToLeft);
  if (text.isEmpty()) return QRectF(rect.topLeft(), QSizeF(0, 0));
  // Without a shown height the result does not depend on the painter's device or clip, and no
  // painter is needed.
  const TextBlock block =
      LayOut(font_, text, rect.width(), rect.height(), wordWrap, trimming, rtl, lineHeight);
  // The block is placed by its widest line, whereas FillText aligns each line by its own width.
  const qreal x = rect.left() + AlignOffset(hAlign, rect.width() - block.width, rtl);
  const qreal y = rect.top() + VAlignOffset(vAlign, rect.height() - block.height());
  return QRectF(x, y, block.width, block.height());
}

qreal TCanvas::TextWidth(const QString& text) const {
  return QFontMetricsF(font_).horizontalAdvance(text);
}

qreal TCanvas::TextHeight(const QString& text) const {
  return text.isEmpty() ? 0 : QFontMetricsF(font_).height();
}

void TCanvas::DrawBitmap(const QImage& image, const QRectF& source, const QRectF& dest,
                         qreal opacity, bool highSpeed) {
  if (image.isNull() || source.width() <= 0 || source.height() <= 0 || dest.width() == 0 ||
      dest.height() == 0)
    return;
  OpacityScope scope(painter_, opacity);
  // The scope's restore undoes this hint, so highSpeed holds for this call alone.
  painter_->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
  // Source rectangles are in pixels whatever the image's device pixel ratio.
  QImage img = image;
  img.setDevicePixelRatio(1.0);
  // A destination of negative size covers the same area without mirroring: x 50 with width -30
  // becomes x 20 with width 30.
  painter_->drawImage(dest.normalized(), img, source);
}

}  // namespace tavlo
