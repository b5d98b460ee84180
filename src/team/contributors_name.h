#pragma once

// The name the user gives a contributor of his projects.

#include <functional>

#include "core/document_params.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFormSetContributorName : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFormSetContributorName(QWidget* AOwner = nullptr);

  void SetMember(const TEnterpriseMemberInfo& AMember);
  const TEnterpriseMemberInfo& Member() const { return FMember; }
  // Receives the changed record after the service confirmed it.
  std::function<void(const TEnterpriseMemberInfo& AMember)> FOnSuccess;

  QLabel* Lab_Email = nullptr;
  QLabel* Lab_Account = nullptr;
  QLabel* Lab_NickName = nullptr;
  QLineEdit* Edt_NickName = nullptr;
  QPushButton* Btn_Ok = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  void Submit();

  TEnterpriseMemberInfo FMember;
};

}  // namespace tavlo
