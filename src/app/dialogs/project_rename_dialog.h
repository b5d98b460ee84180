#pragma once

// Asks for a new project name (the root folder of a team project) with a file
// name check; gives back the name trimmed of blanks and control characters.

#include "toolkit/dialog_form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavlo {

class TFrm_ProjectRenameDlg : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLength = 60;

  explicit TFrm_ProjectRenameDlg(QWidget* AOwner = nullptr);
  ~TFrm_ProjectRenameDlg() override;

  QString ProjectTilte() const;
  // Sets the editor's text and focuses it.
  void SetProjectTilte(const QString& AValue);

  QWidget* Lay_Background = nullptr;
  QLabel* Txt_InputHint = nullptr;
  QLineEdit* Edt_ProjectTitle = nullptr;
  QWidget* Lay_Button = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QPushButton* Btn_OK = nullptr;

  // Enables OK for a non-empty valid name; shows or removes the invalid-name bubble.
  void Validate();
  // OK and Enter: accepted only while the name is valid.
  void Accept();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace tavlo
