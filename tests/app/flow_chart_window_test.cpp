// The flow chart reached in the real main window: its status-bar button, the
// chart's toolbar, settings dialog and page remark, keys and clicks on the
// chart, and the presenter's settings and closing.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <functional>
#include <optional>

#include "app/main_form_flowchart.h"
#include "core/app_status.h"
#include "document/page_document.h"
#include "flowchart/flow_chart_page_remark.h"
#include "flowchart/flow_chart_panel.h"
#include "flowchart/flow_chart_setting.h"
#include "flowchart/link_line_drawingboard.h"
#include "flowchart/page_flow_content.h"
#include "foundation/app_option.h"
#include "foundation/shell.h"
#include "modal_recorder.h"
#include "toolkit/prompt_windows.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Set both as the project's default page size and on the pages themselves. Test content has to fit
// inside it: the link button ends at x 240 and y 360, and the scattered shapes of the last test
// end at x 319 and y 619.
constexpr int kPhoneW = 375;
constexpr int kPhoneH = 667;

// A stored Button whose click opens the page ATarget.
QString LinkButton(const QString& ATarget) {
  // The area's coords are relative to the control, not to the page: (0,0,200,60) matches w 200 and
  // h 60, so the whole button acts as the link. The page ID replaces %1, the one place marker in
  // the text.
  return QStringLiteral(R"x(<control controlID="go" controlTypeID="Button" x="40" y="300" w="200" h="60" zOrder="0">)x"
                        R"x(<links eventType="AtClick" animate="AmNone" animateAutoDelay="0" animateDuration="500">)x"
                        R"x(<link targetPageID="%1" linkType="ltPageLink" isApplyIncludePage="False" title="">)x"
                        R"x(<area shape="0" alt="" ID="{6F9619FF-8B86-D011-B42D-00C04FC96400}" coords="(0,0,200,60)"/>)x"
                        R"x(</link></links></control>)x")
      .arg(ATarget);
}

// Chart objects are fetched anew through the window instead of being kept in members, because they
// go away when the chart closes. Content(), ChartView(), Panel() and Find() go through Presenter()
// without a null check, so call them while the chart is open.
class FlowChartWindowTest : public test::WindowReachFixture {
 protected:
  void TearDown() override {
    // A test that stops early can leave the chart open. The presenter then has to go before the
    // base fixture takes down the window and project it works on; win is tested first because
    // Presenter() reads it.
    if (win != nullptr && Presenter() != nullptr) delete Presenter();
    WindowReachFixture::TearDown();
  }

