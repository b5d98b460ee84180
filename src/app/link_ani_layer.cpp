/*
 * Keeps a pair of scaled page pictures stretched over a container widget. The client alignment
 * makes both images fill the layer, and MoveInto ties the layer to a container; the constructor
 * installs no event filter, so following resizes starts with MoveInto.
 */
#include "app/link_ani_layer.h"

#include <QEvent>
#include <QLabel>

#include "platform/align_layout.h"

namespace tavlo::app {

using platform::SetControlAlign;
using platform::TAlignLayout;

TLinkAniLayer::TLinkAniLayer(QWidget* AParent)
    : QWidget(AParent), FLinkAniImage(new QLabel(this)), FLinkTargetAniImage(new QLabel(this)) {
  setObjectName(QStringLiteral("FLinkAniLayout"));
  FLinkAniImage->setObjectName(QStringLiteral("FLinkAniImage"));
  FLinkTargetAniImage->setObjectName(QStringLiteral("FLinkTargetAniImage"));
  // A child widget never paints outside its parent: the layer clips its images.
  for (QLabel* image : {FLinkAniImage, FLinkTargetAniImage}) {
    image->setScaledContents(true);
    SetControlAlign(image, TAlignLayout::Client);
  }
  hide();
}

void TLinkAniLayer::MoveInto(QWidget* AContainer) {
  if (AContainer == nullptr) return;
  if (parentWidget() == AContainer) return;
  // setParent hides the widget, so its state is read first; isVisibleTo tells it even while the
  // old parent is itself hidden.
  const bool shown = parentWidget() != nullptr && isVisibleTo(parentWidget());
  if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
  setParent(AContainer);
  AContainer->installEventFilter(this);
  // The filter reports later resizes, so the present size is taken here.
  setGeometry(AContainer->rect());
  setVisible(shown);
}

bool TLinkAniLayer::eventFilter(QObject* AWatched, QEvent* AEvent) {
  if (AWatched == parentWidget() && AEvent->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(AWatched, AEvent);
}

}  // namespace tavlo::app
