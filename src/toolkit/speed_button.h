#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <QAction>
#include <QMenu>

#include "toolkit/callout_rectangle.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// Lets a panel list toggle a control that sits in it.
class IPanelChild {
 public:
  virtual ~IPanelChild() = default;
  virtual bool CanToggle() const = 0;
  virtual bool GetChecked() const = 0;
  virtual void SetChecked(bool value) = 0;
};

// The flat picture button: a background that shows on hover, press or check, an
// optional border, a picture drawn BitmapSize wide and an optional drop-down arrow.
// Buttons of one parent sharing a GroupIndex other than -1 act as exclusive toggles.
class TLSSpeedButton : public QWidget, public IPanelChild {
  Q_OBJECT
 public:
  explicit TLSSpeedButton(QWidget* parent = nullptr);
  ~TLSSpeedButton() override;

  TAlphaColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TAlphaColor value);
  TAlphaColor CheckedColor() const { return checkedColor_; }
  void SetCheckedColor(TAlphaColor value);
  float HoverAlpha() const { return hoverAlpha_; }
  void SetHoverAlpha(float value);
  TAlphaColor ArrowColor() const { return arrowColor_; }
  void SetArrowColor(TAlphaColor value);
  bool ArrowVisible() const { return arrowVisible_; }
  void SetArrowVisible(bool value);
  bool BorderVisible() const { return borderVisible_; }
  void SetBorderVisible(bool value);
  bool CheckedBorderVisible() const { return checkedBorderVisible_; }
  void SetCheckedBorderVisible(bool value);
  int BitmapSize() const { return bitmapSize_; }
  void SetBitmapSize(int value);
  const QPixmap& Bitmap() const { return bitmap_; }
  void SetBitmap(const QPixmap& value);
  const QPixmap& CheckBitmap() const { return checkBitmap_; }
  void SetCheckBitmap(const QPixmap& value);  // test seam: kept for the tests.
  QMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(QMenu* value);
  QWidget* DropDownPopup() const { return dropDownPopup_; }
  void SetDropDownPopup(QWidget* value);  // test seam: kept for the tests.
  TCalloutRectangle* CalloutPanel() const { return calloutPanel_; }
  void SetCalloutPanel(TCalloutRectangle* value);  // test seam: kept for the tests.
  void RefreshPanelCalloutOffset();

  bool IsChecked() const { return isChecked_; }
  void SetIsChecked(bool value);
  bool CanChecked() const { return canChecked_; }
  void SetCanChecked(bool value);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int value) { groupIndex_ = value; }
  bool ForceFalseChecked() const { return forceFalseChecked_; }
  void SetForceFalseChecked(bool value) { forceFalseChecked_ = value; }

  QAction* Action() const { return action_; }
  void SetAction(QAction* action) { action_ = action; }

  TNotifyEvent OnCheckChanged;
  TNotifyEvent OnClick;

  // The colour the background is painted in at the moment.
  TAlphaColor DrawBackgroundColor() const { return drawBackgroundColor_; }
  // Where the picture and the arrow are drawn; an empty rectangle without a picture.
  QRectF PictureRect() const;
  QPointF ArrowOrigin() const;

  QImage MakeScreenshotWithNotScenceScale() const;
  QImage MakeScreenshotScaleSize(QSizeF scale) const;

  bool CanToggle() const override { return canChecked_ && static_cast<bool>(OnCheckChanged); }
  bool GetChecked() const override { return isChecked_; }
  void SetChecked(bool value) override { SetIsChecked(value); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  TAlphaColor IdleColor() const;
  bool ApplyChecked(bool value);
  bool CanFalseChecked();
  void SetDrawColor(TAlphaColor color);

  TAlphaColor backgroundColor_ = 0xFF000000;
  TAlphaColor checkedColor_ = 0xFFE0E0E0;
  TAlphaColor drawBackgroundColor_ = 0;
  float hoverAlpha_ = 0.1f;
  TAlphaColor borderColor_ = 0xFF909090;
  QPointer<QMenu> dropDownMenu_;
  QPointer<QWidget> dropDownPopup_;
  QPixmap bitmap_;
  QPixmap checkBitmap_;
  int bitmapSize_ = 16;
  TAlphaColor arrowColor_ = 0xFF41C7D6;
  bool arrowVisible_ = false;
  bool borderVisible_ = false;
  bool checkedBorderVisible_ = true;
  bool isChecked_ = false;
  bool canChecked_ = false;
  int groupIndex_ = -1;
  bool forceFalseChecked_ = false;
  QPointer<TCalloutRectangle> calloutPanel_;
  QPointer<QAction> action_;
};

}  // namespace tavlo
