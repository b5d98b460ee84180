/*
 * Tests the keyed image list in its two modes. Built with true, a list owns its entries and frees
 * them when they are replaced, removed or left over at destruction; built with false, it only
 * points at entries that someone else keeps alive. The last test plays through a cleanup: reset
 * the use counts, count the uses on each page, then drop what no page uses.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <memory>

#include "core/document_image_list.h"
#include "foundation/errors.h"

namespace tavlo {
namespace {

// Counts its own destructions, so a test sees which list freed what.
int g_freed = 0;
struct CountedEntity : TImageCacheEntity {
  explicit CountedEntity(const char* key) { Key = QString::fromUtf8(key); }
  ~CountedEntity() override { ++g_freed; }
};

TEST(DocumentImageList, OwningListFreesReplacedRemovedAndClearedEntries) {
  g_freed = 0;
  {
    TDocumentImageList list(true);
    list.Add("A.png", new CountedEntity("A.png"));
    list.Add("A.png", new CountedEntity("A.png"));  // replaces: the first is freed
    EXPECT_EQ(g_freed, 1);
    auto* b = new CountedEntity("B.png");
    list.Add("B.png", b);
    list.Add("B.png", b);  // the same entry again stays alive
    EXPECT_EQ(g_freed, 1);
    EXPECT_EQ(list.GetItems("B.png"), b);
    EXPECT_EQ(list.Count(), 2);
    // Removing an unknown key does nothing; the one entry freed here is A.png.
    list.Remove("missing");
    list.Remove("A.png");
    EXPECT_EQ(g_freed, 2);
    EXPECT_FALSE(list.Contain("A.png"));
    EXPECT_EQ(list.GetItems("A.png"), nullptr);
    list.Add("C.png", new CountedEntity("C.png"));
  }
  // Two entries for A.png, then B.png and C.png, make four.
  EXPECT_EQ(g_freed, 4);  // destruction frees what is left
}

TEST(DocumentImageList, PageListSharesWithoutFreeing) {
  g_freed = 0;
  TDocumentImageList document(true);
  auto* a = new CountedEntity("A.png");
  auto* b = new CountedEntity("B.png");
  document.Add("A.png", a);
  document.Add("B.png", b);
  {
    TDocumentImageList page(false);
    // AddRange shares the pointers and does not copy the entities.
    page.AddRange(document);
    EXPECT_EQ(page.GetItems("A.png"), a);
    page.Remove("A.png");
    page.Add("B.png", new CountedEntity("other"));  // not owning: b is not freed
    EXPECT_EQ(g_freed, 0);
    // No owning list holds this entity, so it must be deleted by hand before Clear drops the last
    // pointer to it.
    delete page.GetItems("B.png");
    page.Clear();
    EXPECT_EQ(g_freed, 1);
  }
  EXPECT_EQ(g_freed, 1);
  EXPECT_EQ(document.GetItems("A.png"), a);
  EXPECT_EQ(document.GetItems("B.png")->Key, "B.png");

  TDocumentImageList another(true);
  // Two owning lists with the same entries would each free them, so the call is refused.
  EXPECT_THROW(another.AddRange(document), EAssertionFailed);
  EXPECT_THROW(document.Add("", new CountedEntity("x")), EAssertionFailed);
  EXPECT_THROW(document.Add("X.png", nullptr), EAssertionFailed);
}

TEST(DocumentImageList, ClearImagesByReferenceCount) {
  g_freed = 0;
  TDocumentImageList document(true);
  for (const char* key : {"A.png", "B.svg", "C.png"}) document.Add(key, new CountedEntity(key));
  TDocumentImageList page1(false), page2(false);
  page1.Add("A.png", document.GetItems("A.png"));
  page2.Add("A.png", document.GetItems("A.png"));
  page2.Add("B.svg", document.GetItems("B.svg"));
  page2.Add("Z.png", new CountedEntity("Z.png"));  // not in the document: not counted
  // A stale count: without the reset below, C.png would look used and survive the cleanup.
  document.GetItems("C.png")->UseCount = 5;

  document.ResetImageReferenceCount();
  for (const TDocumentImageList* page : {&page1, &page2}) {
    for (const QString& key : *page) {
      // The lookup goes through the document, so Z.png, known only to page2, yields null and is
      // skipped.
      if (TImageCacheEntity* e = document.GetItems(key)) ++e->UseCount;
    }
  }
  EXPECT_EQ(document.GetItems("A.png")->UseCount, 2);
  QStringList removed;
  document.ClearImagesByReferenceCount([&](const QString& key) {
    removed.append(key);
    EXPECT_TRUE(document.Contain(key));  // called before the entry goes
  });
  EXPECT_EQ(removed, QStringList{"C.png"});
  EXPECT_EQ(g_freed, 1);
  // Compared as sets, so the test does not depend on the order of iteration.
  EXPECT_EQ(QSet<QString>(document.begin(), document.end()), (QSet<QString>{"A.png", "B.svg"}));

  document.GetItems("B.svg")->UseCount = 0;
  document.ClearImagesByReferenceCount(nullptr);  // no procedure: still removed
  EXPECT_EQ(document.Keys(), QStringList{"A.png"});
  EXPECT_EQ(g_freed, 2);
  delete page2.GetItems("Z.png");
}

}  // namespace
}  // namespace tavlo
