#pragma once

#include <QFlags>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QVector>
#include <memory>

#include "platform/alpha_color.h"

class QPainter;

namespace tavlo {

enum class TBrushKind { None, Solid, Gradient };
enum class TGradientStyle { Linear, Radial };

struct TGradientPoint {
  TAlphaColor Color = 0;
  float Offset = 0;  // 0..1 along the gradient
};

// Gradient of a brush. Start and stop positions are fractions of the filled
// shape's bounding rectangle (0..1 on each axis).
struct TGradient {
  TGradientStyle Style = TGradientStyle::Linear;
  QVector<TGradientPoint> Points{{0xFF000000u, 0}, {0xFFFFFFFFu, 1}};
  QPointF StartPosition{0, 0};
  QPointF StopPosition{0, 1};
  // Two-point gradient helpers: colour of the first and of the last point.
  void SetColor(TAlphaColor c);
  void SetColor1(TAlphaColor c);
};

struct TBrush {
  TBrushKind Kind = TBrushKind::Solid;
  TAlphaColor Color = kAlphaColorBlack;
  TGradient Gradient;

  TBrush() = default;
  TBrush(TBrushKind kind, TAlphaColor color) : Kind(kind), Color(color) {}
};

enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };
enum class TStrokeCap { Flat, Round };
enum class TStrokeJoin { Miter, Round, Bevel };

struct TStrokeBrush : TBrush {
  float Thickness = 1;
  TStrokeDash Dash = TStrokeDash::Solid;
  QVector<qreal> CustomDash;  // lengths in units of the thickness, for Custom
  float DashOffset = 0;
  TStrokeCap Cap = TStrokeCap::Flat;
  TStrokeJoin Join = TStrokeJoin::Miter;

  TStrokeBrush() = default;
  TStrokeBrush(TBrushKind kind, TAlphaColor color, float thickness = 1)
      : TBrush(kind, color), Thickness(thickness) {}
};

enum class TCorner : unsigned { TopLeft = 1, TopRight = 2, BottomLeft = 4, BottomRight = 8 };
Q_DECLARE_FLAGS(TCorners, TCorner)
inline constexpr TCorners AllCorners() { return TCorners(0xF); }

enum class TCornerType { Round, Bevel, InnerRound, InnerLine };

enum class TTextAlign { Center, Leading, Trailing };
enum class TTextTrimming { None, Character, Word };
enum class TFillTextFlag : unsigned { RightToLeft = 1 };
Q_DECLARE_FLAGS(TFillTextFlags, TFillTextFlag)

// The font size used by the drawing routines, in logical pixels (the pixel size
// when the font has one, else its point size).
qreal FontSize(const QFont& font);

// Outline of a rectangle whose chosen corners are cut by radii (xRadius, yRadius),
// each limited to half the rectangle's width and height.
QPainterPath MakeRectPath(const QRectF& rect, qreal xRadius, qreal yRadius, TCorners corners,
                          TCornerType cornerType = TCornerType::Round);

// The drawing surface of controls and bitmaps, over QPainter. Every drawing
// call takes its own opacity, multiplied with the surface's current opacity;
// fill and stroke calls without a brush argument use Fill() and Stroke().
// Text is drawn in Font() with the colour of Fill().
class TCanvas {
 public:
  // Draws with a painter that someone else began and ends.
  explicit TCanvas(QPainter* painter);
  // Begins its own painter on the image; IsDrawing() tells whether it could.
  explicit TCanvas(QImage* image);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  bool IsDrawing() const;
  QPainter* Painter() const { return painter_; }

  TBrush& Fill() { return fill_; }
  TStrokeBrush& Stroke() { return stroke_; }
  QFont& Font() { return font_; }
  const QFont& Font() const { return font_; }

  // Display scale of the surface (device pixels per unit).
  qreal Scale() const;

  void Clear(TAlphaColor color);
  void ClearRect(const QRectF& rect, TAlphaColor color = 0);

