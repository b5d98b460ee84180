/*
 * Checks how resource paths become flat keys, how pictures and streams are fetched by key or path,
 * and how the window helpers find and capture forms. A Qt logo that the Widgets library embeds
 * serves as the known resource, so no resource of the program's own is needed. The picture tests
 * rely on the key rule that the first test pins down. The window tests build real widgets and
 * therefore need a running QApplication.
 */
#include <gtest/gtest.h>

#include <QIODevice>
#include <QImage>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QWidget>
#include <atomic>
#include <thread>

#include "foundation/errors.h"
#include "foundation/resource_utils.h"
#include "foundation/ui_services.h"
#include "support/test_environment.h"

using namespace tavlo;

namespace {
// A picture every Qt Widgets build embeds.
const QString kPicturePath = QStringLiteral("qt-project.org/qmessagebox/images/qtlogo-64.png");
}  // namespace

TEST(ResourceUtils, KeysFromPaths) {
  // The blank and both parentheses turn into underscores just as the slashes do, while dots stay,
  // so the file extension survives.
  EXPECT_EQ(ConvertResourcePathToResourceKey("Resource/images/a b(1).png"), "Resource_images_a_b_1_.png");
  // A run of separators gives one underscore, whichever slash it is made of.
  EXPECT_EQ(ConvertResourcePathToResourceKey("a//b\\\\c\\d"), "a_b_c_d");
  EXPECT_EQ(ConvertResourcePathToResourceKey(kPicturePath), "qt-project.org_qmessagebox_images_qtlogo-64.png");
}

TEST(ResourceUtils, PicturesAndStreamsByKeyOrPath) {
  const QString key = ConvertResourcePathToResourceKey(kPicturePath);
  for (const auto& image : {LoadBitmapFromResourceKey(key), LoadBitmapFromResourcePath(kPicturePath)}) {
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(64, 64));
  }
  EXPECT_EQ(LoadBitmapFromResourceKey("Resource_images_missing.png"), nullptr);
  EXPECT_EQ(LoadBitmapFromResourceKey(""), nullptr);

  auto stream = LoadResourceStream(key);
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(stream->isWritable());
  EXPECT_TRUE(stream->read(4).startsWith("\x89PNG"));
  EXPECT_THROW(LoadResourceStream("no_such_resource.dat"), EFileNotFoundError);
}

TEST(ResourceUtils, PictureLoadFromAWorkerThreadRunsOnTheMainThread) {
  std::atomic<bool> done{false};
  // A plain QSize is enough here: the worker writes it before it ends, and the test reads it after
  // the join.
  QSize size;
  std::thread worker([&] {
    auto image = LoadBitmapFromResourcePath(kPicturePath);
    if (image) size = image->size();
    done = true;
  });
  // Wait first and join afterwards. An immediate join would block the main thread, which the
  // worker's load needs in order to finish.
  EXPECT_TRUE(test::WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(size, QSize(64, 64));
}

TEST(UiServices, WindowShotAndParentForm) {
  QWidget form;
  form.resize(40, 30);
  form.setAutoFillBackground(true);
  QPalette palette = form.palette();
  palette.setColor(QPalette::Window, Qt::blue);
  form.setPalette(palette);
  QWidget child(&form);
  child.setGeometry(10, 10, 5, 5);
  child.setAutoFillBackground(true);
  palette.setColor(QPalette::Window, Qt::red);
  child.setPalette(palette);

  auto shot = MakeScreenFormShot(&form);
  ASSERT_NE(shot, nullptr);
  const double scale = shot->devicePixelRatio();
  // The shot is measured in device pixels: at a ratio of 2 the 40 by 30 form gives 80 by 60.
  EXPECT_EQ(shot->size(), QSize(qRound(40 * scale), qRound(30 * scale)));
  EXPECT_EQ(shot->pixelColor(1, 1), QColor(Qt::blue));
  // The child covers 10 to 14 in both directions, so logical point 12,12 lies inside it.
  EXPECT_EQ(shot->pixelColor(qRound(12 * scale), qRound(12 * scale)), QColor(Qt::red));
  EXPECT_THROW(MakeScreenFormShot(nullptr), EAssertionFailed);

  EXPECT_EQ(FindControlParentForm(&child), &form);
  EXPECT_EQ(FindControlParentForm(&form), &form);
  EXPECT_EQ(FindControlParentForm(nullptr), nullptr);
  EXPECT_EQ(GetDesktopNormalPromptDlgSize(), QSize(500, 200));
  EXPECT_GT(GetSysDefaultFontSize(), 0);
  EXPECT_FALSE(GetSysDefaultFontFamily().isEmpty());
}

TEST(UiServices, CurrentModalFormFollowsTheActiveWindow) {
  EXPECT_EQ(GetCurrentModalForm(), nullptr);
  QMainWindow main;
  main.show();
  QWidget tool;
  tool.show();
  // The active window is a plain widget here, neither a dialog nor a main window, and the answer
  // expected is the visible main window.
  QApplication::setActiveWindow(&tool);
  EXPECT_EQ(GetCurrentModalForm(), &main);

  QDialog dialog(&main);
  dialog.setModal(true);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  EXPECT_EQ(GetCurrentModalForm(), &dialog);
}
