/*
 * Turns a synchronisation state into a picture and paints it stretched over the whole button.
 */
#include "properties/sync_button.h"

#include <QPainter>

#include "core/sync_state_pictures.h"

namespace tavlo {

TSyncButton::TSyncButton(QWidget* parent) : QWidget(parent) {}

void TSyncButton::SetSyncState(TSyncState Value) {
  // The initial SyNone already matches the empty initial pixmap, so setting it first needs no
  // work.
  if (Value == FSyncState) return;
  FSyncState = Value;
  switch (Value) {
    case TSyncState::SyFinish:
      FBitmap = SyncStateNoneBmp().copy();
      break;
    case TSyncState::SyPull:
    case TSyncState::SyPush:
    case TSyncState::SyChange:
    case TSyncState::SyConflict:
      FBitmap = SyncStateExceptBmp().copy();
      break;
    case TSyncState::SyNone:
      // A null pixmap makes paintEvent draw nothing.
      FBitmap = QPixmap();
      break;
  }
  update();
}

void TSyncButton::paintEvent(QPaintEvent*) {
  if (FBitmap.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), FBitmap);
}

}  // namespace tavlo
