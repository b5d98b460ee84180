// The format painter in the real window: opened by its action over a
// selected source, used by clicks and bands on its layer, closed by a right
// click, a click outside the page, Escape or a resize.

#include <gtest/gtest.h>

#include <QTest>
#include <QWheelEvent>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "components/base/fesk_group.h"
#include "core/undo_manager.h"
#include "components/basic/image_kind.h"
#include "editor/overlays/assist_toolbar.h"
#include "editor/overlays/format_painter_layer.h"
#include "editor/overlays/image_crop_manager.h"
#include "toolkit/speed_button.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "support/control_xml.h"
#include "toolkit/across_action.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// The stacking index comes before the position here, while ControlXml takes the type first and
// then the id. The default 80 by 30 size leaves a gap of 40 between labels placed 120 apart, which
// gives the bands empty page space to start and end on.
QString PainterLabel(const char* id, int z, int x, int y, int w = 80, int h = 30) {
  return test::ControlXml("Label", id, z, x, y, w, h);
}

// Set on the source alone, so a label showing it must have been painted. It has to differ from the
// colour labels start with, or the checks that b and d stay unstyled would fail.
constexpr quint32 kSourceColor = 0xFFCC2200u;

// Opens a page with five labels, selects src and starts the painter on it. The tests then act on
// the layer that covers the page and read the outcome from the components, the bars and the undo
// stack.
class FormatPainterTest : public test::WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    // Both options live in an object shared by the whole process, so they are saved here and put
    // back in TearDown. Otherwise one test's choice would reach the tests run after it.
    savedIntersect = GetAppOption().Worker().IsSelectComIntersect;
    savedPrompt = GetAppOption().IsPromptUseFormatPainter;
    // With this off a band catches just what it encloses wholly. The band test relies on that as
    // its starting rule, which Alt then turns round.
    GetAppOption().Worker().IsSelectComIntersect = false;
    GetAppOption().IsPromptUseFormatPainter = false;
  }
  void TearDown() override {
    GetAppOption().Worker().IsSelectComIntersect = savedIntersect;
    GetAppOption().IsPromptUseFormatPainter = savedPrompt;
    WindowReachFixture::TearDown();
  }
  // Labels src, a, b and c in a row, d further down; the page as wide as given.
  void Open(int pageWidth = 1100) {
    // Open returns void because gtest's ASSERT macros leave the function with a plain return.
    ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                           [&](TFeskDocument* document) {
                             // In page units src spans (40, 40) to (120, 70), and a, b and c
                             // follow at x 160, 280 and 400 on the same line. d spans (40, 200) to
                             // (120, 230), well below them, so a band around the row can't reach
                             // it.
                             test::SetControls(document->GetFirstPage(),
                                               PainterLabel("src", 0, 40, 40) + PainterLabel("a", 1, 160, 40) + PainterLabel("b", 2, 280, 40) +
                                                   PainterLabel("c", 3, 400, 40) + PainterLabel("d", 4, 40, 200));
                             // The height of 3000 gives the vertical bar a range to move in. The
                             // width decides about the horizontal bar: 3000 brings it up, 200 does
                             // not.
                             document->GetFirstPage()->GetPageDocument()->SetPageSize(QSize(pageWidth, 3000));
                           }),
              nullptr);
    // Fixes the zoom, so that the distances used in the tests don't depend on the scale a project
    // happens to open with.
    win->FeskPageWorker()->SetScaleValue(1);
    // The colour is in place before the painter starts. Setting it this way must not leave an undo
    // step, since the first test expects the count to be 1 after a single paint.
    Com("src")->SetComponentPropValue(QStringLiteral("TextColor"), QVariant::fromValue<quint32>(kSourceColor));
    // A real click makes src the active group's selected item, which the next check confirms
    // before the action is run on it.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(Com("src"), QPointF(10, 10)));
    ASSERT_EQ(win->FeskPageWorker()->GetActiveGroup()->GetSelOneItem(), Com("src"));
    // Triggering a disabled QAction does nothing, so the action has to be on offer before
    // trigger() can open the layer.
    ASSERT_TRUE(Offered("Act_FormatPainter"));
    win->Actions()->Action("Act_FormatPainter")->trigger();
    ASSERT_TRUE(Layer()->isVisible());
  }
  TFormatPainterLayer* Layer() { return win->FormatPainterLayer(); }
  // The layer and the viewport are different widgets, so the point goes from the component to the
  // viewport, up to the window and down into the layer. mapTo and mapFrom need win to be an
  // ancestor of both.
  QPoint OnLayer(TFeskComponent* com, QPointF local) {
    return Layer()->mapFrom(win, Viewport()->mapTo(win, OnView(com, local)));
  }
  bool Styled(const char* id) {
    return Com(id)->GetComponentPropValue(QStringLiteral("TextColor")).value<quint32>() == kSourceColor;
  }
  // Reads the current page's position in its undo history, which lets a test tell a click that
  // painted from one that changed nothing.
  int Steps() { return win->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
  // Drags in four moves, the last of which lands exactly on the end point: a 40 wide band passes
  // 10, 20, 30 and 40. The modifier goes with the release alone, so a test that passes Alt shows
  // that its state at that moment counts.
  void Band(QPoint from, QPoint to, Qt::KeyboardModifiers atRelease = Qt::NoModifier) {
    QTest::mousePress(Layer(), Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(Layer(), from + (to - from) * i / 4);
    QTest::mouseRelease(Layer(), Qt::LeftButton, atRelease, to);
  }

  bool savedIntersect = false;
  bool savedPrompt = true;
};

TEST_F(FormatPainterTest, AClickStylesAnotherComponentNotTheSourceAndOnlyUndoAndRedoKeepTheirKeys) {
  Open();
  EXPECT_TRUE(win->Actions()->AcrossAction("Act_Undo")->IsUseShortCut());
  EXPECT_TRUE(win->Actions()->AcrossAction("Act_Redo")->IsUseShortCut());
  // Copy and paste style stand for the commands whose shortcuts are taken away while the layer is
  // open.
  EXPECT_FALSE(win->Actions()->AcrossAction("Act_CopyCom")->IsUseShortCut());
  EXPECT_FALSE(win->Actions()->AcrossAction("Act_PasteStyle")->IsUseShortCut());

  QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, OnLayer(Com("a"), QPointF(10, 10)));
  EXPECT_TRUE(Styled("a"));
  EXPECT_EQ(Steps(), 1);
  // The source is no target for its own style: the step count stays at 1, and the click doesn't
  // close the layer either.
  QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, OnLayer(Com("src"), QPointF(10, 10)));
  EXPECT_EQ(Steps(), 1);
  EXPECT_TRUE(Layer()->isVisible());

  // A right click closes the layer and gives the keys back.
  QTest::mouseClick(Layer(), Qt::RightButton, Qt::NoModifier, OnLayer(Com("d"), QPointF(10, 10)));
  EXPECT_FALSE(Layer()->isVisible());
  EXPECT_TRUE(win->Actions()->AcrossAction("Act_CopyCom")->IsUseShortCut());
}

