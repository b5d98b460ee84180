#pragma once

// The dialog in which a new personal or team project is started: platform, page
// size, orientation and (for a team project) the name; its second page offers the
// project templates of the template service. It only collects the choices; the
// caller creates the project from GetProjectParams (OK) or opens FilePath()
// (kTemplateResult).

#include <QList>
#include <QString>
#include <memory>

#include "core/document_types.h"
#include "core/editor_records.h"
#include "core/template_service.h"
#include "toolkit/dialog_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QPushButton;
class QSpinBox;

namespace tavlo {

class TFrame_TemplateZoomer;
class TPlatformItemGroup;
class TTemplateListItem;

struct TMobileSize {
  QString Title;
  float Width = 0;
  float Height = 0;
  TFeskMobileType MobileType = TFeskMobileType::mmtNone;
};

class TFrm_NewProject2 : public TFrm_Dialog {
  Q_OBJECT
 public:
  // The modal result that asks the caller to open the chosen template file.
  static constexpr int kTemplateResult = 11;
  static constexpr int kPhoneCustomIndex = 6;
  static constexpr int kPadCustomIndex = 3;

  explicit TFrm_NewProject2(QWidget* AOwner = nullptr);
  ~TFrm_NewProject2() override;

  void SetNewProjectType(TFeskProjectType AType);
  void SetProjectPlatform(TFeskPlatform APlatform);
  TFeskProjectParams GetProjectParams() const;
  const QString& FilePath() const { return FFilePath; }
  TFeskMobileType MobileType() const { return FMobileType; }
  TFeskPlatform Platform() const { return FPlatform; }
  int PageWidth() const { return FWidth; }
  int PageHeight() const { return FHeight; }

  const QList<TMobileSize>& MobileAppSizeMap() const { return FMobileAppSizeMap; }
  const QList<TMobileSize>& PadAppSizeMap() const { return FPadAppSizeMap; }
  const QList<TMobileSize>& MoreAppSizeMap() const { return FMoreAppSizeMap; }

  // The tiles report the newly selected and the previously selected index
  // (-1 before the first selection).
  void PlatformChange(int ANewIndex, int AOldIndex);
  void MobilePageSizeChange(int AIndex);
  void MoreAppSizeChoose(int AIndex);
  // Btn_Cancel: to the template page and back.
  void SwitchPage();
  bool IsTemplatePageShown() const;
  // Btn_OK, Mu_Open and a double click.
  void OpenSelectedTemplate();
  // The template of a list item; empty for the blank item.
  TTemplateInfo TemplateOfItem(const QListWidgetItem* AItem) const;
  // test seam: the item shown in a row of the template list; nullptr past its end.
  TTemplateListItem* ListItem(int ARow) const;

  void done(int r) override;

  QWidget* Rect_Platform = nullptr;
  // The rectangle that holds the platform tiles.
  QWidget* Lay_PlatformContent = nullptr;
  std::unique_ptr<TPlatformItemGroup> FPlatformGroup;
  QWidget* Lay_First = nullptr;
  QWidget* Lay_Title = nullptr;
  QLabel* Lab_Title = nullptr;
  QLineEdit* Edt_Title = nullptr;
  QWidget* Lay_PageSize = nullptr;
  QLabel* Lab_PageSize = nullptr;
  QComboBox* Cmb_MobilePageSize = nullptr;
  QWidget* Lay_CustomSize = nullptr;
  QWidget* Lay_w = nullptr;
  QWidget* lay_h = nullptr;
  QLabel* Lab_Width = nullptr;
  QLabel* Lab_Height = nullptr;
  QSpinBox* Edt_Width = nullptr;
  QSpinBox* Edt_Height = nullptr;
  QPushButton* Lab_MoreAppSize = nullptr;
  QMenu* Mu_MoreAppSize = nullptr;
  QWidget* Lay_screenO = nullptr;
  QLabel* Lab_screenO = nullptr;
  QCheckBox* Chk_landscape = nullptr;
  QWidget* Lay_Template = nullptr;
  QWidget* Rect_Template = nullptr;
  QLabel* Img_Category = nullptr;
  QComboBox* Cmb_Category = nullptr;
  QListWidget* Lst_Template = nullptr;
  QLabel* Ani_Busy = nullptr;
  // Says why only the blank start is listed while no template service is named.
  QLabel* Txt_NoService = nullptr;
  QMenu* Pop_Template = nullptr;
  QAction* Mu_Open = nullptr;
  QAction* Mu_View = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  TFrame_TemplateZoomer* FTemplateZoomer = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FillSizeMaps();
  void BuildControls();
  void InitTexts();
  void RememberPlatformSize(TFeskPlatform APlatform);
  void LoadPlatformSize(TFeskPlatform APlatform);
  void SetBoxes(int AWidth, int AHeight);
  void FocusWidthBox();
  QSize doGetPageSize() const;
  bool CheckTeamName(bool AShowPrompt);
  void RefillCategories();
  void RefillTemplates();
  bool PassesFilter(const TTemplateInfo& ATemplate) const;
  void ShowTemplateMenu(const QPoint& APos);
  void DownloadTemplate(QListWidgetItem* AItem, const TTemplateInfo& ATemplate);
  void ShowZoomerFor(QListWidgetItem* AItem);

  QList<TMobileSize> FMobileAppSizeMap;
  QList<TMobileSize> FPadAppSizeMap;
  QList<TMobileSize> FMoreAppSizeMap;
  TFeskProjectParams FProjectParams;
  TFeskPlatform FProjectPlatform = TFeskPlatform::MtMobile;
  int FOldMobilePageSizeSelIndex = 0;
  int FOldPadPageSizeSelIndex = 0;
  TFeskMobileType FMobileType = TFeskMobileType::mmtNone;
  TFeskProjectType FProjectType = TFeskProjectType::ptPersonalProject;
  QString FFilePath;
  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  int FCategoryID = -2;
  int FWidth = 0;
  int FHeight = 0;
  bool FIsLandscapte = false;
  int FSelectedTile = -1;
  QString FTitle;
  QList<TTemplateInfo> FListed;
};

}  // namespace tavlo
