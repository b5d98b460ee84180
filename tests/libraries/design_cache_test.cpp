#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTimeZone>

#include "foundation/app_folders.h"
#include "foundation/service_settings.h"
#include "libraries/designsystem/design_cache_paths.h"
#include "libraries/designsystem/design_caches.h"
#include "libraries/designsystem/lib_data.h"
#include "support/design_service_stand_in.h"
#include "support/fake_user_manager.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

using test::StandInReply;

// Every file below a folder with its bytes.
QMap<QString, QByteArray> Listing(const QString& folder) {
  // QMap orders by path, so two listings compare directly and keys() is sorted; QDir::Hidden lets
  // left-over temporary files show up.
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[path] = test::ReadFileBytes(path);
  }
  return files;
}

struct Delivery {
  int calls = 0;
  QString file, thumb;
  // The lambda holds this, so the Delivery has to stay alive and in place until its task has
  // called back or been dropped.
  TCacheCallBack Callback() {
    return [this](const QString& f, const QString& t) {
      ++calls;
      file = f;
      thumb = t;
    };
  }
};

class DesignCacheTest : public testing::Test {
 protected:
  void SetUp() override {
    users.LogIn(QStringLiteral("ann@example.com"));
    // ClearCacheByDelIDs takes no library, so the cache is told here which one it works on.
    TDesignImgCache::I().SetLibID(QStringLiteral("lib1"));
  }
  void TearDown() override {
    // Both singletons hold state, so they go while the members server and users still exist.
    TDownloadQueue::DisposeOf();
    TDesignImgCache::DisposeOf();
  }
  std::unique_ptr<TLibData> Library(const QString& json) {
    auto lib = std::make_unique<TLibData>();
    lib->Parse(TDesignJson::parse(json.toStdString()));
    return lib;
  }

  test::FakeUserManager users;
  test::ServiceStandIn server;
  // Built from server, so it has to be declared after it.
  test::DesignServiceStandIn service{server};
};

TEST_F(DesignCacheTest, CacheRootIsOneFolderPerAccount) {
  users.LogIn(QStringLiteral("a?>>@x.io"));  // Base64 with "/"
  const QString root = GetPluginCachePath();
  EXPECT_TRUE(root.startsWith(GetTavloPath() + QStringLiteral("/plugin/")));
  // Counting slashes shows that the account adds exactly one folder level; a "/" kept in the name
  // would give one more than the placeholder x.
  EXPECT_EQ(root.count(u'/'), (GetTavloPath() + QStringLiteral("/plugin/x/")).count(u'/'));
  // Identifiers that could climb, nest or start at the root give an empty path, as do an empty one
  // and one with a space.
  for (const char* bad : {"..", "../x", "a/b", "", "a b", "/abs"}) EXPECT_TRUE(GetLibCachePath(QString::fromLatin1(bad)).isEmpty()) << bad;
  EXPECT_EQ(GetLibCachePath(QStringLiteral("5f1e-A_9")), root + QStringLiteral("5f1e-A_9/"));
  users.LogOut();
  EXPECT_TRUE(GetPluginCachePath().isEmpty());
}