  // A phone project of the fixture's pages and AMore more; with links, each
  // page's Button opens the next page. AShape may change it further.
  void OpenPhone(int AMore, bool ALinks, const std::function<void(TFeskDocument*)>& AShape = {}) {
    // A fatal assertion in a helper leaves that helper, not the test that called it. Tests that
    // cannot go on without the project therefore wrap this call in ASSERT_NO_FATAL_FAILURE, and
    // OpenChart() likewise.
    ASSERT_NE(OpenInWindow(TFeskPlatform::MtMobile,
                           [&](TFeskDocument* document) {
                             document->ProjectParam().Params.FDefaultPageSize = QSize(kPhoneW, kPhoneH);
                             // The fixture's document already has three pages, so AMore 2 gives a
                             // chart of 5 boxes and AMore 27 gives 30.
                             for (int i = 0; i < AMore; ++i) {
                               document->AddPage(document->GetMainModule(), QStringLiteral("Q%1").arg(i + 1));
                             }
                             const QList<TFeskPage*> pages = document->GetAllPages();
                             for (int i = 0; i < pages.size(); ++i) {
                               pages[i]->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtMobile);
                               pages[i]->GetPageDocument()->SetPageSize(QSize(kPhoneW, kPhoneH));
                               // The last page has no successor and stays without a button: 5
                               // pages give 4 links, from page 0 to 1 up to page 3 to 4.
                               if (ALinks && i + 1 < pages.size()) {
                                 test::SetControls(pages[i], LinkButton(pages[i + 1]->ID()));
                               }
                             }
                             // Runs last, so it can replace the controls set above. The loop has
                             // already passed by then, so pages added here must get their platform
                             // and size from AShape itself.
                             if (AShape) AShape(document);
                           }),
              nullptr);
  }
  // Null while no chart is open; ChartClosed() and the tests rely on that to tell that it has
  // gone.
  TFlowChartPresenter* Presenter() const { return win->FlowChart()->Presenter(); }
  TPageFlowChartContent* Content() const { return Presenter()->Content(); }
  TPageFlowScrollView* ChartView() const { return Presenter()->ScrollView(); }
  // The presenter knows its view by a more general type; the cast gives null if the view is some
  // other class.
  TFrameFlowChartPanel* Panel() const { return dynamic_cast<TFrameFlowChartPanel*>(Presenter()->ChartView()); }
  template <typename T = QWidget>
  T* Find(const char* AName) const {
    return Panel()->findChild<T*>(QString::fromLatin1(AName));
  }
  QWidget* ChartButton() const { return win->Control(QStringLiteral("Btn_ExportFlowChart")); }
  bool ButtonShown(bool AShown) {
    // The update is requested again on each poll, so the button's state follows the project just
    // opened. A button already in the wanted state ends the wait at the first check.
    return test::WaitUntil([&] {
      win->RequestActionsUpdate();
      return ChartButton()->isVisible() == AShown;
    });
  }
  static void Click(QWidget* AWidget, QPoint AAt = QPoint(-1, -1)) {
    // A negative x stands for the centre of the widget. Check boxes are clicked at x 5 instead, on
    // the tick box at their left edge, since the centre of a wide one may lie beyond its text.
    QTest::mouseClick(AWidget, Qt::LeftButton, {}, AAt.x() < 0 ? AWidget->rect().center() : AAt);
  }
  // Opens the chart with the status-bar button; returns before its lines are built.
  void OpenChart() {
    ASSERT_TRUE(ButtonShown(true));
    Click(ChartButton());
    ASSERT_NE(Presenter(), nullptr) << "the button opens the chart";
  }
  void WaitIdle() {
    ASSERT_TRUE(test::WaitUntil([&] { return Content()->IsPagesLoadDone(); }));
  }
  // A key as the user presses it: to the focused control, through the window.
  static void Key(int AKey, Qt::KeyboardModifiers AModifiers = {}) {
    // Sending the key to whatever has the focus, and not to the chart directly, makes these tests
    // fail when the focus is in the wrong place. Without an active window there is no focus
    // widget, hence the assertion.
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, static_cast<Qt::Key>(AKey), AModifiers);
  }
  // Clicks a toolbar control once the idle update has enabled it.
  void ClickWhenEnabled(const char* AName) {
    // The name is looked up inside the chart's panel, so the main window's own buttons cannot be
    // reached this way. It is checked for null before the wait, which reads the control on each
    // poll.
    QWidget* control = Find(AName);
    ASSERT_NE(control, nullptr) << AName;
    ASSERT_TRUE(test::WaitUntil([&] { return control->isEnabled(); })) << AName;
    Click(control);
  }
  // Runs AOpen, which shows a modal dialog of class T, and AAct on that dialog
  // while it is open (AAct closes it); false when no such dialog showed.
  template <class T>
  static bool WhileModal(const std::function<void()>& AOpen, const std::function<void(T*)>& AAct) {
    // AOpen blocks in the dialog's own event loop, so the dialog can only be reached from a timer
    // firing inside that loop. The locals are captured by reference, which holds because the timer
    // is destroyed when this function returns.
    bool acted = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      // A modal window of another class gives null here and is left alone, and the timer keeps
      // looking.
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (dialog == nullptr || !dialog->isVisible() || acted) return;
      // Set before AAct runs: AAct may itself turn the event loop, for instance with WaitUntil,
      // and the timer would then enter it a second time on the same dialog.
      acted = true;
      AAct(dialog);
    });
    poll.start();
    AOpen();
    return acted;
  }
  // The result is in the coordinates of the view's viewport, so clicks at such a point go to
  // viewport() and not to the view itself.
  QPoint OnChart(QPointF AContentPoint) const { return ChartView()->mapFromScene(AContentPoint); }
  // A point of the box above its link button.
  QPoint BoxCenter(TPageFlowItem* ABox) const {
    // The button starts at 300 of 667, about 45% down the page, so a point one fifth down stays
    // clear of it at whatever scale the chart is drawn.
    const QRectF bound(ABox->GetContentBoundRect());
    return OnChart(QPointF(bound.center().x(), bound.top() + bound.height() / 5));
  }
  bool ChartClosed() {
    // Both conditions are polled together: the presenter being gone does not by itself show that
    // the panel has been destroyed too.
    return test::WaitUntil([&] { return Presenter() == nullptr && win->findChild<TFrameFlowChartPanel*>() == nullptr; });
  }
};

TEST_F(FlowChartWindowTest, TheButtonShowsOnlyForPhoneProjectsAndOpensTheChartSuspendingTheWindow) {
  // The web project comes first, and OpenPhone then opens the phone project in the same test, so
  // the button is seen both hidden and shown.
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb, {}), nullptr);
  EXPECT_TRUE(ButtonShown(false)) << "a web project has no flow chart";
  ASSERT_NO_FATAL_FAILURE(OpenPhone(2, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asSuspend);
  EXPECT_TRUE(Panel()->isVisible());
  EXPECT_EQ(Panel()->geometry(), win->rect()) << "the chart covers the window";
  EXPECT_EQ(Content()->Items().size(), 5);
  EXPECT_EQ(Presenter()->Veil(), nullptr) << "the veil goes once the pages are laid out";

  // Escape while the lines are built does nothing; afterwards it closes.
  ASSERT_EQ(Content()->LoadingState(), TFlowChartLoadingState::wsWorking);
  EXPECT_EQ(QApplication::focusWidget(), ChartView());
  Key(Qt::Key_Escape);
  EXPECT_NE(Presenter(), nullptr);
  WaitIdle();
  Key(Qt::Key_Escape);
  EXPECT_TRUE(ChartClosed());
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  EXPECT_TRUE(Offered("Act_ProjectClose"));
}

