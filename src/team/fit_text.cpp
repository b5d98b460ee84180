/*
 * Keeps two kinds of label within the room they have by watching the widget around them. Each
 * public function creates a small event filter that is a child of the watched widget and so dies
 * with it. The title is refitted later through the event loop, the prompt at once.
 */
#include "team/fit_text.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "toolkit/dialog_form.h"
#include "toolkit/speed_button.h"

namespace tavlo {

namespace {

constexpr int kGap = 8;

// The free room ends at the leftmost shown button. With a bar 400 wide, buttons at 370 and 340 and
// the label at 12, the title gets 340 - 8 - 12 = 320 pixels.
void FitTitleNow(TFrm_Dialog* ADialog) {
  QLabel* label = ADialog->LabTitle();
  if (label == nullptr || label->parentWidget() == nullptr) return;
  QWidget* bar = label->parentWidget();
  int right = bar->width();
  for (QWidget* button : {static_cast<QWidget*>(ADialog->BtnCloseWin()), static_cast<QWidget*>(ADialog->BtnMinWin()),
                          static_cast<QWidget*>(ADialog->BtnAddition())}) {
    // isHidden tells a button hidden on purpose; isVisible would also be false while the dialog
    // itself is not yet shown.
    if (button == nullptr || button->isHidden()) continue;
    right = qMin(right, button->mapTo(bar, QPoint(0, 0)).x());
  }
  // Shortening starts from the dialog's full title, not the label's text, so a widened window gets
  // its words back.
  const QString full = ADialog->Title();
  const QString shown = label->fontMetrics().elidedText(full, Qt::ElideRight, qMax(0, right - kGap - label->x()));
  label->setTextFormat(Qt::PlainText);
  label->setText(shown);
  label->setToolTip(shown == full ? QString() : full);
  label->adjustSize();
}

class TTitleFit final : public QObject {
 public:
  explicit TTitleFit(TFrm_Dialog* ADialog) : QObject(ADialog), FDialog(ADialog) { ADialog->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched != FDialog) return false;
    switch (AEvent->type()) {
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::WindowTitleChange: {
        // The title label takes a new title after the window's title changed.
        QPointer<TFrm_Dialog> dialog = FDialog;
        QMetaObject::invokeMethod(
            this, [dialog] { if (dialog != nullptr) FitTitleNow(dialog); }, Qt::QueuedConnection);
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  TFrm_Dialog* FDialog;
};

class TPromptFit final : public QObject {
 public:
  TPromptFit(QLineEdit* AEdit, QLabel* APrompt) : QObject(AEdit), FEdit(AEdit), FPrompt(APrompt) {
    AEdit->installEventFilter(this);
    Fit();
  }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AWatched == FEdit && AEvent->type() == QEvent::Resize) Fit();
    return false;
  }

 private:
  void Fit() {
    if (FPrompt == nullptr) return;
    const int width = qMax(0, FEdit->width() - FPrompt->x() - kGap);
    FPrompt->setFixedWidth(width);
  }
  QLineEdit* FEdit;
  // The prompt may be destroyed before the edit, hence the guarded pointer.
  QPointer<QLabel> FPrompt;
};

}  // namespace

void FitDialogTitle(TFrm_Dialog* ADialog) {
  if (ADialog != nullptr) new TTitleFit(ADialog);
}

void FitEditPrompt(QLineEdit* AEdit, QLabel* APrompt) {
  if (AEdit != nullptr && APrompt != nullptr) new TPromptFit(AEdit, APrompt);
}

}  // namespace tavlo