TEST_F(DesignCacheTest, QueueRunsTasksOneAfterAnotherAndForgetsFreedOwners) {
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    service.StoreFile(QString::fromLatin1(name), QByteArray(name));
    StandInReply held = StandInReply::Text(QByteArray(name), "image/png");
    // A held reply keeps its download running until ReleaseHeldReplies, so the queue can be
    // inspected between tasks.
    held.held = true;
    server.SetReply(QStringLiteral("/files/") + QString::fromLatin1(name), held);
  }
  const QString folder = GetLibCachePath(QStringLiteral("lib1"));
  // On the heap, so that this owner can be destroyed while its download is running.
  auto first = std::make_unique<QObject>();
  QObject second, third;
  Delivery d1, d2, d3;
  QStringList order;
  TDownloadQueue& queue = TDownloadQueue::I();
  queue.Post(first.get(), folder + QStringLiteral("a.png"), QString(), service.FileURL(QStringLiteral("a.png")), QString(), d1.Callback());
  queue.Post(&second, folder + QStringLiteral("b.png"), QString(), service.FileURL(QStringLiteral("b.png")), QString(),
             [&](const QString& f, const QString& t) { order << QStringLiteral("b"); d2.Callback()(f, t); });
  queue.Post(&third, folder + QStringLiteral("c.png"), QString(), service.FileURL(QStringLiteral("c.png")), QString(),
             [&](const QString& f, const QString& t) { order << QStringLiteral("c"); d3.Callback()(f, t); });
  // A task without an owner is refused and does not count: two tasks are waiting below, not three.
  EXPECT_THROW(queue.Post(nullptr, folder + QStringLiteral("d.png"), {}, service.FileURL(QStringLiteral("a.png")), {}, {}),
               std::exception);

  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_EQ(queue.RunningCount(), 1);
  EXPECT_EQ(queue.WaitingCount(), 2);
  first.reset();  // the tile of the first task goes away during its download
  server.ReleaseHeldReplies();
  // The second request shows that the queue moves on although the first owner is gone.
  ASSERT_TRUE(test::WaitUntil([&] { return server.Requests().size() == 2; }));
  EXPECT_EQ(server.Requests()[1].path, QStringLiteral("/files/b.png"));
  EXPECT_EQ(d2.calls, 0);
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] { return server.Requests().size() == 3; }));
  EXPECT_EQ(d2.calls, 1);
  server.ReleaseHeldReplies();
  ASSERT_TRUE(test::WaitUntil([&] { return d3.calls == 1; }));
  // The freed owner's callback was dropped, not just delayed: the later tasks have all been
  // delivered by now.
  EXPECT_EQ(d1.calls, 0);
  EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
  EXPECT_EQ(test::ReadFileBytes(d3.file), QByteArray("c.png"));
  EXPECT_FALSE(queue.IsRunning());
}

TEST_F(DesignCacheTest, PictureIsFetchedOnceThenServedFromTheCache) {
  const QString url = service.StoreFile(QStringLiteral("p1.png"), "PNG-bytes");
  // Picture and thumbnail share one address, and the checks below expect a single request to serve
  // both paths.
  auto lib = Library(QStringLiteral(R"({"_id":"lib1","image":[{"_id":"s","items":[
      {"_id":"p1","URL":"%1","thumbURL":"%1"}]}]})").arg(url));
  auto* pic = dynamic_cast<TBitmapResData*>(lib->GetEntity(TEntityType::rtImage)->GetSection("s")->GetResource("p1"));
  ASSERT_NE(pic, nullptr);
  QObject tile;
  Delivery d;
  TDesignImgCache::I().QueryImageCache(&tile, *pic, d.Callback());
  ASSERT_TRUE(test::WaitUntil([&] { return d.calls == 1; }));
  EXPECT_EQ(service.Calls(QString()).size(), 0);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/files/p1.png")).size(), 1);
  EXPECT_EQ(d.file, GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("p1.png"));
  EXPECT_EQ(d.thumb, GetThumbCachePath(QStringLiteral("lib1")) + QStringLiteral("p1.png"));
  EXPECT_EQ(test::ReadFileBytes(d.file), QByteArray("PNG-bytes"));

  // Up to date: at once, without a request; the thumbnail is the file itself then.
  pic->FNeedUpdate = false;
  Delivery again;
  TDesignImgCache::I().QueryImageCache(&tile, *pic, again.Callback());
  // No wait here: with a current file the callback has already run when QueryImageCache returns.
  EXPECT_EQ(again.calls, 1);
  EXPECT_EQ(again.file, d.file);
  EXPECT_EQ(server.RequestsTo(QStringLiteral("/files/p1.png")).size(), 1);
}

