#pragma once

// The share password of a published team project, from the project list.

#include <QString>

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TProjectInfo;

// No blank and at most 50 characters; empty is allowed.
bool IsValidTeamSharePassword(const QString& AText);

class TFormUpdateSharePassword : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 50;

  explicit TFormUpdateSharePassword(QWidget* AOwner = nullptr);

  // Not owned: the list's record, which takes the new password on success.
  void SetProjectInfo(TProjectInfo* AInfo);
  bool IsSending() const { return FSending; }

  QLabel* Lab_Name = nullptr;
  QLabel* Lab_ProjectTitle = nullptr;
  QLabel* Lab_Pwd = nullptr;
  QLineEdit* Edt_Pwd = nullptr;
  QPushButton* Btn_Ok = nullptr;

  void done(int AResult) override;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Submit();
  void SetSending(bool AValue);

  TProjectInfo* FProjectInfo = nullptr;
  bool FSending = false;
};

}  // namespace tavlo