TEST_F(FlowChartWindowTest, ClicksSelectLinesAndPagesAndEnterOrADoubleClickOpensThePage) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(3, true));
  struct Case {
    const char* how;
    bool doubleClick;
  };
  // Both ways of opening a page run the full sequence on a chart opened afresh. The boxes and
  // lines belong to that chart, so their pointers are fetched again in each round.
  for (const Case& c : {Case{"Enter", false}, Case{"double click", true}}) {
    SCOPED_TRACE(c.how);
    ASSERT_NO_FATAL_FAILURE(OpenChart());
    WaitIdle();
    QWidget* viewport = ChartView()->viewport();
    TPageFlowItem* first = Content()->Items()[0];
    TPageFlowItem* third = Content()->Items()[2];
    Click(viewport, BoxCenter(first));
    ASSERT_EQ(Content()->CurrentSelected(), first);
    // A click on a line selects it and keeps the page.
    TPageLinkLineList* lines = Content()->LinkLines().GetLineListByPage(first->Page());
    ASSERT_NE(lines, nullptr);
    TLinkLinePath* line = lines->Items(0);
    // The middle of the line's last segment, between the point before last and the last one. With
    // ends (100,40) and (160,40) the click lands on (130,40), away from the bends and from the
    // boxes the line joins.
    const QPoint onLine = (line->Items(line->Count() - 2).Point + line->LastPoint()) / 2;
    Click(viewport, OnChart(onLine));
    EXPECT_EQ(Content()->Drawingboard()->SelectedLinkLinePath(), line);
    EXPECT_EQ(Content()->CurrentSelected(), first);
    // Empty space clears both.
    Click(viewport, OnChart(QPointF(5, 5)));
    EXPECT_EQ(Content()->Drawingboard()->SelectedLinkLinePath(), nullptr);
    EXPECT_EQ(Content()->CurrentSelected(), nullptr);

    // Taken before the chart closes: the box goes away with the chart, while the page belongs to
    // the document and can still be compared afterwards.
    TFeskPage* target = third->Page();
    if (c.doubleClick) {
      QTest::mouseDClick(viewport, Qt::LeftButton, {}, BoxCenter(third));
    } else {
      // The click selects the page and Return then goes to the focused widget, so this also needs
      // the click to leave the focus on the chart.
      Click(viewport, BoxCenter(third));
      Key(Qt::Key_Return);
    }
    ASSERT_TRUE(ChartClosed());
    EXPECT_TRUE(test::WaitUntil([&] { return win->FeskPageWorker()->GetCurrentPage() == target; }));
    EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asNormal);
  }
}

TEST_F(FlowChartWindowTest, TheToolbarSetsRowsAndZoomAndIsOffWhileLinesAreBuilt) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(4, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  const char* offWhileBuilding[] = {"Btn_Setting", "Btn_ExportBitmap", "Btn_Close", "Btn_ShowPageRemark"};
  // Checked at once, with no wait: the lines are still being built when OpenChart() returns, and
  // one turn of the event loop could already enable the buttons.
  for (const char* name : offWhileBuilding) EXPECT_FALSE(Find(name)->isEnabled()) << name;
  WaitIdle();
  for (const char* name : offWhileBuilding) {
    EXPECT_TRUE(test::WaitUntil([&] { return Find(name)->isEnabled(); })) << name;
  }

  // Pages per row, once the rows stop wrapping.
  auto* wrap = Find<QCheckBox>("Chk_LineWrap");
  ASSERT_TRUE(wrap->isChecked());
  Click(wrap, QPoint(5, wrap->height() / 2));
  ASSERT_FALSE(Presenter()->IsLineWrap());
  auto* rows = Find<QLineEdit>("Edt_FixedRowPageCount");
  ASSERT_TRUE(test::WaitUntil([&] { return rows->isEnabled(); }));
  struct RowCase {
    const char* typed;
    int count;
  };
  // A start value that none of the cases expects, so the first one has to change something. The
  // count is kept from 1 to 20: 35 becomes 20, and 0 and -3 become 1. The cases run in order, each
  // starting from the count the one before left.
  Presenter()->SetFixedRowCount(5);
  for (const RowCase& c : {RowCase{"35", 20}, RowCase{"0", 1}, RowCase{"abc", 1}, RowCase{"7", 7}, RowCase{"-3", 1}}) {
    // A new count makes the chart lay itself out again, and the editor is off meanwhile, so typing
    // has to wait for both.
    WaitIdle();
    ASSERT_TRUE(test::WaitUntil([&] { return rows->isEnabled(); })) << c.typed;
    rows->setFocus();
    // The typed text must replace the old count; without this, a 7 typed after a 1 would be read
    // as a two-digit number.
    rows->selectAll();
    QTest::keyClicks(rows, QString::fromLatin1(c.typed));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(Presenter()->FixedRowCount(), c.count) << c.typed;
  }

  // The percentage editor clamps; the zoom actions stop at the ends.
  auto* label = Find<QLabel>("Txt_ScaleDisplay");
  auto* editor = Find<QLineEdit>("Edt_ScaleDisplay");
  auto* zoomIn = Find<QToolButton>("Btn_ScaleAdd");
  auto* zoomOut = Find<QToolButton>("Btn_ScaleSubstract");
  struct ScaleCase {
    const char* typed;
    float scale;
    const char* shown;
    bool in, out;
  };
  // The scale is kept from 0.1 to 1: 250 ends at 100%, where zooming in is off, and 10 at 10%,
  // where zooming out is off. Text that is no number keeps the scale, so x must come right after
  // 10 to expect 0.1.
  for (const ScaleCase& c : {ScaleCase{"250", 1.0f, "100%", false, true}, ScaleCase{"10", 0.1f, "10%", true, false},
                             ScaleCase{"x", 0.1f, "10%", true, false}, ScaleCase{"50", 0.5f, "50%", true, true}}) {
    WaitIdle();
    Click(label);
    // The click on the label brings up the editor and moves the focus there. Nothing is selected
    // before typing, so the expected values also need the editor to open empty or with its text
    // selected.
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == editor; })) << c.typed;
    QTest::keyClicks(editor, QString::fromLatin1(c.typed));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_NEAR(Presenter()->PageScale(), c.scale, 1e-4) << c.typed;
    EXPECT_EQ(label->text(), QString::fromLatin1(c.shown));
    EXPECT_FALSE(editor->isVisible());
    WaitIdle();
    EXPECT_TRUE(test::WaitUntil([&] { return zoomIn->isEnabled() == c.in && zoomOut->isEnabled() == c.out; }))
        << c.typed;
  }
  // Ctrl + minus on the chart zooms out a step.
  ChartView()->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == ChartView(); }));
  // Starts from the 50% the last case left; one step is 0.1, which gives 0.4.
  Key(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_NEAR(Presenter()->PageScale(), 0.4f, 1e-4);
  EXPECT_EQ(label->text(), QStringLiteral("40%"));
  // Escape in the editor only hides it.
  WaitIdle();
  Click(label);
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == editor; }));
  QTest::keyClicks(editor, QStringLiteral("90"));
  // The typed 90 is dropped and the scale stays at 0.4. The same key closes the chart when the
  // chart has the focus, so the presenter is checked below as well.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_NEAR(Presenter()->PageScale(), 0.4f, 1e-4);
  EXPECT_NE(Presenter(), nullptr);
}

