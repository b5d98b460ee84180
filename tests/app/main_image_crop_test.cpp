// Cropping and breaking a picture in the real window: started from the
// component menu, driven by presses and keys on the crop layer, each result
// one undo step.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/main_actions.h"
#include "app/main_form.h"
#include "components/base/fesk_group.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "document/page_tree.h"
#include "editor/overlays/image_crop_manager.h"
#include "editor/page_work_scroll_area.h"
#include "editor/page_worker.h"
#include "foundation/app_option.h"
#include "foundation/errors.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// A picture whose every pixel tells where it lies: red x / 2, green y.
QImage PositionPicture() {
  QImage picture(400, 200, QImage::Format_ARGB32);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, qRgb(x / 2, y, 90));
  }
  return picture;
}

class ImageCropWindowTest : public test::WindowReachFixture {
 protected:
  void SetUp() override {
    WindowReachFixture::SetUp();
    savedCropSize = GetAppOption().CropSize;
    GetAppOption().CropSize = QSize(80, 60);
  }
  void TearDown() override {
    GetAppOption().CropSize = savedCropSize;
    WindowReachFixture::TearDown();
  }
  // A web page holding one 200 x 100 image at (40, 40) showing the picture at half size.
  // More controls may follow it.
  TFeskImage* OpenImage(bool flipH = false, bool flipV = false, const QString& more = {}) {
    TFeskPageWorker* worker = WindowReachFixture::OpenInWindow(TFeskPlatform::MtWeb, [&](TFeskDocument* document) {
      test::SetControls(
          document->GetFirstPage(),
          QStringLiteral(R"(<control controlID="i" controlTypeID="Image" x="40" y="40" w="200" h="100" zOrder="0"/>)") +
              more);
    });
    if (worker == nullptr) return nullptr;
    auto* image = qobject_cast<TFeskImage*>(Com("i"));
    if (image == nullptr) return nullptr;
    image->SetNewBitmap(PositionPicture(), QStringLiteral(".png"));
    image->SetSize(QSizeF(200, 100));
    image->SetFlipHorizontal(flipH);
    image->SetFlipVertical(flipV);
    worker->SetScaleValue(1);
    return image;
  }
  TImageCropManager* Manager() { return win->ImageCropManager(); }
  TCropFrame* Layer() { return Manager()->CropLayer(); }
  int UndoSteps() const { return win->FeskPageWorker()->GetUndoManager()->CurrentPage()->Header(); }
  // The component menu opened on the image, and its item clicked.
  bool StartFromMenu(TFeskImage* image, const char* item) {
    QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, OnView(image, QPointF(100, 50)));
    QMenu* menu = nullptr;
    test::WaitUntil([&] {
      menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      return menu != nullptr && menu->isVisible();
    });
    if (menu == nullptr) return false;
    for (QAction* action : menu->actions()) {
      if (action->objectName() != QLatin1String(item) || !action->isVisible() || !action->isEnabled()) continue;
      QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
      return test::WaitUntil([&] { return Layer()->isVisible() && QApplication::activePopupWidget() == nullptr; });
    }
    menu->close();
    return false;
  }
  // A point of the image on the layer (the window's client coordinates).
  QPoint OnLayer(TFeskImage* image, QPointF local) {
    return Layer()->mapFrom(win, Viewport()->mapTo(win, OnView(image, local)));
  }
  // The same, unrounded.
  QPointF ExactlyOnLayer(TFeskImage* image, QPointF local) {
    return View()->viewportTransform().map(image->mapToScene(local)) +
           QPointF(Layer()->mapFrom(win, Viewport()->mapTo(win, QPoint(0, 0))));
  }
  // The page's top-level components by place, top to bottom and left to right.
  std::vector<QRectF> Frames() const {
    std::vector<QRectF> frames;
    for (TFeskComponent* com : win->FeskPageWorker()->GetRootGroup()->Items()) {
      if (com->TypeID() == QLatin1String("Image")) frames.emplace_back(com->Position(), com->Size());
    }
    std::sort(frames.begin(), frames.end(), [](const QRectF& a, const QRectF& b) {
      return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    return frames;
  }
  // Press, moves and release through the window, as the system delivers them.
  void DragOnWindow(QPoint from, QPoint to) {
    QWindow* handle = win->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(handle, from + (to - from) * i / 4);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, to);
    test::DrainPostedEvents();
  }
  // Keys go to the layer while it shows: it takes the focus as it starts (the
  // offscreen platform may leave the closed menu the active window).
  void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : win;
    QWidget* target = Layer()->isVisible() ? Layer() : focused;
    QTest::keyClick(target, key, modifiers);
  }
  // The picture as the image shows it.
  static QImage Shown(const TFeskImage* image) {
    return FlippedAsShown(*image->SourceBmp(), image->FlipHorizontal(), image->FlipVertical());
  }

  QSize savedCropSize;
};