TEST_F(FormatPainterTest, ABandStylesWhatItCatchesButTheSourceAndLockedOnesAndAltSwapsTheTouchRule) {
  Open();
  Com("b")->SetIsLocked(true, false);
  // Around src, a, b and c wholly, starting on empty page space.
  Band(OnLayer(Com("src"), QPointF(-10, -10)), OnLayer(Com("c"), QPointF(90, 40)));
  // The band runs from (30, 30) to (490, 80) in page units, so all four labels of the row lie
  // wholly inside. b is thus passed over for its lock and not for its place.
  EXPECT_TRUE(Styled("a"));
  EXPECT_FALSE(Styled("b"));
  EXPECT_TRUE(Styled("c"));
  EXPECT_FALSE(Styled("d"));
  // Being caught by a band must leave no selection mark behind on any item once the button is
  // released.
  for (TFeskComponent* com : win->FeskPageWorker()->GetActiveGroup()->Items()) EXPECT_FALSE(com->IsInMultiSelectScope());
  EXPECT_FALSE(Layer()->IsSelecting());
  EXPECT_TRUE(Layer()->isVisible());

  // A band that only touches d: missed with the option off, caught with Alt at the release.
  const QPoint from = OnLayer(Com("d"), QPointF(-20, -20));
  const QPoint to = OnLayer(Com("d"), QPointF(20, 10));
  // In page units this band goes from (20, 180) to (60, 210) and d begins at (40, 200), so they
  // share just a 20 by 10 corner.
  Band(from, to);
  EXPECT_FALSE(Styled("d"));
  // The same rectangle again, so the different result can come from Alt alone.
  Band(from, to, Qt::AltModifier);
  EXPECT_TRUE(Styled("d"));
}

