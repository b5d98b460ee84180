/*
 * Holds one file name until no modal or popup window is up, then passes it to the open callback.
 * Retry watches the window in front; its hiding or destruction leads back to Retry through a zero
 * timer, so stacked windows are waited out one after another.
 */
#include "app/pending_open.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace tavlo {

TPendingOpen::TPendingOpen(std::function<void(const QString&)> AOpen, QObject* AParent)
    : QObject(AParent), FOpen(std::move(AOpen)) {}

void TPendingOpen::Request(const QString& AFileName) {
  FWaiting = AFileName;
  Retry();
}

void TPendingOpen::Retry() {
  if (FWaiting.isEmpty() || FBlocker != nullptr) return;
  QWidget* blocker = QApplication::activeModalWidget();
  if (blocker == nullptr) blocker = QApplication::activePopupWidget();
  if (blocker == nullptr) {
    // FWaiting is emptied before the call, so a request made during the open is kept.
    FOpen(std::exchange(FWaiting, QString()));
    return;
  }
  FBlocker = blocker;
  blocker->installEventFilter(this);
  connect(blocker, &QObject::destroyed, this, &TPendingOpen::BlockerGone, Qt::UniqueConnection);
}

bool TPendingOpen::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FBlocker && event->type() == QEvent::Hide) BlockerGone();
  return false;
}

void TPendingOpen::BlockerGone() {
  // Already null when the window was destroyed, since QPointer is cleared before destroyed() is
  // emitted.
  if (FBlocker != nullptr) {
    FBlocker->removeEventFilter(this);
    disconnect(FBlocker, nullptr, this, nullptr);
  }
  FBlocker = nullptr;
  // Later, so a modal window's own event loop has returned before the next try.
  QTimer::singleShot(0, this, &TPendingOpen::Retry);
}

}  // namespace tavlo
