// The image import dialog reached from the real window: a double click on an
// Image opens it, and a local file chosen in it lands in the Image.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "assets/image_import/import_image.h"
#include "assets/image_import/import_image_dialog.h"
#include "components/basic/image_kind.h"
#include "core/undo_manager.h"
#include "file_dialog_answer.h"
#include "foundation/app_folders.h"
#include "support/test_environment.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

// Adds the import dialog's registration to the window fixture. It is registered once the base is
// set up and removed before the base is torn down, so it stays in place for as long as a test uses
// the window.
class ImportImageWindowTest : public test::WindowReachFixture {
 protected:
  void SetUp() override {
    test::WindowReachFixture::SetUp();
    RegisterImportImageDialog();
  }
  void TearDown() override {
    UnRegisterImportImageDialog();
    test::WindowReachFixture::TearDown();
  }
};

TEST_F(ImportImageWindowTest, ADoubleClickedImageTakesTheLocalFileChosenInTheDialog) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    test::SetControls(document->GetFirstPage(),
                      R"(<control controlID="c" controlTypeID="Image" x="20" y="20" w="100" h="60" zOrder="0"/>)");
  });
  ASSERT_NE(worker, nullptr);
  auto* image = qobject_cast<TFeskImage*>(Com("c"));
  ASSERT_NE(image, nullptr);
  // The Image must start out empty, or the check at the end would prove nothing.
  ASSERT_FALSE(image->IsLoadImage());
  const int stepsBefore = worker->GetUndoManager()->CurrentPage()->Header();

  const QString file = QDir(test::MakeTempFolder()).filePath(QStringLiteral("chosen.png"));
  // 48 by 36 differs from the control's 100 by 60, so a size left unchanged can't pass for the
  // picture's size.
  QImage picture(48, 36, QImage::Format_ARGB32);
  picture.fill(Qt::magenta);
  ASSERT_TRUE(picture.save(file));

  bool shown = false;
  // The dialog is modal and holds up the double click that opens it, so a timer has to work it
  // from inside the dialog's event loop.
  QTimer script;
  script.setInterval(10);
  QObject::connect(&script, &QTimer::timeout, [&] {
    // The cast gives null for another kind of modal widget, and the tick then does nothing.
    auto* dialog = qobject_cast<TFrm_ImportImage*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || shown) return;
    // Set before the clicks, because the timer keeps ticking every 10 ms while they run nested
    // event loops, and a second pass must not start.
    shown = true;
    // Becomes null if the dialog is deleted, which lets the steps after the file choice check that
    // it still exists.
    QPointer<TFrm_ImportImage> alive(dialog);
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ListBox1"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    // Must be in place before the click, which returns after the file dialog has been answered.
    test::FileDialogAnswer answer(file);
    QTest::mouseClick(dialog->findChild<QToolButton*>(QStringLiteral("Btn_OpenFile")), Qt::LeftButton);
    EXPECT_TRUE(answer.Answered());
    if (alive) QTest::mouseClick(dialog->ButtonOK(), Qt::LeftButton);
    // A fallback: if OK left the dialog open, it is rejected so that the test fails on its checks
    // instead of hanging.
    if (alive && alive->isVisible()) alive->reject();
  });
  // Started before the double click, since code after the click may not run until the dialog has
  // closed.
  script.start();

  // The middle of the 100 by 60 Image in its own coordinates; with the Image at (20, 20), that is
  // (70, 50) on the page.
  const QPoint at = OnView(image, QPointF(50, 30));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  // Both conditions are needed: before the dialog opens there is no modal widget either.
  ASSERT_TRUE(test::WaitUntil([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
  script.stop();

  EXPECT_TRUE(image->IsLoadImage());
  EXPECT_FALSE(image->URL().isEmpty());
  // "Load image of the actual size" is on by default: the Image takes the picture's size.
  EXPECT_EQ(image->Size(), QSizeF(48, 36));
  EXPECT_EQ(worker->GetUndoManager()->CurrentPage()->Header(), stepsBefore + 1) << "one undo step";
}

// A path pasted or typed into the local path field is read on Return, which
// leaves the dialog open with the picture; Return again takes it.
TEST_F(ImportImageWindowTest, APathPastedIntoTheFieldIsReadOnReturnAndTakenOnTheNext) {
  ASSERT_NE(OpenInWindow(TFeskPlatform::MtWeb,
                         [](TFeskDocument* document) {
                           test::SetControls(document->GetFirstPage(), R"(<control controlID="c" controlTypeID="Image" )"
                                                                       R"(x="20" y="20" w="100" h="60" zOrder="0"/>)");
                         }),
            nullptr);
  auto* image = qobject_cast<TFeskImage*>(Com("c"));
  ASSERT_NE(image, nullptr);
  const QString file = QDir(test::MakeTempFolder()).filePath(QStringLiteral("typed.png"));
  QImage picture(40, 30, QImage::Format_ARGB32);
  picture.fill(Qt::cyan);
  ASSERT_TRUE(picture.save(file));

  // readFirst is filled in by the timer and checked after the dialog has gone, so it stays false
  // if the script never ran.
  bool shown = false, readFirst = false;
  QTimer script;
  script.setInterval(10);
  QObject::connect(&script, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<TFrm_ImportImage*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible() || shown) return;
    shown = true;
    auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ListBox1"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("Edt_Local"));
    QTest::mouseClick(field, Qt::LeftButton);
    // The path travels through the system clipboard, so it must be there before Ctrl+V is sent.
    QApplication::clipboard()->setText(file);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    // Made before the first Return, because that key press might already close the dialog.
    QPointer<TFrm_ImportImage> alive(dialog);
    QTest::keyClick(field, Qt::Key_Return);
    // The order matters: field belongs to the dialog, so it is read after alive has shown that the
    // dialog still exists.
    readFirst = alive && alive->isVisible() && field->text() == file &&
                dialog->findChild<QToolButton*>(QStringLiteral("Btn_OpenFile"))->isHidden();
    // Skipped when the first Return closed the dialog; readFirst is then false and reports it.
    if (alive && alive->isVisible()) QTest::keyClick(field, Qt::Key_Return);
    if (alive && alive->isVisible()) alive->reject();
  });
  script.start();

  const QPoint at = OnView(image, QPointF(50, 30));
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(test::WaitUntil([&] { return shown && QApplication::activeModalWidget() == nullptr; }));
  script.stop();
  EXPECT_TRUE(readFirst) << "the first Return reads the file and keeps the dialog open";
  EXPECT_TRUE(image->IsLoadImage());
  // The new size is the file's 40 by 30 and not the control's 100 by 60, so the picture was really
  // taken.
  EXPECT_EQ(image->Size(), QSizeF(40, 30));
}

}  // namespace
}  // namespace tavlo::app
