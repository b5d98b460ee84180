#pragma once

// Answers the next file dialog the window opens with a chosen file, as a user
// picking it would; polled, since the dialog runs its own event loop.

#include <QApplication>
#include <QFileDialog>
#include <QObject>
#include <QString>
#include <QTimer>

namespace tavlo::test {

class FileDialogAnswer {
 public:
  explicit FileDialogAnswer(const QString& file) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, file] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || answered_) return;
      answered_ = true;
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    timer_.start();
  }
  bool Answered() const { return answered_; }

 private:
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace tavlo::test