TEST_F(DesignCacheTest, DownloadCutShortLeavesNoFileAndIsFetchedNextTime) {
  const QString target = GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("cut.png");
  QString url;
  {
    // A server of its own, so it can be destroyed mid-download without disturbing the fixture's.
    auto peer = std::make_unique<test::ServiceStandIn>();
    StandInReply cut = StandInReply::Text(QByteArray(4096, 'z'), "image/png");
    cut.held = true;
    // With two pieces and the reply held, one piece stays back, which HeldPieces confirms before
    // the peer is dropped.
    cut.pieces = 2;
    peer->SetReply(QStringLiteral("/cut.png"), cut);
    url = peer->BaseURL() + QStringLiteral("/cut.png");
    QObject tile;
    Delivery d;
    TDownloadQueue::I().Post(&tile, target, QString(), url, QString(), d.Callback());
    ASSERT_TRUE(peer->WaitForRequests(1));
    ASSERT_TRUE(test::WaitUntil([&] { return peer->HeldPieces() == 1; }));
    peer.reset();  // the peer goes away half-way
    // A failed download still calls back once, so a waiting tile is not left hanging.
    ASSERT_TRUE(test::WaitUntil([&] { return d.calls == 1; }));
  }
  EXPECT_FALSE(QFile::exists(target));
  // The listing includes hidden files and subfolders, so a partial file under another name would
  // also fail this.
  EXPECT_TRUE(Listing(GetLibCachePath(QStringLiteral("lib1"))).isEmpty());

  // Next show: missing, so fetched again.
  TImageResData res(TResDataType::dtPNG);
  res.FFileName = target;
  res.FURL = service.StoreFile(QStringLiteral("cut.png"), "whole");
  // Marked as current, so the missing file alone is the reason to fetch.
  res.FNeedUpdate = false;
  QObject tile;
  Delivery d;
  TDesignImgCache::I().QueryImageCache(&tile, res, d.Callback());
  ASSERT_TRUE(test::WaitUntil([&] { return d.calls == 1; }));
  EXPECT_EQ(test::ReadFileBytes(target), QByteArray("whole"));
}

TEST_F(DesignCacheTest, ComparingMarksChangedAndCollectsVanishedResources) {
  auto oldLib = Library(QStringLiteral(R"({"_id":"lib1",
    "icon":[{"_id":"s1","items":[{"_id":"same","URL":"http://h/a.png"},{"_id":"moved","URL":"http://h/b.png"},
                                  {"_id":"gone","URL":"http://h/c.png"},{"_id":"kind","URL":"http://h/d.png"}]},
            {"_id":"s2","items":[{"_id":"lost","URL":"http://h/e.png"}]}],
    "color":[{"_id":"c","items":[{"_id":"col","value":"#FFFFFF"}]}]})"));
  auto newLib = Library(QStringLiteral(R"({"_id":"lib1",
    "icon":[{"_id":"s1","items":[{"_id":"same","URL":"http://h/a.png"},{"_id":"moved","URL":"http://h/b2.png"},
                                  {"_id":"kind","URL":"http://h/d.svg"},{"_id":"fresh","URL":"http://h/f.png"}]}],
    "color":[]})"));
  QStringList ids;
  CompareLibData(oldLib.get(), newLib.get(), ids);
  // gone left a section that still exists, lost went with its whole section s2. The colour col
  // vanished as well but is not collected.
  EXPECT_EQ(ids, (QStringList{QStringLiteral("gone"), QStringLiteral("lost")}));
  TSectionData* s1 = newLib->GetEntity(TEntityType::rtIcon)->GetSection("s1");
  struct Expect {
    const char* id;
    bool needUpdate;
  } expects[] = {{"same", false}, {"moved", true}, {"kind", true}, {"fresh", true}};
  for (const Expect& e : expects) {
    // same keeps its URL and needs nothing; moved has a new URL, kind changes from d.png to d.svg,
    // and fresh has no old counterpart.
    EXPECT_EQ(dynamic_cast<TImageResData*>(s1->GetResource(QString::fromLatin1(e.id)))->FNeedUpdate, e.needUpdate) << e.id;
  }
  QStringList none;
  auto other = Library(QStringLiteral(R"({"_id":"lib2"})"));
  // With different library identifiers, or no old library, no resource counts as vanished.
  CompareLibData(oldLib.get(), other.get(), none);
  CompareLibData(nullptr, newLib.get(), none);
  EXPECT_TRUE(none.isEmpty());
  ResetNeedUpdate(newLib.get());
  EXPECT_FALSE(dynamic_cast<TImageResData*>(s1->GetResource("fresh"))->FNeedUpdate);

  // The files of vanished resources go; the others stay.
  const QString lib = GetLibCachePath(QStringLiteral("lib1"));
  // One identifier can have files in the library folder, in thumb and in component, with differing
  // extensions; all three named gone have to go.
  for (const QString& f : {lib + QStringLiteral("gone.png"), lib + QStringLiteral("thumb/gone.jpg"),
                           lib + QStringLiteral("component/gone.zip"), lib + QStringLiteral("same.png")}) {
    test::WriteFileBytes(f, "x");
  }
  // From the thumb folder, "../same" would lead to same.png one level up; such an identifier must
  // delete nothing.
  TDesignImgCache::I().ClearCacheByDelIDs(ids + QStringList{QStringLiteral("../same")});
  EXPECT_EQ(Listing(lib).keys(), QStringList{lib + QStringLiteral("same.png")});
}

