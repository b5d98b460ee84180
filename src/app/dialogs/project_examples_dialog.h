#pragma once

// The sample projects dialog: the samples of one platform (and, on phones and
// pads, one page size) by category; the chosen sample is downloaded and its
// file handed back to be opened as a new project.

#include <QList>
#include <QSize>
#include <QString>

#include "core/template_service.h"
#include "foundation/option_types.h"
#include "toolkit/dialog_form.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;

namespace tavlo {

class TFrame_TemplateZoomer;

class TFrm_ProjectExamples : public TFrm_Dialog {
  Q_OBJECT
 public:
  static constexpr int kAllCategories = -2;
  struct TSampleSize {
    const char* Title;
    int Width;
    int Height;
  };
  // The sizes offered for phones (the first four) and pads (the last three).
  static const QList<TSampleSize>& SampleSizes(TFeskPlatform APlatform);

  explicit TFrm_ProjectExamples(QWidget* AOwner = nullptr);
  ~TFrm_ProjectExamples() override;

  const QString& FilePath() const { return FFilePath; }
  const QList<TTemplateInfo>& Listed() const { return FListed; }
  // test seam: selects a platform tile as a click on it does.
  void SelectPlatform(TFeskPlatform APlatform);

  QButtonGroup* FPlatformGroup = nullptr;
  QWidget* Lay_Size = nullptr;
  QComboBox* Cmb_PageSize = nullptr;
  QComboBox* Cmb_Category = nullptr;
  QListWidget* Lst_Examples = nullptr;
  QLabel* Txt_NoExample = nullptr;
  QLabel* Ani_Busy = nullptr;
  QPushButton* Btn_OK = nullptr;
  QPushButton* Btn_Cancel = nullptr;
  QMenu* Pop_Example = nullptr;
  QAction* Mu_Open = nullptr;
  QAction* Mu_View = nullptr;
  TFrame_TemplateZoomer* FTemplateZoomer = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void PlatformSelected(int AIndex);
  void SizeChosen(int AIndex);
  bool PassesFilter(const TTemplateInfo& ATemplate) const;
  void FillCategories();
  void FillList();
  void ShowMenu(const QPoint& APos);
  void TakeSelected();
  TTemplateInfo SelectedSample() const;

  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  int FCategoryID = 0;
  int FWidth = 0;
  int FHeight = 0;
  QString FFilePath;
  QList<TTemplateInfo> FListed;
  bool FRequested = false;
};

}  // namespace tavlo
