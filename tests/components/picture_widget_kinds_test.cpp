/*
 * Tests the GIF and cover flow components with picture files written into a temporary folder. The
 * GIF part covers the limits checked before a file is accepted, the alert for each refusal,
 * loading at paint time and playing in preview. The cover flow part checks how its background and
 * picture rectangles follow the component's size and scroll bar. The two kinds treat a missing
 * file differently: the GIF keeps its URL and tries again, the cover flow clears it.
 */
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include "components/basic/picture_widget_kinds.h"
#include "foundation/message_strs.h"
#include "more_kinds_test_support.h"
#include "support/gif_writer.h"

namespace tavlo::test {
namespace {

// The temporary folder belongs to the test object, so each test starts with an empty one and its
// files are removed afterwards.
class PictureWidgetKinds : public MoreKindsTest {
 protected:
  QString Gif(const QString& name, const TGifSpec& spec) {
    const QString path = QDir(dir.path()).filePath(name);
    EXPECT_TRUE(WriteGif(path, spec));
    return path;
  }
  // The texts of the alert CheckGifFile shows, which is closed at once.
  QStringList AlertTexts(const QString& file) {
    // CheckGifFile doesn't return while its alert is open, so a timer has to read and close the
    // alert from inside that wait.
    QStringList texts;
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      // The timer may fire before the alert is up; it then simply waits for the next tick.
      if (modal == nullptr) return;
      for (QLabel* label : modal->findChildren<QLabel*>()) texts << label->text();
      modal->close();
    });
    // Has to run before the check starts, or nothing would close the alert and the test would
    // hang.
    closer.start();
    QSize size;
    EXPECT_FALSE(TFeskGif::CheckGifFile(file, size));
    return texts;
  }
  QTemporaryDir dir;
};

