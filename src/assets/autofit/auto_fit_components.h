#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QGraphicsDropShadowEffect;
class QVariantAnimation;

namespace tavlo {

// One clickable row of the auto-fit views: 30 high, across the parent's width.
class TAutoFitCategoryItem : public QWidget {
  Q_OBJECT

 public:
  explicit TAutoFitCategoryItem(QWidget* AParent);

  const QString& Text() const { return FText; }
  void SetText(const QString& AText);
  // The picture folder of a picture row.
  const QString& CategoryID() const { return FCategoryID; }
  void SetCategoryID(const QString& AValue) { FCategoryID = AValue; }
  int Tag() const { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  bool IsPressed() const { return FPressed; }
  // The fill; a press fades it darker, the release back.
  QColor FillColor() const { return FFillColor; }

  std::function<void(TAutoFitCategoryItem* Sender)> OnClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Fade(bool APressed);

  QLabel* FLabel;
  QVariantAnimation* FAni;
  QColor FFillColor;
  QString FText;
  QString FCategoryID;
  int FTag = 0;
  bool FPressed = false;
};

// The drop shadow of the asset panels (black, distance 24 downwards, opacity 0.15).
QGraphicsDropShadowEffect* CreateShadowEffect(QObject* AParent = nullptr);
// Gives the control a drop shadow, enabling the one it has.
void EnableShadowEffect(QWidget* AControl);

}  // namespace tavlo
