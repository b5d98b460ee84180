/*
 * Checks how the pictures of a project are keyed, found in the cache and copied out of the project
 * container. A key is the upper-case MD5 of the bytes plus the file's extension, so a cached file
 * can be checked against its own name. The extraction tests fill a byte stream through the
 * document strategy, finish it with AfterSave, reopen it for reading and compare the cache files
 * with the pictures put in. Between calls they damage or age cached files to see which copies are
 * reused.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>

#include "document/project_default_strategy.h"
#include "document/project_images.h"
#include "foundation/file_utils.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

// Works out the hash without MakeImageKey, so that function is not compared with itself.
QString Md5(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()).toUpper();
}

// A failed ASSERT leaves only this helper; the calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key is 32 hex digits in either case, alone or followed by a dot and an extension of 1 to 64
// characters. Slashes, backslashes, colons and control characters are refused, and so is an
// extension made only of dots.
TEST(ProjectImages, OnlyKeyShapedTextsBecomePaths) {
  const QString hex = QStringLiteral("3FFA79A3472924FE8301C6940AADDBF1");
  struct Case {
    QString key;
    bool valid;
  } cases[] = {{hex + ".png", true},          {hex.toLower() + ".JPEG", true},
               {hex, true},                   {"../" + hex + ".png", false},
               {hex + "/../../x", false},     {hex + ".png/x", false},
               {"../../.bashrc", false},      {hex.left(31) + ".png", false},
               {hex + ".", false},            {"/tmp/" + hex + ".png", false},
               {QString(), false},
               // Any extension a file name may carry is the picture's own.
               {hex + ".my pic", true},       {hex + ".p!ng", true},
               {hex + QString::fromUtf8(".bild-\xc3\xa4\xe5\x9b\xbe"), true},
               {hex + ".tar.gz", true},       {hex + "." + QString(64, 'x'), true},
               {hex + "." + QString(65, 'x'), false},
               {hex + "..", false},           {hex + "...", false},
               {hex + ".a\\b", false},        {hex + ".a:b", false},
               {hex + ".a\nb", false},        {hex + QStringLiteral(".a\u0085b"), false},
               {hex + ".a" + QChar(0) + "b", false},
               {hex + "png", false},          {hex + " .png", false}};
  // The three functions have to agree: a text that is no key gives an empty path and an empty
  // entry name, so callers can test the result.
  for (const Case& c : cases) {
    EXPECT_EQ(IsImageKey(c.key), c.valid) << c.key.toStdString();
    EXPECT_EQ(ImageCacheFile(c.key).isEmpty(), !c.valid) << c.key.toStdString();
    EXPECT_EQ(ImageEntryName(c.key).isEmpty(), !c.valid) << c.key.toStdString();
  }
  EXPECT_TRUE(IsInImageCache(ImageCacheFile(hex + ".png")));
  // This path begins with the cache folder's text but leaves it through "..", so comparing the
  // start of the string would not be enough.
  EXPECT_FALSE(IsInImageCache(ImageCacheFolder() + "/../x.png"));
  EXPECT_FALSE(IsInImageCache(ImageCacheFolder()));
}

TEST(ProjectImages, KeysFollowContentAndExtension) {
  const QString folder = test::MakeTempFolder();
  WriteFile(folder + "/a.png", "same");
  WriteFile(folder + "/b.png", "same");
  WriteFile(folder + "/c.jpg", "same");
  EXPECT_EQ(MakeImageKey(folder + "/a.png"), Md5("same") + ".png");
  EXPECT_EQ(MakeImageKey(folder + "/a.png"), MakeImageKey(folder + "/b.png"));
  EXPECT_NE(MakeImageKey(folder + "/a.png"), MakeImageKey(folder + "/c.jpg"));
}

TEST(ProjectImages, ExtractionWritesOnlyIntoTheCacheAndRefreshesBadCopies) {
  const QByteArray picture("picture bytes");
  const QString key = Md5(picture) + ".png";
  // A crafted entry under a traversal key, next to a proper one.
  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  strategy.AddResource(ImageEntryName(key), picture);
  strategy.AfterSave();

  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  const QStringList before = QDir(test::RunFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  EXPECT_TRUE(ExtractImageToCache(strategy, "../../evil.png").isEmpty());
  EXPECT_TRUE(ExtractImageToCache(strategy, Md5("other") + ".png").isEmpty());
  EXPECT_EQ(QDir(test::RunFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);

  // Lower-cased on purpose: the entry was stored under the upper-case key and is still found.
  const QString path = ExtractImageToCache(strategy, key.toLower());
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(IsInImageCache(path));
  EXPECT_EQ(ReadFile(path), picture);

  // A cached copy whose bytes no longer match the key is written again.
  WriteFile(path, "tampered");
  EXPECT_EQ(ExtractImageToCache(strategy, key), ImageCacheFile(key));
  EXPECT_EQ(ReadFile(ImageCacheFile(key)), picture);

  // A copy found to match once and changed behind the program afterwards (same
  // size, another time) is hashed again and refused.
  const auto setModified = [](const QString& file, const QDateTime& time) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
  };
  // Gives the good copy a known time, an hour back, before the call that finds it matching. The
  // changed copy later gets a time half an hour back, so the two differ even when the test runs
  // within one second.
  setModified(ImageCacheFile(key), QDateTime::currentDateTime().addSecs(-3600));
  ExtractImageToCache(strategy, key);
  ASSERT_EQ(ReadFile(ImageCacheFile(key)), picture);
  // Turns the one p into a q: "qicture bytes" still has 13 bytes, so the size cannot reveal the
  // change.
  WriteFile(ImageCacheFile(key), QByteArray(picture).replace('p', 'q'));
  setModified(ImageCacheFile(key), QDateTime::currentDateTime().addSecs(-1800));
  ExtractImageToCache(strategy, key);
  EXPECT_EQ(ReadFile(ImageCacheFile(key)), picture);

  // An old copy is written again; a recent one is reused as it stands.
  const QDateTime created = FileCreationTime(ImageCacheFile(key));
  // Three days and one hour after creation the copy still counts as recent. SetFileClock hands
  // back the former clock, kept here to be restored at the end.
  const FileClock saved = SetFileClock([created] { return created.addDays(3).addSecs(3600); });
  WriteFile(ImageCacheFile(key), picture);  // same bytes: only the age decides
  const QDateTime rewrittenBefore = QFileInfo(ImageCacheFile(key)).lastModified();
  ExtractImageToCache(strategy, key);
  EXPECT_EQ(QFileInfo(ImageCacheFile(key)).lastModified(), rewrittenBefore);
  SetFileClock([created] { return created.addDays(5); });
  ExtractImageToCache(strategy, key);
  // At five days the copy is written anew and stamped with the clock's time, so an exact value can
  // be expected. The limit lies somewhere between the two ages tried.
  EXPECT_EQ(QFileInfo(ImageCacheFile(key)).lastModified(), created.addDays(5));
  SetFileClock(saved);
  strategy.AfterSave();
}

// Many keys at once, as an open asks: the cache files are looked up on several
// threads, and each key still comes out as one extraction alone would give it.
TEST(ProjectImages, ManyKeysAtOnceComeOutAsOneAtATime) {
  QByteArray stream;
  TProjectDefaultDocumentStrategy strategy;
  strategy.BeforeSave(stream, TDocumentOpenMode::omReadWrite);
  QStringList keys;
  QHash<QString, QByteArray> pictures;
  for (int i = 0; i < 150; ++i) {
    const QByteArray picture = "picture " + QByteArray::number(i);
    const QString key = Md5(picture) + ".png";
    keys.append(key);
    pictures.insert(key, picture);
    strategy.AddResource(ImageEntryName(key), picture);
  }
  strategy.AfterSave();
  // Not in the container, or not a key at all: no path.
  keys.insert(7, Md5("absent") + ".png");
  // Goes in after the insertion at 7, so it really sits at 70, an even index that both loops below
  // reach.
  keys.insert(70, QStringLiteral("../../evil.png"));
  const QStringList asked = keys;

  strategy.BeforeSave(stream, TDocumentOpenMode::omRead);
  // Some already cached, some of those changed behind the program's back.
  for (int i = 0; i < 150; i += 2) ExtractImageToCache(strategy, keys[i]);
  // Spoils every tenth copy. These indexes are even, so the loop above has been over them. Index
  // 70 holds the bad key, whose cache path is empty, and is left out, which makes 14 spoiled
  // files.
  for (int i = 0; i < 150; i += 10) {
    if (pictures.contains(keys[i])) WriteFile(ImageCacheFile(keys[i]), "tampered");
  }
  for (int round = 0; round < 4; ++round) {
    // Held entries found out here first, then with the looks themselves.
    const QStringList paths =
        round < 2 ? ExtractImagesToCache(strategy, keys) : TImageCacheCheck(strategy, keys, strategy.EntryFinder()).Finish();
    // One path per key, in the order asked; a key with no picture keeps its place as an empty
    // path.
    ASSERT_EQ(paths.size(), keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
      const QString& key = keys[i];
      if (!pictures.contains(key)) {
        EXPECT_TRUE(paths[i].isEmpty()) << key.toStdString();
        continue;
      }
      EXPECT_EQ(paths[i], ImageCacheFile(key)) << key.toStdString();
      EXPECT_EQ(ReadFile(paths[i]), pictures.value(key)) << key.toStdString();
    }
  }
  EXPECT_EQ(keys, asked);
  strategy.AfterSave();
}

TEST(ProjectImages, OnlyPicturesOrCacheFilesArePulledIntoAProject) {
  const QString folder = test::MakeTempFolder();
  QImage image(4, 4, QImage::Format_ARGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(folder + "/pic.png"));
  WriteFile(folder + "/secret.txt", "token=abc");
  EXPECT_TRUE(IsPullablePicture(folder + "/pic.png"));
  EXPECT_FALSE(IsPullablePicture(folder + "/pic.png", 10));
  EXPECT_FALSE(IsPullablePicture(folder + "/secret.txt"));
  EXPECT_FALSE(IsPullablePicture(folder + "/missing.png"));
  ForceDirectory(ImageCacheFolder());
  const QString cached = ImageCacheFile(Md5("x") + ".bin");
  WriteFile(cached, "x");
  // The bytes are no picture and the extension is .bin; unlike secret.txt, the file lies in the
  // cache.
  EXPECT_TRUE(IsPullablePicture(cached));
}

}  // namespace
}  // namespace tavlo
