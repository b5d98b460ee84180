/*
 * Creates the chart's views, loads the document's pages into them, carries settings between the
 * application's options and the chart, and runs the image export. The panel has to be bound before
 * LoadPages, which builds a new scroll view and its content. The chart's parameters live in that
 * content, so the getters and setters at the end need it to exist. Each way out first stops a
 * running export and then ends the page loading before its callback runs. DoCloseEvent and a
 * double click on a page also save the settings and release the presenter.
 */
#include "flowchart/flow_chart_presenter.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QScrollBar>
#include <cmath>
#include <utility>

#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_reading.h"
#include "document/page_tree.h"
#include "document/project_displays.h"
#include "document/project_manager.h"
#include "flowchart/flow_chart_export.h"
#include "flowchart/flow_chart_page_remark.h"
#include "flowchart/flow_chart_panel.h"
#include "flowchart/page_flow_content.h"
#include "foundation/app_option.h"
#include "foundation/assertions.h"
#include "foundation/message_ids.h"
#include "foundation/message_strs.h"
#include "platform/align_layout.h"
#include "toolkit/prompt_windows.h"

namespace tavlo {

namespace {

// Lays out the widgets from the window down to AInner now, so that sizes are
// known before the first events run.
void LayOutDownTo(QWidget* AInner) {
  // The outermost widget comes first, because a child's size is settled only after its parent's
  // layout has been applied.
  QList<QWidget*> chain;
  for (QWidget* widget = AInner; widget != nullptr; widget = widget->parentWidget()) chain.prepend(widget);
  for (QWidget* widget : chain) {
    if (widget->layout() == nullptr) continue;
    // A layout that believes itself up to date does nothing in activate, so it is marked as
    // outdated first.
    widget->layout()->invalidate();
    widget->layout()->activate();
  }
}

}  // namespace

TFlowChartPresenter::TFlowChartPresenter(QObject* AOwner, TProjectManager* AProjectManager)
    : TMvpPresenter(AOwner), FProjectManager(AProjectManager) {
  AssertTrue(AProjectManager != nullptr, QStringLiteral("The flow chart needs a project manager"));
}

TFlowChartPresenter::~TFlowChartPresenter() {
  HideVeil();
  // The content reports to this presenter until it goes.
  delete FScrollView.data();
  // Goes after the content, whose selection callback uses the remark presenter.
  FPageRemarkPresenter.reset();
}

// Has the panel created from its meta-object under AParent. FChartView is null if the resulting
// view does not implement IFlowChart, and LoadPages asserts on that.
void TFlowChartPresenter::DoCreateBinding(QWidget* AParent) {
  mvp::IMvpView* view = BindingView(&TFrameFlowChartPanel::staticMetaObject, AParent);
  FChartView = dynamic_cast<IFlowChart*>(view);
}

void TFlowChartPresenter::DoAlignView(mvp::IMvpView* AView) {
  AView->SetAlignLayout(platform::TAlignLayout::Contents);
  AView->GetViewControl()->raise();
}

TPageFlowScrollView* TFlowChartPresenter::ScrollView() const {
  // The static cast relies on CreateScrollView, which stores a TPageFlowScrollView here.
  return static_cast<TPageFlowScrollView*>(FScrollView.data());
}

TPageFlowChartContent* TFlowChartPresenter::Content() const {
  return FScrollView != nullptr ? ScrollView()->Content() : nullptr;
}

// Having no content counts as working, which keeps the panel from enabling controls whose handlers
// would need the parameters.
bool TFlowChartPresenter::IsContentWorking() const {
  return Content() == nullptr || Content()->LoadingState() == TFlowChartLoadingState::wsWorking;
}

TFlowChartParams& TFlowChartPresenter::Params() const {
  AssertTrue(Content() != nullptr, QStringLiteral("The flow chart has no content"));
  return Content()->Params();
}

// Covers the chart area with a message; AMessage is the number of a TFeskMessageID. A veil that is
// still up is replaced, so there is one at most.
void TFlowChartPresenter::ShowVeil(int AMessage) {
  QWidget* owner = FChartView != nullptr ? FChartView->GetScrollViewParent() : nullptr;
  delete FVeil.data();
  auto* veil = new TFullScreenAlertWindow(owner);
  veil->SetPrompt(MessageStrs()[static_cast<TFeskMessageID>(AMessage)], QString());
  veil->show();
  veil->raise();
  FVeil = veil;
  // Lets the veil paint before the long work on this thread begins. User input is held back, so no
  // click or key can start something else in between.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Deleting empties the guarded pointer, so a second call does nothing. LoadPages depends on this,
// as it hides the veil itself and again through its guard.
void TFlowChartPresenter::HideVeil() { delete FVeil.data(); }

void TFlowChartPresenter::LoadPages() {
  AssertTrue(FChartView != nullptr, QStringLiteral("The flow chart has no view"));
  ShowVeil(static_cast<int>(TFeskMessageID::msgFlowChartPrepareData));
  // Whatever leaves early takes the veil with it.
  struct TVeilGuard {
    TFlowChartPresenter* presenter;
    ~TVeilGuard() { presenter->HideVeil(); }
  } veilGuard{this};
  CreateScrollView();
  // No events have run for the new view yet, so its layout is forced now; the scrolling below
  // needs the real viewport size.
  LayOutDownTo(ScrollView());
  TPageFlowChartContent* content = Content();
  TFeskDocument* document = FProjectManager->GetDocument();
  // This setting comes from the document, whereas LoadSettings takes the others from the
  // application's options.
  content->Params().IsShowPageIndexTitle = document->ProjectParam().Params.FIsShowIndexTitle;
  // The first load leaves children of hidden pages out whatever the option says.
  const QList<TFeskPage*> pages = IsShowHidePage() ? document->GetAllPages() : document->GetAllPagesWithoutHide(false);
  // The content leaves out pages whose entry cannot be read; they are named
  // once the chart shows.
  content->LoadPages(document, pages);

  // The page open in the project's display is brought into view. With no display, no open page or
  // no box for it, the scroll position is left alone.
  TFeskPage* open = FProjectManager->Display() != nullptr ? FProjectManager->Display()->GetCurrentOpenPage() : nullptr;
  if (TPageFlowItem* box = open != nullptr ? content->FindChartItemByPage(open) : nullptr) {
    TPageFlowScrollView* view = ScrollView();
    const QSize client = view->viewport()->size();
    const QRect bound = box->GetContentBoundRect();
    // A box that is already wholly visible causes no scrolling. Otherwise its left edge moves to
    // the view's left edge, and half the vertical interval stays free above it. With a top of 1000
    // and an interval of 40, the bar moves down by 980. The scroll bars limit the values to their
    // range.
    if (!QRect(QPoint(0, 0), client).contains(bound)) {
      view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->value() + bound.left());
      view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + bound.top() -
                                                 content->PageVerticalInterval() / 2);
    }
  }
  // The toolbar copies its values from the content's parameters, so this has to follow
  // CreateScrollView.
  FChartView->BindDataSource();
  // The guard would act only at the end of the method, but the veil has to be gone before the
  // focus moves and the unreadable pages are named.
  HideVeil();
  // Escape, Enter and the page keys go to the chart.
  FScrollView->setFocus(Qt::OtherFocusReason);
  NameUnreadablePages(UnreadablePageTitles(pages));
}

