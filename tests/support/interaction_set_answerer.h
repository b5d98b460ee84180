#pragma once

// Answers the trigger-and-command dialog (and any alert after it) from the
// modal loop, as a user would.

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <functional>

#include "interactions/interaction_set_dialog.h"

namespace tavlo::test {

// Answers every modal window while alive: the dialog through `onDialog` and
// then `answer`, any other window (an alert) with OK after noting its texts.
class InteractionSetAnswerer {
 public:
  InteractionSetAnswerer(int answer, std::function<void(TFrm_InteractionSet*)> onDialog = {}) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, answer, onDialog] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || answered_.contains(modal)) return;
      answered_ << modal;
      if (auto* dialog = qobject_cast<TFrm_InteractionSet*>(modal)) {
        ++dialogs;
        if (onDialog) onDialog(dialog);
        dialog->done(answer);
      } else if (auto* other = qobject_cast<TFrmDialogBase*>(modal)) {
        QStringList texts;
        for (QLabel* label : other->findChildren<QLabel*>()) {
          if (!label->text().isEmpty()) texts << label->text();
        }
        alerts << texts.join(u'|');
        other->SetFormCanClose(true);
        other->done(1);
      }
    });
    timer_.start();
  }
  int dialogs = 0;
  QStringList alerts;

 private:
  QTimer timer_;
  QList<QWidget*> answered_;
};

}  // namespace tavlo::test
