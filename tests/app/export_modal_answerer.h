#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "core/app_status.h"
#include "foundation/runtime_options.h"
#include "support/test_environment.h"
#include "toolkit/dialog_form.h"
#include "toolkit/prompt_windows.h"

namespace tavlo::test {

// Whether a full-screen veil of AWindow shows.
inline bool AnyVeilShows(const QWidget* AWindow) {
  for (TFullScreenAlertWindow* veil : AWindow->findChildren<TFullScreenAlertWindow*>()) {
    if (veil->isVisible()) return true;
  }
  return false;
}

// Answers the windows one export opens while it lives, as they may come at any
// turn: the export dialog of type TDialog goes to the filler; every other dialog
// of the program is an alert, whose texts are kept (joined by '|') before it
// is closed. AtAlert runs as each alert shows.
template <typename TDialog>
class ExportModalAnswerer {
 public:
  explicit ExportModalAnswerer(std::function<void(TDialog*)> AFill, std::function<void()> AAtAlert = {}) {
    poll_.setInterval(10);
    QObject::connect(&poll_, &QTimer::timeout, [this, fill = std::move(AFill), atAlert = std::move(AAtAlert)] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr || !modal->isVisible() || answered_.contains(modal)) return;
      answered_ << modal;
      if (auto* dialog = qobject_cast<TDialog*>(modal)) {
        filled = true;
        fill(dialog);
      } else if (auto* alert = qobject_cast<TFrmDialogBase*>(modal)) {
        if (atAlert) atAlert();
        QStringList texts;
        for (QLabel* label : alert->findChildren<QLabel*>()) {
          if (!label->text().isEmpty()) texts << label->text();
        }
        alerts << texts.join(u'|');
        alert->SetFormCanClose(true);
        alert->done(1);
      }
    });
    poll_.start();
  }
  // Expects the dialog to have shown and waits for the export's end: its
  // alert unless none is due, the program back to normal, its worker free.
  void ExpectEnded(bool AAlertDue = true) {
    EXPECT_TRUE(filled) << "the export dialog opened";
    if (AAlertDue) {
      EXPECT_TRUE(WaitUntil([&] { return !alerts.isEmpty(); })) << "the export ends with an alert";
    }
    EXPECT_TRUE(WaitUntil([] { return GetAppStatusManager().AppStatus() == TFeskAppStatus::asNormal; }));
    EXPECT_FALSE(TAppRuntimeOptions::IsTrue(QStringLiteral("isFreezedWorker")));
  }

  bool filled = false;
  QStringList alerts;

 private:
  QTimer poll_;
  QList<QPointer<QWidget>> answered_;
};

}  // namespace tavlo::test