// The menu starts the crop layer with its toolbar and suspends the actions; a
// drag moves the rectangle, Return crops, one undo takes it all back.
TEST_F(ImageCropWindowTest, CropFromTheMenuMovedRectangleAndReturnIsOneStep) {
  TFeskImage* image = OpenImage();
  ASSERT_NE(image, nullptr);
  const QString oldURL = image->URL();
  const int steps = UndoSteps();
  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  EXPECT_TRUE(Manager()->IsRuning());
  EXPECT_TRUE(Manager()->CropBar()->isVisible());
  EXPECT_FALSE(Manager()->BreakBar()->isVisible());
  EXPECT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return win->Actions()->Suspended();
  }));
  const QPoint corner = OnLayer(image, QPointF(1, 1));
  EXPECT_EQ(Layer()->CropRect(), QRectF(corner, QSizeF(80, 60))) << "the last size, at the picture's corner";

  DragOnWindow(corner + QPoint(40, 30), corner + QPoint(90, 50));
  EXPECT_EQ(Layer()->CropRect().topLeft(), QPointF(corner + QPoint(50, 20)));
  EXPECT_EQ(GetAppOption().CropSize, QSize(80, 60));
  KeyToFocus(Qt::Key_Return);

  EXPECT_FALSE(Manager()->IsRuning());
  EXPECT_FALSE(Layer()->isVisible());
  EXPECT_EQ(image->Position(), QPointF(40 + 51, 40 + 21));
  EXPECT_EQ(image->Size(), QSizeF(80, 60));
  EXPECT_NE(image->URL(), oldURL);
  ASSERT_EQ(image->SourceBmp()->size(), QSize(160, 120)) << "the picture shows at half its size";
  EXPECT_EQ(image->SourceBmp()->pixel(0, 0), PositionPicture().pixel(102, 42));
  EXPECT_EQ(win->FeskPageWorker()->GetActiveGroup()->SelItems(), TFeskComList{image});
  EXPECT_EQ(UndoSteps(), steps + 1);
  EXPECT_TRUE(test::WaitUntil([&] {
    win->RequestActionsUpdate();
    return !win->Actions()->Suspended();
  }));

  win->FeskPageWorker()->GetUndoManager()->Undo();
  EXPECT_EQ(image->URL(), oldURL);
  EXPECT_EQ(image->Position(), QPointF(40, 40));
  EXPECT_EQ(image->Size(), QSizeF(200, 100));
}

// A flipped picture is cut where it shows and keeps its flips.
TEST_F(ImageCropWindowTest, AFlippedPictureIsCutWhereItShows) {
  struct TCase {
    bool h;
    bool v;
  };
  for (const TCase c : {TCase{true, false}, TCase{false, true}, TCase{true, true}}) {
    TFeskImage* image = OpenImage(c.h, c.v);
    ASSERT_NE(image, nullptr);
    const QImage before = Shown(image);
    ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(image->FlipHorizontal(), c.h);
    EXPECT_EQ(image->FlipVertical(), c.v);
    const QImage after = Shown(image);
    ASSERT_EQ(after.size(), QSize(160, 120));
    EXPECT_EQ(after, before.copy(2, 2, 160, 120)) << c.h << c.v;
  }
}