void TFlowChartPresenter::CreateScrollView() {
  delete FScrollView.data();
  // The remark view belongs to its parent widget. Resetting the presenter alone would leave the
  // old view in the panel, pointing at a destroyed presenter.
  if (FPageRemarkPresenter != nullptr) delete FPageRemarkPresenter->View();
  FPageRemarkPresenter.reset();
  auto* view = new TPageFlowScrollView(FChartView->GetScrollViewParent(), FCacheFolder);
  FScrollView = view;
  view->setObjectName(QStringLiteral("FlowChartScrollView"));
  platform::SetControlAlign(view, platform::TAlignLayout::Client);
  view->show();
  TPageFlowChartContent* content = view->Content();
  // The content starts as wide as the view and twice as high, so a view of 800 x 600 gives 800 x
  // 1200.
  content->SetSize(QSizeF(view->width(), view->height() * 2.0));
  // These callbacks hold a bare pointer to the presenter, which is why its destructor deletes the
  // scroll view.
  content->OnPageDbClick = [this](TFeskPage* APage) { DoDoubleClickPage(APage); };
  content->OnCloseEvent = [this] { DoCloseEvent(); };
  content->OnSelectedPageChangeEvent = [this](TFeskPage* APage) { SelectedPageChanged(APage); };
  // Needs FScrollView to be set, because the settings are written into the content's parameters.
  LoadSettings();
  FPageRemarkPresenter = std::make_unique<TFlowChartPageRemarkPresenter>();
  FPageRemarkPresenter->CreateBinding(FChartView->GetPageRemarkParent());
  FPageRemarkPresenter->SetTextChangeProc([this](const QString& AText) {
    // The selected page is looked up at every edit, so the text goes to the page selected at that
    // moment. Without a selection or a page document it is dropped.
    TPageFlowItem* selected = Content() != nullptr ? Content()->CurrentSelected() : nullptr;
    TFeskPage* page = selected != nullptr ? selected->Page() : nullptr;
    if (page == nullptr || page->GetPageDocument() == nullptr) return;
    // The editor also reports its text when it loses the focus. Without this comparison, merely
    // leaving it would mark the page as modified.
    if (page->GetPageDocument()->GetRemark() == AText) return;
    page->GetPageDocument()->SetRemark(AText);
    page->SetIsModified(true);
  });
}

