#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include "platform/canvas.h"
#include "toolkit/sides.h"
#include "toolkit/toolkit_types.h"

class QAction;
class QVariantAnimation;

namespace tavlo {

enum class TLsIconPostion { ipLeft, ipRight };

// How the caption is written.
struct TIconButtonTextSettings {
  QFont Font;
  TAlphaColor FontColor = 0xFF000000;
  Qt::Alignment HorzAlign = Qt::AlignHCenter;
  bool WordWrap = false;
};

// A button of a small icon beside a caption on a background that fades to a hover
// colour under the mouse or with the focus; it can size itself to its content and
// end a modal dialog with a result.
class TLsIconButton : public QWidget {
  Q_OBJECT
 public:
  explicit TLsIconButton(QWidget* parent = nullptr);
  ~TLsIconButton() override;

  const QString& Text() const { return text_; }
  void SetText(const QString& value);
  const QPixmap& Bitmap() const { return bitmap_; }
  void SetBitmap(const QPixmap& value);
  qreal BitmapSize() const { return bitmapSize_; }
  void SetBitmapSize(qreal value);
  // Width of the area the icon sits in.
  qreal IconAreaWidth() const { return iconAreaWidth_; }
  bool IconVisible() const { return iconVisible_; }
  void SetIconVisible(bool value);
  TLsIconPostion IconPosition() const { return iconPosition_; }
  bool AutoSize() const { return autoSize_; }
  // test seam: sizes the button to its contents in the tests
  void SetAutoSize(bool value);
  qreal Radius() const { return radius_; }
  void SetRadius(qreal value);
  TAlphaColor HoverColor() const { return hoverColor_; }
  void SetHoverColor(TAlphaColor value) { hoverColor_ = value; }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int value) { modalResult_ = value; }
  const TBrush& Fill() const { return fill_; }
  void SetFill(const TBrush& value);
  TStrokeBrush& Stroke() { return stroke_; }
  void SetStroke(const TStrokeBrush& value);
  const TIconButtonTextSettings& TextSettings() const { return textSettings_; }
  TSides Sides() const { return sides_; }
  void SetSides(TSides value);
  TCorners Corners() const { return corners_; }
  QAction* Action() const { return action_; }
  void SetAction(QAction* value) { action_ = value; }

  // The background colour shown at the moment.
  TAlphaColor BackgroundColor() const { return bgColor_; }
  bool Fading() const;

  QImage MakeScreenshotWithNotScenceScale();
  QImage MakeScreenshotScaleSize(QSizeF scale);

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fade(bool in);
  void DoAutoSize();
  QFont CaptionFont() const;

  qreal radius_ = 0;
  QString text_ = QStringLiteral("Button");
  QPixmap bitmap_;
  qreal bitmapSize_ = 16;
  qreal iconAreaWidth_ = 16;
  TAlphaColor fillColor_ = 0x00F0F0F0;
  TAlphaColor hoverColor_ = 0xFFF0F0F0;
  TAlphaColor bgColor_ = 0x00F0F0F0;
  QVariantAnimation* animate_ = nullptr;
  bool autoSize_ = false;
  bool iconVisible_ = true;
  int modalResult_ = 0;
  TLsIconPostion iconPosition_ = TLsIconPostion::ipLeft;
  TBrush fill_{TBrushKind::Solid, 0x00F0F0F0};
  TStrokeBrush stroke_{TBrushKind::Solid, 0xFF000000, 1};
  TIconButtonTextSettings textSettings_;
  TSides sides_ = AllSides();
  TCorners corners_ = AllCorners();
  QPointer<QAction> action_;
};

}  // namespace tavlo
