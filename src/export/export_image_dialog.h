#pragma once

// The image export dialog: what and how to export as images, with a live
// preview of the open page and the count of pages that will be written.

#include <QPointer>
#include <memory>

#include "document/page_tree.h"
#include "export/export_picture_setting.h"
#include "foundation/option_types.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace tavlo {

class TExportOptions;
class TFeskPageWorker;
class TProjectManager;

class TFrm_ExportImage : public TFrm_Dialog {
  Q_OBJECT
 public:
  explicit TFrm_ExportImage(QWidget* AOwner = nullptr);
  ~TFrm_ExportImage() override;

  // Applies the platform's rules.
  void SetPageWorker(TFeskPageWorker* APageWorker);
  // Also applies the scope radios.
  void SetProjectManager(TProjectManager* AProjectManager);
  TExportPictureSetting GetSetting() const;
  void SaveToHistory() const;
  // What the exporter walks: the tree's selection, or the project's main
  // folder for the whole project.
  TFeskNodeList ExportNodes() const;
  int PageNumbers() const { return FPageNumbers; }

  QLineEdit* Edt_Path = nullptr;
  QPushButton* Btn_Browse = nullptr;
  QCheckBox* Chk_Transparent = nullptr;
  QCheckBox* Chk_OpenFolder = nullptr;
  QCheckBox* Chk_Shell = nullptr;
  QRadioButton* Rb_ShellIOS = nullptr;
  QRadioButton* Rb_ShellAndroid = nullptr;
  QCheckBox* Chk_Border = nullptr;
  QCheckBox* Chk_OutComs = nullptr;
  QCheckBox* Chk_Comment = nullptr;
  QCheckBox* Chk_HidePage = nullptr;
  QCheckBox* Chk_PageParentHidden = nullptr;
  QRadioButton* Rb_Selection = nullptr;
  QRadioButton* Rb_Whole = nullptr;
  QCheckBox* Chk_ChildPage = nullptr;
  QRadioButton* Rb_Zoom[3] = {nullptr, nullptr, nullptr};
  QRadioButton* Rb_Custom = nullptr;
  QSpinBox* Spin_Width = nullptr;
  QRadioButton* Rb_PNG = nullptr;
  QRadioButton* Rb_JPG = nullptr;
  QSpinBox* Spin_Quality = nullptr;
  QCheckBox* Chk_OnlyValidRect = nullptr;
  QSpinBox* Spin_Margin[4] = {nullptr, nullptr, nullptr, nullptr};  // left, top, right, bottom
  QLabel* Img_Preview = nullptr;
  // Rows the platform rules show and hide.
  QWidget* Row_Shell = nullptr;
  QWidget* Row_Border = nullptr;
  QWidget* Row_OutComs = nullptr;
  QWidget* Row_Zoom = nullptr;
  QWidget* Row_Custom = nullptr;
  QWidget* Row_Quality = nullptr;
  QWidget* Row_OnlyValidRect = nullptr;
  QWidget* Row_MarginsTopBottom = nullptr;
  QWidget* Row_MarginsLeftRight = nullptr;

 protected:
  void showEvent(QShowEvent* AEvent) override;

 private:
  TFeskPlatform Platform() const;
  bool IsDevicePlatform() const;
  void ApplyStartValues();
  void UpdateCount();
  void UpdateRules();
  void UpdateOkButton();
  void RefreshPreview();
  void ChangeScope();
  QString ChooseFolder(const QString& AText) const;

  QPointer<QObject> FPageWorkerGuard;  // the editor, while it lives
  TFeskPageWorker* FPageWorker = nullptr;
  TProjectManager* FProjectManager = nullptr;
  std::unique_ptr<TExportOptions> FOptions;
  TProjectTreeScope FExportScope = TProjectTreeScope::esSelNodes;
  int FPageNumbers = 0;
  float FZoomScale = 1;
  bool IsShow = false;
  bool FApplying = false;
};

}  // namespace tavlo
