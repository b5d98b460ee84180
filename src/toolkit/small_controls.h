#pragma once

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QList>
#include <QWidget>

#include "platform/canvas.h"
#include "toolkit/toolkit_types.h"

namespace tavlo {

// A label that can act as a hyperlink: link colour and underline while hovered.
class TLslabel : public QLabel {
  Q_OBJECT
 public:
  explicit TLslabel(QWidget* parent = nullptr);

  bool IsLink() const { return isLink_; }
  void SetIsLink(bool value);
  bool IsUnderLineAlways() const { return isUnderLineAlways_; }
  void SetIsUnderLineAlways(bool value);
  bool IsUnderLine() const { return isUnderLine_; }
  void SetIsUnderLine(bool value);
  bool IsShowLinkColor() const { return isShowLinkColor_; }
  void SetIsShowLinkColor(bool value);  // test seam: kept for the tests.
  TAlphaColor LinkColor() const { return linkColor_; }
  void SetLinkColor(TAlphaColor value) { linkColor_ = value; }
  TAlphaColor FontNormalColor() const { return fontNormalColor_; }
  void SetFontNormalColor(TAlphaColor value);
  bool IsHovered() const { return isHovered_; }
  // The colour the text is drawn in now.
  TAlphaColor FontColor() const { return fontColor_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void RefreshLook();
  void ApplyFontColor(TAlphaColor color);

  bool isLink_ = false;
  bool isUnderLineAlways_ = false;
  bool isHovered_ = false;
  TAlphaColor fontNormalColor_;
  TAlphaColor linkColor_ = 0xFFEB6840;
  bool isShowLinkColor_ = true;
  bool isUnderLine_ = true;
  TAlphaColor fontColor_;
};

enum class TLineType { Diagonal, Top, Left, Bottom, Right };

// Where a line of the given kind runs in a rectangle: inside it by half the
// stroke, along the top edge, the left edge or the diagonal (every other kind).
QLineF LsLinePoints(const QRectF& rect, TLineType type, float thickness);

// A line along the control's top edge, left edge or diagonal (snap guides).
class TLsLine : public QWidget {
  Q_OBJECT
 public:
  explicit TLsLine(QWidget* parent = nullptr);
  TLineType LineType() const { return lineType_; }
  void SetLineType(TLineType value);
  TStrokeBrush& Stroke() { return stroke_; }
  // The two ends of the line in the control's coordinates.
  QLineF LinePoints() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TLineType lineType_ = TLineType::Diagonal;
  TStrokeBrush stroke_;
};

// A number spin box that remembers its previous value and can hand it to a list of
// entries that callers fill.
class TLsSpinBox : public QDoubleSpinBox {
  Q_OBJECT
 public:
  explicit TLsSpinBox(QWidget* parent = nullptr);
  float Value() const { return static_cast<float>(value()); }
  void SetValue(float value);
  float PreValue() const { return prevValue_; }
  void SetPreValue(float value);
  QList<float>& PrevList() { return prevList_; }

 private:
  float prevValue_ = 0;
  QList<float> prevList_;
};

// A combo box that ignores the mouse wheel, so scrolling a panel over it never
// changes its selection.
class TLsComboBox : public QComboBox {
  Q_OBJECT
 public:
  using QComboBox::QComboBox;

 protected:
  void wheelEvent(QWheelEvent* event) override;
};

}  // namespace tavlo