TEST_F(FormatPainterTest, TheLayersBarsScrollThePageAndShiftWheelScrollsSidewaysOnlyOnAWiderPage) {
  Open(3000);
  TFeskPageWorkScrollArea* area = win->PageWorkContainer()->ScrollArea();
  ASSERT_TRUE(area->HasHoriScroll());
  // The layer's bars stand where the page's were.
  EXPECT_EQ(Layer()->VScrollBar()->Value(), area->VertScrollBar()->Value());
  // Compared in global coordinates, because positions relative to different parents would not be
  // comparable.
  EXPECT_EQ(Layer()->VScrollBar()->mapToGlobal(QPoint(0, 0)), area->VertScrollBar()->mapToGlobal(QPoint(0, 0)));

  const double h = area->HoriScrollBar()->Value();
  // An angle delta of -120 is one notch of an ordinary wheel turned down. The pixel delta is left
  // empty, as with a mouse that reports notches only.
  QWheelEvent wheel(QPointF(Layer()->rect().center()), Layer()->mapToGlobal(QPointF(Layer()->rect().center())),
                    QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Layer(), &wheel);
  // One notch down with Shift becomes 60 units to the right.
  EXPECT_EQ(area->HoriScrollBar()->Value(), h + 60);

  // Moves the layer's own bar and reads the page's, which shows that the value is carried over
  // from one to the other.
  Layer()->VScrollBar()->SetValue(200);
  EXPECT_EQ(area->VertScrollBar()->Value(), 200);
  // Escape closes; the page stays where the layer's bars left it.
  QTest::keyClick(win, Qt::Key_Escape);
  EXPECT_FALSE(Layer()->isVisible());
  EXPECT_EQ(area->VertScrollBar()->Value(), 200);
}

TEST_F(FormatPainterTest, ShiftWheelOnAPageThatFitsItsWidthDoesNothingAndALeftClickOutsideThePageCloses) {
  Open(200);
  TFeskPageWorkScrollArea* area = win->PageWorkContainer()->ScrollArea();
  // Makes sure of the case under test: a 200 wide page fits, so there is nothing to scroll
  // sideways.
  ASSERT_FALSE(area->HasHoriScroll());
  // Kept to show that the notch isn't turned into a vertical scroll when sideways movement is
  // impossible.
  const double v = area->VertScrollBar()->Value();
  QWheelEvent wheel(QPointF(Layer()->rect().center()), Layer()->mapToGlobal(QPointF(Layer()->rect().center())),
                    QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(Layer(), &wheel);
  EXPECT_EQ(area->HoriScrollBar()->Value(), 0);
  EXPECT_EQ(area->VertScrollBar()->Value(), v);

  // Two pixels from the layer's left edge at half its height, which lies beside the narrow page.
  QTest::mouseClick(Layer(), Qt::LeftButton, Qt::NoModifier, QPoint(2, Layer()->height() / 2));
  EXPECT_FALSE(Layer()->isVisible());
}

// The toolbar button opens the painter; once the painter closes the button
// is drawn as at rest, not as pressed.
TEST_F(FormatPainterTest, TheToolbarButtonLooksAtRestOnceThePainterCloses) {
  Open();
  // Open started the painter through the action. It is closed first, so that the next opening
  // comes from the button itself.
  QTest::keyClick(win, Qt::Key_Escape);
  ASSERT_FALSE(Layer()->isVisible());
  ASSERT_TRUE(Offered("Act_FormatPainter"));
  auto* button = win->findChild<TLSSpeedButton*>(QStringLiteral("Btn_formatPainter"));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->isVisible());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
  ASSERT_TRUE(Layer()->isVisible());
  QTest::mouseClick(Layer(), Qt::RightButton, Qt::NoModifier, OnLayer(Com("d"), QPointF(10, 10)));
  ASSERT_FALSE(Layer()->isVisible());
  EXPECT_EQ(button->DrawBackgroundColor(), 0u);
}

