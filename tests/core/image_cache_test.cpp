/*
 * Checks that TFeskImageCache shares pictures by file content and counts the references to them.
 * Each successful GetBitmap adds a reference that a DecrementReference must give back, and the
 * entry goes away with the last one. The tests cover copies of a file, failed loads, pointers the
 * cache does not know and loads from several threads at once.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QThread>
#include <atomic>
#include <vector>

#include "core/image_cache.h"
#include "support/test_environment.h"

namespace tavlo {
namespace {

QString WritePng(const QString& folder, const QString& name, QRgb colour) {
  QImage image(8, 6, QImage::Format_ARGB32);
  image.fill(colour);
  const QString path = folder + "/" + name;
  // A failed save is reported without leaving, since the fatal ASSERT form cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

TEST(ImageCache, EqualContentSharesOnePicture) {
  const QString folder = test::MakeTempFolder();
  const QString a = WritePng(folder, "a.png", qRgb(255, 0, 0));
  // The same bytes under another path, so a cache keyed by path would give two pictures.
  const QString b = folder + "/copy of a.png";
  ASSERT_TRUE(QFile::copy(a, b));
  const QString other = WritePng(folder, "other.png", qRgb(0, 0, 255));

  TFeskImageCache cache;
  const QImage* first = cache.GetBitmap(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->size(), QSize(8, 6));
  const QImage* second = cache.GetBitmap(b);
  EXPECT_EQ(second, first);
  EXPECT_EQ(cache.ReferenceCount(first), 2);
  const QImage* blue = cache.GetBitmap(other);
  ASSERT_NE(blue, nullptr);
  EXPECT_NE(blue, first);
  EXPECT_EQ(cache.Count(), 2);

  // second and first are the same pointer, so the count goes from 2 to 1 here and to 0 with the
  // next release.
  cache.DecrementReference(second);
  EXPECT_EQ(cache.ReferenceCount(first), 1);
  EXPECT_EQ(first->pixel(0, 0), qRgb(255, 0, 0));  // still alive
  cache.DecrementReference(first);
  // From here on first serves only as a lookup key; its pixels must not be read after the last
  // release.
  EXPECT_EQ(cache.ReferenceCount(first), 0);
  EXPECT_EQ(cache.Count(), 1);

  // A fresh load after the last release decodes again.
  const QImage* again = cache.GetBitmap(a);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(cache.ReferenceCount(again), 1);
}

TEST(ImageCache, FailuresAnswerNullAndCountNothing) {
  const QString folder = test::MakeTempFolder();
  // The name says PNG but the content does not, so this fails in decoding, not in finding the
  // file.
  QFile text(folder + "/notes.png");
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a picture");
  text.close();
  const QString good = WritePng(folder, "good.png", qRgb(1, 2, 3));

  TFeskImageCache cache;
  const QImage* held = cache.GetBitmap(good);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(cache.GetBitmap(folder + "/missing.png"), nullptr);
  EXPECT_EQ(cache.GetBitmap(text.fileName()), nullptr);
  EXPECT_EQ(cache.GetBitmap(folder), nullptr);
  EXPECT_EQ(cache.GetBitmap(QString()), nullptr);
  EXPECT_EQ(cache.GetBitmapByMD5("00000000000000000000000000000000"), nullptr);
  EXPECT_EQ(cache.Count(), 1);
  // None of the failed requests disturbed the picture already held.
  EXPECT_EQ(cache.ReferenceCount(held), 1);

  QImage stranger(2, 2, QImage::Format_ARGB32);
  cache.DecrementReference(&stranger);
  cache.DecrementReference(nullptr);
  EXPECT_EQ(cache.ReferenceCount(held), 1);
}

TEST(ImageCache, ConcurrentLoadsShareOnePicture) {
  const QString folder = test::MakeTempFolder();
  const QString path = WritePng(folder, "shared.png", qRgb(9, 9, 9));
  TFeskImageCache cache;
  constexpr int kThreads = 8;
  // Sized before the threads start, so each one writes its own element and the vector never
  // reallocates under them.
  std::vector<const QImage*> results(kThreads, nullptr);
  std::vector<QThread*> threads;
  for (int i = 0; i < kThreads; ++i) {
    // The index is captured by value because the loop goes on changing it. The cache, path and
    // results are captured by reference and must outlive the threads, hence the wait below.
    threads.push_back(QThread::create([&, i] { results[i] = cache.GetBitmap(path); }));
    threads.back()->start();
  }
  for (QThread* t : threads) {
    ASSERT_TRUE(t->wait(10000));
    delete t;
  }
  ASSERT_NE(results[0], nullptr);
  for (const QImage* r : results) EXPECT_EQ(r, results[0]);
  // Eight loads give eight references to a single entry, whichever thread came first.
  EXPECT_EQ(cache.ReferenceCount(results[0]), kThreads);
  EXPECT_EQ(cache.Count(), 1);
}

}  // namespace
}  // namespace tavlo