TEST_F(FlowChartWindowTest, TheSettingsDialogAppliesAtOnceAndMarksTheFrameStyle) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(2, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  // Runs inside the dialog's event loop, through WhileModal, and has to end by closing the dialog,
  // or the click that opened it would not return.
  const std::function<void(TFrm_FlowChartSetting*)> act = [&](TFrm_FlowChartSetting* dialog) {
    // Opened on the default style: the first frame, with buttons.
    EXPECT_TRUE(TFrm_FlowChartSetting::IsMarked(dialog->PhoneStyle(0)));
    struct StyleCase {
      int tag;
      TShellStyle style;
      bool buttons;
    };
    // Tags 0 and 2 share the wireframe style and differ only in the buttons, so both values are
    // checked. The dialog opens on tag 0, which therefore comes last, so that every click changes
    // something.
    for (const StyleCase& c : {StyleCase{1, TShellStyle::sSimulation, true}, StyleCase{2, TShellStyle::sWireframe, false},
                               StyleCase{0, TShellStyle::sWireframe, true}}) {
      Click(dialog->PhoneStyle(c.tag));
      EXPECT_EQ(Presenter()->ShellStyle(), c.style) << c.tag;
      EXPECT_EQ(Presenter()->ShellIsShowVolumnButtons(), c.buttons) << c.tag;
      // Exactly one frame may be marked; looking at the three of them also catches an old mark
      // that was not removed.
      for (int tag = 0; tag < 3; ++tag) EXPECT_EQ(TFrm_FlowChartSetting::IsMarked(dialog->PhoneStyle(tag)), tag == c.tag);
    }
    auto* all = dialog->findChild<QCheckBox*>(QStringLiteral("Chk_ShowAllPages"));
    auto* children = dialog->findChild<QCheckBox*>(QStringLiteral("Chk_ShowHideChildPages"));
    EXPECT_TRUE(all->isChecked());
    // The option for children of hidden pages matters only when hidden pages are left out, so it
    // is off while all pages are shown and comes on when that box is cleared.
    EXPECT_FALSE(children->isEnabled());
    Click(all, QPoint(5, all->height() / 2));
    EXPECT_FALSE(Presenter()->IsShowHidePage());
    EXPECT_TRUE(children->isEnabled());
    auto* transparent = dialog->findChild<QCheckBox*>(QStringLiteral("Chk_ExportTransparentBackground"));
    Click(transparent, QPoint(5, transparent->height() / 2));
    // Every option's text shows whole (the longest one was cut off).
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
      EXPECT_GE(box->width(), box->sizeHint().width()) << box->objectName().toStdString();
    dialog->grab().save(test::OutputFolder() + QStringLiteral("/flow_chart_settings.png"));
    QTest::keyClick(dialog, Qt::Key_Escape);
  };
  EXPECT_TRUE(WhileModal<TFrm_FlowChartSetting>([&] { ClickWhenEnabled("Btn_Setting"); }, act))
      << "the settings dialog opened";
  // Read after WhileModal returns, when the dialog has closed; the presenter's own values above
  // change while it is still open.
  EXPECT_TRUE(GetAppOption().FlowChart().ExportImageBackgroundTransparent) << "written when the dialog goes";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FlowChartWindowTest, TextTypedIntoTheRemarkLandsInTheSelectedPageAndIsSaved) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(1, false));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  QWidget* remarkArea = Presenter()->ChartView()->GetPageRemarkParent();
  ASSERT_FALSE(remarkArea->isVisible());
  ClickWhenEnabled("Btn_ShowPageRemark");
  ASSERT_TRUE(remarkArea->isVisible());
  TPageFlowItem* second = Content()->Items()[1];
  Click(ChartView()->viewport(), BoxCenter(second));
  ASSERT_EQ(Content()->CurrentSelected(), second);
  QPlainTextEdit* memo = Presenter()->PageRemarkPresenter()->View()->MemoRemark();
  Click(memo);
  // Typed into the focused widget and not into the memo by name, so the test also shows that the
  // click gave the remark the focus.
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Log in first"));
  // The page already has the text while the chart is open, without saving or leaving the remark.
  EXPECT_EQ(second->Page()->GetPageDocument()->GetRemark(), QStringLiteral("Log in first"));
  Panel()->grab().save(test::OutputFolder() + QStringLiteral("/flow_chart_remark.png"));
  // Another page shows its own, empty, remark.
  Click(ChartView()->viewport(), BoxCenter(Content()->Items()[0]));
  EXPECT_EQ(memo->toPlainText(), QString());
  // Closing the project destroys its pages, so the ID is kept to find the same page in the project
  // read back from the file.
  const QString pageID = second->Page()->ID();

  // The focus is still in the remark; Escape has to reach the chart to close it.
  ChartView()->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == ChartView(); }));
  Key(Qt::Key_Escape);
  ASSERT_TRUE(ChartClosed());
  EXPECT_TRUE(GetAppOption().FlowChart().IsShowPageRamarkPanel);
  ASSERT_TRUE(win->ProjectManager()->Save());
  ASSERT_TRUE(win->CloseProject(false));
  // Opening the file again makes new page objects, so the remark found below can only have come
  // from what Save() wrote.
  win->OpenProjectFromFile(path, true);
  ASSERT_NE(win->ProjectManager(), nullptr);
  TFeskAbstractNode* page = win->ProjectManager()->GetDocument()->FindNodeByID(pageID);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(static_cast<TFeskPage*>(page)->GetPageDocument()->GetRemark(), QStringLiteral("Log in first"));
}