// The window's side of the assist toolbar and of "Convert to image".
class QuickActionsWindowTest : public test::WindowReachFixture {
 protected:
  // Returns null if the project doesn't open, leaving the assertion to the test: a function with a
  // return value can't use gtest's ASSERT macros.
  TFeskComponent* OpenWith(const QString& controls, const char* id) {
    if (OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
          test::SetControls(document->GetFirstPage(), controls);
        }) == nullptr)
      return nullptr;
    win->FeskPageWorker()->SetScaleValue(1);
    return Com(id);
  }
  // Sends a move without buttons before the click, because QTest::mouseClick delivers just the
  // press and the release and the view would otherwise not see the pointer arrive.
  void Click(TFeskComponent* com, Qt::MouseButton button = Qt::LeftButton) {
    const QPoint at = OnView(com, QPointF(10, 10));
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), QPointF(Viewport()->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &hover);
    QTest::mouseClick(Viewport(), button, Qt::NoModifier, at);
  }
};

// The bar's crop and slice buttons start their tools on the image, as the component menu does.
TEST_F(QuickActionsWindowTest, TheBarsCropAndSliceButtonsStartTheirToolsOnTheImage) {
  auto* image = qobject_cast<TFeskImage*>(OpenWith(
      QStringLiteral(R"(<control controlID="i" controlTypeID="Image" x="40" y="80" w="200" h="100" zOrder="0"/>)"), "i"));
  ASSERT_NE(image, nullptr);
  // At 100 by 50 the picture has the same 2 to 1 shape as the 200 by 100 control.
  QImage picture(100, 50, QImage::Format_ARGB32);
  picture.fill(Qt::darkGreen);
  image->SetNewBitmap(picture, QStringLiteral(".png"));
  TImageCropManager* tool = win->ImageCropManager();
  // Both passes share one window and one tool, so each has to end with the tool closed before the
  // next begins.
  for (const TFeskComAssistActionKind kind : {TFeskComAssistActionKind::asCrop, TFeskComAssistActionKind::asBreak}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Click(image);
    TAssistToolbar* bar = win->FeskPageWorker()->AssistToolbar();
    ASSERT_TRUE(test::WaitUntil([&] { return bar->isVisible(); }));
    auto* button = qobject_cast<TLSSpeedButton*>(bar->ItemControl(kind));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    EXPECT_TRUE(test::WaitUntil([&] { return tool->CropLayer()->isVisible(); }));
    EXPECT_TRUE(tool->IsRuning());
    QWidget* breakBar = tool->BreakBar();
    // The slice bar may not exist at all during the crop pass, hence the null test. It must show
    // for slicing and stay away for cropping.
    EXPECT_EQ(breakBar != nullptr && breakBar->isVisible(), kind == TFeskComAssistActionKind::asBreak);
    EXPECT_TRUE(win->Actions()->Suspended());
    QTest::keyClick(tool->CropLayer(), Qt::Key_Escape);
    // Waits for both states, since the next pass needs the actions working again and the tool
    // idle.
    EXPECT_TRUE(test::WaitUntil([&] { return !win->Actions()->Suspended() && !tool->IsRuning(); }));
  }
}

TEST_F(QuickActionsWindowTest, ConvertToImageFromTheComponentMenuReplacesTheShapeInOneUndoStep) {
  TFeskComponent* shape = OpenWith(test::ShapeControl(QStringLiteral("s"), 0, 40, 80), "s");
  ASSERT_NE(shape, nullptr);
  Click(shape, Qt::RightButton);
  QMenu* menu = nullptr;
  // The popup is polled for instead of expected at once, and the menu pointer is filled in from
  // inside the condition.
  ASSERT_TRUE(test::WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  }));
  QAction* item = menu->findChild<QAction*>(QStringLiteral("Act_TransToImg"));
  // findChild sees just the menu's own descendants. An action that belongs to another object but
  // was added to this menu turns up in actions(), so that list is searched next.
  if (item == nullptr) {
    for (QAction* a : menu->actions()) {
      if (a->objectName() == QLatin1String("Act_TransToImg")) item = a;
    }
  }
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->isVisible() && item->isEnabled());
  QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
  // The component is looked up by its id on each poll, because the conversion puts another object
  // in its place. The shape pointer must not be used from here on.
  ASSERT_TRUE(test::WaitUntil([&] { return Com("s") != nullptr && Com("s")->TypeID() == QLatin1String("Image"); }));
  EXPECT_EQ(Com("s")->Position(), QPointF(40, 80));
  // A single Undo has to bring the shape back, which shows that removing it and adding the image
  // form one step.
  win->FeskPageWorker()->GetUndoManager()->Undo();
  EXPECT_EQ(Com("s")->TypeID(), QStringLiteral("Shape"));
}

}  // namespace
}  // namespace tavlo::app
