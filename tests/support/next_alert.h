#pragma once

#include <QString>

#include "support/next_dialog.h"
#include "toolkit/alert_forms.h"

namespace tavlo::test {

// Answers the next modal dialog with OK and keeps the text it showed when it
// was an alert (empty otherwise: another dialog is refused, so nothing hangs).
class NextAlert {
 public:
  NextAlert()
      : FNext([this](QDialog* ADialog) {
          auto* alert = qobject_cast<TFrm_ConfirmDlg*>(ADialog);
          if (alert == nullptr) {
            ADialog->reject();
            return;
          }
          FText = alert->Label1()->text();
          alert->SetFormCanClose(true);
          alert->done(1);
        }) {}
  bool Answered() const { return FNext.Answered(); }
  const QString& Text() const { return FText; }

 private:
  QString FText;
  NextDialog FNext;
};

}  // namespace tavlo::test