TEST_F(FlowChartWindowTest, SettingsGoThroughTheOptionsFileInOrderAndComeBack) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(2, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  TFlowChartPresenter* p = Presenter();
  // The colours are 0xAARRGGBB. Every property gets a value of its own, so two settings stored in
  // each other's place would show up when they are read back.
  p->SetBackgroundColor(0xFF2A6041);
  p->SetLinkLineColor(0xFF0000FF);
  p->SetSelectLinkLineColor(0xFF00FF00);
  p->SetSelectedPageFreezeLinkLine(false);
  p->SetShellBackgroundColor(0xFF101010);
  p->SetShellBorderColor(0xFF202020);
  p->SetShellScreenBorderColor(0xFF303030);
  p->SetShellScreenBorderVisible(false);
  p->SetShellStyle(TShellStyle::sSimulation);
  p->SetShellIsShowVolumnButtons(false);
  p->SetIsShowHideChildPage(true);
  p->SetPageTitleColor(0xFF404040);
  p->SetPageIndexTitleColor(0xFF505050);
  p->SetShowLinkLineMode(TShowLinkLineMode::lmNone);
  p->SetIsShowDeviceShell(false);
  WaitIdle();
  // From here on the changes can lay the chart out again, so each one waits for the chart to be
  // idle before the next is made.
  p->SetIsShowHidePage(false);
  WaitIdle();
  p->SetIsLineWrap(false);
  WaitIdle();
  p->SetFixedRowCount(4);
  WaitIdle();
  // A scale this close to the default is stored as the use-default flag. After reopening, the
  // default itself is expected, not the default plus 0.005.
  p->SetPageScale(Content()->Params().DefaultPageScale + 0.005f);  // the default within 0.01
  WaitIdle();
  ClickWhenEnabled("Btn_ShowPageRemark");
  // Closing the chart copies the presenter's values into the options, so it has to come before
  // Save() writes them to the file.
  ClickWhenEnabled("Btn_Close");
  ASSERT_TRUE(ChartClosed());
  ASSERT_TRUE(GetAppOption().Save());
  // Drops the options held in memory, so the next GetAppOption() has to read the file. References
  // into the old options end here, which is why saved is taken afterwards.
  ResetAppOption();

  const TFlowChartData& saved = GetAppOption().FlowChart();
  EXPECT_TRUE(saved.IsUseDefaultPageScale);
  EXPECT_TRUE(saved.IsShowPageRamarkPanel);
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  // The earlier presenter went with the closed chart; p has to point to the new one.
  p = Presenter();
  EXPECT_EQ(p->BackgroundColor(), 0xFF2A6041u);
  EXPECT_EQ(p->LinkLineColor(), 0xFF0000FFu);
  EXPECT_EQ(p->SelectLinkLineColor(), 0xFF00FF00u);
  EXPECT_FALSE(p->SelectedPageFreezeLinkLine());
  EXPECT_EQ(p->ShellBackgroundColor(), 0xFF101010u);
  EXPECT_EQ(p->ShellBorderColor(), 0xFF202020u);
  EXPECT_EQ(p->ShellScreenBorderColor(), 0xFF303030u);
  EXPECT_FALSE(p->ShellScreenBorderVisible());
  EXPECT_EQ(p->ShellStyle(), TShellStyle::sSimulation);
  EXPECT_FALSE(p->ShellIsShowVolumnButtons());
  EXPECT_FALSE(p->IsShowHidePage());
  EXPECT_TRUE(p->IsShowHideChildPage());
  EXPECT_EQ(p->PageTitleColor(), 0xFF404040u);
  EXPECT_EQ(p->PageIndexTitleColor(), 0xFF505050u);
  EXPECT_EQ(p->ShowLinkLineMode(), TShowLinkLineMode::lmNone);
  EXPECT_FALSE(p->IsShowDeviceShell());
  EXPECT_FALSE(p->IsLineWrap());
  EXPECT_EQ(p->FixedRowCount(), 4);
  EXPECT_TRUE(Presenter()->ChartView()->GetPageRemarkParent()->isVisible());
  // Entry 2 of the box is the mode that shows no lines, matching lmNone above.
  EXPECT_EQ(Find<QComboBox>("ComboBox_ShowLinkMode")->currentIndex(), 2);
  // The default scale again, as flagged.
  EXPECT_NEAR(p->PageScale(), Content()->Params().DefaultPageScale, 1e-4);
  // 0.1 is well beyond the 0.01 tolerance, so closing the chart has to clear the use-default flag.
  p->SetPageScale(Content()->Params().DefaultPageScale + 0.1f);
  WaitIdle();
  ClickWhenEnabled("Btn_Close");
  ASSERT_TRUE(ChartClosed());
  EXPECT_FALSE(GetAppOption().FlowChart().IsUseDefaultPageScale);
}

