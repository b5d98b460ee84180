#pragma once

// Answers every alert that opens over a dialog under test, recording its texts.

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>

#include "toolkit/dialog_form.h"

namespace tavlo::test {

// TOwner is the dialog under test: its own modal window is no alert.
template <class TOwner>
class AlertAnswerer {
 public:
  AlertAnswerer() {
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this] {
      auto* alert = qobject_cast<TFrmDialogBase*>(QApplication::activeModalWidget());
      if (alert == nullptr || qobject_cast<TOwner*>(alert) != nullptr || !alert->isVisible()) return;
      QStringList texts;
      for (QLabel* label : alert->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
      Texts << texts.join(u'|');
      alert->SetFormCanClose(true);
      alert->done(1);
    });
    FPoll.start();
  }
  QStringList Texts;

 private:
  QTimer FPoll;
};

}  // namespace tavlo::test