// Both limits are inclusive: 512000 bytes, which is 500 * 1024, and 50 frames still pass, while
// one byte or one frame more is refused.
TEST_F(PictureWidgetKinds, TheGifCheckHoldsSizeAndFrameLimits) {
  struct Case {
    const char* name;
    TGifSpec spec;
    TGIFState state;
  };
  const QList<Case> cases{
      {"exact.gif", {{40, 30}, 3, {}, 512000}, TGIFState::gsNormal},
      {"over.gif", {{40, 30}, 3, {}, 512001}, TGIFState::gsFileSizeOut},
      {"fifty.gif", {{40, 30}, 50, QRect(0, 0, 2, 2), 0}, TGIFState::gsNormal},
      {"fiftyone.gif", {{40, 30}, 51, QRect(0, 0, 2, 2), 0}, TGIFState::gsCountOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Gif(QString::fromLatin1(c.name), c.spec);
    // A spec with 0 total bytes asks for no particular file size, so there is nothing to compare.
    if (c.spec.TotalBytes > 0) {
      EXPECT_EQ(QFileInfo(path).size(), c.spec.TotalBytes);
    }
    // A size that no test file has, so an untouched output can be told from a written one.
    QSize size(7, 7);
    EXPECT_EQ(TFeskGif::ValidateGIF(path, size), c.state);
    if (c.state == TGIFState::gsNormal) {
      EXPECT_EQ(size, QSize(40, 30));
    }
  }
  QSize size(7, 7);
  EXPECT_EQ(TFeskGif::ValidateGIF(QDir(dir.path()).filePath("missing.gif"), size), TGIFState::gsNoFile);
  // A file without frames passes and gives no size.
  EXPECT_EQ(TFeskGif::ValidateGIF(Gif("empty.gif", {{40, 30}, 0, {}, 0}), size), TGIFState::gsNormal);
  // Still the starting value after two calls: neither the missing file nor the one without frames
  // wrote to it.
  EXPECT_EQ(size, QSize(7, 7));
}

TEST_F(PictureWidgetKinds, EachRefusedGifShowsItsAlert) {
  const struct {
    QString file;
    TFeskMessageID message;
  } cases[] = {
      {Gif("over.gif", {{40, 30}, 3, {}, 512001}), TFeskMessageID::msgGifMaxFileSizeHint},
      {Gif("many.gif", {{40, 30}, 51, QRect(0, 0, 2, 2), 0}), TFeskMessageID::msgGifMaxFrameCountHint},
      {QDir(dir.path()).filePath("missing.gif"), TFeskMessageID::msgGifLoadFileFailedHint},
  };
  for (const auto& c : cases) {
    // The alert has to contain a label whose whole text equals the message, not just a part of it.
    EXPECT_TRUE(AlertTexts(c.file).contains(MessageStrs()[c.message])) << c.file.toStdString();
  }
  // Pins the wording itself; the loop above would pass with any text in the message table.
  EXPECT_EQ(MessageStrs()[TFeskMessageID::msgGifMaxFileSizeHint], QStringLiteral("GIF file can not exceed 500k."));
}

TEST_F(PictureWidgetKinds, AGifLoadsAtPaintPlaysInPreviewAndTakesItsScreenSize) {
  auto* gif = Create<TFeskGif>(QStringLiteral("Gif"));
  ASSERT_NE(gif, nullptr);
  EXPECT_EQ(gif->Size(), QSizeF(150, 150));
  gif->SetURL(Gif("small.gif", {{60, 50}, 3, QRect(5, 5, 10, 10), 0}));
  // Setting the URL doesn't read the file yet; the first paint does, which is why Render comes
  // before the next checks.
  EXPECT_FALSE(gif->IsLoaded());
  const QImage shown = Render(gif, QStringLiteral("gif_loaded"));
  ASSERT_TRUE(gif->IsLoaded());
  EXPECT_EQ(gif->SourceBitmapSize(), QSize(60, 50));
  // Loading alone leaves the component's size as it was, although the picture is 60 by 50.
  EXPECT_EQ(gif->Size(), QSizeF(150, 150));
  // The first frame, red, stretched: 10 px at 5 of 60 becomes 25 at 12.5 of 150.
  EXPECT_EQ(shown.pixel(25, 25), qRgb(0xFF, 0, 0));
  // Auto size takes over the picture's own size, which needs the GIF to be loaded.
  gif->SetIsAutoSize(true);
  EXPECT_EQ(gif->Size(), QSizeF(60, 50));
  gif->SetIsAutoSize(false);
  gif->SetWidth(120);
  gif->FitToWidth();
  // The height follows the picture's proportions: 120 / 60 = 2, and 2 * 50 = 100.
  EXPECT_EQ(gif->Height(), 100);

  EXPECT_FALSE(gif->IsPlaying());
  gif->SetIsPreview(true);
  EXPECT_TRUE(gif->IsPlaying());
  gif->SetIsPreview(false);
  EXPECT_FALSE(gif->IsPlaying());
}

TEST_F(PictureWidgetKinds, AGifWithoutItsFileShowsNothingAndKeepsItsURL) {
  auto* gif = Create<TFeskGif>(QStringLiteral("Gif"));
  const QString gone = QDir(dir.path()).filePath("gone.gif");
  gif->SetURL(gone);
  const QImage image = Render(gif, QStringLiteral("gif_gone"));
  EXPECT_FALSE(gif->IsLoaded());
  // The centre and a point on the diagonal are both white, so the placeholder of an empty GIF
  // isn't drawn when a URL is set.
  EXPECT_EQ(image.pixel(75, 75), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(image.pixel(20, 20), qRgb(0xFF, 0xFF, 0xFF));
  auto* back = dynamic_cast<TFeskGif*>(ReadBack(gif));
  EXPECT_EQ(back->URL(), gone);
  // The file coming back is found at the next paint.
  ASSERT_TRUE(WriteGif(gone, {{40, 30}, 2, {}, 0}));
  Render(gif, QStringLiteral("gif_back"));
  EXPECT_TRUE(gif->IsLoaded());
}

// The component is a 150 by 150 square, so the cross runs through points with equal x and y. The
// point (60, 40) lies off both diagonals.
TEST_F(PictureWidgetKinds, AnEmptyGifDrawsTheCrossedPlaceholder) {
  auto* gif = Create<TFeskGif>(QStringLiteral("Gif"));
  const QImage image = Render(gif, QStringLiteral("gif_placeholder"));
  // On a diagonal of the cross, beside it, and the caption box in the middle.
  EXPECT_LT(qGray(image.pixel(40, 40)), 220);
  EXPECT_EQ(image.pixel(60, 40), qRgb(0xFF, 0xFF, 0xFF));
  // The middle of the left edge is dark because the placeholder has a frame.
  EXPECT_LT(qGray(image.pixel(0, 75)), 140);
  // The label box covers the cross in the middle: its margin leaves the diagonal white.
  int white = 0;
  for (int d = 55; d <= 95; ++d) white += image.pixel(d, d) == qRgb(0xFF, 0xFF, 0xFF) ? 1 : 0;
  EXPECT_GT(white, 0);
  // Just outside the range scanned above the diagonal is drawn again, so the white found there
  // belongs to the caption box.
  EXPECT_LT(qGray(image.pixel(50, 50)), 220);
}

TEST_F(PictureWidgetKinds, ACoverFlowWithItsScrollBarDrawsItsBackgroundShorter) {
  auto* cover = Create<TFeskCoverFlow>(QStringLiteral("CoverFlow"));
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(cover->Size(), QSizeF(482, 197));
  ASSERT_FALSE(cover->Background().isNull());
  Render(cover, QStringLiteral("coverflow"));
  EXPECT_EQ(cover->BackgroundRect().height(), 197);
  const QSize bg = cover->Background().size();
  // The picture's place is fixed in pixels of the background bitmap, 310 for its left edge and 337
  // for its bottom, and scaled with the background to 482 by 197.
  EXPECT_NEAR(cover->PictureRect().left(), 310.0 * 482 / bg.width(), 0.01);
  EXPECT_NEAR(cover->PictureRect().bottom(), 337.0 * 197 / bg.height(), 0.01);
  cover->SetShowHorizontalScrollBar(true);
  const QImage image = Render(cover, QStringLiteral("coverflow_scrollbar"));
  // The scroll bar takes the lowest 16 pixels away from the background.
  EXPECT_EQ(cover->BackgroundRect().height(), 197 - 16);
  // The bar from W / 6 to 5 W / 6 along the bottom: its ends lie there.
  const int y = 197 - 7;
  // With integer division the ends are at 482 / 6 = 80 and 5 * 482 / 6 = 401. Columns 77 and 404
  // are therefore outside the bar, 83 and 398 inside.
  EXPECT_EQ(image.pixel(482 / 6 - 3, y), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_NE(image.pixel(482 / 6 + 3, y), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_NE(image.pixel(5 * 482 / 6 - 3, y), qRgb(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(image.pixel(5 * 482 / 6 + 3, y), qRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(PictureWidgetKinds, ACoverFlowPictureThatIsMissingEmptiesTheURL) {
  auto* cover = Create<TFeskCoverFlow>(QStringLiteral("CoverFlow"));
  const QString picture = QDir(dir.path()).filePath("p.png");
  // One solid colour, so scaling the picture can't change the pixel read at its centre.
  QImage red(30, 20, QImage::Format_ARGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(picture));
  cover->SetURL(picture);
  EXPECT_EQ(cover->URL(), picture);
  const QImage image = Render(cover, QStringLiteral("coverflow_picture"));
  EXPECT_EQ(image.pixel(cover->PictureRect().center().toPoint()), qRgb(0xFF, 0, 0));
  cover->SetURL(QDir(dir.path()).filePath("none.png"));
  // The missing file is noticed in SetURL itself, without a paint, and the earlier picture is
  // dropped too.
  EXPECT_TRUE(cover->URL().isEmpty());
  EXPECT_TRUE(cover->Picture().isNull());
}

}  // namespace
}  // namespace tavlo::test
