#pragma once

#include <QPainterPath>
#include <QWidget>

#include "toolkit/toolkit_types.h"

namespace tavlo {

enum class TCalloutPosition { cpTop, cpLeft, cpBottom, cpRight };

// A rounded panel with a triangular pointer on one side. The pointer's offset runs
// from the side's start; 0 centres it, a negative offset counts from the side's end.
class TCalloutRectangle : public QWidget {
  Q_OBJECT
 public:
  explicit TCalloutRectangle(QWidget* parent = nullptr);

  TCalloutPosition CalloutPosition() const { return calloutPosition_; }
  void SetCalloutPosition(TCalloutPosition value);
  float CalloutOffset() const { return calloutOffset_; }
  void SetCalloutOffset(float value);
  float CalloutLength() const { return calloutLength_; }
  void SetCalloutLength(float value);
  float CalloutWidth() const { return calloutWidth_; }
  void SetCalloutWidth(float value);
  float Radius() const { return radius_; }
  void SetRadius(float value);
  TAlphaColor FillColor() const { return fill_; }
  void SetFillColor(TAlphaColor value);
  TAlphaColor StrokeColor() const { return stroke_; }
  void SetStrokeColor(TAlphaColor value);
  bool StrokeVisible() const { return strokeVisible_; }
  void SetStrokeVisible(bool value);

  // Where the pointer's tip lies, in local coordinates.
  QPointF CalloutTip() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPainterPath Outline() const;
  TCalloutPosition calloutPosition_ = TCalloutPosition::cpTop;
  float calloutOffset_ = 0;
  float calloutLength_ = 11;
  float calloutWidth_ = 23;
  float radius_ = 0;
  TAlphaColor fill_ = 0xFFFFFFFF;
  TAlphaColor stroke_ = 0xFF000000;
  bool strokeVisible_ = true;
};

}  // namespace tavlo
