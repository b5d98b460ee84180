#pragma once

// A widget the transition animations move and fade: "Position.X",
// "Position.Y" and "Opacity" are its properties PositionX, PositionY and
// Opacity. Positions keep their fractions; the widget stands at the rounded
// place. It fills itself with its colour (none when transparent).

#include <QWidget>

#include "platform/alpha_color.h"

namespace tavlo {

class TAniControl : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal PositionX READ PositionX WRITE SetPositionX)
  Q_PROPERTY(qreal PositionY READ PositionY WRITE SetPositionY)
  Q_PROPERTY(qreal Opacity READ Opacity WRITE SetOpacity)

 public:
  explicit TAniControl(QWidget* AOwner = nullptr);

  qreal PositionX() const { return FX; }
  qreal PositionY() const { return FY; }
  void SetPositionX(qreal AValue);
  void SetPositionY(qreal AValue);
  void SetPosition(qreal AX, qreal AY);
  qreal Opacity() const { return FOpacity; }
  void SetOpacity(qreal AValue);
  // The opacity times that of every TAniControl it lies on.
  qreal AbsoluteOpacity() const;
  TAlphaColor Fill() const { return FFill; }
  void SetFill(TAlphaColor AValue);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal FX = 0;
  qreal FY = 0;
  qreal FOpacity = 1;
  TAlphaColor FFill = 0;
};

// The widget property an animation path drives ("Position.X" gives
// "PositionX"); others unchanged.
QByteArray AniPathToControlProperty(const QString& APath);

}  // namespace tavlo
