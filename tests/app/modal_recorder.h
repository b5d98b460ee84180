#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "toolkit/dialog_form.h"

namespace tavlo::test {

// Answers every modal window shown while it lives, message boxes with Yes and the
// program's own dialogs with answer, and keeps the texts each showed. A spared
// window (the open dialog under test) is never answered, though it is the
// active modal whenever the program runs the event loop behind its own alert.
class ModalRecorder {
 public:
  explicit ModalRecorder(int answer = 1, QWidget* spare = nullptr) {
    if (spare != nullptr) answered_ << spare;
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
      QWidget* modal = QApplication::activeModalWidget();
      // A window already answered may still be closing.
      if (modal == nullptr || answered_.contains(modal)) return;
      answered_ << modal;
      QStringList texts;
      for (QLabel* label : modal->findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
      }
      shown << texts.join(u'|');
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->done(QMessageBox::Yes);
      } else if (auto* dialog = qobject_cast<TFrmDialogBase*>(modal)) {
        dialog->SetFormCanClose(true);
        dialog->done(answer);
      }
    });
    timer_.start();
  }
  QStringList shown;

 private:
  QTimer timer_;
  QList<QPointer<QWidget>> answered_;
};

}  // namespace tavlo::test