// Copies the stored options into the chart's parameters; SaveSettings is the way back. Params
// asserts that there is content.
void TFlowChartPresenter::LoadSettings() {
  const TFlowChartData& data = GetAppOption().FlowChart();
  TFlowChartParams& params = Params();
  // Goes through the presenter's own setter because the panel and the scroll view need this color
  // as well as the parameters.
  SetBackgroundColor(data.BackgroundColor);
  params.SetPageScale(data.PageScale);
  params.IsUseDefaultPageScale = data.IsUseDefaultPageScale;
  params.SetIsShowDeviceShell(data.IsShowDeviceShell);
  params.SetPageShowMode(data.PageShowMode);
  params.SetFixedRowPageCount(data.RowPageCount);
  params.SetLinkLineColor(data.LinkLineColor);
  params.SetShowLinkLineMode(data.ShowLinkLineMode);
  params.SetPageSelectedLinkLineColor(data.PageSelectedLinkLineColor);
  params.SetSelectedPageFreezeLinkLine(data.SelectedPageFreezeLinkLine);
  params.SetShellBackgroundColor(data.ShellBackgroundColor);
  params.SetShellBorderColor(data.ShellBorderColor);
  params.SetShellScreenBorderColor(data.ShellScreenBorderColor);
  params.SetShellScreenBorderVisible(data.ShellScreenBorderVisible);
  params.SetShellStyle(data.ShellStyle);
  params.SetShellIsShowVolumnButtons(data.ShellIsShowVolumnButtons);
  params.SetIsShowHidePage(data.IsShowHideNode);
  params.SetIsShowHideChildPage(data.IsShowNodeParentHidden);
  // The remark area's visibility is kept by the widget itself and not by the parameters, and
  // SaveSettings reads it from there.
  FChartView->GetPageRemarkParent()->setVisible(data.IsShowPageRamarkPanel);
  params.SetPageTitleColor(data.PageTitleColor);
  params.SetPageIndexTitleColor(data.PageIndexTitleColor);
}

