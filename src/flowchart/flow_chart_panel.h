/*
 * Joins the toolbar and the two content areas to the flow chart's presenter. The presenter uses
 * the frame through IFlowChart: it takes the parents for its own views from it and calls
 * BindDataSource when the chart is loaded. In the other direction, the frame passes the user's
 * input to the presenter's methods.
 */
#pragma once

// The flow-chart screen's frame: the toolbar over the chart and the page
// remark beside it.

#include <QPointer>

#include "flowchart/flow_chart_presenter.h"
#include "toolkit/mvp_presenter.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace tavlo {

class TAcrossAction;

class TFrameFlowChartPanel : public mvp::TFrameView, public IFlowChart {
  Q_OBJECT
 public:
  // Invokable so that the frame can be created from its meta-object, which is what the presenter
  // gives to BindingView.
  Q_INVOKABLE explicit TFrameFlowChartPanel(QWidget* AParent = nullptr);
  ~TFrameFlowChartPanel() override;

  void SetPresenter(mvp::TMvpPresenter* APresenter) override;
  QWidget* GetScrollViewParent() override { return Lay_FlowContent; }
  QWidget* GetPageRemarkParent() override { return Lay_PageRemark; }
  void BindDataSource() override;
  void SetBackgroundColor(TAlphaColor ABackgroundColor) override;

  // The enabled states as the presenter's state asks for them.
  void UpdateActions();
  TFlowChartPresenter* Presenter() const { return FPresenter; }

 protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

 private:
  // Makes a flat button that triggers AAction on a click and mirrors its enabled state.
  QToolButton* ToolButton(QWidget* AParent, const char* AName, QAction* AAction, const QString& AText);
  void InitTexts();
  void ShowScale();
  void ChangeScaleBy(float AStep);
  void FixedRowPageCountChanged();
  void ShowScaleEditor();
  // Applies the scale editor's text, if edits are being accepted.
  void ScaleEditorChanged();
  // Brings the label back without applying anything; callers that want the value call
  // ScaleEditorChanged first.
  void HideScaleEditor();
  void ShowSettings();
  // Runs a zoom action for its key pressed inside the panel.
  bool ZoomKey(QObject* AWatched, QEvent* AEvent);

  // Turns null by itself when the presenter is destroyed. The timer keeps running regardless, so
  // the pointer has to be tested at every use.
  QPointer<TFlowChartPresenter> FPresenter;
  // True while the scale editor is open for input; a finished edit at other times is ignored.
  bool FIsReceivePageScaleChange = false;
  QWidget* Rect_Background = nullptr;
  QWidget* Rect_Top = nullptr;
  QWidget* Lay_FlowContent = nullptr;
  QWidget* Lay_PageRemark = nullptr;
  QAction* Act_Setting = nullptr;
  QAction* Act_ExportImage = nullptr;
  QAction* Act_Close = nullptr;
  QAction* Act_ShowPageRemark = nullptr;
  TAcrossAction* Act_PageScale_Substract = nullptr;
  TAcrossAction* Act_PageScale_Add = nullptr;
  QToolButton* Btn_Setting = nullptr;
  QToolButton* Btn_ExportBitmap = nullptr;
  QToolButton* Btn_ScaleSubstract = nullptr;
  QToolButton* Btn_ScaleAdd = nullptr;
  QToolButton* Btn_ShowPageRemark = nullptr;
  QToolButton* Btn_Close = nullptr;
  QCheckBox* Chk_ShowDeviceShell = nullptr;
  QComboBox* ComboBox_ShowLinkMode = nullptr;
  QCheckBox* Chk_LineWrap = nullptr;
  QLineEdit* Edt_FixedRowPageCount = nullptr;
  QLabel* Txt_ScaleDisplay = nullptr;
  QLineEdit* Edt_ScaleDisplay = nullptr;
  QLabel* Txt_ConnectLineTitle = nullptr;
  QTimer* FUpdateTimer = nullptr;
};

}  // namespace tavlo
