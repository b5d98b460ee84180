#pragma once

#include <QPixmap>
#include <QWidget>

#include "core/editor_types.h"

namespace tavlo {

// Shows the synchronisation state of a cloud project as a picture scaled into
// the button; SyNone shows nothing. Its click is handled by its owner.
class TSyncButton : public QWidget {
  Q_OBJECT
 public:
  explicit TSyncButton(QWidget* parent = nullptr);

  TSyncState SyncState() const { return FSyncState; }
  // Nothing happens when the state is unchanged; else the picture changes and
  // the button repaints.
  void SetSyncState(TSyncState Value);
  const QPixmap& Bitmap() const { return FBitmap; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TSyncState FSyncState = TSyncState::SyNone;
  QPixmap FBitmap;
};

}  // namespace tavlo
