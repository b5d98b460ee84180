#pragma once

// Files that other instances hand over, opened once no modal window stands in
// front of the main window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace tavlo {

// A start-up notice or any other modal window refuses an open; a file handed
// over meanwhile waits for that window to close instead of being lost.
class TPendingOpen : public QObject {
  Q_OBJECT
 public:
  explicit TPendingOpen(std::function<void(const QString&)> AOpen, QObject* AParent = nullptr);

  // Opens AFileName now, or when the modal window in front has closed; a
  // later request replaces one still waiting.
  void Request(const QString& AFileName);
  QString Waiting() const { return FWaiting; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Retry();
  void BlockerGone();

  std::function<void(const QString&)> FOpen;
  QString FWaiting;
  QPointer<QWidget> FBlocker;  // the window in front, watched until it goes
};

}  // namespace tavlo
