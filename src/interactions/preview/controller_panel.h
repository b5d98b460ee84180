#pragma once

// The controller panel on the left of a running preview: project and page
// title, zoom, display options, device shell, background colour and a page
// tree for jumping to any page. Its choices live in the preview settings.

#include <QFrame>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "core/editor_types.h"
#include "foundation/option_types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class QVariantAnimation;

namespace tavlo {

class TFeskPage;
class TLsComboColorBox;
class TPercentComboEdit;
class TProjectManager;

// The page tree the panel shows; the main window registers its maker (the
// project panels live above this library).
class IPreviewPageTree {
 public:
  virtual ~IPreviewPageTree() = default;
  virtual QWidget* Widget() = 0;
  // Fills the tree (all pages or only visible ones) in preview mode, top
  // levels collapsed.
  virtual void Load(bool AShowAllPages) = 0;
  virtual void SelectPage(TFeskPage* APage) = 0;
  // Drops the items, which point at the project's pages, while the tree waits
  // for the next preview.
  virtual void Unload() = 0;
  std::function<void(TFeskPage*)> OnPageClick;
};
using TPreviewPageTreeFactory =
    std::function<std::unique_ptr<IPreviewPageTree>(QWidget* AParent, TProjectManager* AManager)>;
void RegisterPreviewPageTreeFactory(TPreviewPageTreeFactory AFactory);

class TFrame_PreviewControllerPanel : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kWidth = 260;
  static constexpr int kSlideMs = 200;
  // The swatches of the colour row, left to right.
  static const QList<TAlphaColor>& SwatchColors();

  explicit TFrame_PreviewControllerPanel(QWidget* AParent);
  ~TFrame_PreviewControllerPanel() override;

  void SetProjectName(const QString& AName);
  void SetPageName(const QString& AName);
  void SetProjectManager(TProjectManager* AManager);
  void SelectPage(TFeskPage* APage);
  void SetFeskPlatform(TFeskPlatform APlatform);
  void SetDefaultZoomList();
  void SetZoomValue(float AValue);
  void SetShellOS(TShellOS AValue);
  void InitSelectShellOS();
  void SetControllerPanelVisible(bool AVisible);
  // Back to what a new panel shows, for the next preview: its choices read
  // again from the preview settings, no handlers. The page tree widget stays,
  // emptied, for a next preview of the same project, which fills it again.
  void ResetForReuse();

  bool GetIsShowLinkHotArea() const;
  bool GetIsShowLinkHotAreaWihthHover() const;
  bool GetIsShowRemarkWithHover() const;
  bool GetIsShowCommentComs() const;
  TShellOS GetShellOS() const;
  TShellDrawMode GetShellDrawMode() const;
  float GetZoomScale() const;
  TFeskPage* Page() const { return FPage; }
  TFeskPlatform Platform() const { return FPlatform; }
  QVariantAnimation* FloatAni() const { return FFloatAni; }
  IPreviewPageTree* Tree() const { return FTree.get(); }

  QLabel* Lab_ProjectTitle = nullptr;
  QLabel* Lab_Page = nullptr;
  QToolButton* btn_HideList = nullptr;
  QWidget* Lay_option = nullptr;
  TPercentComboEdit* FZoomComboEdit = nullptr;
  QToolButton* Btn_Fit = nullptr;
  QToolButton* Btn_switch = nullptr;
  QCheckBox* Chk_ShowLinks = nullptr;
  QCheckBox* Chk_ShowLinksWhenHovered = nullptr;
  QCheckBox* Chk_HintLinks = nullptr;
  QCheckBox* Chk_ShowRemarkFlag = nullptr;
  QCheckBox* Chk_ShowRemark = nullptr;
  QCheckBox* Chk_ShowCommentComs = nullptr;
  QCheckBox* Chk_ScrollComments = nullptr;
  QCheckBox* Chk_ShowAllPages = nullptr;
  QWidget* Lay_OS = nullptr;
  QComboBox* Cmb_OS = nullptr;
  QWidget* Lay_DrawMode = nullptr;
  QComboBox* Cmb_ShellDrawMode = nullptr;
  QWidget* Lay_colorList = nullptr;
  QList<QToolButton*> Swatches;
  TLsComboColorBox* LsComboColorBox1 = nullptr;
  QWidget* Lay_Project = nullptr;

  std::function<void()> FOnRunConfigChange;
  std::function<void(IPreviewPageTree*)> FOnProjectTreeLoaded;
  std::function<void(QPointF)> FOnPositionChange;
  std::function<void(TFeskPage*)> FOnOpenPageChange;
  std::function<void(QObject*, float)> FOnZoomChange;
  std::function<void(float)> FOnRefreshZoomIndex;
  std::function<void(QObject*, bool)> FOnSwitchShow;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateEnabledStates();
  void ApplySwitch();
  void Restack();
  void RunConfigChange();
  void LoadTree();
  void ApplyOptionFixes();
  QCheckBox* AddCheck(const char* AName, const QString& ACaption, bool AValue);

  TFeskPlatform FPlatform = TFeskPlatform::MtMobile;
  TProjectManager* FProjectManager = nullptr;
  TFeskPage* FPage = nullptr;
  float FZoomValue = 1;
  std::unique_ptr<IPreviewPageTree> FTree;
  // The project the tree was made for; null once that project is gone.
  QPointer<TProjectManager> FTreeManager;
  QVariantAnimation* FFloatAni = nullptr;
  QList<QWidget*> FRows;
};

}  // namespace tavlo
