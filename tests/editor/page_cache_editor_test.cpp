#include <gtest/gtest.h>

#include <QTemporaryDir>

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

  TFeskPageCacheQueryParameter query(page->ID());
  query.FScale = 2;
  auto entry = cache.FindPageCache(query, true);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(query.FKey, page->RandomCode());
  EXPECT_EQ(entry->FTitle, "Cached");
  EXPECT_EQ(entry->GetBitmap().size(), QSize(600, 400));
  ASSERT_NE(cache.IndexEntry(page->ID()), nullptr);
  EXPECT_NE(cache.FindPageCache(query, false), nullptr);

  page->SetIsModified(true);
  TFeskPageCacheQueryParameter after(page->ID());
  after.FScale = 2;
  EXPECT_EQ(cache.FindPageCache(after, false), nullptr);
}

}  // namespace
}  // namespace tavlo::test
