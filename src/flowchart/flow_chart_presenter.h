#pragma once

// The controller of the flow-chart screen: builds the chart in its panel, keeps
// the display settings in the options, follows the selection with the page
// remark, exports the chart as pictures and closes the screen.

#include <QPointer>
#include <functional>
#include <memory>

#include "foundation/option_types.h"
#include "toolkit/mvp_presenter.h"

class QWidget;

namespace tavlo {

class TFeskPage;
class TProjectManager;
class TPageFlowScrollView;
class TPageFlowChartContent;
class TFlowChartParams;
class TFlowChartPageRemarkPresenter;

class IFlowChart {
 public:
  virtual ~IFlowChart() = default;
  virtual QWidget* GetScrollViewParent() = 0;
  virtual QWidget* GetPageRemarkParent() = 0;
  virtual void BindDataSource() = 0;
  virtual void SetBackgroundColor(TAlphaColor ABackgroundColor) = 0;
};

class TFlowChartPresenter : public mvp::TMvpPresenter {
  Q_OBJECT
 public:
  using TCloseProc = std::function<void()>;
  using TDoubleClickPageProc = std::function<void(TFeskPage* APage)>;

  TFlowChartPresenter(QObject* AOwner, TProjectManager* AProjectManager);
  ~TFlowChartPresenter() override;

  void LoadPages();
  // True when loading was complete; ACloseProc runs once it is stopped.
  bool Close(TCloseProc ACloseProc);
  void DoCloseEvent();
  void CallShowPageRemark();
  void CallExportBitmap();

  IFlowChart* ChartView() const { return FChartView; }
  TPageFlowScrollView* ScrollView() const;
  TPageFlowChartContent* Content() const;
  bool IsContentWorking() const;
  TFlowChartPageRemarkPresenter* PageRemarkPresenter() const { return FPageRemarkPresenter.get(); }
  // Shown while the pages load or the chart is exported; null otherwise.
  QWidget* Veil() const { return FVeil; }
  // The folder of the preview cache; empty for the user's cache folder.
  void SetCacheFolder(const QString& AFolder) { FCacheFolder = AFolder; }

  TCloseProc OnCloseProc;
  TDoubleClickPageProc OnDoubleClickPage;

  // The chart's parameters, forwarded to the content's.
  TShowLinkLineMode ShowLinkLineMode() const;
  void SetShowLinkLineMode(TShowLinkLineMode AValue);
  float PageScale() const;
  void SetPageScale(float AValue);
  bool IsShowDeviceShell() const;
  void SetIsShowDeviceShell(bool AValue);
  bool IsLineWrap() const;
  void SetIsLineWrap(bool AValue);
  int FixedRowCount() const;
  void SetFixedRowCount(int AValue);
  TAlphaColor BackgroundColor() const;
  void SetBackgroundColor(TAlphaColor AValue);
  TAlphaColor LinkLineColor() const;
  void SetLinkLineColor(TAlphaColor AValue);
  TAlphaColor SelectLinkLineColor() const;
  void SetSelectLinkLineColor(TAlphaColor AValue);
  bool SelectedPageFreezeLinkLine() const;
  void SetSelectedPageFreezeLinkLine(bool AValue);
  TAlphaColor ShellBackgroundColor() const;
  void SetShellBackgroundColor(TAlphaColor AValue);
  TAlphaColor ShellBorderColor() const;
  void SetShellBorderColor(TAlphaColor AValue);
  TAlphaColor ShellScreenBorderColor() const;
  void SetShellScreenBorderColor(TAlphaColor AValue);
  bool ShellScreenBorderVisible() const;
  void SetShellScreenBorderVisible(bool AValue);
  TShellStyle ShellStyle() const;
  void SetShellStyle(TShellStyle AValue);
  bool ShellIsShowVolumnButtons() const;
  void SetShellIsShowVolumnButtons(bool AValue);
  bool IsShowHidePage() const;
  void SetIsShowHidePage(bool AValue);
  bool IsShowHideChildPage() const;
  void SetIsShowHideChildPage(bool AValue);
  TAlphaColor PageTitleColor() const;
  void SetPageTitleColor(TAlphaColor AValue);
  TAlphaColor PageIndexTitleColor() const;
  void SetPageIndexTitleColor(TAlphaColor AValue);

 protected:
  void DoCreateBinding(QWidget* AParent) override;
  void DoAlignView(mvp::IMvpView* AView) override;

 private:
  TFlowChartParams& Params() const;
  void CreateScrollView();
  void LoadSettings();
  void SaveSettings();
  void ShowVeil(int AMessage);
  void HideVeil();
  void DoExportFlowChartBitmap(const QString& AFileName);
  // A way out of the chart while it is exported: the save dialog is answered
  // No and a running export stops with the user's settings back, so nothing
  // of the export is kept as the user's. False when the way out has to wait
  // until the dialog's call is over (it then runs again).
  bool StopExport(const std::function<void()>& AAgain);
  void DoDoubleClickPage(TFeskPage* APage);
  void SelectedPageChanged(TFeskPage* APage);
  void ReleaseOnce();

  TProjectManager* FProjectManager;
  IFlowChart* FChartView = nullptr;
  QPointer<QWidget> FScrollView;  // a TPageFlowScrollView, child of the view
  std::unique_ptr<TFlowChartPageRemarkPresenter> FPageRemarkPresenter;
  QPointer<QWidget> FVeil;
  QString FCacheFolder;
  QPointer<QObject> FExport;        // the running picture export
  QPointer<QWidget> FExportDialog;  // its save dialog while it is open
  std::function<void()> FAfterExportDialog;
};

}  // namespace tavlo