  void Save();
  void Restore();
  void SetMatrix(const QTransform& matrix);
  void MultiplyMatrix(const QTransform& matrix);
  void IntersectClipRect(const QRectF& rect);

  void FillRect(const QRectF& rect, qreal xRadius, qreal yRadius, TCorners corners, qreal opacity,
                TCornerType cornerType = TCornerType::Round);
  void FillRect(const QRectF& rect, qreal xRadius, qreal yRadius, TCorners corners, qreal opacity,
                const TBrush& brush, TCornerType cornerType = TCornerType::Round);
  void DrawRect(const QRectF& rect, qreal xRadius, qreal yRadius, TCorners corners, qreal opacity,
                TCornerType cornerType = TCornerType::Round);
  void DrawRect(const QRectF& rect, qreal xRadius, qreal yRadius, TCorners corners, qreal opacity,
                const TStrokeBrush& brush, TCornerType cornerType = TCornerType::Round);

  void FillEllipse(const QRectF& rect, qreal opacity);
  void FillEllipse(const QRectF& rect, qreal opacity, const TBrush& brush);
  void DrawEllipse(const QRectF& rect, qreal opacity);
  void DrawEllipse(const QRectF& rect, qreal opacity, const TStrokeBrush& brush);

  // Arcs of the ellipse around center with radii radius; angles in degrees,
  // growing clockwise on screen from the positive x axis. FillArc fills the pie.
  void FillArc(const QPointF& center, const QPointF& radius, qreal startAngle, qreal sweepAngle,  // test seam: kept for the tests.
               qreal opacity);

  void FillPath(const QPainterPath& path, qreal opacity);
  void FillPath(const QPainterPath& path, qreal opacity, const TBrush& brush);
  void DrawPath(const QPainterPath& path, qreal opacity);
  void DrawPath(const QPainterPath& path, qreal opacity, const TStrokeBrush& brush);

  void DrawLine(const QPointF& p1, const QPointF& p2, qreal opacity);
  void DrawLine(const QPointF& p1, const QPointF& p2, qreal opacity, const TStrokeBrush& brush);

  // Text in rect, aligned both ways; wrapped at word boundaries when wordWrap is
  // set; lines that do not fit are trimmed with an ellipsis when trimming asks
  // for it. Text is clipped to nothing: what overflows is drawn. A lineHeight
  // above 0 spaces the lines that far apart instead of the font's height.
  void FillText(const QRectF& rect, const QString& text, bool wordWrap, qreal opacity,
                TFillTextFlags flags, TTextAlign hAlign, TTextAlign vAlign = TTextAlign::Center,
                TTextTrimming trimming = TTextTrimming::None, qreal lineHeight = 0);
  // The rectangle the text of FillText takes up with the same arguments.
  QRectF MeasureText(const QRectF& rect, const QString& text, bool wordWrap, TFillTextFlags flags,
                     TTextAlign hAlign, TTextAlign vAlign,
                     TTextTrimming trimming = TTextTrimming::None, qreal lineHeight = 0) const;
  qreal TextWidth(const QString& text) const;
  qreal TextHeight(const QString& text) const;

  // The part source (in the image's pixels) of the image into dest. highSpeed
  // takes the nearest pixel; otherwise samples smoothly.
  void DrawBitmap(const QImage& image, const QRectF& source, const QRectF& dest, qreal opacity,
                  bool highSpeed = false);

 private:
  void Apply(const TBrush& brush, const QRectF& bounds);
  void ApplyPen(const TStrokeBrush& brush, const QRectF& bounds);

  QPainter* painter_ = nullptr;
  std::unique_ptr<QPainter> owned_;
  TBrush fill_;
  TStrokeBrush stroke_;
  QFont font_;
};

}  // namespace tavlo

Q_DECLARE_OPERATORS_FOR_FLAGS(tavlo::TCorners)
Q_DECLARE_OPERATORS_FOR_FLAGS(tavlo::TFillTextFlags)