TEST_F(FlowChartWindowTest, TheFirstLoadLeavesOutChildrenOfHiddenPagesAndALaterChangeHonoursTheOption) {
  QString hiddenTitle = QStringLiteral("Hidden");
  ASSERT_NO_FATAL_FAILURE(OpenPhone(0, false, [&](TFeskDocument* document) {
    TFeskPage* hidden = document->AddPage(document->GetMainModule(), hiddenTitle);
    TFeskPage* child = document->AddPage(hidden, QStringLiteral("Child"));
    // OpenPhone sized the pages before this function ran, so the two new ones are made phone pages
    // here.
    for (TFeskPage* page : {hidden, child}) {
      page->GetPageDocument()->SetFeskPlatform(TFeskPlatform::MtMobile);
      page->GetPageDocument()->SetPageSize(QSize(kPhoneW, kPhoneH));
    }
    hidden->SetIsShowNode(false);
  }));
  // Set before the chart opens, because the presenter takes its settings from the options at that
  // point. The second option asks for children of hidden pages, yet the first load is expected to
  // show the fixture's three pages only.
  GetAppOption().FlowChart().IsShowHideNode = false;
  GetAppOption().FlowChart().IsShowNodeParentHidden = true;
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  // Reads the boxes anew at each call, since a changed option makes the chart build its list
  // again.
  const auto titles = [&] {
    QStringList list;
    for (TPageFlowItem* box : Content()->Items()) list << box->Page()->Title();
    return list;
  };
  EXPECT_EQ(titles().size(), 3) << titles().join(u',').toStdString();
  EXPECT_FALSE(titles().contains(QStringLiteral("Child")));
  // The option already holds true, so it is switched off first; otherwise setting it to true would
  // change nothing.
  Presenter()->SetIsShowHideChildPage(false);
  WaitIdle();
  Presenter()->SetIsShowHideChildPage(true);
  EXPECT_TRUE(test::WaitUntil([&] { return Content()->IsPagesLoadDone() && titles().contains(QStringLiteral("Child")); }))
      << titles().join(u',').toStdString();
  EXPECT_FALSE(titles().contains(hiddenTitle));
}

TEST_F(FlowChartWindowTest, TheOpenPagesBoxIsScrolledToTheLeftHalfARowGapBelowTheTop) {
  // 30 boxes make the chart taller than the view, so that there is something to scroll.
  ASSERT_NO_FATAL_FAILURE(OpenPhone(27, false));
  TFeskPage* last = Document()->GetAllPages().constLast();
  win->ProjectManager()->Display()->OpenPage(last);
  ASSERT_EQ(win->FeskPageWorker()->GetCurrentPage(), last);
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  TPageFlowItem* box = Content()->FindChartItemByPage(last);
  ASSERT_NE(box, nullptr);
  const QRect bound = box->GetContentBoundRect();
  // With a box top at 1000 and a row gap of 60 this gives 970, which leaves half the gap visible
  // above the box. Near the end of the chart the scroll bar's maximum is smaller and wins, hence
  // the std::min below.
  const int top = bound.top() - Content()->PageVerticalInterval() / 2;
  ASSERT_GT(top, 0);
  QScrollBar* vertical = ChartView()->verticalScrollBar();
  EXPECT_GT(vertical->value(), 0);
  EXPECT_EQ(vertical->value(), std::min(top, vertical->maximum()));
  EXPECT_EQ(ChartView()->horizontalScrollBar()->value(),
            std::min(bound.left(), ChartView()->horizontalScrollBar()->maximum()));
}

