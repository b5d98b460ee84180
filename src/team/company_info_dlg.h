#pragma once

// The team's company name and web site. It cannot close, in any way, while
// the name is empty.

#include "account/enterprise_types.h"
#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrm_EnterpriseCompanyInfoDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxNameLength = 20;

  explicit TFrm_EnterpriseCompanyInfoDlg(QWidget* AOwner = nullptr);

  void SetInfo(const TEnterpriseCompanyInfo& AInfo);
  // The record with the trimmed name and web site; the phone as it came.
  TEnterpriseCompanyInfo GetInfo() const;

  void done(int AResult) override;

  QLabel* Lab_CompanyName = nullptr;
  QLineEdit* Edt_CompanyName = nullptr;
  QLabel* Lab_Website = nullptr;
  QLineEdit* Edt_Website = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  bool NameMissing() const;
  void ShowNameHint();

  TEnterpriseCompanyInfo FInfo;
};

}  // namespace tavlo
