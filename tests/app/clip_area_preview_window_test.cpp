// A phone page taller than its screen, with a scrolling band between a fixed
// header and footer, previewed with F5 in the real window: the wheel over the
// band scrolls the band and the markup that rolls with the page, never the
// header or footer; the pointer over a remark flag shows its remark.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <QWheelEvent>
#include <optional>

#include "app/main_form.h"
#include "components/base/clip_area_alias.h"
#include "components/base/fesk_root_group.h"
#include "platform/control.h"
#include "components/containers/scroll_view.h"
#include "document/fesk_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "interactions/preview/controller_panel.h"
#include "interactions/preview/overlay_layers.h"
#include "interactions/preview/preview_controller.h"
#include "support/manual_timeline.h"
#include "window_reach_fixture.h"

namespace tavlo::test {
namespace {

// Builds the markup of one control at x 20 and 200 wide. The first arg call fills %1 and %2
// together, the later ones take %3, %4 and %5 in turn; inner goes in last, so a percent sign in it
// is not taken for a place marker.
QString Placed(const char* id, const char* type, int y, int h, const QString& inner = {}) {
  return QStringLiteral(R"(<control controlID="%1" controlTypeID="%2" x="20" y="%3" w="200" h="%4">%5</control>)")
      .arg(QString::fromLatin1(id), QString::fromLatin1(type))
      .arg(y)
      .arg(h)
      .arg(inner);
}

class ClipAreaPreviewWindowTest : public PreviewReachFixture {
 protected:
  // The preview ends first, while the options it was started with still hold; then the shared
  // options go back to the values in was, before the base fixture's own teardown runs.
  void TearDown() override {
    EndPreview();
    TPreviewData& preview = GetAppOption().Preview();
    preview.ControllerQuickToolBarPos = was.ControllerQuickToolBarPos;
    preview.IsScrollComments = was.IsScrollComments;
    preview.IsShowRemarkFlag = was.IsShowRemarkFlag;
    preview.IsPreviewDisplayRemark = was.IsPreviewDisplayRemark;
    WindowReachFixture::TearDown();
  }