// The export button's save dialog, cancelled and answered with a file: the
// answered one writes the whole chart once its veil is gone; both leave the
// chart open with its settings.
TEST_F(FlowChartWindowTest, TheExportAsksForAPngNamedAfterTheProjectAndWritesTheChartWhenAnswered) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(1, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  const QString folder = test::MakeTempFolder(QStringLiteral("chart-export"));
  QList<QUrl> opened;
  // The bus address names a socket that does not exist in the new folder, so no file manager can
  // be reached. The replaced opener records the address of the file instead of starting a program
  // on the desktop.
  const QString savedBus = SetFileManagerBusAddress(QStringLiteral("unix:path=") + folder + QStringLiteral("/no-bus"));
  const DesktopOpener savedOpener = SetDesktopOpener([&opened](const QUrl& url) {
    opened.append(url);
    return true;
  });
  // Both settings are global to the process; the guard puts them back even when a failed assertion
  // leaves the test early.
  const auto restore = qScopeGuard([&] {
    SetDesktopOpener(savedOpener);
    SetFileManagerBusAddress(savedBus);
  });
  const auto background = Presenter()->BackgroundColor();
  // Cancelled comes first, since both rounds use the same target and the file must still be absent
  // after it.
  for (const bool answered : {false, true}) {
    SCOPED_TRACE(answered ? "answered" : "cancelled");
    const QString target = folder + QStringLiteral("/flow.png");
    const std::function<void(QFileDialog*)> answer = [&](QFileDialog* dialog) {
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Image Files (*.png)")});
      EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("png"));
      // The option being off means that the dialog asks before it replaces an existing file.
      EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
      const QStringList chosen = dialog->selectedFiles();
      EXPECT_TRUE(!chosen.isEmpty() && QFileInfo(chosen.first()).baseName() == win->ProjectManager()->GetName())
          << chosen.join(u',').toStdString();
      if (!answered) {
        dialog->reject();
        return;
      }
      dialog->selectFile(target);
      // QFileDialog declares accept() protected, so it is called through QDialog, where it is
      // public. It is virtual, so the file dialog's own version still runs.
      static_cast<QDialog*>(dialog)->accept();
    };
    // Without a file manager the end of the export says where the file went.
    std::optional<test::ModalRecorder> alerts;
    // Must exist before the export starts, since the closing message is modal and would otherwise
    // wait for a user. It is destroyed at the end of the round.
    if (answered) alerts.emplace();
    EXPECT_TRUE(WhileModal<QFileDialog>([&] { ClickWhenEnabled("Btn_ExportBitmap"); }, answer))
        << "the save dialog opened";
    if (answered) {
      // The file alone is not enough, as it can exist before it is completely written; the veil
      // going marks the end of the export.
      ASSERT_TRUE(test::WaitUntil([&] { return QFileInfo::exists(target) && Presenter()->Veil() == nullptr; }))
          << "the export wrote its file and took its veil away";
      const QImage written(target);
      written.save(test::OutputFolder() + QStringLiteral("/flow_chart_export.png"));
      EXPECT_EQ(written.size(), Content()->ContentSize()) << "the whole chart in one file";
      EXPECT_TRUE(test::WaitUntil([&] { return !opened.isEmpty(); })) << "the file is shown";
      const QString told = QStringLiteral("Export completed.\n") + QDir::toNativeSeparators(target);
      EXPECT_TRUE(test::WaitUntil([&] { return alerts->shown.join(u'|').contains(told); }))
          << "the end is told: " << alerts->shown.join(u'|').toStdString();
    } else {
      EXPECT_EQ(Presenter()->Veil(), nullptr) << "a cancelled export starts nothing";
      EXPECT_FALSE(QFileInfo::exists(target));
    }
    // After either answer the chart takes input again and has the user's background back, while
    // the main window stays suspended because the chart is still open.
    EXPECT_TRUE(Content()->Enable());
    EXPECT_EQ(Presenter()->BackgroundColor(), background);
    EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asSuspend);
  }
}

// Every dialog the chart opens, and any activation of the window, hand the
// focus back to the chart: its keys work without a click.
TEST_F(FlowChartWindowTest, AfterADialogOrAnActivationTheKeysStillReachTheChart) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(27, false));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  QScrollBar* vertical = ChartView()->verticalScrollBar();
  // Without a scroll range, the End and Home checks would hold even if the keys went nowhere.
  ASSERT_GT(vertical->maximum(), 0);
  QWidget other;
  other.resize(200, 100);
  other.show();
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the settings dialog",
       [&] {
         EXPECT_TRUE(WhileModal<TFrm_FlowChartSetting>([&] { ClickWhenEnabled("Btn_Setting"); },
                                                       [](TFrm_FlowChartSetting* d) { QTest::keyClick(d, Qt::Key_Escape); }));
       }},
      {"the export's save dialog, cancelled",
       [&] {
         EXPECT_TRUE(WhileModal<QFileDialog>([&] { ClickWhenEnabled("Btn_ExportBitmap"); },
                                             [](QFileDialog* d) { d->reject(); }));
       }},
      {"another window activated, then this one",
       [&] {
         other.activateWindow();
         ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == &other; }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.run();
    // The window system activates the window again once a dialog is gone.
    win->activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::activeWindow() == win; }));
    // No click on the chart comes before this: the key arrives only if the focus has returned by
    // itself.
    Key(Qt::Key_End);
    EXPECT_TRUE(test::WaitUntil([&] { return vertical->value() == vertical->maximum(); }));
    Key(Qt::Key_Home);
    EXPECT_TRUE(test::WaitUntil([&] { return vertical->value() == 0; }));
  }
  Key(Qt::Key_Escape);
  EXPECT_TRUE(ChartClosed());
}

// The window's close box while the chart is open: the chart goes, then the
// window closes as it would without it.
TEST_F(FlowChartWindowTest, TheCloseBoxClosesTheChartThenTheWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(2, true));
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  // With the project marked as unchanged, unsaved changes play no part in the close.
  Document()->SetIsModified(false);
  // Goes through the native window, the way the window system reports its close box, and not
  // through QWidget::close().
  win->windowHandle()->close();
  EXPECT_TRUE(ChartClosed());
  EXPECT_TRUE(test::WaitUntil([&] { return !win->isVisible(); })) << "the window closed after the chart";
  EXPECT_EQ(GetAppStatusManager().AppStatus(), TFeskAppStatus::asQuitApp);
}

