#pragma once

// The error report dialog: the user may describe what was being done and send
// the report; the error text and its stack go into the report, not on screen.

#include "toolkit/dialog_form.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace tavlo {

class TLslabel;

class TFrm_ErrorFeedback : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_ErrorFeedback(QWidget* AOwner = nullptr);
  ~TFrm_ErrorFeedback() override;

  // Stores the message and takes the stack of the last exception.
  void SetErrorStr(const QString& Value);
  // Stores the message and the stack recorded when the error was caught.
  void SetErrorStr(const QString& Value, const QString& AStack);
  const QString& ErrorMessage() const { return FErrorMessage; }
  const QString& StackText() const { return FJCLErrorMessage; }
  bool IsBusy() const;

  static constexpr int kMaxScriptLength = 512;

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void Btn_submitClick();
  void Lab_supportClick();
  void LimitScript();

  QString FErrorMessage;
  QString FJCLErrorMessage;

  QLabel* Lab_Prompt = nullptr;
  TLslabel* lab_support = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Lab_ErrorScript = nullptr;
  QPlainTextEdit* Mem_ErrorScript = nullptr;
  QPushButton* Btn_submit = nullptr;
  QProgressBar* AniIndicator1 = nullptr;
};

}  // namespace tavlo
