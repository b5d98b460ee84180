/*
 * Gives the presenter its view: a widget with the tool bar and menu that hands out parent widgets,
 * into which the presenter puts the map worker and the trash list. Settings travel both ways as
 * one TMindMapSettingParams, pushed in when the screen is shown and read back when the map is
 * left. Scale, background colour and action state arrive as calls from the presenter after the
 * worker reports a change.
 */
#pragma once

// The mind map screen over the main window: the tool bar, the map with its
// node menu, and the trash list over the map.

#include <QPointer>
#include <QWidget>

#include "flowchart/mindmap/mind_map_presenter.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

namespace tavlo {
class TAcrossAction;
class TLsComboColorBox;
}  // namespace tavlo

namespace tavlo::mindmap {

class TFrame_MindMap : public QWidget, public IMindMapView {
  Q_OBJECT
 public:
  explicit TFrame_MindMap(QWidget* AParent = nullptr);
  ~TFrame_MindMap() override;

  // mvp_single::IMVPView
  void SetPresenter(mvp_single::IMVPPresenter* APresenter) override;
  // IMindMapView
  QWidget* GetDragParent() override { return Lay_Background; }
  // The worker fills this widget. Its window also owns the write-back veil when there is no main
  // form.
  QWidget* GetMindMapParent() override { return Rect_MindMap; }
  QWidget* GetTrashParent() override { return Rect_Trash; }
  TMindMapSettingParams GetMindMapParams() override;
  QMenu* GetMindMapPopupMenu() override { return PopupMenu1; }
  void SetMindMapParams(const TMindMapSettingParams& AParams) override;
  // Nothing to bind: the presenter has already built the map and the trash list from the project
  // when it calls this.
  void BindDataSource() override {}
  // Also carries the success text after an image export, so the wording must not assume a failure.
  void ShowError(const QString& AError) override;
  void SetScaleLable() override;
  void SetBackgroundColor(TAlphaColor AColor) override;
  void UpdateActionList() override;

  TMindMapPresenter* Presenter() const { return FPresenter; }

 private:
  QToolButton* ToolButton(QWidget* AParent, const char* AName, const QString& AText);
  TAcrossAction* NodeAction(const char* AName, TMindMapAction AAction);
  void AddMenuItem(const char* AName, QAction* AAction, const QString& AShortcutText);
  void InitTexts();
  void ChangeScaleBy(float AStep);
  void TrashCheckChanged(bool AChecked);

  // Does not keep the presenter alive: it turns null when the presenter is destroyed, so
  // Presenter() can return null while the frame still exists.
  QPointer<TMindMapPresenter> FPresenter;
  QWidget* Rect_Background = nullptr;
  QWidget* Lay_Background = nullptr;
  QWidget* Rect_MindMap = nullptr;
  QWidget* Rect_Trash = nullptr;
  QWidget* Rect_Top = nullptr;
  QToolButton* Btn_ExportBitmap = nullptr;
  QWidget* Lay_BackgroundSetting = nullptr;
  QLabel* Lab_BackgroundColor = nullptr;
  TLsComboColorBox* Color_background = nullptr;
  QWidget* Lay_Theme = nullptr;
  QLabel* Lab_theme = nullptr;
  QComboBox* Cmb_Theme = nullptr;
  QCheckBox* Chk_Gradient = nullptr;
  QCheckBox* Chk_ShowNumber = nullptr;
  QWidget* Layout1 = nullptr;
  QToolButton* Btn_ScaleSubstract = nullptr;
  QToolButton* Btn_ScaleAdd = nullptr;
  QLabel* Txt_ScaleDisplay = nullptr;
  QLineEdit* Edt_ScaleDisplay = nullptr;
  QToolButton* Btn_Trash = nullptr;
  QWidget* Rect_Spliter = nullptr;
  QToolButton* Btn_Close = nullptr;
  QMenu* PopupMenu1 = nullptr;
  TAcrossAction* Act_NewChild = nullptr;
  TAcrossAction* Act_NewSibling = nullptr;
  TAcrossAction* Act_NewChildModul = nullptr;
  TAcrossAction* Act_NewSiblingModul = nullptr;
  TAcrossAction* Act_Delete = nullptr;
  TAcrossAction* Act_Copy = nullptr;
  TAcrossAction* Act_Cut = nullptr;
  TAcrossAction* Act_PasteChild = nullptr;
  QAction* Act_ExportImage = nullptr;
  QAction* Act_Close = nullptr;
};

}  // namespace tavlo::mindmap