TEST_F(DesignCacheTest, IndexRoundTripAndVanishedLibraries) {
  TDesignResourceCache cache;
  cache.SetLibs({{QStringLiteral("lib1"), QStringLiteral("Brand"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), false},
                 {QStringLiteral("lib2"), QString::fromUtf8("Größe"), QDateTime(), false}});
  cache.SetSelectedLib(Library(QStringLiteral(R"({"_id":"lib2","name":"Größe","color":[{"_id":"s","items":[{"_id":"c","value":"#102030"}]}]})")));
  cache.SetSelectedType(TEntityType::rtFontStyle);
  cache.SaveLibs();
  cache.SaveLib();
  test::WriteFileBytes(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("p.png"), "x");

  // Python's json reads both files.
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"), QStringLiteral("import json,sys\n"
                                                     "i=json.load(open(sys.argv[1]))\n"
                                                     "l=json.load(open(sys.argv[2]))\n"
                                                     "print(i['lastSelectedID'],i['selectedEntity'],len(i['libs']),i['libs'][1]['name'],"
                                                     "l['_id'],l['color'][0]['items'][0]['value'])"),
                GetIndexFileName(), GetLibCachePath(QStringLiteral("lib2")) + QStringLiteral("index.json")});
  ASSERT_TRUE(python.waitForFinished(test::kGenerousWaitMs));
  // The colour given as #102030 is written with its alpha in front, as #FF102030.
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
            QString::fromUtf8("lib2 rtFontStyle 2 Größe lib2 #FF102030"));

  TDesignResourceCache loaded;
  loaded.Load();
  ASSERT_EQ(loaded.Libs().size(), 2);
  EXPECT_EQ(loaded.Libs()[0].UpdateAt, QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
  // lib2 was passed in unchecked; it comes back checked as the selected library.
  EXPECT_TRUE(loaded.Libs()[1].IsChecked);
  EXPECT_EQ(loaded.SelectedType(), TEntityType::rtFontStyle);
  ASSERT_NE(loaded.SelectedLib(), nullptr);
  EXPECT_EQ(loaded.SelectedLib()->FName, QString::fromUtf8("Größe"));

  // lib1 is gone on the service: its folder goes; an identifier naming a way out deletes nothing.
  const QString outside = GetTavloPath() + QStringLiteral("/keep.txt");
  test::WriteFileBytes(outside, "keep");
  const auto before = Listing(GetTavloPath());
  // The first call drops lib1 and brings in "..", the second drops ".." again; deleting a folder
  // for it as for lib1 would reach above the account's cache.
  loaded.SetLibs({{QStringLiteral("lib2"), QString(), QDateTime(), true}, {QStringLiteral(".."), QString(), QDateTime(), false}});
  loaded.SetLibs({{QStringLiteral("lib2"), QString(), QDateTime(), true}});
  EXPECT_FALSE(QDir(GetLibCachePath(QStringLiteral("lib1"))).exists());
  auto after = Listing(GetTavloPath());
  auto expected = before;
  expected.remove(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("p.png"));
  // Bytes are compared too, so the loss of p.png is the one change allowed: SetLibs leaves the
  // saved index files as they were.
  EXPECT_EQ(after, expected);
}

