/*
 * Checks the picture cache that TFeskCacheManager keeps in a folder: one file per page picture, an
 * Index.xml listing the entries, and extra files for component data. A counting adapter stands in
 * for the editor, so a test can tell a stored picture from a new render by the counters and by the
 * colour. The index is read when a manager is constructed and written by Save, so the tests build
 * a second manager on the same folder to act as a restart. Several tests write or alter the files
 * by hand between the two.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "editor/page_cache.h"
#include "foundation/cipher.h"

namespace tavlo {
namespace {

// Renders a plain picture whose colour follows the render count.
class TCountingAdapter : public ICacheAdapter {
 public:
  explicit TCountingAdapter(TFeskCacheManager* AManager) : FManager(AManager) {}
  TFeskPage* GetPage(const QString&) override { return nullptr; }
  std::unique_ptr<TFeskPageCache> SnapPageBitmap(const TFeskPageCacheQueryParameter& AQuery) override {
    ++Renders;
    // The entry must carry the query's key, because later lookups compare it with the key they ask
    // for.
    auto entry = std::make_unique<TFeskPageCache>(FManager, AQuery.FPageID);
    entry->FKey = AQuery.FKey;
    entry->Assign(AQuery);
    QImage picture(qRound(10 * AQuery.FScale), 8, QImage::Format_ARGB32_Premultiplied);
    // The red channel holds the number of the render, so a picture read back from disk tells which
    // render produced it.
    picture.fill(QColor::fromRgb(Renders, 0, 0));
    // A refused picture ends the render before AddCache, so no index entry is left without its
    // picture file.
    if (!entry->SetBitmap(picture)) return nullptr;
    FManager->AddCache(entry.get());
    return entry;
  }
  QImage SnapComBitmap(TFeskComCache* AComCache) override {
    ++ComRenders;
    // The id "missing" plays a component that cannot be drawn: the attempt is counted, but nothing
    // is stored.
    if (AComCache->FComID == "missing") return {};
    QImage picture(6, 4, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::blue);
    AComCache->SetBitmap(picture);
    return picture;
  }
  int Renders = 0;
  int ComRenders = 0;

 private:
  TFeskCacheManager* FManager;
};

// The key is passed in by hand because the counting adapter has no pages whose random code could
// supply it.
TFeskPageCacheQueryParameter Query(const QString& AID, const QString& AKey, float AScale = 1) {
  TFeskPageCacheQueryParameter q(AID);
  q.FKey = AKey;
  q.FScale = AScale;
  return q;
}

// A failed ASSERT in here returns only from this helper; the calling test is marked failed but
// goes on.
void WriteFile(const QString& APath, const QByteArray& ABytes) {
  QFile f(APath);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(ABytes);
}

class PageCacheTest : public ::testing::Test {
 protected:
  QTemporaryDir FRoot;
  // The cache folder lies two levels below the temporary root, so an id such as "../x" would still
  // land inside the root, where a test can look for it.
  QString Folder() const { return FRoot.filePath(QStringLiteral("cache/Image")); }
};

TEST_F(PageCacheTest, MissRendersHitReusesEditMissesAndIndexKeepsLatest) {
  TFeskCacheManager manager(Folder());
  TCountingAdapter adapter(&manager);
  manager.SetCacheAdapter(&adapter);

  auto q = Query("P1", "key0000001");
  auto first = manager.FindPageCache(q, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(adapter.Renders, 1);

  auto again = manager.FindPageCache(q, true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(adapter.Renders, 1);
  EXPECT_EQ(again->GetBitmap().pixelColor(0, 0).red(), 1);  // the stored picture, read from disk

  // Other shell fields still hit.
  auto shell = q;
  shell.FShellOS = TPageCacheShellOS::SoAndroid;
  shell.FShellDrawMode = TPageCacheShellDrawMode::SmWireframe;
  ASSERT_NE(manager.FindPageCache(shell, true), nullptr);
  EXPECT_EQ(adapter.Renders, 1);

  // An edit renews the random code.
  auto edited = Query("P1", "key0000002");
  ASSERT_NE(manager.FindPageCache(edited, true), nullptr);
  EXPECT_EQ(adapter.Renders, 2);
  EXPECT_EQ(manager.IndexEntry("P1")->FKey, "key0000002");

  // Scale 2 after 1 renders and keeps only scale 2.
  auto scaled = Query("P1", "key0000002", 2);
  auto big = manager.FindPageCache(scaled, true);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(adapter.Renders, 3);
  // The adapter draws 10 pixels per unit of scale, so scale 2 gives a width of 20.
  EXPECT_EQ(big->GetBitmap().width(), 20);
  EXPECT_EQ(manager.Count(), 1);
  EXPECT_EQ(manager.IndexEntry("P1")->FScale, 2.0f);
  // This asks for scale 1 under the same key. The index now holds scale 2 for the page, so it
  // misses, and with rendering off the stored entry is not replaced.
  EXPECT_EQ(manager.FindPageCache(edited, false), nullptr);

  // The index survives a restart and hits without rendering.
  manager.Save();
  // The constructor reads the index, so the Save above has to come first.
  TFeskCacheManager reread(Folder());
  TCountingAdapter adapter2(&reread);
  reread.SetCacheAdapter(&adapter2);
  EXPECT_EQ(reread.Version(), "1.5");
  auto hit = reread.FindPageCache(scaled, true);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(adapter2.Renders, 0);
  EXPECT_EQ(hit->GetBitmap().width(), 20);

  // A deleted image renders again.
  ASSERT_TRUE(QFile::remove(QDir(Folder()).filePath("P1")));
  // The index still lists P1 with the right key and scale, but without its file the entry counts
  // as a miss and is rendered once more.
  ASSERT_NE(reread.FindPageCache(scaled, true), nullptr);
  EXPECT_EQ(adapter2.Renders, 1);
}

// An index without a version or older than 1.4 empties the folder at construction. The parts of
// the version are compared as numbers: 1.10 is kept because 10 is above 4, although as text or as
// a decimal it would come before 1.4.
TEST_F(PageCacheTest, IndexVersionsDecideWhetherTheFolderIsKept) {
  struct Case {
    const char* root;
    bool kept;
  };
  const Case cases[] = {{"<Tavlo>", false},
                        {"<Tavlo version=\"1.3\">", false},
                        {"<Tavlo version=\"1.4\">", true},
                        {"<Tavlo version=\"1.5\">", true},
                        {"<Tavlo version=\"1.10\">", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    // Each case starts without a folder, so files from the case before cannot affect the result.
    QDir(Folder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(Folder()));
    WriteFile(QDir(Folder()).filePath("Index.xml"),
              QByteArray(c.root) + "<page ID=\"A\" key=\"k\" encrypt=\"False\"><parameter scale=\"1\"/></page></Tavlo>");
    WriteFile(QDir(Folder()).filePath("A"), "x");
    TFeskCacheManager manager(Folder());
    EXPECT_EQ(manager.Count(), c.kept ? 1 : 0);
    EXPECT_EQ(QFileInfo::exists(QDir(Folder()).filePath("A")), c.kept);
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
  }
}

TEST_F(PageCacheTest, IndexEntriesReadWithDefaultsAndFirstDuplicateWins) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  WriteFile(QDir(Folder()).filePath("Index.xml"),
            "<Tavlo version=\"1.5\">"
            "<page ID=\"A\" key=\"k1\"><parameter scale=\"2\" margin=\"(1,2,3,4)\"/></page>"
            "<page ID=\"A\" key=\"k2\" encrypt=\"False\"><parameter scale=\"3\"/></page>"
            "<page ID=\"B\" key=\"k3\" encrypt=\"False\"><parameter margin=\"bad\"/></page>"
            "<page ID=\"C\" key=\"k4\"/>"
            "</Tavlo>");
  TFeskCacheManager manager(Folder());
  EXPECT_EQ(manager.Count(), 2);  // C lacks its parameter element
  const auto* a = manager.IndexEntry("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->FKey, "k1");
  // A missing encrypt attribute reads as true. The second entry for A says False, so this also
  // shows that nothing of the duplicate was taken over.
  EXPECT_TRUE(a->FEncrypt);
  EXPECT_EQ(a->FMargin, QMarginsF(1, 2, 3, 4));
  const auto* b = manager.IndexEntry("B");
  ASSERT_NE(b, nullptr);
  // A margin that cannot be parsed becomes zero margins and a missing scale becomes 0; neither
  // makes the reader drop the entry.
  EXPECT_EQ(b->FMargin, QMarginsF());
  EXPECT_EQ(b->FScale, 0.0f);
}

TEST_F(PageCacheTest, LegacyEncipheredEntryIsAMissUnlessItsKeyDeciphersIt) {
  TFeskCacheManager manager(Folder());
  QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::blue);
  TFeskPageCache entry(&manager, "E");
  entry.FKey = "k";
  ASSERT_TRUE(entry.SetBitmap(picture));
  ASSERT_TRUE(manager.AddCache(&entry));
  // Turn the stored entry into a legacy enciphered one.
  QFile image(QDir(Folder()).filePath("E"));
  ASSERT_TRUE(image.open(QIODevice::ReadOnly));
  QByteArray cipher;
  ASSERT_TRUE(TDesUtil::EncryptBytes(image.readAll(), "Abcd1234", cipher));
  image.close();
  // The picture file now holds cipher bytes, while the index still calls it plain until the flag
  // is changed below.
  WriteFile(image.fileName(), cipher);
  manager.Save();
  QFile index(QDir(Folder()).filePath("Index.xml"));
  ASSERT_TRUE(index.open(QIODevice::ReadOnly));
  QByteArray text = index.readAll();
  index.close();
  // The flag is changed in the saved text after Save, which would otherwise write the plain value
  // over it, and before the second manager reads the index.
  text.replace("encrypt=\"False\"", "encrypt=\"True\"");
  WriteFile(index.fileName(), text);

  TFeskCacheManager reread(Folder());
  auto q = Query("E", "k");
  // No key and a wrong key both give a miss, and neither may delete the entry: the last lookup
  // with the right key reads the same file.
  EXPECT_EQ(reread.FindPageCache(q, false), nullptr);
  reread.SetLegacyKey("wrongkey");
  EXPECT_EQ(reread.FindPageCache(q, false), nullptr);
  reread.SetLegacyKey("Abcd1234");
  auto hit = reread.FindPageCache(q, false);
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->GetBitmap().pixelColor(1, 1), QColor(Qt::blue));
}

TEST_F(PageCacheTest, ComDataClaimWithoutComDataDeletesTheEntryFile) {
  TFeskCacheManager manager(Folder());
  TCountingAdapter adapter(&manager);
  manager.SetCacheAdapter(&adapter);
  auto q = Query("D", "k");
  q.FIncludeComData = true;
  ASSERT_NE(manager.FindPageCache(q, true), nullptr);
  ASSERT_NE(manager.FindPageCache(q, false), nullptr);
  const QString file = QDir(Folder()).filePath("D-cache.xml");
  // The file claims component data but has no component element. The lookup treats it as broken,
  // returns a miss and removes it.
  WriteFile(file, "<page ID=\"D\" key=\"k\" encrypt=\"False\"><parameter includeComData=\"True\"/></page>");
  EXPECT_EQ(manager.FindPageCache(q, false), nullptr);
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(PageCacheTest, FolderOverTheLimitIsEmptiedAtTheNextStart) {
  // The limit is inclusive: a folder of exactly kMaxFolderBytes stays, and one byte more empties
  // it. The file sits in a subfolder, so the sum has to include nested folders.
  for (qint64 size : {TFeskCacheManager::kMaxFolderBytes, TFeskCacheManager::kMaxFolderBytes + 1}) {
    SCOPED_TRACE(size);
    ASSERT_TRUE(QDir().mkpath(Folder() + "/sub"));
    QFile big(Folder() + "/sub/big");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_TRUE(big.resize(size));  // sparse: counts its length without using the disk
    big.close();
    // The size is checked in the constructor, before any lookup.
    TFeskCacheManager manager(Folder());
    EXPECT_EQ(QFileInfo::exists(big.fileName()), size == TFeskCacheManager::kMaxFolderBytes);
    EXPECT_TRUE(QFileInfo(Folder()).isDir());
    QDir(Folder()).removeRecursively();
  }
}

TEST_F(PageCacheTest, ComponentEntriesRoundTripAndRenderOnlyWhatIsMissing) {
  TFeskCacheManager manager(Folder());
  TCountingAdapter adapter(&manager);
  manager.SetCacheAdapter(&adapter);
  TFeskPageCache entry(&manager, "P1");
  entry.FKey = "key0000001";
  entry.FIncludeComData = true;
  // The pointer stays usable while more components are added, because the entry holds them through
  // smart pointers and a growing list does not move the objects.
  TFeskComCache* com = entry.AddComCache("C1");
  com->FBoundsRect = QRectF(10, 20, 30, 40);
  com->FZOrder = 3;
  com->FRemarkText = "a note & more";
  com->FExternalURL = "https://example.org/";
  com->FIsCommentCom = true;
  entry.AddComCache("missing");
  entry.AddComCache("../x");
  // The name joins page id, page key and component id, so a renewed key leads to other file names.
  // An id that is not fit for a file name gives an empty name instead.
  EXPECT_EQ(com->GetFileName(), "P1-key0000001-C1.png");
  EXPECT_TRUE(entry.ComCacheItems()[2]->GetFileName().isEmpty());

  // The adapter entry renders once; the picture file serves the next reader.
  EXPECT_EQ(com->GetSnapBitmap().size(), QSize(6, 4));
  EXPECT_EQ(adapter.ComRenders, 1);
  EXPECT_TRUE(QFileInfo(QDir(Folder()).filePath("P1-key0000001-C1.png")).isFile());
  EXPECT_TRUE(entry.ComCacheItems()[1]->GetSnapBitmap().isNull());
  entry.ComCacheItems()[2]->GetSnapBitmap();
  // Three attempts by now: C1, "missing" and "../x". The last one is drawn, but its picture cannot
  // be stored, so its FComBmpID stays empty and C1's file remains the only png.
  EXPECT_EQ(adapter.ComRenders, 3);
  EXPECT_TRUE(entry.ComCacheItems()[2]->FComBmpID.isEmpty());
  EXPECT_EQ(QDir(Folder()).entryList({"*.png"}, QDir::Files), QStringList{"P1-key0000001-C1.png"});
  ASSERT_TRUE(entry.SaveCacheFile());

  TFeskPageCache reread(&manager, "P1");
  // The reader gets the same key and component flag as the entry that was saved.
  reread.FKey = "key0000001";
  reread.FIncludeComData = true;
  ASSERT_TRUE(reread.LoadCacheFile());
  ASSERT_EQ(reread.ComCacheItems().size(), 3u);
  TFeskComCache* back = reread.ComCacheItems()[0].get();
  EXPECT_NE(dynamic_cast<TFeskComCacheAdapter*>(back), nullptr);
  EXPECT_EQ(back->FComID, "C1");
  EXPECT_EQ(back->FBoundsRect, QRectF(10, 20, 30, 40));
  EXPECT_EQ(back->FZOrder, 3);
  EXPECT_EQ(back->FRemarkText, "a note & more");
  EXPECT_EQ(back->FExternalURL, "https://example.org/");
  EXPECT_TRUE(back->FIsCommentCom);
  EXPECT_FALSE(back->FIsOverBoundsComment);
  EXPECT_EQ(back->GetBitmap().size(), QSize(6, 4));
  // C1's picture came from its file, so the count is still 3.
  EXPECT_EQ(adapter.ComRenders, 3);

  // Renewing the entry deletes the component pictures.
  reread.Update();
  EXPECT_TRUE(reread.ComCacheItems().empty());
  EXPECT_FALSE(QFileInfo(QDir(Folder()).filePath("P1-key0000001-C1.png")).exists());
}

// Ids with path steps, slashes or spaces, empty ids and overlong ids are refused by lookup,
// SetBitmap, AddCache and LoadCacheFile alike. The id becomes a file name, so this check keeps the
// cache inside its own folder.
TEST_F(PageCacheTest, IdsOutsideThePlainSetNeverTouchFiles) {
  ASSERT_TRUE(QDir().mkpath(Folder()));
  // Seen from the cache folder, "../x" is this file; its content shows whether a refused id was
  // written or deleted anyway.
  const QString outside = FRoot.filePath("cache/x");
  WriteFile(outside, "keep");
  TFeskCacheManager manager(Folder());
  TCountingAdapter adapter(&manager);
  manager.SetCacheAdapter(&adapter);
  for (const char* id : {"../x", "a/b", "", "x y", "..", "0123456789012345678901234567890123456789012345678901234567890123456789"}) {
    SCOPED_TRACE(id);
    auto q = Query(id, "k");
    // Rendering is allowed here, yet the adapter is not called: the id is refused before the
    // render, which the count of 0 below confirms.
    EXPECT_EQ(manager.FindPageCache(q, true), nullptr);
    TFeskPageCache entry(&manager, id);
    entry.FKey = "k";
    QImage picture(2, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    EXPECT_FALSE(entry.SetBitmap(picture));
    EXPECT_FALSE(manager.AddCache(&entry));
    EXPECT_FALSE(entry.LoadCacheFile());
  }
  EXPECT_EQ(adapter.Renders, 0);
  EXPECT_EQ(manager.Count(), 0);
  QFile kept(outside);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep");
  EXPECT_EQ(QDir(FRoot.filePath("cache")).entryList(QDir::Files), QStringList{"x"});
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace tavlo
