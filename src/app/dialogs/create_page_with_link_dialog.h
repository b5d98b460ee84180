#pragma once

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;

namespace tavlo {

class TLsCheckBox;

// Asks for the title of a page to be created from a page link, whether to clone
// the current page and whether to jump to the new page. Created for one showing.
class TFrm_CreateNewPageWithLink : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_CreateNewPageWithLink(QWidget* owner = nullptr);

  bool IsClone() const;
  bool IsAfterOpenPage() const;
  // The title without control characters and blanks at either end.
  QString PageTitle() const;
  // A hidden clone box is also unticked.
  void SetShowClone(bool AIsShowClone);  // test seam: kept for the tests.

  QLabel* LabInfo() const { return labInfo_; }
  QLabel* LabPageTitle() const { return labPageTitle_; }
  QLineEdit* EdtPageTitle() const { return edtPageTitle_; }
  TLsCheckBox* ChkClone() const { return chkClone_; }
  TLsCheckBox* ChkCreateNewPageAfterSkip() const { return chkCreateNewPageAfterSkip_; }

 protected:
  void InitStringResource() override;
  void showEvent(QShowEvent* event) override;

 private:
  void Edt_PageTitleChange();

  QLabel* labInfo_ = nullptr;
  QLabel* labPageTitle_ = nullptr;
  QLineEdit* edtPageTitle_ = nullptr;
  TLsCheckBox* chkClone_ = nullptr;
  TLsCheckBox* chkCreateNewPageAfterSkip_ = nullptr;
};

}  // namespace tavlo
