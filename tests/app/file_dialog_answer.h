#pragma once

// Answers the next file dialog the window opens with a chosen file, as a user
// picking it would; polled, since the dialog runs its own event loop.

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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
      QStringList chosen = dialog->selectedFiles();
      if (!Names(dialog, chosen, file)) {
        // A row its model selected meanwhile wins over the typed name: the
        // name typed alone, as a user would, then names the file.
        if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) list->clearSelection();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(file);
        chosen = dialog->selectedFiles();
      }
      // A time limit, not a count of turns: on a loaded machine the folder
      // model takes longer than any fixed number of polls.
      if (!waiting_.isValid()) waiting_.start();
      if (!Names(dialog, chosen, file) && !waiting_.hasExpired(kMaxWaitMs))
        return;
      answered_ = true;
      static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    timer_.start();
  }
  bool Answered() const { return answered_; }

 private:
  // By path, not QFileInfo equality: two files that do not exist yet compare
  // equal there, whatever their names.
  static bool Names(const QFileDialog* dialog, const QStringList& chosen, const QString& file) {
    if (chosen.isEmpty()) return false;
    const QString got = QFileInfo(chosen.first()).absoluteFilePath();
    const QString wanted = QFileInfo(file).absoluteFilePath();
    return got == wanted || (QFileInfo(file).suffix().isEmpty() && !dialog->defaultSuffix().isEmpty() &&
                             got == wanted + u'.' + dialog->defaultSuffix());
  }
  static constexpr qint64 kMaxWaitMs = 20000;
  QTimer timer_;
  QElapsedTimer waiting_;
  bool answered_ = false;
};

}  // namespace tavlo::test