  // A 320 x 568 phone whose page is 1000 high: header 0-64, band 64-900,
  // footer 900-1000; "N" is markup in the band.
  void OpenTallPhonePage() {
    const QString controls = Placed("H", "Shape", 0, 64) +
                             Placed("I", "Button", 200, 40, QStringLiteral("<remarkText>Opens+the+list</remarkText>")) +
                             Placed("J", "Button", 800, 40) +
                             Placed("N", "Shape", 300, 40, QStringLiteral("<isCommentCom>True</isCommentCom>")) +
                             Placed("F", "Shape", 950, 50);
    // The page is built inside the callback and its ID is kept, so that the page can be looked up
    // again below in the window's own document.
    TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtMobile, [&](TFeskDocument* document) {
      document->ProjectParam().Params.FDefaultPageSize = QSize(320, 568);
      TFeskPage* page = document->GetAllPages().first();
      pageID = page->ID();
      TFeskPageDocument* sheet = page->GetPageDocument();
      SetControls(page, controls);
      sheet->SetDefaultPageSize(QSize(320, 568));
      sheet->SetPageSize(QSize(320, 1000));
      sheet->SetClipArea(QRectF(0, 64, 320, 836));
    });
    ASSERT_NE(worker, nullptr);
    TFeskPage* page = win->ProjectManager()->GetDocument()->FindPageByID(pageID);
    ASSERT_NE(page, nullptr);
    if (worker->GetCurrentPage() != page) worker->LoadPage(page, false, false);
    win->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == win; }));
    GetAppOption().Preview().ControllerQuickToolBarPos = QPoint(100000, 100000);
    GetAppOption().Preview().IsScrollComments = true;
    GetAppOption().Preview().IsShowRemarkFlag = true;
    GetAppOption().Preview().IsPreviewDisplayRemark = true;
    // The manual timeline has to exist before F5, because time is then moved by hand: 1000 here
    // for the preview to come up, 500 after a wheel turn.
    timeline.emplace();
    QTest::keyClick(win->windowHandle(), Qt::Key_F5, Qt::NoModifier);
    ASSERT_NE(win->PreviewController(), nullptr);
    timeline->Advance(1000);
    ASSERT_TRUE(win->PreviewController()->isVisible());
  }

  // OnView gives a point on the viewport; mapping it to the window gives the coordinates
  // QTest::mouseMove takes with the window's handle.
  QPoint InWindow(const QGraphicsItem* item, QPointF local) const {
    return Viewport()->mapTo(win, OnView(item, local));
  }
  // The point holds for the moment of the call, so after a scroll it must be asked for again. id
  // has to name a control on the page shown.
  QPoint MiddleOf(const char* id) const {
    TFeskComponent* com = Com(id);
    return InWindow(com, QPointF(com->Width() / 2, com->Height() / 2));
  }
  QPointF OnScene(const char* id) const { return Com(id)->mapToScene(QPointF(0, 0)); }
  // The pointer comes to the point, then the wheel turns one notch there.
  void WheelAt(QPoint at, int delta) {
    QTest::mouseMove(win->windowHandle(), at);
    QApplication::processEvents();
    const QPoint onViewport = Viewport()->mapFrom(win, at);
    // The pixel delta stays empty and the angle delta carries the turn: 120 is one notch in Qt,
    // and a negative value scrolls down.
    QWheelEvent wheel(onViewport, Viewport()->mapToGlobal(onViewport), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    wheel.setTimestamp(++turns);
    QApplication::sendEvent(Viewport(), &wheel);
    timeline->Advance(500);
  }

  QString pageID;
  // The initialisers run when the fixture is built, before a test changes the options, so was
  // holds the values TearDown puts back.
  struct {
    QPoint ControllerQuickToolBarPos = GetAppOption().Preview().ControllerQuickToolBarPos;
    bool IsScrollComments = GetAppOption().Preview().IsScrollComments;
    bool IsShowRemarkFlag = GetAppOption().Preview().IsShowRemarkFlag;
    bool IsPreviewDisplayRemark = GetAppOption().Preview().IsPreviewDisplayRemark;
  } was;
  ulong turns = 0;
};

// The page is fitted to the screen by shortening the band: 568 - 64 - 100 leaves 404. The wheel
// then has to move band and markup by the same distance while header and footer keep their scene
// positions.
TEST_F(ClipAreaPreviewWindowTest, TheWheelScrollsTheBandAndItsMarkupButNotTheHeaderOrFooter) {
  ASSERT_NO_FATAL_FAILURE(OpenTallPhonePage());
  TFeskPageWorker* worker = win->FeskPageWorker();
  auto* band = qobject_cast<TFeskScrollView*>(worker->GetRootGroup()->GetComByAlias(ClipAreaAlias()));
  ASSERT_NE(band, nullptr) << "the band becomes the page's client area";
  EXPECT_TRUE(band->IsClipArea());
  EXPECT_EQ(band->Size(), QSizeF(320, 404));
  EXPECT_EQ(Com("I")->ParentGroup(), band->GetContentPanel());
  EXPECT_EQ(Com("J")->ParentGroup(), band->GetContentPanel());
  // The page is 1000 - 568 = 432 higher than the screen, so the footer control moves up from 950
  // to 518.
  EXPECT_EQ(Com("F")->Position(), QPointF(20, 518)) << "the footer sits at the screen's bottom";
  EXPECT_EQ(Com("H")->ParentGroup(), worker->GetRootGroup());

  const QPointF header = OnScene("H"), item = OnScene("I"), footer = OnScene("F"), markup = OnScene("N");
  win->grab().save(OutputFolder() + QStringLiteral("/clip_area_preview_top.png"));
  WheelAt(MiddleOf("I"), -120);
  const qreal rolled = item.y() - OnScene("I").y();
  EXPECT_GT(rolled, 0) << "the band's content moves up";
  EXPECT_EQ(OnScene("I").x(), item.x());
  EXPECT_EQ(OnScene("H"), header);
  EXPECT_EQ(OnScene("F"), footer);
  // The scroll value is in page units while the scene distance is scaled: 50 on the scene at scale
  // 0.5 would be a scroll of 100.
  EXPECT_FLOAT_EQ(worker->GetClipAreaScrollValue().y(), static_cast<float>(rolled / worker->GetScaleValue()));
  // Markup rolls with the page; a scroll report places its layer on the
  // page's rectangle shrunk by 1.
  EXPECT_NEAR(OnScene("N").y(), markup.y() - rolled, 1.0) << "markup rolls with the page";
  EXPECT_NEAR(OnScene("N").x(), markup.x(), 1.0);
  win->grab().save(OutputFolder() + QStringLiteral("/clip_area_preview_scrolled.png"));

  // Over the header the wheel leaves the band alone (a window too small for
  // the device scrolls the work area, header and band together).
  const QPointF bandUnderHeader = OnScene("I") - OnScene("H");
  WheelAt(InWindow(Com("H"), QPointF(100, 32)), -120);
  EXPECT_EQ(OnScene("I") - OnScene("H"), bandUnderHeader);
  EXPECT_FLOAT_EQ(worker->GetClipAreaScrollValue().y(), static_cast<float>(rolled / worker->GetScaleValue()));

  // Markup that does not roll stays where the page put it.
  win->PreviewController()->LeftPanel()->Chk_ScrollComments->click();
  EXPECT_FALSE(GetAppOption().Preview().IsScrollComments);
  // The offset from the header is compared with the one taken before the first wheel turn, so a
  // shift of the whole work area cancels out.
  EXPECT_EQ(OnScene("N") - OnScene("H"), markup - header);
}

