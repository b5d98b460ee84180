/*
 * Checks the picture cache of flow chart pages against what it leaves on disk: an Index.xml beside
 * one PNG per page, found by page ID and matched by the page's random code. The tests fill a
 * temporary folder, by hand or through an earlier cache object, then call Load, query or put
 * pictures, call Save, and read the folder back. Load comes first, because its outcome also
 * settles whether a later Save may replace the index. Damaged, outdated and oversized input is
 * covered as well as the plain round trip.
 */
#include "flowchart/flowchart_image_cache.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <pugixml.hpp>

#include "document/memory_document.h"
#include "document/page_document.h"
#include "document/page_tree.h"
#include "foundation/xml_utils.h"
#include "support/test_environment.h"

namespace tavlo::test {
namespace {

// All pixels are equal, so reading pixel (0, 0) is enough to tell which picture came back.
QImage Solid(QRgb color) {
  QImage image(4, 3, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// The buffer writes into the local array, which holds the whole encoded file once save returns.
QByteArray PngBytes(QRgb color) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  Solid(color).save(&buffer, "PNG");
  return bytes;
}

// Every file below the folder, relative to it, links included.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  // Without the FollowSymlinks flag the iterator does not descend into linked folders, so files
  // behind a link stay out of the list.
  QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) files.append(QDir(folder).relativeFilePath(it.next()));
  // Directory order is not fixed; sorting lets callers compare with a literal list.
  files.sort();
  return files;
}

QString IndexText(const QString& folder) { return QString::fromUtf8(ReadFileBytes(folder + "/Index.xml")); }

// Both cases use the same valid entry and differ by a single byte of index size, so size alone
// decides between a hit and an emptied folder.
TEST(FlowChartImageCacheTest, AnIndexAtTheLimitIsReadAndALargerOneEmptiesTheFolderWithoutFollowingLinks) {
  const struct {
    const char* name;
    qint64 extra;
    bool read;
  } cases[] = {{"exactly the limit", 0, true}, {"one byte more", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = MakeTempFolder("cache");
    const QString outside = MakeTempFolder("outside");
    WriteFileBytes(outside + "/keep.txt", "mine");
    // The link leads out of the cache folder. Emptying the folder may remove the link but must
    // leave keep.txt behind it alone.
    ASSERT_TRUE(QFile::link(outside, folder + "/linked"));
    WriteFileBytes(folder + "/P1.png", PngBytes(0xFF00FF00));
    // A file in a subfolder shows that emptying reaches below the top level.
    WriteFileBytes(folder + "/sub/old.png", PngBytes(0xFF00FF00));
    // The text ends inside an open XML comment, so any amount of padding can follow without
    // changing the single entry.
    QByteArray index = R"(<?xml version="1.0"?><tavlo version="2"><item ID="P1" randomCode="c1" scale="1"/><!--)";
    const QByteArray tail = "--></tavlo>";
    // The padding fills what head and tail leave over, making the file exactly kMaxIndexBytes +
    // extra bytes long.
    index.append(QByteArray(TFlowChartImageCache::kMaxIndexBytes + c.extra - index.size() - tail.size(), 'x'));
    index.append(tail);
    WriteFileBytes(folder + "/Index.xml", index);
    // Confirms the size on disk first, since a slip of one byte in the setup would test the wrong
    // side of the limit.
    ASSERT_EQ(QFileInfo(folder + "/Index.xml").size(), TFlowChartImageCache::kMaxIndexBytes + c.extra);

    TFlowChartImageCache cache(folder);
    cache.Load();
    TFeskPage page(nullptr, "P1", QStringLiteral("c1"));
    // An oversized index still counts as loaded: the cache starts empty and is not in a failed
    // state.
    EXPECT_TRUE(cache.IsLoaded());
    EXPECT_EQ(cache.Query(&page) != nullptr, c.read);
    EXPECT_EQ(FilesBelow(folder).isEmpty(), !c.read);
    // Emptying removes the contents, while the folder itself has to survive.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(ReadFileBytes(outside + "/keep.txt"), "mine");
  }
}

// The picture exists and the code matches, so the miss for P1 can come only from the version
// number.
TEST(FlowChartImageCacheTest, AnOlderIndexVersionStartsEmptyAndTheNextSaveWritesVersionTwo) {
  const QString folder = MakeTempFolder("cache");
  WriteFileBytes(folder + "/P1.png", PngBytes(0xFF00FF00));
  WriteFileBytes(folder + "/Index.xml", R"(<tavlo version="1"><item ID="P1" randomCode="c1" scale="1"/></tavlo>)");
  TFlowChartImageCache cache(folder);
  cache.Load();
  TFeskPage p1(nullptr, "P1", QStringLiteral("c1"));
  TFeskPage p2(nullptr, "P2", QStringLiteral("c2"));
  EXPECT_EQ(cache.Query(&p1), nullptr);
  cache.Put(&p2, Solid(0xFF0000FF), {});
  cache.Save();
  pugi::xml_document doc;
  ASSERT_TRUE(LoadXmlText(doc, IndexText(folder)));
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.name(), "tavlo");
  EXPECT_STREQ(root.attribute("version").value(), "2");
  // One child in all: the P1 entry of the old index was not carried over into the new one.
  EXPECT_EQ(std::distance(root.begin(), root.end()), 1);
  EXPECT_STREQ(root.first_child().attribute("ID").value(), "P2");
}

// The index lists the masters a page uses, yet a hit depends on the page's own random code alone.
TEST(FlowChartImageCacheTest, EntriesFollowThePageCodeNotItsMastersAndRoundTripTheirAreas) {
  const QString folder = MakeTempFolder("cache");
  MemoryDocument doc;
  TFeskMasterPage* master = doc.AddMaster(QStringLiteral("Header"));
  TFeskPage* page = doc.AddPage(doc.GetMainModule(), QStringLiteral("Home"));
  // Places an instance of the master on the page by writing its XML node directly; masterID ties
  // it to the master.
  pugi::xml_node instance = page->GetPageDocument()->GetControlsData().append_child("control");
  SetAttrStr(instance, QStringLiteral("controlID"), QStringLiteral("m1"));
  SetAttrStr(instance, QStringLiteral("controlTypeID"), QStringLiteral("Master"));
  SetAttrStr(instance, QStringLiteral("masterID"), master->ID());
  // Has to follow the direct XML edit and precede Put, whose entry is expected to list the master.
  page->AfterUpdateData();
  const TLinkAreaList areas{{{1, 2, 30, 40}, QStringLiteral("B")}};
  {
    // This cache ends with the block, so the one created later can know only what was saved to
    // disk.
    TFlowChartImageCache cache(folder);
    cache.Load();
    cache.Put(page, Solid(0xFFFF0000), areas);
    cache.Save();
  }
  pugi::xml_document index;
  ASSERT_TRUE(LoadXmlText(index, IndexText(folder)));
  const pugi::xml_node item = index.document_element().child("item");
  EXPECT_EQ(GetAttrStr(item, "ID"), page->ID());
  EXPECT_EQ(GetAttrStr(item, "randomCode"), page->RandomCode());
  EXPECT_STREQ(item.attribute("scale").value(), "1");
  EXPECT_EQ(GetAttrStr(item.child("pages").child("page"), "ID"), master->ID());
  // The pages list can hold masters too; isPage tells them apart and is spelled with a capital
  // letter.
  EXPECT_STREQ(item.child("pages").child("page").attribute("isPage").value(), "False");
  EXPECT_STREQ(item.child("linkAreas").child("linkArea").attribute("rect").value(), "(1,2,30,40)");
  EXPECT_STREQ(item.child("linkAreas").child("linkArea").attribute("pageID").value(), "B");

  TFlowChartImageCache cache(folder);
  cache.Load();
  ASSERT_NE(cache.Query(page), nullptr);
  EXPECT_EQ(cache.Query(page)->LinkAreaList(), areas);
  // A new code on the master leaves the stored entry valid, and the old red picture is still
  // returned.
  master->SetRandomCode(QStringLiteral("changed"));
  ASSERT_NE(cache.Query(page), nullptr);
  EXPECT_EQ(cache.QueryBitmap(page).pixel(0, 0), 0xFFFF0000);

  // A new code on the page itself turns the same entry into a miss for both queries.
  page->SetRandomCode(QStringLiteral("modified"));
  EXPECT_EQ(cache.Query(page), nullptr);
  EXPECT_TRUE(cache.QueryBitmap(page).isNull());
  // Putting the page again replaces the entry under its ID instead of adding a second one, so the
  // count stays 1.
  cache.Put(page, Solid(0xFF0000FF), {});
  EXPECT_EQ(cache.QueryBitmap(page).pixel(0, 0), 0xFF0000FF);
  EXPECT_EQ(cache.Count(), 1);
}

TEST(FlowChartImageCacheTest, AMissingPictureMissesABrokenOneIsDeletedAndNeitherIsSavedAgain) {
  const QString folder = MakeTempFolder("cache");
  TFeskPage gone(nullptr, "Gone", QStringLiteral("c1"));
  TFeskPage broken(nullptr, "Broken", QStringLiteral("c2"));
  TFeskPage kept(nullptr, "Kept", QStringLiteral("c3"));
  {
    TFlowChartImageCache cache(folder);
    cache.Load();
    for (TFeskPage* page : {&gone, &broken, &kept}) cache.Put(page, Solid(0xFF00FF00), {});
    cache.Save();
  }
  // Pictures are named after the page ID, which lets the test damage two of the three entries from
  // outside.
  ASSERT_TRUE(QFile::remove(folder + "/Gone.png"));
  WriteFileBytes(folder + "/Broken.png", "not a picture");
  TFlowChartImageCache cache(folder);
  cache.Load();
  EXPECT_TRUE(cache.QueryBitmap(&gone).isNull());
  EXPECT_TRUE(cache.QueryBitmap(&broken).isNull());
  // The failed query has already deleted the unreadable file, before any Save.
  EXPECT_FALSE(QFileInfo::exists(folder + "/Broken.png"));
  EXPECT_FALSE(cache.QueryBitmap(&kept).isNull());
  // Saving after the queries drops both failed entries, leaving Kept alone in the index.
  cache.Save();
  pugi::xml_document index;
  ASSERT_TRUE(LoadXmlText(index, IndexText(folder)));
  QStringList ids;
  for (pugi::xml_node item : index.document_element().children()) ids.append(GetAttrStr(item, "ID"));
  EXPECT_EQ(ids, QStringList{"Kept"});
}

// Reading stops being trusted at the second P1, but the entry read before it, with code "first",
// stays usable.
TEST(FlowChartImageCacheTest, ADuplicateEntryKeepsWhatWasReadAndTheIndexIsNotWrittenBack) {
  const QString folder = MakeTempFolder("cache");
  WriteFileBytes(folder + "/P1.png", PngBytes(0xFF00FF00));
  const QByteArray text =
      R"(<tavlo version="2"><item ID="P1" randomCode="first" scale="1"/><item ID="P1" randomCode="second" scale="1"/></tavlo>)";
  WriteFileBytes(folder + "/Index.xml", text);
  TFlowChartImageCache cache(folder);
  cache.Load();
  EXPECT_FALSE(cache.IsLoaded());
  TFeskPage first(nullptr, "P1", QStringLiteral("first"));
  EXPECT_NE(cache.Query(&first), nullptr);
  TFeskPage p2(nullptr, "P2", QStringLiteral("c"));
  cache.Put(&p2, Solid(0xFF0000FF), {});
  // Save must do nothing to the index after a failed load, even with a new entry pending, so the
  // text stays identical byte for byte.
  cache.Save();
  EXPECT_EQ(ReadFileBytes(folder + "/Index.xml"), text);
}

TEST(FlowChartImageCacheTest, PageIDsThatNameNoFileOfTheFolderAreNeverCachedNorRead) {
  const QString root = MakeTempFolder("root");
  // The folder lies three levels down so that a path such as "../../x" would still land below
  // root, at a/x, where FilesBelow can see it.
  const QString folder = root + "/a/b/cache";
  QDir().mkpath(folder);
  TFlowChartImageCache cache(folder);
  cache.Load();
  // Besides separators and parent steps, an ID with a plain space is refused as well.
  for (const char* id : {"../../x", "a/b", "..", "/tmp/x", "a b"}) {
    SCOPED_TRACE(id);
    TFeskPage page(nullptr, QString::fromLatin1(id), QStringLiteral("c"));
    cache.Put(&page, Solid(0xFF00FF00), {});
    EXPECT_EQ(cache.Query(&page), nullptr);
  }
  cache.Save();
  EXPECT_EQ(FilesBelow(root), QStringList{"a/b/cache/Index.xml"});
  EXPECT_EQ(IndexText(folder).count("<item"), 0);

  // A bad ID in the index is skipped without failing the load. Only ok-1 counts, although it has
  // no scale attribute and no picture on disk.
  WriteFileBytes(folder + "/Index.xml",
                 R"(<tavlo version="2"><item ID="../evil" randomCode="c"/><item ID="ok-1" randomCode="c"/></tavlo>)");
  cache.Load();
  EXPECT_TRUE(cache.IsLoaded());
  EXPECT_EQ(cache.Count(), 1);
}

}  // namespace
}  // namespace tavlo::test
