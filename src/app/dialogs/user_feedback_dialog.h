#pragma once

// The feedback dialog: a logged-in user describes a problem, leaves a contact
// and may pick an attachment; Submit hands them to the account service.

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tavlo {

class TFrm_UserFeedback : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMinLength = 10;    // exclusive bounds of the description
  static constexpr int kMaxLength = 1000;

  explicit TFrm_UserFeedback(QWidget* AOwner = nullptr);
  ~TFrm_UserFeedback() override;

  // The user's nick name goes into the welcome line.
  void SetUserNickName(const QString& ANickName);

  QLabel* Lab_Welcom = nullptr;
  QPlainTextEdit* Mem_Description = nullptr;
  QLabel* Lab_DescriptionHint = nullptr;
  QLabel* Lab_WordLimit = nullptr;
  QLabel* Lab_Contact = nullptr;
  QLineEdit* Edt_Contact = nullptr;
  QLabel* Lab_ContactHint = nullptr;
  QLabel* Lab_FileUpload = nullptr;
  QPushButton* Btn_FileChoice = nullptr;
  QLabel* Lab_FilePath = nullptr;
  QPushButton* Btn_Submit = nullptr;
  QPushButton* Btn_Close = nullptr;

  static bool IsDescriptionAccepted(const QString& AText);

 private:
  void FormCreate();
  void DescriptionChanged();
  void ChooseFile();
  void Submit();
  void SubmitDone(bool sent);
};

}  // namespace tavlo
