#pragma once

#include <QDialog>

class QPlainTextEdit;
class QLabel;

namespace tavlo {

// Lists the texts a language table lacks, one per line.
class TFrmLanguageStringError : public QDialog {
 public:
  explicit TFrmLanguageStringError(QWidget* parent = nullptr);

  void SetErrorText(const QString& text) { FErrorText = text; }
  QLabel* TitleLabel() const { return Lab_Title; }
  QPlainTextEdit* ErrorMemo() const { return Memo_Error; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  QString FErrorText;
  QLabel* Lab_Title = nullptr;
  QPlainTextEdit* Memo_Error = nullptr;
};

}  // namespace tavlo