// The window's close box while the chart is exported, in its save dialog or
// once the export runs with its own background and lines: the chart and the
// window go, and the settings file keeps the user's values.
class FlowChartCloseDuringExportTest : public FlowChartWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FlowChartCloseDuringExportTest, TheCloseBoxKeepsTheUsersSettingsInTheFile) {
  // False closes the window while the save dialog is open, true once the export has begun.
  const bool running = GetParam();
  const QString folder = test::MakeTempFolder(QStringLiteral("chart-close-export"));
  const QString savedBus = SetFileManagerBusAddress(QStringLiteral("unix:path=") + folder + QStringLiteral("/no-bus"));
  const DesktopOpener savedOpener = SetDesktopOpener([](const QUrl&) { return true; });
  const auto restore = qScopeGuard([&] {
    SetDesktopOpener(savedOpener);
    SetFileManagerBusAddress(savedBus);
  });
  constexpr TAlphaColor kUsersBackground = 0xFF2A6041;
  ASSERT_NO_FATAL_FAILURE(OpenPhone(2, true));
  TFlowChartData& data = GetAppOption().FlowChart();
  // Chosen so that the export's values differ from the user's: a transparent export replaces this
  // colour, and leaving out the lines replaces lmShowAll. Either one would show if it reached the
  // settings file.
  data.BackgroundColor = kUsersBackground;
  data.ShowLinkLineMode = TShowLinkLineMode::lmShowAll;
  data.ExportImageBackgroundTransparent = true;
  data.ExportImageContainLinkLine = false;
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  WaitIdle();
  Document()->SetIsModified(false);
  const QString target = folder + QStringLiteral("/flow.png");
  EXPECT_TRUE(WhileModal<QFileDialog>([&] { ClickWhenEnabled("Btn_ExportBitmap"); },
                                      [&](QFileDialog* dialog) {
                                        if (running) {
                                          dialog->selectFile(target);
                                          static_cast<QDialog*>(dialog)->accept();
                                          return;
                                        }
                                        win->close();
                                        EXPECT_TRUE(test::WaitUntil([&] { return !dialog->isVisible(); }))
                                            << "the close answers the dialog";
                                        // Ends the dialog in case the window's close did not, so
                                        // that a failed expectation cannot leave the test stuck in
                                        // the dialog's event loop.
                                        dialog->reject();
                                      }));
  if (running) {
    // Held: its first step waits for the event loop, its settings are on.
    ASSERT_NE(win->findChild<TFullScreenAlertWindow*>(), nullptr) << "the export runs under its veil";
    // Alpha 0 makes this white fully transparent, as the export option asks. The loop must not
    // turn between the accepted dialog and win->close(), or the export could finish first.
    ASSERT_EQ(Presenter()->BackgroundColor(), 0x00FFFFFFu);
    ASSERT_EQ(Presenter()->ShowLinkLineMode(), TShowLinkLineMode::lmNone);
    win->close();
  }
  EXPECT_TRUE(ChartClosed());
  EXPECT_TRUE(test::WaitUntil([&] { return !win->isVisible(); })) << "the window closed after the chart";
  EXPECT_FALSE(QFileInfo::exists(target)) << "nothing was written";
  // Read from storage and not through GetAppOption(), because the options in memory could be right
  // while the file holds the export's values.
  const std::unique_ptr<TAppOption> stored = LoadAppOption();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->FlowChart().BackgroundColor, kUsersBackground);
  EXPECT_EQ(stored->FlowChart().ShowLinkLineMode, TShowLinkLineMode::lmShowAll);
}

INSTANTIATE_TEST_SUITE_P(SaveDialogOrRunningExport, FlowChartCloseDuringExportTest, ::testing::Bool());

// Presenters the window did not make: no double-click handler, and closing
// while pictures render.
TEST_F(FlowChartWindowTest, PresentersWithoutTheWindowsHandlers) {
  ASSERT_NO_FATAL_FAILURE(OpenPhone(1, false, [](TFeskDocument* document) {
    QString shapes;
    // 2000 shapes make a page slow enough to draw that the close can arrive while it renders. The
    // remainders keep them on the page: shape 700 stands at x 100 and y 100.
    for (int i = 0; i < 2000; ++i) shapes += test::ShapeControl(QStringLiteral("s%1").arg(i), i, i % 300, i % 600, 20, 20);
    for (TFeskPage* page : document->GetAllPages()) test::SetControls(page, shapes);
  }));
  QWidget host;
  host.resize(1000, 700);
  host.show();
  auto* presenter = new TFlowChartPresenter(&host, win->ProjectManager());
  presenter->SetCacheFolder(test::MakeTempFolder(QStringLiteral("chart")));
  presenter->CreateBinding(&host);
  presenter->Show();
  presenter->LoadPages();
  TPageFlowChartContent* content = presenter->Content();
  // Closing while a page renders: the continuation runs once rendering stopped.
  ASSERT_TRUE(test::WaitUntil([&] { return !content->Loading().IsLoadDone(); }));
  bool closed = false;
  bool stoppedFirst = false;
  int closeProcs = 0;
  presenter->OnCloseProc = [&] { ++closeProcs; };
  // False means the close is put off: the continuation runs later, from the event loop, and notes
  // whether rendering had stopped by then. It writes to locals of this test, so the wait below
  // must come before they go.
  EXPECT_FALSE(presenter->Close([&] {
    closed = true;
    stoppedFirst = content->Loading().IsLoadDone();
  }));
  ASSERT_TRUE(test::WaitUntil([&] { return closed; }));
  EXPECT_TRUE(stoppedFirst);
  EXPECT_EQ(closeProcs, 1);

  // A double click without a handler turns input off and leaves the chart.
  presenter->LoadPages();
  // The same presenter is used again after its close; the content is fetched anew and not assumed
  // to be the same object.
  content = presenter->Content();
  ASSERT_TRUE(test::WaitUntil([&] { return content->LoadingState() == TFlowChartLoadingState::wsIdle; }));
  // Becomes null if the presenter is destroyed, so its survival can be checked without touching a
  // deleted object.
  QPointer<TFlowChartPresenter> alive(presenter);
  TPageFlowScrollView* view = presenter->ScrollView();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {},
                     view->mapFromScene(QRectF(content->Items()[0]->GetContentBoundRect()).center()));
  EXPECT_TRUE(test::WaitUntil([&] { return !content->Enable(); }));
  EXPECT_FALSE(presenter->Released());
  EXPECT_NE(alive, nullptr);
  // No window handler owns this presenter, so the test deletes it, while the host widget it was
  // built on still exists.
  delete presenter;
}

}  // namespace
}  // namespace tavlo::app
