#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

namespace tavlo::test {

// Runs AAnswer on the next modal dialog that opens (polled: the dialog runs
// its own event loop).
class NextDialog {
 public:
  explicit NextDialog(std::function<void(QDialog*)> AAnswer) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this, AAnswer] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || FAnswered) return;
      FAnswered = true;
      FTimer.stop();
      AAnswer(dialog);
    });
    FTimer.start();
  }
  bool Answered() const { return FAnswered; }

 private:
  QTimer FTimer;
  bool FAnswered = false;
};

}  // namespace tavlo::test
