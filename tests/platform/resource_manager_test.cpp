/*
 * Takes one TResourceManager through loading, caching, failing, replacing and clearing of named
 * pictures.
 */
#include <gtest/gtest.h>

#include "platform/resource_manager.h"

using namespace tavlo::platform;

TEST(ResourceManager, LoadsCachesAndReportsMissingPictures) {
  TResourceManager manager;
  const QPixmap close = manager.GetPicRes(QStringLiteral("winClose"));
  ASSERT_FALSE(close.isNull());
  EXPECT_EQ(close.deviceIndependentSize(), QSizeF(16, 16));
  // An equal cacheKey means that the same pixmap came back and not a second copy loaded anew.
  EXPECT_EQ(manager.GetPicRes(QStringLiteral("winClose")).cacheKey(), close.cacheKey());
  for (const char* name : {"winClose_b", "winMenuDown", "tips", "tips_hover", "tips_down", "crown_s", "star_s"}) {
    EXPECT_FALSE(manager.GetPicRes(QString::fromLatin1(name)).isNull()) << name;
  }
  EXPECT_THROW(manager.GetPicRes(QStringLiteral("no_such_picture")), EResourcePictureError);
  EXPECT_FALSE(manager.Contains(QStringLiteral("no_such_picture")));
  EXPECT_THROW(manager.Add(QStringLiteral("winClose")), EResourcePictureError);

  QPixmap own(4, 4);
  own.fill(Qt::red);
  // Unlike Add above, AddBitmap accepts this name and replaces the picture: 4x4 instead of 16x16.
  manager.AddBitmap(QStringLiteral("winClose"), own);
  EXPECT_EQ(manager.GetBmpData(QStringLiteral("winClose")).size(), QSize(4, 4));
  manager.Clear();
  // GetBmpData reports a cleared name with a null result, where GetPicRes throws for an unknown
  // one.
  EXPECT_TRUE(manager.GetBmpData(QStringLiteral("winClose")).isNull());
  EXPECT_EQ(&ResourceManager(), &ResourceManager());
}