// Writes the chart's parameters back to the application's options; without content there is
// nothing to save.
void TFlowChartPresenter::SaveSettings() {
  if (Content() == nullptr) return;
  TFlowChartData& data = GetAppOption().FlowChart();
  const TFlowChartParams& params = Params();
  data.BackgroundColor = params.BackgroundColor();
  data.PageScale = params.PageScale();
  // A scale within 0.01 of the default counts as the default: with a default of 0.5, 0.505 does
  // and 0.52 does not.
  data.IsUseDefaultPageScale = std::fabs(params.PageScale() - params.DefaultPageScale) <= 0.01f;
  data.IsShowDeviceShell = params.IsShowDeviceShell();
  data.PageShowMode = params.PageShowMode();
  data.RowPageCount = params.FixedRowPageCount();
  data.LinkLineColor = params.LinkLineColor();
  data.ShowLinkLineMode = params.ShowLinkLineMode();
  data.PageSelectedLinkLineColor = params.PageSelectedLinkLineColor();
  data.SelectedPageFreezeLinkLine = params.SelectedPageFreezeLinkLine();
  data.ShellBackgroundColor = params.ShellBackgroundColor();
  data.ShellBorderColor = params.ShellBorderColor();
  data.ShellScreenBorderColor = params.ShellScreenBorderColor();
  data.ShellScreenBorderVisible = params.ShellScreenBorderVisible();
  data.ShellStyle = params.ShellStyle();
  data.ShellIsShowVolumnButtons = params.ShellIsShowVolumnButtons();
  data.IsShowHideNode = params.IsShowHidePage();
  data.IsShowNodeParentHidden = params.IsShowHideChildPage();
  // isHidden tells whether the area itself was hidden. isVisible would also be false while a
  // window around it is not shown.
  data.IsShowPageRamarkPanel = !FChartView->GetPageRemarkParent()->isHidden();
  data.PageTitleColor = params.PageTitleColor();
  data.PageIndexTitleColor = params.PageIndexTitleColor();
  data.PageSelectedBorderColor = params.PageSelectedBorderColor();
}

void TFlowChartPresenter::SelectedPageChanged(TFeskPage* APage) {
  // The selection callback is installed before the remark presenter is created, so it can be
  // missing here.
  if (FPageRemarkPresenter == nullptr) return;
  const bool hasDocument = APage != nullptr && APage->GetPageDocument() != nullptr;
  // No page, or a page without a document, empties the panel, so the former page's remark does not
  // stay on show.
  FPageRemarkPresenter->SetPageRemarkText(hasDocument ? APage->GetPageDocument()->GetRemark() : QString());
}

void TFlowChartPresenter::CallShowPageRemark() {
  QWidget* parent = FChartView->GetPageRemarkParent();
  parent->setVisible(parent->isHidden());
}

// Returns true if the caller may go on at once. False means that the save dialog was open: it is
// rejected, and AAgain runs from CallExportBitmap once the dialog's exec has returned. Callers
// therefore pass themselves as AAgain and leave at once on false.
bool TFlowChartPresenter::StopExport(const std::function<void()>& AAgain) {
  if (FExportDialog != nullptr) {
    // The dialog's call is still on the stack: the way out follows it.
    FAfterExportDialog = AAgain;
    static_cast<QDialog*>(FExportDialog.data())->reject();
    return false;
  }
  // Cancelling puts the chart's settings back as they were before the export, which has to happen
  // before SaveSettings reads them.
  if (FExport != nullptr) TFlowChartImageExport::Cancel(FExport);
  return true;
}

// Ends the chart without saving the settings or releasing the presenter. The result is true if
// there was no content or its pages had finished loading. False means that loading was still under
// way or that the save dialog has to close first; the callbacks then follow later.
bool TFlowChartPresenter::Close(TCloseProc ACloseProc) {
  if (!StopExport([this, ACloseProc] { Close(ACloseProc); })) return false;
  const auto run = [this, ACloseProc] {
    if (OnCloseProc) OnCloseProc();
    if (ACloseProc) ACloseProc();
  };
  if (Content() == nullptr) {
    run();
    return true;
  }
  // Asked before TerminateLoadPages, since ending the load can change the answer.
  const bool done = Content()->IsPagesLoadDone();
  Content()->TerminateLoadPages(run);
  return done;
}

void TFlowChartPresenter::ReleaseOnce() {
  // The callbacks that run before this may have released the presenter already.
  if (!Released()) Release();
}

void TFlowChartPresenter::DoCloseEvent() {
  // If the save dialog is open, the whole method runs again after it has closed, so nothing may be
  // saved or disabled before this test.
  if (Content() == nullptr || !StopExport([this] { DoCloseEvent(); })) return;
  SaveSettings();
  Content()->SetEnable(false);
  Content()->TerminateLoadPages([this] {
    Content()->SetEnable(false);
    if (OnCloseProc) OnCloseProc();
    // Comes last, so that nothing after it touches the released presenter.
    ReleaseOnce();
  });
}