TEST_F(DesignCacheTest, ServiceRepliesNeverChooseLocalPaths) {
  const QString outsideFile = GetTavloPath() + QStringLiteral("/victim.txt");
  test::WriteFileBytes(outsideFile, "mine");
  const auto before = Listing(GetTavloPath());
  auto lib = Library(QStringLiteral(R"({"_id":"lib1",
    "component":[{"_id":"s","items":[
      {"_id":"k1","source":"tavlo","URL":"http://h/k.png","file":"%1","sourceFileName":"../../y.zip","thumbFile":"/etc/passwd"},
      {"_id":"../../x","source":"tavlo","URL":"http://h/x.png"}]}]})").arg(outsideFile));
  TSectionData* s = lib->GetEntity(TEntityType::rtComponent)->GetSection("s");
  auto* k1 = dynamic_cast<TComResData*>(s->GetResource("k1"));
  ASSERT_NE(k1, nullptr);
  // Local names are built from the library and resource identifiers, with .png as in the URL; the
  // reply's file, sourceFileName and thumbFile have no say.
  EXPECT_EQ(k1->FFileName, GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.png"));
  EXPECT_EQ(k1->FSourceFileName, GetComponentCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.zip"));
  EXPECT_EQ(k1->FThumbFile, GetThumbCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.png"));
  auto* x = dynamic_cast<TComResData*>(s->GetResource("../../x"));
  ASSERT_NE(x, nullptr);
  // A resource whose identifier is no plain name stays in the library but gets no local paths.
  EXPECT_TRUE(x->FFileName.isEmpty() && x->FSourceFileName.isEmpty() && x->FThumbFile.isEmpty());

  // The cache file may keep its own paths, inside the cache only.
  TDesignResourceCache cache;
  cache.SetSelectedLib(std::move(lib));
  cache.SaveLib();
  QString text = QString::fromUtf8(test::ReadFileBytes(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("index.json")));
  // Puts a path outside the cache into the saved index; loading still succeeds and falls back to
  // the derived path of k1.zip.
  text.replace(GetComponentCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.zip"), outsideFile);
  test::WriteFileBytes(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("index.json"), text.toUtf8());
  ASSERT_TRUE(cache.LoadLib(QStringLiteral("lib1")));
  auto* cached = dynamic_cast<TComResData*>(
      cache.SelectedLib()->GetEntity(TEntityType::rtComponent)->GetSection("s")->GetResource("k1"));
  EXPECT_EQ(cached->FSourceFileName, GetComponentCachePath(QStringLiteral("lib1")) + QStringLiteral("k1.zip"));

  QObject tile;
  Delivery d;
  TDesignImgCache::I().QueryComCache(&tile, *x, d.Callback());
  TDesignImgCache::I().ClearCacheByDelIDs({QStringLiteral("../../x"), QStringLiteral("..")});
  EXPECT_EQ(d.calls, 1);
  auto after = Listing(GetTavloPath());
  // SaveLib added index.json, so it is taken out; the rest, victim.txt included, has to match byte
  // for byte.
  after.remove(GetLibCachePath(QStringLiteral("lib1")) + QStringLiteral("index.json"));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tavlo
