#pragma once

// The layers that cover an editing area while the current page of a team
// project may not be edited: they swallow the mouse and show the not-allowed
// cursor.

#include <QWidget>
#include <functional>

#include "platform/alpha_color.h"

class QLabel;

namespace tavlo {

// The plain blocking layer: shown and in front while locked, gone otherwise.
class TFeskLockLayer : public QWidget {
  Q_OBJECT
 public:
  explicit TFeskLockLayer(QWidget* AOwner);
  bool IsLocked() const { return FIsLocked; }
  void SetIsLocked(bool Value);
  // Keeps the layer at its parent's whole size.
  void SetFillParent(bool Value);

 protected:
  virtual void DoIsLockedChanged(bool) {}
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FIsLocked = false;
  bool FFillParent = false;
};

// The lock layer of the page work area: a click shows a panel saying the page
// cannot be edited, with a link that asks for the page's lock.
class TFeskPageWorkerLockLayer : public TFeskLockLayer {
  Q_OBJECT
 public:
  static constexpr TAlphaColor kCanUnlockColor = 0xFF444444;
  static constexpr TAlphaColor kCannotUnlockColor = 0xFFFD5402;

  explicit TFeskPageWorkerLockLayer(QWidget* AOwner);
  ~TFeskPageWorkerLockLayer() override;

  bool IsCanUnLock() const { return FIsCanUnlock; }
  void SetIsCanUnLock(bool Value);
  void ShowInfo();
  // Hides the panel.
  void HideInfo();
  QWidget* Panel() const { return FBackground; }
  QWidget* Icon() const { return FIcon; }
  QWidget* CloseIcon() const { return FCloseIcon; }
  QLabel* Text() const { return FText; }
  QLabel* LockText() const { return FLockText; }

  std::function<void(QObject* Sender)> OnChangeLock;

 protected:
  void DoIsLockedChanged(bool Value) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateTexts();
  QWidget* FBackground;
  QWidget* FIcon;
  QWidget* FCloseIcon;
  QLabel* FText;
  QLabel* FLockText;
  bool FIsCanUnlock = false;
};

}  // namespace tavlo
