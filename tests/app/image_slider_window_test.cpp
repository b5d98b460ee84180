// An image slider of an older page in the real window: its assist bar
// imports pictures through the file dialog and deletes the shown one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>

#include "components/containers/image_slider.h"
#include "components/containers/scroll_view.h"
#include "editor/overlays/assist_toolbar.h"
#include "file_dialog_answer.h"
#include "support/test_environment.h"
#include "toolkit/speed_button.h"
#include "window_reach_fixture.h"

namespace tavlo::app {
namespace {

using K = TFeskComAssistActionKind;

// A slider as older pages hold it: one empty panel.
const char* kSliderPage =
    R"(<control controlID="sl" controlTypeID="ImageSlider" x="40" y="40" w="400" h="100" zOrder="0">)"
    R"(<groupChildrenDescriptors>)"
    R"(<control controlID="p0" controlTypeID="ScrollView" x="0" y="0" w="400" h="100" zOrder="0">)"
    R"(<groupChildrenDescriptors>)"
    R"(<control controlID="p0c" controlTypeID="ScrollViewContentPanel" x="0" y="0" w="400" h="100" zOrder="0">)"
    R"(<alias>contentPanel</alias></control>)"
    R"(<control controlID="p0b" controlTypeID="Border" x="0" y="0" w="400" h="100" zOrder="1">)"
    R"(<alias>borderLayer</alias></control>)"
    R"(</groupChildrenDescriptors></control>)"
    R"(</groupChildrenDescriptors></control>)";

class ImageSliderWindowTest : public test::WindowReachFixture {
 protected:
  TAssistToolbar* Bar() const { return win->FeskPageWorker()->AssistToolbar(); }
  // The bar's button of the kind, once the bar shows it.
  TLSSpeedButton* ShownButton(K kind) const {
    auto* button = qobject_cast<TLSSpeedButton*>(Bar()->ItemControl(kind));
    const bool shown = test::WaitUntil([&] { return button != nullptr && button->isVisible(); });
    return shown ? button : nullptr;
  }
  // The colour the view draws in the middle of the slider.
  QColor DrawnMiddle(TFeskImageSlider* slider) const {
    const QImage drawn = Viewport()->grab().toImage();
    return drawn.pixelColor(OnView(slider, QPointF(200, 50)));
  }
  static QString PictureFile(const QString& name, QColor color) {
    const QString file = QDir(test::MakeTempFolder()).filePath(name);
    QImage picture(80, 20, QImage::Format_ARGB32);
    picture.fill(color);
    EXPECT_TRUE(picture.save(file));
    return file;
  }
  // Ctrl+Z to the focused widget, as the keyboard sends it; the page's view
  // when the click on the bar left no widget focused.
  void UndoKey() const {
    // The window offers undo once it has seen the new step.
    EXPECT_TRUE(Offered("Act_Undo"));
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : View();
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
  }
  // A click on the button, answering the file dialog it opens with the file.
  static void ImportThrough(TLSSpeedButton* button, const QString& file) {
    test::FileDialogAnswer answer(file);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
    EXPECT_TRUE(answer.Answered());
  }
};

TEST_F(ImageSliderWindowTest, TheAssistBarImportsPicturesAndDeletesTheShownOneAsUndoSteps) {
  TFeskPageWorker* worker = OpenInWindow(TFeskPlatform::MtWeb, [](TFeskDocument* document) {
    test::SetControls(document->GetFirstPage(), QString::fromLatin1(kSliderPage));
  });
  ASSERT_NE(worker, nullptr);
  auto* slider = qobject_cast<TFeskImageSlider*>(Com("sl"));
  ASSERT_NE(slider, nullptr);
  ASSERT_EQ(slider->Items().size(), 1);

  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(slider, QPointF(200, 50)));
  ASSERT_EQ(worker->GetRootGroup()->SelItems(), TFeskComList{slider});
  TLSSpeedButton* import = ShownButton(K::asMultiImage);
  ASSERT_NE(import, nullptr) << "the bar offers \"Import image...\"";
  EXPECT_NE(ShownButton(K::asDelete), nullptr);
  EXPECT_FALSE(Bar()->ItemControl(K::asUp)->isVisible());
  const QColor empty = DrawnMiddle(slider);

  // The first picture goes into the empty panel, the second into a new one.
  ImportThrough(import, PictureFile(QStringLiteral("red.png"), Qt::red));
  ASSERT_EQ(slider->Items().size(), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == QColor(Qt::red); }))
      << "drawn: " << DrawnMiddle(slider).name().toStdString() << ", before: " << empty.name().toStdString();
  TLSSpeedButton* again = ShownButton(K::asMultiImage);
  ASSERT_NE(again, nullptr);
  ImportThrough(again, PictureFile(QStringLiteral("blue.png"), Qt::blue));
  ASSERT_EQ(slider->Items().size(), 2);
  EXPECT_EQ(slider->GetItemIndex(), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == QColor(Qt::blue); }));
  EXPECT_TRUE(worker->GetCurrentPage()->IsModified());

  // Deleting the shown picture shows the one before; undo brings it back.
  TLSSpeedButton* remove = ShownButton(K::asDelete);
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
  ASSERT_EQ(slider->Items().size(), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == QColor(Qt::red); }));
  UndoKey();
  ASSERT_EQ(slider->Items().size(), 2);
  EXPECT_EQ(slider->GetItemCount(), 2);
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == QColor(Qt::blue); }));

  // The last picture goes with its panel kept empty; undo gives it back.
  UndoKey();  // the second import
  ASSERT_EQ(slider->Items().size(), 1);
  EXPECT_EQ(slider->GetItemCount(), 1);
  QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, OnView(slider, QPointF(200, 50)));
  remove = ShownButton(K::asDelete);
  ASSERT_NE(remove, nullptr);
  QTest::mouseClick(remove, Qt::LeftButton, Qt::NoModifier, QPoint(9, 9));
  ASSERT_EQ(slider->Items().size(), 1);
  auto* panel = qobject_cast<TFeskScrollView*>(slider->Items().first());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ContentPanelCom()->Items().isEmpty());
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == empty; }));
  UndoKey();
  ASSERT_EQ(panel->ContentPanelCom()->Items().size(), 1);
  ASSERT_TRUE(test::WaitUntil([&] { return DrawnMiddle(slider) == QColor(Qt::red); }));
}

}  // namespace
}  // namespace tavlo::app
