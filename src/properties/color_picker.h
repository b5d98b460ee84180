#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/alpha_color.h"
#include "toolkit/speed_button.h"

class QLabel;

namespace tavlo {

// The captured pixels enlarged ten times around the mouse.
class TMagnifier : public QWidget {
  Q_OBJECT
 public:
  explicit TMagnifier(QWidget* parent = nullptr);
  const QImage* BmpData() const { return FBmpData; }
  void SetBmpData(const QImage* value) { FBmpData = value; update(); }
  QPoint MousePos() const { return FMousePos; }
  void SetMousePos(QPoint value);
  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* FBmpData = nullptr;
  QPoint FMousePos;
};

// A still image of the window with the information box that follows the mouse.
class TPickPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPickPanel(QWidget* parent);
  void SetImage(QImage image);
  const QImage& Image() const { return FImage; }
  QWidget* PickColorShower() const { return FPickColorShower; }
  TMagnifier* Magnifier() const { return FMagnifier; }
  QLabel* ColorValueLabel() const { return FLab_ColorValue; }
  QLabel* CursorPosLabel() const { return FLab_CursorPos; }
  QWidget* ColorBlock() const { return FColorBlock; }

  std::function<void(QMouseEvent*)> OnMouseMove;
  std::function<void(QMouseEvent*)> OnMouseUp;
  std::function<void(QKeyEvent*)> OnKeyDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QImage FImage;
  QWidget* FPickColorShower;
  TMagnifier* FMagnifier;
  QWidget* FColorBlock;
  QLabel* FLab_ColorValue;
  QLabel* FLab_CursorPos;
};

using TPickerColorChangedEvent = std::function<void(QObject* Sender, TAlphaColor AColor)>;

// The picker button: takes a colour from a still image of its window while the
// application is suspended.
class TPicker : public TLSSpeedButton {
  Q_OBJECT
 public:
  explicit TPicker(QWidget* parent = nullptr);
  ~TPicker() override;
  TAlphaColor Color() const { return FColor; }
  TPickPanel* PickPanel() const { return FPickPanel; }
  // Covers target (the button's window when null) with its still image.
  void Start(QWidget* target = nullptr);
  void Stop();

  TPickerColorChangedEvent OnPickColorChanged;

 private:
  void ReadColor(QPointF pos);
  void PanelMouseMove(QMouseEvent* event);
  void PanelMouseUp(QMouseEvent* event);

  TAlphaColor FColor = 0;
  QPointer<TPickPanel> FPickPanel;
  bool FMapBmdSuccess = false;
};

}  // namespace tavlo