// Leaves the chart for the page that was double-clicked. It follows the same path as DoCloseEvent,
// but hands the page to OnDoubleClickPage in place of calling OnCloseProc.
void TFlowChartPresenter::DoDoubleClickPage(TFeskPage* APage) {
  if (!StopExport([this, APage] { DoDoubleClickPage(APage); })) return;
  SaveSettings();
  Content()->SetEnable(false);
  if (!OnDoubleClickPage) return;
  Content()->TerminateLoadPages([this, APage] {
    Content()->SetEnable(false);
    OnDoubleClickPage(APage);
    ReleaseOnce();
  });
}

void TFlowChartPresenter::CallExportBitmap() {
  QFileDialog dialog(FChartView != nullptr ? FChartView->GetScrollViewParent()->window() : nullptr);
  dialog.setObjectName(QStringLiteral("FlowChartExportDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("Image Files (*.png)"));
  // Added when the typed name has no extension, so "chart" becomes "chart.png".
  dialog.setDefaultSuffix(QStringLiteral("png"));
  dialog.selectFile(FProjectManager->GetName());
  // exec runs its own event loop, in which a request to close the chart can arrive. StopExport
  // finds the dialog through this pointer, which is cleared right after exec because the dialog
  // lives on the stack.
  FExportDialog = &dialog;
  const bool answered = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  FExportDialog = nullptr;
  // A way out was requested while the dialog was open. The stored call is emptied before it runs,
  // so it runs once. It may release the presenter, so the method returns without touching a member
  // and ignores any file name.
  if (const std::function<void()> after = std::exchange(FAfterExportDialog, nullptr)) {
    after();
    return;
  }
  if (!answered) return;
  const QString fileName = dialog.selectedFiles().constFirst();
  if (fileName.isEmpty() || Content() == nullptr) return;
  // The export waits until the pages are loaded. The file name is captured by value, as this
  // method may have returned by then.
  Content()->WaitLoadingDone([this, fileName] { DoExportFlowChartBitmap(fileName); });
}

void TFlowChartPresenter::DoExportFlowChartBitmap(const QString& AFileName) {
  // The wait for loading may have lasted a while, so the view and its content are checked again.
  if (FScrollView == nullptr || Content() == nullptr) return;
  const TFlowChartData& data = GetAppOption().FlowChart();
  TFlowChartExportOptions options;
  options.TransparentBackground = data.ExportImageBackgroundTransparent;
  options.ContainLinkLine = data.ExportImageContainLinkLine;
  // The result is not needed here, because the export alerts a failure itself. It also deletes
  // itself at its end, and StopExport uses FExport to tell whether one is running.
  FExport = TFlowChartImageExport::Run(*ScrollView(), *Content(), AFileName, options, [](bool) {});
}

// Parameters.

TShowLinkLineMode TFlowChartPresenter::ShowLinkLineMode() const { return Params().ShowLinkLineMode(); }
// These accessors pass straight through to the content's parameters. The presenter keeps no copy,
// so a new scroll view starts from what LoadSettings puts in.
void TFlowChartPresenter::SetShowLinkLineMode(TShowLinkLineMode AValue) { Params().SetShowLinkLineMode(AValue); }
float TFlowChartPresenter::PageScale() const { return Params().PageScale(); }
void TFlowChartPresenter::SetPageScale(float AValue) { Params().SetPageScale(AValue); }
bool TFlowChartPresenter::IsShowDeviceShell() const { return Params().IsShowDeviceShell(); }
void TFlowChartPresenter::SetIsShowDeviceShell(bool AValue) { Params().SetIsShowDeviceShell(AValue); }
bool TFlowChartPresenter::IsLineWrap() const {
  // The check box stands for a mode: automatic wrapping is on, and any other mode counts as off.
  return Params().PageShowMode() == TFlowChartShowMode::smAutoLineWarp;
}
void TFlowChartPresenter::SetIsLineWrap(bool AValue) {
  Params().SetPageShowMode(AValue ? TFlowChartShowMode::smAutoLineWarp : TFlowChartShowMode::smFixedRowPageSize);
}
int TFlowChartPresenter::FixedRowCount() const { return Params().FixedRowPageCount(); }
void TFlowChartPresenter::SetFixedRowCount(int AValue) { Params().SetFixedRowPageCount(AValue); }
TAlphaColor TFlowChartPresenter::BackgroundColor() const { return Params().BackgroundColor(); }
void TFlowChartPresenter::SetBackgroundColor(TAlphaColor AValue) {
  // The color goes to three places: the parameters, the panel's background and the scroll view's
  // brush. Setting the parameter alone would leave the surroundings in the old color.
  Params().SetBackgroundColor(AValue);
  if (FChartView != nullptr) FChartView->SetBackgroundColor(AValue);
  // Below a chart shorter than the view.
  if (ScrollView() != nullptr) ScrollView()->setBackgroundBrush(QColor::fromRgba(AValue));
}
TAlphaColor TFlowChartPresenter::LinkLineColor() const { return Params().LinkLineColor(); }
void TFlowChartPresenter::SetLinkLineColor(TAlphaColor AValue) { Params().SetLinkLineColor(AValue); }
TAlphaColor TFlowChartPresenter::SelectLinkLineColor() const { return Params().PageSelectedLinkLineColor(); }
void TFlowChartPresenter::SetSelectLinkLineColor(TAlphaColor AValue) { Params().SetPageSelectedLinkLineColor(AValue); }
bool TFlowChartPresenter::SelectedPageFreezeLinkLine() const { return Params().SelectedPageFreezeLinkLine(); }
void TFlowChartPresenter::SetSelectedPageFreezeLinkLine(bool AValue) { Params().SetSelectedPageFreezeLinkLine(AValue); }
TAlphaColor TFlowChartPresenter::ShellBackgroundColor() const { return Params().ShellBackgroundColor(); }
void TFlowChartPresenter::SetShellBackgroundColor(TAlphaColor AValue) { Params().SetShellBackgroundColor(AValue); }
TAlphaColor TFlowChartPresenter::ShellBorderColor() const { return Params().ShellBorderColor(); }
void TFlowChartPresenter::SetShellBorderColor(TAlphaColor AValue) { Params().SetShellBorderColor(AValue); }
TAlphaColor TFlowChartPresenter::ShellScreenBorderColor() const { return Params().ShellScreenBorderColor(); }
void TFlowChartPresenter::SetShellScreenBorderColor(TAlphaColor AValue) { Params().SetShellScreenBorderColor(AValue); }
bool TFlowChartPresenter::ShellScreenBorderVisible() const { return Params().ShellScreenBorderVisible(); }
void TFlowChartPresenter::SetShellScreenBorderVisible(bool AValue) { Params().SetShellScreenBorderVisible(AValue); }
TShellStyle TFlowChartPresenter::ShellStyle() const { return Params().ShellStyle(); }
void TFlowChartPresenter::SetShellStyle(TShellStyle AValue) { Params().SetShellStyle(AValue); }
bool TFlowChartPresenter::ShellIsShowVolumnButtons() const { return Params().ShellIsShowVolumnButtons(); }
void TFlowChartPresenter::SetShellIsShowVolumnButtons(bool AValue) { Params().SetShellIsShowVolumnButtons(AValue); }
// LoadPages uses this to choose between the whole list of pages and the list without hidden ones.
bool TFlowChartPresenter::IsShowHidePage() const { return Params().IsShowHidePage(); }
void TFlowChartPresenter::SetIsShowHidePage(bool AValue) { Params().SetIsShowHidePage(AValue); }
bool TFlowChartPresenter::IsShowHideChildPage() const { return Params().IsShowHideChildPage(); }
void TFlowChartPresenter::SetIsShowHideChildPage(bool AValue) { Params().SetIsShowHideChildPage(AValue); }
TAlphaColor TFlowChartPresenter::PageTitleColor() const { return Params().PageTitleColor(); }
void TFlowChartPresenter::SetPageTitleColor(TAlphaColor AValue) { Params().SetPageTitleColor(AValue); }
TAlphaColor TFlowChartPresenter::PageIndexTitleColor() const { return Params().PageIndexTitleColor(); }
void TFlowChartPresenter::SetPageIndexTitleColor(TAlphaColor AValue) { Params().SetPageIndexTitleColor(AValue); }

}  // namespace tavlo
