#pragma once

#include <QWidget>

class QLabel;

namespace tavlo::app {

// The layer over the page editor on which a page link's transition is played
// between two page pictures: the page's and the target page's, each filling
// the layer. It starts hidden and nothing is drawn on it while hidden.
class TLinkAniLayer : public QWidget {
  Q_OBJECT
 public:
  explicit TLinkAniLayer(QWidget* AParent);

  QLabel* LinkAniImage() const { return FLinkAniImage; }
  QLabel* LinkTargetAniImage() const { return FLinkTargetAniImage; }
  // Moves into the work container, over all of it as it resizes.
  void MoveInto(QWidget* AContainer);

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  QLabel* FLinkAniImage;
  QLabel* FLinkTargetAniImage;
};

}  // namespace tavlo::app
