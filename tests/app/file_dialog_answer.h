#pragma once

// Answers the next file dialog the window opens with a chosen file, as a user
// picking it would; polled, since the dialog runs its own event loop.

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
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
      dialog->selectFile(file);
      // The dialog may take a few turns to move to the file's folder (its
      // model loads folders on a thread); accept once it names the file.
      const QStringList chosen = dialog->selectedFiles();
      if ((chosen.isEmpty() || QFileInfo(chosen.first()) != QFileInfo(file)) && ++tries_ < kMaxTries) return;
      answered_ = true;
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    timer_.start();
  }
  bool Answered() const { return answered_; }

 private:
  static constexpr int kMaxTries = 200;
  QTimer timer_;
  bool answered_ = false;
  int tries_ = 0;
};

}  // namespace tavlo::test