// The toolbar's Clone adds a cropped copy as one step; Copy leaves the page as
// it was, modified flag included, with one image on the clipboard; Cancel and
// a rectangle outside the picture change nothing.
TEST_F(ImageCropWindowTest, CloneCopyCancelAndOutsideRectangle) {
  TFeskImage* image = OpenImage();
  ASSERT_NE(image, nullptr);
  TFeskGroup* root = win->FeskPageWorker()->GetRootGroup();
  const int steps = UndoSteps();
  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  QTest::mouseClick(Manager()->CropBar()->Btn_Clone, Qt::LeftButton);
  EXPECT_FALSE(Manager()->IsRuning());
  ASSERT_EQ(root->Items().size(), 2u);
  auto* copy = qobject_cast<TFeskImage*>(root->SelItems().value(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, image);
  EXPECT_EQ(QRectF(copy->Position(), copy->Size()), QRectF(41, 41, 80, 60));
  EXPECT_EQ(image->Size(), QSizeF(200, 100));
  EXPECT_EQ(UndoSteps(), steps + 1);
  win->FeskPageWorker()->GetUndoManager()->Undo();
  EXPECT_EQ(root->Items().size(), 1u);

  TFeskPage* page = win->FeskPageWorker()->GetCurrentPage();
  page->SetIsModified(false);
  QApplication::clipboard()->clear();
  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  QTest::mouseClick(Manager()->CropBar()->Btn_Copy, Qt::LeftButton);
  EXPECT_FALSE(page->IsModified());
  EXPECT_EQ(root->Items().size(), 1u);
  const QString sheet = QApplication::clipboard()->text();
  EXPECT_EQ(sheet.count(QStringLiteral("controlTypeID=\"Image\"")), 1) << sheet.left(300).toStdString();

  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  QTest::mouseClick(Manager()->CropBar()->Btn_Cancel, Qt::LeftButton);
  EXPECT_FALSE(Manager()->IsRuning());
  const QString url = image->URL();
  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  Manager()->DoCrop(QRectF(ExactlyOnLayer(image, QPointF(300, 10)), QSizeF(50, 50)), TCropMode::CmCrop);
  EXPECT_EQ(image->URL(), url) << "a rectangle wholly outside the picture";
  Manager()->Stop();
  EXPECT_EQ(UndoSteps(), steps);
}

// Escape puts the selection back; Ctrl+W ends the tool and keeps the project;
// Ctrl and the wheel do not zoom, the plain wheel scrolls and the rectangle
// stays on its part of the picture.
TEST_F(ImageCropWindowTest, EscapeCtrlWAndTheWheel) {
  // A shape far down makes the page scroll.
  TFeskImage* image = OpenImage(false, false, test::ShapeControl(QStringLiteral("far"), 1, 40, 3000));
  ASSERT_NE(image, nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  EXPECT_TRUE(worker->GetActiveGroup()->SelItems().isEmpty());
  KeyToFocus(Qt::Key_Escape);
  EXPECT_FALSE(Manager()->IsRuning());
  EXPECT_EQ(worker->GetActiveGroup()->SelItems(), TFeskComList{image});

  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  KeyToFocus(Qt::Key_W, Qt::ControlModifier);
  EXPECT_FALSE(Manager()->IsRuning());
  EXPECT_EQ(win->FeskPageWorker(), worker) << "the project stays open";

  ASSERT_TRUE(StartFromMenu(image, "Act_CropImage"));
  const QPointF inImage = image->mapFromScene(View()->mapToScene(
      Viewport()->mapFrom(win, Layer()->mapTo(win, Layer()->CropRect().topLeft().toPoint()))));
  const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
    const QPoint at = Layer()->rect().center();
    QWheelEvent event(at, Layer()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(Layer(), &event);
  };
  wheel(Qt::ControlModifier);
  EXPECT_EQ(worker->GetScaleValue(), 1.0f);
  const QPoint shownAt = OnView(image, QPointF(0, 0));
  wheel(Qt::NoModifier);
  EXPECT_LT(OnView(image, QPointF(0, 0)).y(), shownAt.y()) << "the page scrolled";
  const QPointF nowInImage = image->mapFromScene(View()->mapToScene(
      Viewport()->mapFrom(win, Layer()->mapTo(win, Layer()->CropRect().topLeft().toPoint()))));
  EXPECT_NEAR(nowInImage.x(), inImage.x(), 1);
  EXPECT_NEAR(nowInImage.y(), inImage.y(), 1);
  Manager()->Stop();
}

// Breaking from the menu: a click inside cuts four pieces, one undo brings the
// image back and takes every piece away.
TEST_F(ImageCropWindowTest, BreakFromTheMenuCutsFourPiecesAsOneStep) {
  TFeskImage* image = OpenImage();
  ASSERT_NE(image, nullptr);
  TFeskGroup* root = win->FeskPageWorker()->GetRootGroup();
  const int steps = UndoSteps();
  ASSERT_TRUE(StartFromMenu(image, "Act_BreakImage"));
  EXPECT_TRUE(Manager()->BreakBar()->isVisible());
  EXPECT_EQ(Layer()->BreakMode(), TBreakMode::BmVH);
  const QPoint at = OnLayer(image, QPointF(60, 30));
  QTest::mouseMove(win->windowHandle(), at);
  QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_FALSE(Manager()->IsRuning());
  ASSERT_EQ(root->Items().size(), 4u);
  struct TPiece {
    QRectF frame;
    QSize picture;
    QRgb first;
  };
  const QImage source = PositionPicture();
  const TPiece expected[] = {{QRectF(40, 40, 60, 30), QSize(120, 60), source.pixel(0, 0)},
                             {QRectF(100, 40, 140, 30), QSize(280, 60), source.pixel(120, 0)},
                             {QRectF(40, 70, 60, 70), QSize(120, 140), source.pixel(0, 60)},
                             {QRectF(100, 70, 140, 70), QSize(280, 140), source.pixel(120, 60)}};
  for (const TPiece& e : expected) {
    TFeskImage* piece = nullptr;
    for (TFeskComponent* com : root->Items()) {
      if (QRectF(com->Position(), com->Size()) == e.frame) piece = qobject_cast<TFeskImage*>(com);
    }
    ASSERT_NE(piece, nullptr) << e.frame.x() << "," << e.frame.y();
    EXPECT_EQ(piece->SourceBmp()->size(), e.picture);
    EXPECT_EQ(piece->SourceBmp()->pixel(0, 0), e.first);
  }
  EXPECT_EQ(root->SelItems().size(), 4);
  EXPECT_EQ(UndoSteps(), steps + 1);
  win->FeskPageWorker()->GetUndoManager()->Undo();
  ASSERT_EQ(root->Items().size(), 1u);
  EXPECT_EQ(root->Items().front()->TypeID(), QStringLiteral("Image"));
  EXPECT_EQ(QRectF(root->Items().front()->Position(), root->Items().front()->Size()), QRectF(40, 40, 200, 100));
}

// Points on or near the edge: the cuts the image can still take.
TEST_F(ImageCropWindowTest, BreakPointsOnTheEdgeCutOnceOrNotAtAll) {
  struct TCase {
    const char* name;
    QPointF at;
    TBreakMode mode;
    std::vector<QRectF> frames;
  };
  const TCase cases[] = {
      {"top edge: side by side", {60, 0}, TBreakMode::BmVH, {QRectF(40, 40, 60, 100), QRectF(100, 40, 140, 100)}},
      {"left edge: above each other", {0, 30}, TBreakMode::BmVH, {QRectF(40, 40, 200, 30), QRectF(40, 70, 200, 70)}},
      {"corner: nothing", {0, 0}, TBreakMode::BmVH, {QRectF(40, 40, 200, 100)}},
      {"right edge: one vertical cut", {199, 30}, TBreakMode::BmVH, {QRectF(40, 40, 199, 100), QRectF(239, 40, 1, 100)}},
      {"horizontal cut only", {60, 30}, TBreakMode::BmV, {QRectF(40, 40, 200, 30), QRectF(40, 70, 200, 70)}},
  };
  for (const TCase& c : cases) {
    TFeskImage* image = OpenImage();
    ASSERT_NE(image, nullptr);
    TFeskGroup* root = win->FeskPageWorker()->GetRootGroup();
    ASSERT_TRUE(StartFromMenu(image, "Act_BreakImage"));
    Manager()->DoBreak(ExactlyOnLayer(image, c.at), c.mode);
    Manager()->Stop();
    EXPECT_EQ(Frames(), c.frames) << c.name;
    if (c.frames.size() == 1) {
      EXPECT_EQ(root->SelItems(), TFeskComList{image}) << c.name;
    }
  }
}

// A piece that cannot be made takes the pieces before it away again: the
// image stays and nothing is recorded.
TEST_F(ImageCropWindowTest, AFailingFourthPieceLeavesTheImageAlone) {
  TFeskImage* image = OpenImage();
  ASSERT_NE(image, nullptr);
  TFeskPageWorker* worker = win->FeskPageWorker();
  TFeskGroup* root = worker->GetRootGroup();
  const int steps = UndoSteps();
  ASSERT_TRUE(StartFromMenu(image, "Act_BreakImage"));
  auto before = worker->OnContentChanged;
  int created = 0;
  worker->OnContentChanged = [&](QObject* sender, TPageContentChangedType type) {
    if (type == TPageContentChangedType::CcComCreated && ++created == 4) throw EOlvarError(QStringLiteral("full"));
    if (before) before(sender, type);
  };
  try {
    Manager()->DoBreak(ExactlyOnLayer(image, QPointF(60, 30)), TBreakMode::BmVH);
    ADD_FAILURE() << "the break reports its failure";
  } catch (const EOlvarError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("TImageCropManager.DoBreak~~~DoBreak fourth fail."));
  }
  worker->OnContentChanged = before;
  Manager()->Stop();
  ASSERT_EQ(root->Items().size(), 1u);
  EXPECT_EQ(root->Items().front(), image);
  EXPECT_EQ(UndoSteps(), steps);
}

}  // namespace
}  // namespace tavlo::app