TEST_F(ClipAreaPreviewWindowTest, ThePointerOverARemarkFlagShowsTheRemarkUntilItLeaves) {
  ASSERT_NO_FATAL_FAILURE(OpenTallPhonePage());
  TRemarkLayer* bubble = win->PreviewController()->RemarkLayer();
  TFeskComponent* item = Com("I");
  ASSERT_NE(item, nullptr);
  TControl* flag = item->RemarkTextFlag();
  ASSERT_NE(flag, nullptr);
  ASSERT_TRUE(flag->isVisible()) << "remark flags are shown";
  EXPECT_EQ(flag->cursor().shape(), Qt::PointingHandCursor);

  // The band scrolled first: the flag is found where it is seen.
  WheelAt(MiddleOf("I"), -120);
  ASSERT_GT(win->FeskPageWorker()->GetClipAreaScrollValue().y(), 0);
  const QPoint onFlag = InWindow(flag, QPointF(flag->Width() / 2, flag->Height() / 2));
  QTest::mouseMove(win->windowHandle(), onFlag);
  ASSERT_TRUE(WaitUntil([&] { return bubble->isVisible(); }));
  EXPECT_EQ(bubble->Text(), QStringLiteral("Opens the list"));
  // The bubble's top left corner sits at the pointer, in the preview controller's coordinates.
  EXPECT_EQ(bubble->pos(), win->PreviewController()->mapFrom(win, onFlag));
  win->grab().save(OutputFolder() + QStringLiteral("/remark_flag_hover.png"));

  QTest::mouseMove(win->windowHandle(), MiddleOf("H"));
  EXPECT_TRUE(WaitUntil([&] { return bubble->isHidden(); })) << "off the flag, onto a component without a remark";
  QTest::mouseMove(win->windowHandle(), onFlag);
  ASSERT_TRUE(WaitUntil([&] { return bubble->isVisible(); }));
  // The controls span x 20 to 220, so 300 lies to the right of them at whatever height the band
  // has scrolled to.
  QTest::mouseMove(win->windowHandle(), InWindow(win->FeskPageWorker()->GetRootGroup(), QPointF(300, 80)));
  EXPECT_TRUE(WaitUntil([&] { return bubble->isHidden(); })) << "off the flag, onto the bare page";
}

}  // namespace
}  // namespace tavlo::test
