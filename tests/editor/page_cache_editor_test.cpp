/*
 * Runs the page cache against a real page worker and project manager. A lookup that misses goes to
 * TFeskCacheAdapter, which paints the page already loaded in the worker, and the tests check the
 * key, title, size and pixels of the entry that comes back. So the page is loaded first, and the
 * adapter is set on the cache before the first lookup. The second argument of FindPageCache says
 * whether a miss may render.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "document/page_tree.h"
#include "editor/page_cache.h"
#include "page_load_test_support.h"

namespace tavlo::test {
namespace {

using PageCacheEditorTest = PageEditorTest;

// A miss paints the loaded page at the asked zoom; an edit of the page renews its code and misses again.
TEST_F(PageCacheEditorTest, MissPaintsTheOpenPageAndAnEditMissesAgain) {
  TFeskPage* page = AddPage("Cached", QString(), QSize(300, 200));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  QTemporaryDir root;
  TFeskCacheManager cache(root.filePath("Image"));
  TFeskCacheAdapter adapter(&worker, manager.get(), &cache);
  cache.SetCacheAdapter(&adapter);

  // The query names only the page; the lookup itself fills FKey with the page's current random
  // code.
  TFeskPageCacheQueryParameter query(page->ID());
  query.FScale = 2;
  auto entry = cache.FindPageCache(query, true);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(query.FKey, page->RandomCode());
  EXPECT_EQ(entry->FTitle, "Cached");
  EXPECT_EQ(entry->GetBitmap().size(), QSize(600, 400));
  ASSERT_NE(cache.IndexEntry(page->ID()), nullptr);
  // Rendering is off here, so a result can only be the entry stored by the lookup above.
  EXPECT_NE(cache.FindPageCache(query, false), nullptr);

  page->SetIsModified(true);
  TFeskPageCacheQueryParameter after(page->ID());
  after.FScale = 2;
  EXPECT_EQ(cache.FindPageCache(after, false), nullptr);
}

// A miss renders the page picture the query's options ask for.
TEST_F(PageCacheEditorTest, QueryOptionsShapeTheRenderedPicture) {
  TFeskPage* page = AddPage("Shaped", ShapeXml("s1", 1, 20, 30), QSize(300, 200));
  ASSERT_TRUE(worker.LoadPage(page, false, false));
  QTemporaryDir root;
  TFeskCacheManager cache(root.filePath("Image"));
  TFeskCacheAdapter adapter(&worker, manager.get(), &cache);
  cache.SetCacheAdapter(&adapter);
  // Used-area and HTML pictures take the worker's width, not the 300 of the page.
  const int webWidth = static_cast<int>(worker.Width());
  struct Case {
    const char* name;
    std::function<void(TFeskPageCacheQueryParameter&)> set;
    QSize size;
    QPoint borderPixel;  // (-1, -1) when no border is asked
  };
  const Case cases[] = {
      {"page", [](auto&) {}, {300, 200}, {-1, -1}},
      {"border", [](auto& q) { q.FIncludeBorder = true; }, {300, 200}, {0, 100}},
      {"used area with margins",
       [](auto& q) {
         // The shape starts at y 30 and is 60 high, so the used area ends at 90; the top margin 10
         // and bottom margin 5 make 105. The side margins of 7 do not widen the picture.
         q.FIsEffectiveArea = true;
         q.FMargin = QMarginsF(7, 10, 7, 5);
       },
       {webWidth, 105},
       {-1, -1}},
      {"HTML use", [](auto& q) { q.FIsExportHtml = true; }, {webWidth, 90}, {-1, -1}},
  };
  for (const Case& c : cases) {
    TFeskPageCacheQueryParameter query(page->ID());
    c.set(query);
    auto entry = cache.FindPageCache(query, true);
    ASSERT_NE(entry, nullptr) << c.name;
    const QImage& picture = entry->GetBitmap();
    EXPECT_EQ(picture.size(), c.size) << c.name;
    if (c.borderPixel.x() >= 0) {
      EXPECT_EQ(picture.pixel(c.borderPixel), 0xFF303030u) << c.name;
    }
    EXPECT_EQ(entry->FBitmapOffset, QPointF()) << c.name;
  }
}

}  // namespace
}  // namespace tavlo::test
