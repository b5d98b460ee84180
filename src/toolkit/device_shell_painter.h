#pragma once

#include <QGraphicsObject>
#include <QImage>
#include <QMarginsF>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <functional>

#include "foundation/option_types.h"  // TShellStyle
#include "foundation/sys_utils.h"  // TDirection
#include "platform/alpha_color.h"
#include "platform/sized_control.h"

namespace tavlo {

class TCanvas;

enum class TShellType { stAndroid, stIOS, stTablet, stIPad };
enum class TScreenBorderStretchMode { bmDifferent, bmEquality, bmFiexd, bmEqualityMin };

// Upright default geometry of each device kind.
QSizeF GetShellDefaultSize(TShellType type);
float GetShellDefaultBorderRadius(TShellType type);
QMarginsF GetDefaultBorderMargin(TShellType type);

// Glyphs of the shell as filled outlines whose bounds are (0, 0) to their size.
enum class TShellGlyph { Menu, Home, Back, Wifi, BatteryLying, BatteryStanding };
QPainterPath ShellGlyphPath(TShellGlyph glyph);
// The battery glyphs as lines to stroke (body and terminal), same bounds.
QPainterPath ShellBatteryOutline(TShellGlyph glyph);

// Phone status bars into any rectangle: black glyphs and texts on a light
// background, white otherwise.
void DrawIOSStatusBar(TCanvas& canvas, const QRectF& rect, TAlphaColor background, float opacity,
                      float scale);
void DrawAndroidStatusBar(TCanvas& canvas, const QRectF& rect, TAlphaColor background,
                          float opacity, float scale);

// Size of a device showing content of contentSize; screenRect receives where
// the content lies in it.
QSizeF CalculateSizeByContentSize(QSizeF contentSize, QRectF& screenRect, TShellType shellType,
                                  TDirection direction, bool showStatusBar,
                                  TScreenBorderStretchMode stretchMode);

// Paints a mobile device around a screen area. Takes no mouse input; paints
// side buttons up to 5 units outside its own rectangle.
class TShellBox : public QGraphicsObject, public ISizedControl {
  Q_OBJECT

 public:
  // Called after each painting; paint the page content into ScreenRect().
  using TContentPaintingEvent = std::function<void(TShellBox* sender, TCanvas& canvas)>;

  explicit TShellBox(QGraphicsItem* parent = nullptr);

  QSizeF ControlSize() const override { return size_; }
  void SetSize(QSizeF size);
  qreal Width() const { return size_.width(); }
  qreal Height() const { return size_.height(); }

  QRectF ScreenRect() const { return FScreenRect; }
  TAlphaColor ShellBorderColor() const { return FShellBorderColor; }
  void SetShellBorderColor(TAlphaColor v);
  TAlphaColor ShellBackground() const { return FShellBackground; }
  // Also picks the button colour: $FF808080 on a light body, $FF999999 on a dark one.
  void SetShellBackground(TAlphaColor v);
  TAlphaColor ButtonColor() const { return FButtonColor; }
  TAlphaColor ScreenColor() const { return FScreenColor; }
  void SetScreenColor(TAlphaColor v);
  TAlphaColor ScreenBorderColor() const { return FScreenBorderColor; }
  void SetScreenBorderColor(TAlphaColor v);
  bool ScreenBorderVisible() const { return FScreenBorderVisible; }
  void SetScreenBorderVisible(bool v);
  TDirection Direction() const { return FDirection; }
  void SetDirection(TDirection v);
  bool ShowStatusBar() const { return FShowStatusBar; }
  void SetShowStatusBar(bool v);
  TShellType ShellType() const { return FShellType; }
  void SetShellType(TShellType v);
  TShellStyle ShellStyle() const { return FShellStyle; }
  void SetShellStyle(TShellStyle v);
  bool ShowVolumnButtons() const { return FShowVolumnButtons; }
  void SetShowVolumnButtons(bool v);
  TScreenBorderStretchMode ScreenBorderStretchMode() const { return FScreenBorderStretchMode; }
  void SetScreenBorderStretchMode(TScreenBorderStretchMode v);
  void SetOnContentPainting(TContentPaintingEvent handler) { FOnContentPainting = std::move(handler); }

  // Paints the device (and raises the content event) on canvas, in local
  // coordinates, at the given opacity.
  void Paint(TCanvas& canvas, float opacity = 1);

  // With fixed borders and the given type, sizes the box to the content plus
  // the borders, paints it into out (a new transparent bitmap of the box's
  // size when out is null) and draws the content into the screen rectangle.
  void PaintToBitmap(QSizeF contentSize, const QImage& content, TShellType shellType, QImage& out);

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  struct Factors {
    qreal sx, sy, k, cx, cy;
  };
  Factors ComputeFactors() const;
  QRectF ComputeScreenRect(const Factors& f) const;
  void PaintDecorations(TCanvas& canvas, const Factors& f, QRectF screen, float opacity);
  void PaintSideButtons(TCanvas& canvas, const Factors& f, float opacity);
  void Changed();

  QSizeF size_;
  QRectF FScreenRect;
  TAlphaColor FShellBorderColor = 0xFF999999;
  TAlphaColor FShellBackground = 0xFFF8F9F9;
  TAlphaColor FButtonColor = 0xFF5A5E5F;
  TDirection FDirection = TDirection::SmHori;
  TAlphaColor FScreenColor = 0xFFFFFFFF;
  TAlphaColor FScreenBorderColor = 0xFF353636;
  bool FShowStatusBar = true;
  TShellType FShellType = TShellType::stAndroid;
  TContentPaintingEvent FOnContentPainting;
  TScreenBorderStretchMode FScreenBorderStretchMode = TScreenBorderStretchMode::bmDifferent;
  bool FShowVolumnButtons = false;
  bool FScreenBorderVisible = true;
  TShellStyle FShellStyle = TShellStyle::sSimulation;
};

}  // namespace tavlo
