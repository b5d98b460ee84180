/*
 * Checks that the two sync state pictures load, that the resource manager keeps them, and that
 * only the error picture contains red.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "core/sync_state_pictures.h"
#include "platform/resource_manager.h"

namespace tavlo {
namespace {

TEST(SyncStatePictures, LoadedFromResourcesAndKeptByTheManager) {
  const QPixmap none = SyncStateNoneBmp();
  const QPixmap except = SyncStateExceptBmp();
  ASSERT_FALSE(none.isNull());
  ASSERT_FALSE(except.isNull());
  EXPECT_TRUE(platform::ResourceManager().Contains("sync_state_none"));
  // Equal cache keys mean that both calls share the same pixmap data.
  EXPECT_EQ(SyncStateNoneBmp().cacheKey(), none.cacheKey());
  // The error picture is drawn in red somewhere, the plain one is not.
  const auto hasRed = [](const QPixmap& p) {
    const QImage img = p.toImage();
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QColor c = img.pixelColor(x, y);
        // The limits skip faint edge pixels and light ones such as white, whose green is high as
        // well.
        if (c.alpha() > 200 && c.red() > 200 && c.green() < 120) return true;
      }
    return false;
  };
  EXPECT_TRUE(hasRed(except));
  EXPECT_FALSE(hasRed(none));
}

}  // namespace
}  // namespace tavlo
