#pragma once

// The page-template dialog: page templates of the project's platform (and, on
// phones and pads, its page width) by category or by a title search; the chosen
// template is downloaded and its file handed back.

#include <QList>
#include <QString>

#include "core/template_service.h"
#include "toolkit/dialog_form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace tavlo {

class TFrame_TemplateZoomer;
class TProjectManager;

class TFrm_NewTemplatePage : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kAllFunctions = -2;

  explicit TFrm_NewTemplatePage(QWidget* AOwner = nullptr);
  ~TFrm_NewTemplatePage() override;

  void SetProjectManager(TProjectManager* AManager);
  // The chosen template's file after OK.
  const QString& FilePath() const { return FFilePath; }
  // The templates the list shows, in its order.
  const QList<TTemplateInfo>& Listed() const { return FListed; }

  QLabel* Txt_Category = nullptr;
  QComboBox* Cmb_Category = nullptr;
  QLineEdit* Edt_Search = nullptr;
  QLabel* Lab_Prompt = nullptr;
  QPushButton* Btn_Search = nullptr;
  QListWidget* Lst_Template = nullptr;
  QLabel* Txt_NoTemplate = nullptr;
  QLabel* Ani_Busy = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  TFrame_TemplateZoomer* FTemplateZoomer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  bool PassesFilter(const TTemplateInfo& ATemplate, const QString& ASearch) const;
  void FillCategories();
  void CategoryChosen(int AIndex);
  void FillList(const QString& ASearch);
  void SearchTextChanged();
  void RunSearch();
  void TakeSelected();

  TProjectManager* FProjectManger = nullptr;  // not owned
  int FFuncID = kAllFunctions;
  QString FFilePath;
  QList<TTemplateInfo> FListed;
  bool FRequested = false;
};

// Registers the dialog with the project panel's page-template button.
void RegisterPageTemplateDialog();

}  // namespace tavlo
