/*
 * Keeps two things in step with widget sizes by filtering Resize events. A resize of the page or
 * the top area runs Fit, which sets the style frame's height or hides it; a resize of the rows or
 * the scrolled content runs FitRows, which sets the rows' width and the scroll range. Both change
 * a widget only when a value differs, so the resize events they cause die out.
 */
#include "app/panels/prop_page_fitter.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

#include "properties/prop_panel_base.h"

namespace tavlo::app {

TPropPageFitter::TPropPageFitter(QWidget* APage, QWidget* AStyleFrame, QWidget* ATopArea, QScrollArea* ARowsBox,
                                 TFeskPropPanelBase* ARows, int AIndent)
    : QObject(APage),
      FPage(APage),
      FStyleFrame(AStyleFrame),
      FTopArea(ATopArea),
      FRowsBox(ARowsBox),
      FRows(ARows),
      FIndent(AIndent) {
  FPage->installEventFilter(this);
  FTopArea->installEventFilter(this);
  FRows->installEventFilter(this);
  FRowsBox->widget()->installEventFilter(this);
  Fit();
}

// With a page of 600 and a top area of 200, room is 600 - 200 - 240 - 2 = 158, capped at the full
// height. A page of 540 leaves 98, below 110, so the result is 0.
int TPropPageFitter::StyleFrameHeightFor(int APageHeight, int ATopAreaHeight) {
  const int room = APageHeight - ATopAreaHeight - kRowsShare - kStyleFrameGap;
  return room < kStyleFrameLeast ? 0 : std::min(room, kStyleFrameHeight);
}

void TPropPageFitter::Fit() {
  if (FFitting || FPage == nullptr || FStyleFrame == nullptr || FTopArea == nullptr) return;
  FFitting = true;
  const int height = StyleFrameHeightFor(FPage->height(), FTopArea->height());
  const bool shown = height > 0;
  // isHidden() tells the frame's own state even while the page around it is hidden, which
  // isVisible() would not.
  if (FStyleFrame->isHidden() == shown || (shown && FStyleFrame->height() != height)) {
    FStyleFrame->setHidden(!shown);
    if (shown) FStyleFrame->resize(FStyleFrame->width(), height);
    if (FPage->layout() != nullptr) FPage->layout()->invalidate();
  }
  FFitting = false;
}

void TPropPageFitter::FitRows() {
  if (FRowsBox == nullptr || FRows == nullptr) return;
  QWidget* content = FRowsBox->widget();
  const int width = std::max(0, content->width() - FIndent);
  if (FRows->width() != width || FRows->pos() != QPoint(FIndent, 0)) {
    FRows->setGeometry(FIndent, 0, width, FRows->height());
    // Grouped rows follow a new width only when laid out again.
    FRows->RelayoutRows();
  }
  // The box scrolls as far as the rows reach.
  if (content->minimumHeight() != FRows->height()) content->setMinimumHeight(FRows->height());
}

bool TPropPageFitter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == FPage || watched == FTopArea) {
      Fit();
    } else {
      FitRows();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tavlo::app
