#pragma once

#include <QLineEdit>
#include <QImage>
#include <QWidget>
#include <functional>

#include "core/enum_names.h"
#include "platform/alpha_color.h"
#include "toolkit/fill_gradient.h"

class QSlider;
class QLabel;

namespace tavlo {

class TLsColorBox;
class TGradientTracker;

TAVLO_ENUM(TNotifyChangeMode, cmChanging, cmChanged)

// AColor is opaque RGB; AAlpha -1 asks the receiver to keep its own opacity.
using TColorChangeEvent = std::function<void(QObject* Sender, TAlphaColor AColor, float AAlpha, bool IsCauseByMouse)>;
using TAlphaChangeEvent = std::function<void(QObject* Sender, float AlphaValue)>;
using TAngleChangeEvent = std::function<void(QObject* Sender, int AngleValue)>;
using TOnColorPanelChange = std::function<void(QObject* Sender, bool IsCauseMouse)>;

// The six hexadecimal digits of a colour's red, green and blue, upper case.
QString ColorToHexDigits(TAlphaColor color);
// Reads up to six digits: up to two give black, three are doubled, four or five
// take "00" as blue, anything not hexadecimal gives black. The result is opaque.
TAlphaColor ParseHexColorText(const QString& text);

// The hexadecimal colour field.
class TColorEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TColorEdit(QWidget* parent = nullptr);
  TAlphaColor Color() const { return ParseHexColorText(text()); }
  void SetColor(TAlphaColor value) { setText(ColorToHexDigits(value)); }
  bool IsEditting() const { return FIsEditting; }

  TColorChangeEvent OnColorChanged;
  TColorChangeEvent OnTestColorChanged;

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void RaiseChanged(const TColorChangeEvent& event);
  bool FIsEditting = false;
};

// A field of digits that commits its value when it loses focus or on Enter.
class TDigitsEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TDigitsEdit(QWidget* parent = nullptr);

 protected:
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  virtual void Commit() = 0;
};

// The opacity field: 0 to 100.
class TAlphaEdit : public TDigitsEdit {
  Q_OBJECT
 public:
  explicit TAlphaEdit(QWidget* parent = nullptr);
  float Value() const { return text().toInt() / 100.f; }
  TAlphaChangeEvent OnAlphaTextChanged;

 protected:
  void Commit() override;
};

// The opacity field beside a slider.
class TAlphaWorker : public QWidget {
  Q_OBJECT
 public:
  explicit TAlphaWorker(QWidget* parent = nullptr);
  float Value() const;
  void SetValue(float value);
  TAlphaEdit* AlphaEdit() const { return FAlphaEdit; }
  QSlider* TrackBar() const { return FTrackBar; }
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

  TAlphaChangeEvent OnChanging;
  TAlphaChangeEvent OnChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TAlphaEdit* FAlphaEdit;
  QSlider* FTrackBar;
};

// The angle field: 0 to 360 degrees.
class TAngleEdit : public TDigitsEdit {
  Q_OBJECT
 public:
  explicit TAngleEdit(QWidget* parent = nullptr);
  float Value() const { return static_cast<float>(text().toInt()); }
  TAngleChangeEvent OnAngleTextChanged;

 protected:
  void Commit() override;
};

// A gradient stop marker, a pentagon pointing up.
class TControlPoint : public QWidget {
  Q_OBJECT
 public:
  TControlPoint(TGradientTracker* tracker, bool isStartPoint, QWidget* parent);
  bool Selected() const { return FSelected; }
  void SetSelected(bool value);
  bool IsStartPoint() const { return FIsStartPoint; }
  TAlphaColor FillColor() const { return FFillColor; }

  static constexpr TAlphaColor FSelColor = 0xFF606060u;
  static constexpr TAlphaColor FHoveredColor = 0xFF808080u;
  static constexpr TAlphaColor FNormalColor = 0xFFB9B9B9u;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TGradientTracker* FTracker;
  bool FIsStartPoint;
  bool FSelected = false;
  TAlphaColor FFillColor = FNormalColor;
};

// The gradient bar with its two stop markers under it.
class TGradientTracker : public QWidget {
  Q_OBJECT
 public:
  explicit TGradientTracker(QWidget* parent = nullptr);
  TLsColorBox* ColorBox() const { return FColorBox; }
  TControlPoint* StartPoint() const { return FStartPoint; }
  TControlPoint* StopPoint() const { return FStopPoint; }
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;
  TNotifyEvent OnSelectChanged;

  // The markers overhang the bar by half their width on each side.
  static constexpr int kOverhang = 5;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TControlPoint;
  void PointSelected(TControlPoint* point);
  TLsColorBox* FColorBox;
  TControlPoint* FStartPoint;
  TControlPoint* FStopPoint;
};

// The two-stop linear gradient editor with its angle field.
class TGradientWorker : public QWidget {
  Q_OBJECT
 public:
  explicit TGradientWorker(QWidget* parent = nullptr);
  const TFillGradient& Gradient() const { return FGradient; }
  void SetGradient(const TFillGradient& value);
  TAlphaColor GradientColor() const;
  void SetGradientColor(TAlphaColor value);
  bool IsStartPointSelected() const;
  bool IsStopPointSelected() const;
  TGradientTracker* Tracker() const { return FGradientTracker; }
  TAngleEdit* AngleEdit() const { return FAnlgeEdit; }
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

  TNotifyEvent OnSelectChanged;
  TNotifyEvent OnAngleChanged;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TGradientTracker* FGradientTracker;
  QLabel* FAnlgeIcon;
  TAngleEdit* FAnlgeEdit;
  TFillGradient FGradient{0, 0, 0, 1, 0};
};

// Hue, saturation, luminance and alpha, each 0 to 1.
struct THslaColor {
  double H = 0, S = 0, L = 0, A = 1;
};
THslaColor AlphaColorToHsla(TAlphaColor color);
TAlphaColor HslaToAlphaColor(const THslaColor& hsla);

class TAdvColorPanel;

// The saturation (left to right) and luminance (top to bottom, light first) square of one hue.
class THslQuad : public QWidget {
  Q_OBJECT
 public:
  explicit THslQuad(TAdvColorPanel* panel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PickAt(const QPointF& pos);
  TAdvColorPanel* FPanel;
};

// A vertical hue track, 0 at the top to 1 at the bottom. Like the toolkit's
// tracks it reports while dragged and on every change of its value, also one
// made by the program.
class THueTrack : public QWidget {
  Q_OBJECT
 public:
  explicit THueTrack(QWidget* parent = nullptr);
  double Value() const { return FValue; }
  void SetValue(double value);
  TNotifyEvent OnTracking;
  TNotifyEvent OnChange;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  double ValueAt(qreal y) const;
  double FValue = 0;
};

// The advanced colour square with its hue bar.
class TAdvColorPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TAdvColorPanel(QWidget* parent = nullptr);
  TAlphaColor Color() const { return HslaToAlphaColor(FHsla); }
  void SetColor(TAlphaColor value);
  const THslaColor& Hsla() const { return FHsla; }
  THslQuad* Quad() const { return FQuad; }
  THueTrack* HueTrack() const { return FHueTrack; }

  TNotifyEvent OnChanging;
  TOnColorPanelChange OnChanged;

 private:
  friend class THslQuad;
  void HueFromTrack();
  THslaColor FHsla;
  THslQuad* FQuad;
  THueTrack* FHueTrack;
};

}  // namespace tavlo
