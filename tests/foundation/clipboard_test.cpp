/*
 * Checks the clipboard helpers against Qt's own clipboard, and a process-wide store of named
 * properties whose flags count as set only when they hold the Boolean true. The property test
 * resets the static store before and after itself, so that no entry leaks in or out.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "foundation/clipboard.h"
#include "foundation/runtime_options.h"

using namespace tavlo;

TEST(Clipboard, TextRoundTripAndNonTextContent) {
  // The offscreen platform keeps its clipboard inside the process, so no other program can change
  // the text between write and read.
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  const QString text = QStringLiteral("Zeile 1\nline 2 – 中文");
  EXPECT_TRUE(SetClipboardText(text));
  EXPECT_EQ(GetClipboardText(), text);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

  EXPECT_TRUE(SetClipboardText(QString()));
  EXPECT_EQ(GetClipboardText(), "");

  // An image alone offers no text, and the reader must answer with an empty string.
  QImage image(2, 2, QImage::Format_RGB32);
  image.fill(Qt::green);
  QGuiApplication::clipboard()->setImage(image);
  EXPECT_EQ(GetClipboardText(), "");
}

TEST(RuntimeOptions, FlagsAndValues) {
  TAppRuntimeOptions::Reset();
  EXPECT_FALSE(TAppRuntimeOptions::IsTrue("isLinkDraging"));
  // A name that was never set gives an invalid QVariant.
  EXPECT_FALSE(TAppRuntimeOptions::GetProperties("__PROP_LINK_PAGE_ID__").isValid());

  TAppRuntimeOptions::SetProperties("isLinkDraging", true);
  EXPECT_TRUE(TAppRuntimeOptions::IsTrue("isLinkDraging"));
  TAppRuntimeOptions::SetProperties("isLinkDraging", false);
  EXPECT_FALSE(TAppRuntimeOptions::IsTrue("isLinkDraging"));

  // Only the Boolean true counts, not values that merely convert to true.
  TAppRuntimeOptions::SetProperties("previewAppOS", 1);
  EXPECT_FALSE(TAppRuntimeOptions::IsTrue("previewAppOS"));
  EXPECT_EQ(TAppRuntimeOptions::GetProperties("previewAppOS").toInt(), 1);
  TAppRuntimeOptions::SetProperties("__PROP_LINK_PAGE_ID__", QStringLiteral("page-7"));
  EXPECT_EQ(TAppRuntimeOptions::GetProperties("__PROP_LINK_PAGE_ID__").toString(), "page-7");
  TAppRuntimeOptions::Reset();
}
